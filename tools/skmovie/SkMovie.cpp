// skmovie: turns a folder of PNG pictures (taken in name order) into an Ogg Theora movie, optionally with an
// Ogg Vorbis sound track, and draws the demo movie's pictures.
//
//   skmovie FRAMES_FOLDER OUTPUT.ogv [--fps N[/D]] [--quality 0..63] [--keyframes N] [--sound SOUND.ogg]
//           [--tag KEY=VALUE]...
//   skmovie --draw-demo FOLDER [--frames N] [--size WxH]
//
// Named text variables are tags: --tag "textvarnames=title;" --tag
// "textvar.title=0,8,320,40,__DEFAULT,24,ffffffff,center"
#include "DemoFrames.h"
#include "MovieEncoder.h"

#include "platform/DisplayDevice.h"
#include "platform/PictureFile.h"
#include "render/ImageDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Prints both forms of the command and returns 2, the exit code for a bad command line.
int Usage() {
    std::fprintf(stderr, "usage: skmovie FRAMES_FOLDER OUTPUT.ogv [--fps N[/D]] [--quality 0..63] [--keyframes N]\n"
                         "               [--sound SOUND.ogg] [--tag KEY=VALUE]...\n"
                         "       skmovie --draw-demo FOLDER [--frames N] [--size WxH]\n");
    return 2;
}

// Names pictures frame_0001.png, frame_0002.png and so on; the four-digit padding keeps name order
// equal to picture order up to 9999 pictures, the order the movie mode reads them in.
int DrawDemo(const std::string& folder, int count, int width, int height) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        TPicture picture;
        picture.width = width;
        picture.height = height;
        picture.pixels = DrawDemoFrame(i, count, width, height);
        char name[32];
        std::snprintf(name, sizeof(name), "frame_%04d.png", i + 1);
        if (!WritePng((fs::path(folder) / name).string(), picture)) {
            std::fprintf(stderr, "skmovie: cannot write %s\n", name);
            return 1;
        }
    }
    return 0;
}

bool ReadPicture(const fs::path& path, TDecodedImage& image) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole file is read first; a file that could not be opened leaves the stream failed
    // without end-of-file, giving false before any decoding.
    return in.good() || in.eof() ? DecodePng(bytes.data(), bytes.size(), 4096, path.string(), image) : false;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> positional;
    TMovieEncoderOptions options;
    bool demo = false;
    int demoFrames = 50, demoWidth = 320, demoHeight = 240;
    // An option that needs a value but comes last has hasValue false, so it falls to the dash
    // branch and gives the usage text.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool hasValue = i + 1 < args.size();
        if (arg == "--draw-demo") {
            demo = true;
        } else if (arg == "--fps" && hasValue) {
            std::string v = args[++i];
            options.fpsNumerator = std::atoi(v.c_str());
            size_t slash = v.find('/');
            // For N/D, atoi stops at the slash, so "30000/1001" gives 30000 over 1001; without a
            // slash the denominator is 1. Non-positive rates are refused later by Begin.
            options.fpsDenominator = slash == std::string::npos ? 1 : std::atoi(v.c_str() + slash + 1);
        } else if (arg == "--quality" && hasValue) {
            options.quality = std::atoi(args[++i].c_str());
        } else if (arg == "--keyframes" && hasValue) {
            options.keyframeInterval = std::atoi(args[++i].c_str());
        } else if (arg == "--sound" && hasValue) {
            options.soundFile = args[++i];
        } else if (arg == "--tag" && hasValue) {
            std::string tag = args[++i];
            // Splits at the first '=', so a value may itself contain '='; an empty key is refused.
            size_t equals = tag.find('=');
            if (equals == std::string::npos || equals == 0)
                return Usage();
            options.comments.emplace_back(tag.substr(0, equals), tag.substr(equals + 1));
        } else if (arg == "--frames" && hasValue) {
            demoFrames = std::atoi(args[++i].c_str());
        } else if (arg == "--size" && hasValue) {
            // Both numbers are needed, as in 640x480.
            if (std::sscanf(args[++i].c_str(), "%dx%d", &demoWidth, &demoHeight) != 2)
                return Usage();
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            positional.push_back(arg);
        }
    }
    // Demo mode takes exactly one folder and a positive picture count; the movie options are
    // parsed but unused there.
    if (demo)
        return positional.size() == 1 && demoFrames > 0 ? DrawDemo(positional[0], demoFrames, demoWidth, demoHeight)
                                                        : Usage();
    if (positional.size() != 2)
        return Usage();

    std::vector<fs::path> files;
    std::error_code ec;
    // A missing or unreadable folder sets ec and yields no entries, ending in the same message as
    // an empty one; only files whose extension is exactly ".png" are taken.
    for (const auto& entry : fs::directory_iterator(positional[0], ec))
        if (entry.path().extension() == ".png")
            files.push_back(entry.path());
    // Sorting by path makes the pictures follow their names.
    std::sort(files.begin(), files.end());
    if (ec || files.empty()) {
        std::fprintf(stderr, "skmovie: no PNG pictures in %s\n", positional[0].c_str());
        return 1;
    }
    TMovieEncoder encoder;
    int width = 0, height = 0;
    for (const fs::path& file : files) {
        TDecodedImage image;
        if (!ReadPicture(file, image)) {
            std::fprintf(stderr, "skmovie: cannot read %s\n", file.c_str());
            return 1;
        }
        // width 0 means no picture has been read yet; the first picture fixes the size and starts
        // the encoder, and every later one must match it.
        if (width == 0) {
            width = image.width;
            height = image.height;
            if (!encoder.Begin(positional[1], width, height, options)) {
                std::fprintf(stderr, "skmovie: %s\n", encoder.Error().c_str());
                return 1;
            }
        } else if (image.width != width || image.height != height) {
            std::fprintf(stderr, "skmovie: %s is %dx%d, not %dx%d like the first picture\n", file.c_str(), image.width,
                         image.height, width, height);
            return 1;
        }
        // image.side is passed as the row pitch in words.
        if (!encoder.AddFrame(image.pixels.data(), image.side)) {
            std::fprintf(stderr, "skmovie: %s\n", encoder.Error().c_str());
            return 1;
        }
    }
    // The movie file is only written here; until now every page is held in memory.
    if (!encoder.Finish()) {
        std::fprintf(stderr, "skmovie: %s\n", encoder.Error().c_str());
        return 1;
    }
    std::printf("skmovie: %zu pictures of %dx%d written to %s\n", files.size(), width, height, positional[1].c_str());
    return 0;
}
