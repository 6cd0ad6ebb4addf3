// Helpers for the graphics tests: a captured log, a scratch folder for pictures, writing PNG and JPEG files,
// and comparing a frame with a stored picture.
#pragma once

#include "base/Log.h"
#include "files/FileIndex.h"
#include "platform/DisplayDevice.h"
#include "platform/PictureFile.h"
#include "render/ImageDecoder.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace graphicstest {

namespace fs = std::filesystem;

// The log goes to a file of the test's own; Text() reads what was written since.
class TLogCapture {
public:
    TLogCapture() {
        mPath = (fs::temp_directory_path() / ("skerry-graphics-log-" + std::to_string(::getpid()) + ".txt")).string();
        logfile::OpenFile(mPath);
    }
    ~TLogCapture() {
        logfile::Close();
        std::error_code ec;
        fs::remove(mPath, ec);
    }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;
    const std::string& Path() const { return mPath; }
    std::string Text() const {
        std::ifstream in(mPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int Count(const std::string& needle) const {
        std::string text = Text();
        int n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++n;
        return n;
    }

private:
    std::string mPath;
};

// A fresh working folder with "assets", "user" and "common" below it, set as the file layer's folders for the
// test's life. Pictures written into it are entered into the file index with Sync (WritePicture does it).
class TScratchFolder {
public:
    TScratchFolder() {
        mRoot = fs::temp_directory_path() /
                ("skerry-graphics-" + std::to_string(::getpid()) + "-" + std::to_string(sCounter++));
        fs::remove_all(mRoot);
        for (const char* sub : {"assets", "user", "common"})
            fs::create_directories(mRoot / sub);
        mPrevious = fs::current_path();
        fs::current_path(mRoot);
        ResetFileIndex();
        SetFileFolders((mRoot / "user").string(), (mRoot / "common").string(), (mRoot / "user").string());
    }
    ~TScratchFolder() {
        ResetFileIndex();
        SetFileFolders("", "", "");
        fs::current_path(mPrevious);
        std::error_code ec;
        fs::remove_all(mRoot, ec);
    }
    // A picture's path in the asset folder.
    std::string File(const std::string& name) const { return (mRoot / "assets" / name).string(); }
    std::string CommonFile(const std::string& name) const { return (mRoot / "common" / name).string(); }
    // Enters the asset folder's files into the file index.
    void Sync() const { ScanFolder(GetFileIndex(), "assets", ""); }
    // Deletes an asset file and its index entry.
    void Remove(const std::string& name) const {
        fs::remove(mRoot / "assets" / name);
        GetFileIndex().Remove(FileKey(name));
    }

private:
    static inline int sCounter = 0;
    fs::path mRoot;
    fs::path mPrevious;
};

// A picture of width × height whose pixel (x, y) is colour(x, y) (ARGB).
template <typename F> TPicture MakePicture(int width, int height, F colour) {
    TPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels[static_cast<size_t>(y) * width + x] = colour(x, y);
    return picture;
}

// Writes an RGB JPEG at the best quality.
inline bool WriteJpeg(const std::string& path, const TPicture& picture) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            row[x * 3] = (p >> 16) & 0xff;
            row[x * 3 + 1] = (p >> 8) & 0xff;
            row[x * 3 + 2] = p & 0xff;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return true;
}

// SKERRY_UPDATE_GOLDEN=1 asks the picture tests to store what they draw as the new expected pictures.
inline bool IsUpdatingGoldens() {
    const char* update = std::getenv("SKERRY_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

inline int Channel(uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xff);
}

// Largest difference of one colour channel (alpha too when withAlpha).
inline int ColourDistance(uint32_t a, uint32_t b, bool withAlpha = false) {
    int worst = 0;
    for (int shift = withAlpha ? 24 : 16; shift >= 0; shift -= 8)
        worst = std::max(worst, std::abs(Channel(a, shift) - Channel(b, shift)));
    return worst;
}

// Compares a frame with tests/fixtures/graphics/<name>.png: every channel within `tolerance`, and at most
// `outliers` pixels beyond it (edges may round differently between rasterisers). SKERRY_UPDATE_GOLDEN=1
// writes the frame as the new expected picture instead, and the test reports itself skipped: nothing was compared.
inline void ExpectMatchesGolden(const TPicture& frame, const std::string& name, int tolerance = 2, int outliers = 0) {
    std::string expectedPath = std::string(SKERRY_TEST_FIXTURES) + "/graphics/" + name + ".png";
    if (IsUpdatingGoldens()) {
        ASSERT_TRUE(WritePng(expectedPath, frame));
        GTEST_SKIP() << "stored " << expectedPath << " as the expected picture (SKERRY_UPDATE_GOLDEN=1)";
    }
    std::ifstream in(expectedPath, std::ios::binary);
    ASSERT_TRUE(in) << "missing expected picture " << expectedPath;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TDecodedImage expected;
    ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), 4096, expectedPath, expected));
    ASSERT_EQ(expected.width, frame.width);
    ASSERT_EQ(expected.height, frame.height);
    int bad = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            uint32_t want = expected.pixels[static_cast<size_t>(y) * expected.side + x];
            uint32_t got = frame.pixels[static_cast<size_t>(y) * frame.width + x];
            if (ColourDistance(want, got) > tolerance)
                ++bad;
        }
    if (bad > outliers) {
        std::string actualPath = std::string(SKERRY_BINARY_DIR) + "/" + name + ".actual.png";
        WritePng(actualPath, frame);
        ADD_FAILURE() << name << ": " << bad << " pixels differ from the expected picture; this frame is in "
                      << actualPath;
    }
}

} // namespace graphicstest
