// PNG writing through libpng.
#include "platform/PictureFile.h"

#include "base/Log.h"
#include "platform/DisplayDevice.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool WritePng(const std::string& path, const TPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
        Log("ERROR: WritePng %s: empty or inconsistent picture", path.c_str());
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        Log("ERROR: WritePng: cannot create %s", path.c_str());
        return false;
    }
    // libpng is used with its default error handling. On an error it jumps back to the setjmp
    // below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Any libpng failure after this point returns here with a nonzero setjmp. The structures are
    // then destroyed and the file closed before answering false.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        Log("ERROR: WritePng: libpng failed writing %s", path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One RGBA row of 4 bytes per pixel, reused for every line.
    std::vector<png_byte> row(static_cast<size_t>(picture.width) * 4);
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* src = &picture.pixels[static_cast<size_t>(y) * picture.width];
        for (int x = 0; x < picture.width; ++x) {
            uint32_t argb = src[x];
            // The packed ARGB word is split into R, G, B, A bytes. For example, 0x80FF4020 becomes
            // FF 40 20 80.
            row[x * 4 + 0] = (argb >> 16) & 0xff;
            row[x * 4 + 1] = (argb >> 8) & 0xff;
            row[x * 4 + 2] = argb & 0xff;
            row[x * 4 + 3] = (argb >> 24) & 0xff;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data is written out on close, so a failing fclose also counts as failure.
    return std::fclose(file) == 0;
}
