// sound_levels FILE [FROM_MS TO_MS]: the end-to-end tests' measure of recorded sound. FILE holds what SDL's disk
// audio driver wrote (16-bit signed little-endian stereo at 44 100 Hz). Prints one line for the stretch asked for
// (the whole file by default):
//   rms=DBFS loudest=DBFS peak=DBFS clipped=N seconds=S
// rms over the stretch, the RMS of its loudest 100 ms, the highest sample and the number of samples at full scale
// (-inf for silence). With FROM_MS and TO_MS the stretch is that part of the recording. Exit 2 when the file
// cannot be read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kFullScale = 32768.0;

double Dbfs(double level) {
    return level > 0.0 ? 20.0 * std::log10(level / kFullScale) : -INFINITY;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: sound_levels FILE [FROM_MS TO_MS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frames = bytes.size() / (2 * kChannels);
    size_t from = 0, to = frames;
    if (argc == 4) {
        from = std::min(frames, static_cast<size_t>(std::atoll(argv[2])) * kRate / 1000);
        to = std::clamp(static_cast<size_t>(std::atoll(argv[3])) * kRate / 1000, from, frames);
    }
    auto sample = [&](size_t i) {
        int16_t v;
        std::memcpy(&v, bytes.data() + 2 * i, 2);
        return static_cast<double>(v);
    };
    double sum = 0.0, peak = 0.0, loudest = 0.0, window = 0.0;
    long clipped = 0;
    const size_t windowFrames = kRate / 10;
    std::vector<double> squares;
    squares.reserve(to - from);
    for (size_t f = from; f < to; ++f) {
        double frame = 0.0;
        for (int c = 0; c < kChannels; ++c) {
            const double v = sample(f * kChannels + c);
            frame += v * v;
            peak = std::max(peak, std::abs(v));
            if (v >= 32767.0 || v <= -32768.0)
                ++clipped;
        }
        frame /= kChannels;
        squares.push_back(frame);
        sum += frame;
        window += frame;
        if (squares.size() > windowFrames)
            window -= squares[squares.size() - 1 - windowFrames];
        if (squares.size() >= windowFrames)
            loudest = std::max(loudest, window / windowFrames);
    }
    const size_t n = to - from;
    if (n > 0 && n < windowFrames)
        loudest = sum / n;
    std::printf("rms=%.1f loudest=%.1f peak=%.1f clipped=%ld seconds=%.2f\n", n ? Dbfs(std::sqrt(sum / n)) : -INFINITY,
                Dbfs(std::sqrt(loudest)), Dbfs(peak), clipped, static_cast<double>(n) / kRate);
    return 0;
}
