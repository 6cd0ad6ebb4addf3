// libpng and libjpeg decoding from memory, with their error exits turned into a false answer.
#include "render/ImageDecoder.h"

#include "base/Log.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

// Doubles from 1 until value is reached, stopping at 1 << 30 so the shift never overflows; 300
// gives 512, 512 stays 512, and zero or negative values give 1.
int NextPowerOfTwo(int value) {
    int side = 1;
    while (side < value && side < (1 << 30))
        side <<= 1;
    return side;
}

namespace {

// Read cursor over the caller's memory block; offset never passes size because PngRead checks the
// remaining length before copying.
struct TPngSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

// libpng's read callback: copies the next length bytes and advances; a request past the end raises
// png_error, which reaches PngError and jumps back to the setjmp in DecodePngInto.
void PngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<TPngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset)
        png_error(png, "unexpected end of data");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// The error pointer is DecodePng's message string, given at creation; the text is stored there,
// and png_longjmp returns to the setjmp in DecodePngInto, so this never returns normally.
void PngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text)
        *text = message;
    png_longjmp(png, 1);
}

// Warnings are dropped so that only fatal errors are logged.
void PngWarning(png_structp, png_const_charp) {}

// A picture of that size may be decoded: not empty, its square side within maxSide (one log line if not).
bool SizeAllowed(int width, int height, int maxSide, const std::string& what) {
    if (width <= 0 || height <= 0) {
        Log("ERROR: %s: empty picture", what.c_str());
        return false;
    }
    // The square buffer side comes from the larger dimension: with maxSide 2048, a 3000x1000
    // picture needs side 4096 and is refused; the message mentions the "slow" option only when
    // maxSide is below the absolute limit.
    int side = NextPowerOfTwo(width > height ? width : height);
    if (side > maxSide) {
        if (maxSide < kMaxPictureSide)
            Log("ERROR: %s: %dx%d is too large: a picture side is at most %d pixels (the \"slow\" option raises "
                "that to %d)",
                what.c_str(), width, height, maxSide, kMaxPictureSide);
        else
            Log("ERROR: %s: %dx%d is too large: a picture side is at most %d pixels", what.c_str(), width, height,
                maxSide);
        return false;
    }
    return true;
}

bool StartImage(int width, int height, int maxSide, const std::string& what, TDecodedImage& image) {
    if (!SizeAllowed(width, height, maxSide, what))
        return false;
    // SizeAllowed has passed, so side is within maxSide; a 300x200 picture gets a 512x512 buffer.
    const int side = NextPowerOfTwo(width > height ? width : height);
    image.width = width;
    image.height = height;
    image.side = side;
    // Every word starts at zero, so whatever lies outside the picture stays transparent black.
    image.pixels.assign(static_cast<size_t>(side) * side, 0u);
    return true;
}

// Decodes with libpng; kept apart from C++ objects with destructors because of longjmp.
bool DecodePngInto(png_structp png, png_infop info, int maxSide, const std::string& what, TDecodedImage& image,
                   std::vector<png_bytep>& rows) {
    // setjmp answers nonzero after PngError jumps back; image and rows may then be partly filled,
    // and DecodePng resets image.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    image.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;

    if (depth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // After palette, grey and tRNS expansion every pixel is RGB or RGBA; the filler adds an opaque
    // fourth byte where alpha is missing.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    // Swaps to blue, green, red, alpha byte order, the memory layout TDecodedImage promises.
    png_set_bgr(png);
    double fileGamma = 0;
    if (png_get_gAMA(png, info, &fileGamma) && fileGamma > 0)
        png_set_gamma(png, 2.2, fileGamma);
    // Makes png_read_image run every interlace pass itself, so one call below yields finished
    // rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Rows are written straight into 32-bit words, so after the transforms each row must be
    // exactly four bytes per pixel; anything else aborts through png_error.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "unexpected row size");

    // The int casts below need both sizes within int range.
    if (width > 0x7fffffffu || height > 0x7fffffffu ||
        !StartImage(static_cast<int>(width), static_cast<int>(height), maxSide, what, image))
        return false;
    // Each row pointer aims at row y of the square buffer, side words apart, so libpng fills the
    // top-left corner and leaves the padding alone.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(&image.pixels[static_cast<size_t>(y) * image.side]);
    png_read_image(png, rows.data());
    // Reads the chunks after the image data, so a damaged file tail still fails the decode.
    png_read_end(png, nullptr);
    return true;
}

// manager must come first: libjpeg hands back a pointer to it as info->err, and JpegErrorExit
// casts that back to the whole struct.
struct TJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's exit-on-error: formats the message into the struct, then jumps back to the
// setjmp in DecodeJpegInto.
void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Discards warnings and trace messages.
void JpegSilence(j_common_ptr, int) {}

bool DecodeJpegInto(jpeg_decompress_struct& info, TJpegError& error, int maxSide, const std::string& what,
                    TDecodedImage& image) {
    if (setjmp(error.jump))
        return false;
    jpeg_read_header(&info, TRUE);
    // The size is known now: refuse a huge picture before the decoder sets up its buffers (a progressive
    // picture's take the whole picture).
    if (info.image_width > 0x7fffffffu || info.image_height > 0x7fffffffu ||
        !SizeAllowed(static_cast<int>(info.image_width), static_cast<int>(info.image_height), maxSide, what))
        return false;
#ifdef JCS_EXTENSIONS
    // The decoder writes four bytes per pixel in TDecodedImage's order, so no conversion is needed
    // after each scanline.
    info.out_color_space = JCS_EXT_BGRA;
#else
    // Three bytes per pixel here; the loop below widens them in place.
    info.out_color_space = JCS_RGB;
#endif
    jpeg_start_decompress(&info);
    // The size is checked again with the output dimensions before the buffer is made; on refusal
    // the decompression is aborted so that destroying it afterwards is orderly.
    if (!StartImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), maxSide, what, image)) {
        jpeg_abort_decompress(&info);
        return false;
    }
    image.hasAlpha = false;
    while (info.output_scanline < info.output_height) {
        uint32_t* row = &image.pixels[static_cast<size_t>(info.output_scanline) * image.side];
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
        // One scanline is decoded straight into its row of the square buffer; output_scanline
        // advances with each call.
        jpeg_read_scanlines(&info, rows, 1);
#ifndef JCS_EXTENSIONS
        // Three bytes per pixel were written at the start of the row: spread them out from the end.
        auto* bytes = reinterpret_cast<const uint8_t*>(row);
        // Runs from the last pixel back so no source bytes are overwritten before they are read:
        // pixel x's bytes 3x..3x+2 move to 4x..4x+3, which only overlap the already moved pixels
        // above x and pixel x itself, read before its word is stored.
        for (int x = static_cast<int>(info.output_width) - 1; x >= 0; --x)
            row[x] =
                0xff000000u | (uint32_t(bytes[x * 3]) << 16) | (uint32_t(bytes[x * 3 + 1]) << 8) | bytes[x * 3 + 2];
#endif
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool DecodePng(const uint8_t* data, size_t size, int maxSide, const std::string& what, TDecodedImage& image) {
    // Cleared first so that every failure leaves an empty result.
    image = TDecodedImage{};
    // Checks the 8-byte PNG signature before libpng is involved.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        Log("ERROR: %s is not a PNG file", what.c_str());
        return false;
    }
    std::string message;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, PngError, PngWarning);
    if (!png)
        return false;
#ifdef PNG_MAXIMUM_INFLATE_WINDOW
    // Some encoders declare a smaller zlib window than their data use; every other decoder reads such files.
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Refuse absurd headers before libpng allocates anything large.
    png_set_user_limits(png, 0x10000, 0x10000);
    TPngSource source{data, size, 0};
    png_set_read_fn(png, &source, PngRead);
    // Lives here, outside the function that calls setjmp, so a longjmp never skips its destructor.
    std::vector<png_bytep> rows;
    bool ok = DecodePngInto(png, info, maxSide, what, image, rows);
    // Both structs are destroyed whether decoding finished or jumped out.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        // The message is empty when the failure was a size refusal, which SizeAllowed has already
        // logged.
        if (!message.empty())
            Log("ERROR: %s: PNG decoding failed: %s", what.c_str(), message.c_str());
        image = TDecodedImage{};
    }
    return ok;
}

bool DecodeJpeg(const uint8_t* data, size_t size, int maxSide, const std::string& what, TDecodedImage& image) {
    image = TDecodedImage{};
    // A JPEG file begins with the bytes 0xFF 0xD8.
    if (size < 3 || data[0] != 0xff || data[1] != 0xd8) {
        Log("ERROR: %s is not a JPEG file", what.c_str());
        return false;
    }
    jpeg_decompress_struct info{};
    TJpegError error{};
    error.message[0] = '\0';
    // The error manager must be in place before jpeg_create_decompress, which already reports
    // errors through it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegSilence;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    bool ok = DecodeJpegInto(info, error, maxSide, what, image);
    // Releases the decoder's memory on both success and failure.
    jpeg_destroy_decompress(&info);
    if (!ok) {
        if (error.message[0])
            Log("ERROR: %s: JPEG decoding failed: %s", what.c_str(), error.message);
        image = TDecodedImage{};
    }
    return ok;
}
