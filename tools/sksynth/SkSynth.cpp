// sksynth: renders a sound description (see Synth.h) and writes it as Ogg Vorbis.
//
//   sksynth DESCRIPTION.snd OUTPUT.ogg [--quality Q] [--wav RAW.pcm]
//   sksynth -e "tone freq=440 dur=1; length 1" OUTPUT.ogg
#include "OggWriter.h"
#include "Synth.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    std::string description, output, raw;
    float quality = 0.4f;
    bool haveDescription = false;
    // An option that takes a value uses the next argument only if one remains. Otherwise it falls
    // through and is read as a file name or the output name.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-e" && i + 1 < argc) {
            description = argv[++i];
            haveDescription = true;
        } else if (arg == "--quality" && i + 1 < argc) {
            // atof gives 0 for text that is not a number, so a mistyped quality encodes at 0.
            quality = float(std::atof(argv[++i]));
        } else if (arg == "--raw" && i + 1 < argc) {
            raw = argv[++i];
        } else if (!haveDescription) {
            std::ifstream in(arg);
            if (!in) {
                std::fprintf(stderr, "sksynth: cannot read %s\n", arg.c_str());
                return 1;
            }
            std::stringstream text;
            text << in.rdbuf();
            description = text.str();
            haveDescription = true;
        } else {
            output = arg;
        }
    }
    if (!haveDescription || output.empty()) {
        std::fprintf(stderr, "usage: sksynth (DESCRIPTION.snd | -e \"STATEMENTS\") OUTPUT.ogg [--quality Q] "
                             "[--raw PCM16.raw]\n");
        return 2;
    }
    TSynthResult result;
    std::string error;
    if (!Synthesise(description, result, error)) {
        std::fprintf(stderr, "sksynth: %s\n", error.c_str());
        return 1;
    }
    if (!raw.empty()) {
        std::ofstream out(raw, std::ios::binary);
        // The dump holds the interleaved samples as they sit in memory, two bytes each, with no
        // header.
        out.write(reinterpret_cast<const char*>(result.pcm.data()), std::streamsize(result.pcm.size() * 2));
    }
    if (!WriteOggVorbis(output, result.pcm, result.channels, result.rate, quality, error)) {
        std::fprintf(stderr, "sksynth: %s\n", error.c_str());
        return 1;
    }
    // The duration is samples per channel divided by the rate: 88200 stereo samples at 44100 Hz
    // give 1.00 s.
    double seconds = double(result.pcm.size()) / result.channels / result.rate;
    std::printf("%s: %.2f s, %d Hz, %d ch, gain %+.1f dB\n", output.c_str(), seconds, result.rate, result.channels,
                result.gainDb);
    return 0;
}
