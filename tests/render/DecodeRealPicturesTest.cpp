// Decoding pictures nobody here made: the PNG conformance suite (every colour type and bit depth, checked
// against the text dump beside each file) and the JPEG test pictures (checked against their PNG twins).
#include "support/GraphicsTestSupport.h"

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <regex>

using namespace graphicstest;

namespace {

const std::string kImageTestData = "/usr/share/go-1.19/src/image/testdata";
const std::string kPngSuite = "/usr/share/go-1.19/src/image/png/testdata/pngsuite";

// A missing or unreadable file gives an empty vector rather than an error.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text dump of a PNG: header, gamma, palette, transparency and the raw samples.
struct TSng {
    // Depth and channels default to 8 bits and one channel; once parsing succeeds, samples holds
    // width × height pixels in row order.
    int width = 0, height = 0, depth = 8, channels = 1;
    bool palette = false;
    std::optional<double> gamma;
    // Palette entries in file order, so an index sample picks colours[index].
    std::vector<std::array<int, 3>> colours;
    // One alpha per palette index, possibly fewer entries than colours; indices past its end stay
    // opaque.
    std::vector<int> paletteAlpha;
    std::optional<std::array<int, 3>> transparent; // Grey (in [0]) or red, green, blue
    std::vector<std::vector<int>> samples;         // Per pixel, per channel, at the dump's depth
};

bool ParseSng(const std::string& path, TSng& sng, std::string& error) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    // Width, height and bit depth are required; without them the dump is rejected.
    if (!std::regex_search(text, m, std::regex(R"(width: (\d+); height: (\d+); bitdepth: (\d+);)"))) {
        error = "no header";
        return false;
    }
    sng.width = std::stoi(m[1]);
    sng.height = std::stoi(m[2]);
    sng.depth = std::stoi(m[3]);
    // If no colour type is found, m holds no match, kind is empty and the lookup below rejects it.
    std::regex_search(text, m, std::regex(R"(using ([a-z ]+);)"));
    std::string kind = m[1];
    // A palette picture has one sample per pixel, the palette index.
    static const std::map<std::string, int> kChannels = {
        {"grayscale", 1}, {"grayscale alpha", 2}, {"color", 3}, {"color alpha", 4}, {"color palette", 1}};
    if (!kChannels.count(kind)) {
        error = "unknown colour type " + kind;
        return false;
    }
    sng.channels = kChannels.at(kind);
    sng.palette = kind == "color palette";
    if (std::regex_search(text, m, std::regex(R"(PLTE \{([^}]*)\})"))) {
        std::string body = m[1];
        // Each "(r, g, b)" triple becomes one entry, so an entry's position is its palette index.
        std::regex entry(R"(\(\s*(\d+),\s*(\d+),\s*(\d+)\))");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), entry); it != std::sregex_iterator(); ++it)
            sng.colours.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3])});
    }
    // The transparency block has one of three forms: a grey key, an RGB key, or a list of palette
    // alphas read as numbers up to the first non-number.
    if (std::regex_search(text, m, std::regex(R"(tRNS \{([^}]*)\})"))) {
        std::string body = m[1];
        std::smatch v;
        if (std::regex_search(body, v, std::regex(R"(gray: (\d+))")))
            sng.transparent = std::array<int, 3>{std::stoi(v[1]), 0, 0};
        else if (std::regex_search(body, v, std::regex(R"(red: (\d+); green: (\d+); blue: (\d+))")))
            sng.transparent = std::array<int, 3>{std::stoi(v[1]), std::stoi(v[2]), std::stoi(v[3])};
        else {
            std::istringstream numbers(body);
            for (int a; numbers >> a;)
                sng.paletteAlpha.push_back(a);
        }
    }
    // Without a pixel block the dump is rejected; the rows start 10 characters on, just after
    // "pixels hex", and run to the first closing brace.
    size_t image = text.find("pixels hex");
    if (image == std::string::npos) {
        error = "no pixels";
        return false;
    }
    // One line per row; palette pictures under 8 bits are dumped packed, the rest with whole samples.
    std::istringstream rows(text.substr(image + 10, text.find('}', image) - image - 10));
    bool packed = sng.palette && sng.depth < 8;
    // A 16-bit sample takes four hex digits and every other whole sample two, including grey
    // samples under 8 bits.
    int digits = sng.depth == 16 ? 4 : 2;
    for (std::string line; std::getline(rows, line);) {
        std::string hex;
        // Only hex digits are kept, so spaces between samples drop out and every sample sits at a
        // fixed offset.
        for (char c : line)
            if (std::isxdigit(static_cast<unsigned char>(c)))
                hex += c;
        if (hex.empty())
            continue;
        for (int x = 0; x < sng.width; ++x) {
            std::vector<int> pixel;
            if (packed) {
                // Packed indices are read bit by bit, most significant first, four bits to a hex
                // digit: at depth 2, pixel 3 starts at bit 6, the two low bits of the second
                // digit.
                int bit = x * sng.depth;
                // A row shorter than the width ends early, and the missing pixels fail the
                // completeness check below.
                if (static_cast<size_t>(bit / 4) >= hex.size())
                    break;
                int value = 0;
                for (int b = 0; b < sng.depth; ++b) {
                    int at = bit + b;
                    int n = std::stoi(hex.substr(at / 4, 1), nullptr, 16);
                    // 3 - at % 4 picks the bit inside the digit: bit 6 is position 2 of its digit,
                    // so the digit is shifted right by 1.
                    value = (value << 1) | ((n >> (3 - at % 4)) & 1);
                }
                pixel.push_back(value);
            } else {
                for (int c = 0; c < sng.channels; ++c) {
                    size_t at = (static_cast<size_t>(x) * sng.channels + c) * digits;
                    // A short row stops filling this pixel, which is still stored with fewer
                    // channels and then fails the completeness check.
                    if (at + digits > hex.size())
                        break;
                    pixel.push_back(std::stoi(hex.substr(at, digits), nullptr, 16));
                }
            }
            sng.samples.push_back(pixel);
        }
    }
    // Exactly width × height pixels, each with as many samples as channels, are needed; missing
    // and extra pixels both fail.
    size_t need = static_cast<size_t>(sng.width) * sng.height;
    bool complete = sng.samples.size() == need;
    for (const auto& p : sng.samples)
        complete = complete && static_cast<int>(p.size()) == sng.channels;
    if (!complete) {
        error = "pixel data is incomplete";
        return false;
    }
    return true;
}

// The gamma the PNG file itself states (its gAMA chunk), if any; the dumps copy it even where the file has none.
std::optional<double> FileGamma(const std::vector<uint8_t>& png) {
    // Chunks begin after the 8-byte signature; each is a 4-byte big-endian length, a 4-byte type,
    // its data and a 4-byte CRC, so the next one starts 12 + length bytes further on.
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t length =
            (uint32_t(png[at]) << 24) | (uint32_t(png[at + 1]) << 16) | (uint32_t(png[at + 2]) << 8) | png[at + 3];
        // The extra 4 bytes make sure the value itself lies inside the file; it is stored times
        // 100000, so 45455 gives 0.45455.
        if (std::memcmp(&png[at + 4], "gAMA", 4) == 0 && at + 12 + 4 <= png.size())
            return ((uint32_t(png[at + 8]) << 24) | (uint32_t(png[at + 9]) << 16) | (uint32_t(png[at + 10]) << 8) |
                    png[at + 11]) /
                   100000.0;
        // Gamma must come before the image data, so the search ends at the first IDAT.
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            break;
        at += 12 + static_cast<size_t>(length);
    }
    return std::nullopt;
}

// The BGRA word the engine must produce for one dumped pixel: 16 bits cut to 8, palette and grey expanded,
// transparency as alpha, colour channels corrected from the file's gamma to a screen gamma of 2.2.
uint32_t ExpectedPixel(const TSng& sng, const std::vector<int>& s) {
    // Grey and colour samples are scaled to 0–1 by the largest value at their depth, while palette
    // colours are always 8-bit.
    double maximum = sng.depth == 16 ? 65535.0 : 255.0;
    double r, g, b;
    int alpha = 255;
    if (sng.palette) {
        const auto& c = sng.colours.at(s[0]);
        r = c[0] / 255.0, g = c[1] / 255.0, b = c[2] / 255.0;
        // Indices past the end of the alpha list stay opaque.
        if (static_cast<size_t>(s[0]) < sng.paletteAlpha.size())
            alpha = sng.paletteAlpha[s[0]];
    } else if (sng.channels <= 2) {
        r = g = b = s[0] / maximum;
        // A 16-bit alpha keeps its high byte: 0xABCD gives 0xAB.
        if (sng.channels == 2)
            alpha = sng.depth == 16 ? s[1] >> 8 : s[1];
        // The grey key is compared with the raw sample at the dump's depth, so only that exact
        // value becomes clear.
        if (sng.transparent && (*sng.transparent)[0] == s[0])
            alpha = 0;
    } else {
        r = s[0] / maximum, g = s[1] / maximum, b = s[2] / maximum;
        if (sng.channels == 4)
            alpha = sng.depth == 16 ? s[3] >> 8 : s[3];
        if (sng.transparent && (*sng.transparent)[0] == s[0] && (*sng.transparent)[1] == s[1] &&
            (*sng.transparent)[2] == s[2])
            alpha = 0;
    }
    auto channel = [&](double v) -> uint32_t {
        // The exponent is 1 / (file gamma × 2.2): a file gamma of 0.45455 gives about 1 and leaves
        // values alone, while 1.0 gives 1/2.2, turning 0.5 into about 0.73, or 186.
        if (sng.gamma)
            v = std::pow(v, 1.0 / (*sng.gamma * 2.2));
        // Without gamma work a 16-bit sample keeps its high byte.
        if (!sng.gamma && sng.depth == 16 && !sng.palette)
            return static_cast<uint32_t>(v * 65535.0 + 0.5) >> 8;
        // Every other case rounds v × 255; for the 16-bit sample 0x12ff that would give 0x13,
        // where the branch above keeps 0x12.
        return static_cast<uint32_t>(std::lround(v * 255.0));
    };
    // Alpha goes in the top byte, then red, green and blue.
    return (uint32_t(alpha) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

} // namespace

TEST(DecodeRealPictures, PngSuite_EveryColourTypeAndDepth_GivesTheDumpedPixels) {
    ASSERT_TRUE(fs::is_directory(kPngSuite)) << kPngSuite << " is missing: run scripts/setup (golang-1.19-src)";
    TLogCapture log;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(kPngSuite)) {
        if (entry.path().extension() != ".png")
            continue;
        std::string name = entry.path().stem().string();
        fs::path dump = entry.path();
        dump.replace_extension(".sng");
        // PNG files without a text dump beside them are skipped and not counted.
        if (!fs::exists(dump))
            continue;
        SCOPED_TRACE(name);
        TSng sng;
        std::string error;
        ASSERT_TRUE(ParseSng(dump.string(), sng, error)) << error;
        auto bytes = ReadBytes(entry.path().string());
        // The dump's gamma is replaced by whatever the file itself states, possibly none.
        sng.gamma = FileGamma(bytes);
        TDecodedImage image;
        ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), 1024, name, image));
        ASSERT_EQ(image.width, sng.width);
        ASSERT_EQ(image.height, sng.height);
        // The decoder pads into a square power-of-two buffer: a 32 × 32 picture stays 32, while a
        // 39 × 17 one gets side 64.
        EXPECT_EQ(image.side, NextPowerOfTwo(std::max(sng.width, sng.height)));
        // Alpha is expected exactly when the picture has an alpha channel, a transparent key or
        // palette alphas.
        bool anyTransparency = sng.channels == 2 || sng.channels == 4 || sng.transparent || !sng.paletteAlpha.empty();
        EXPECT_EQ(image.hasAlpha, anyTransparency);
        // 16-bit samples are cut to 8 bits inside the gamma step, which may round two steps apart.
        int tolerance = sng.depth == 16 && sng.gamma ? 2 : 1;
        int wrong = 0;
        for (int y = 0; y < sng.height; ++y)
            for (int x = 0; x < sng.width; ++x) {
                uint32_t want = ExpectedPixel(sng, sng.samples[static_cast<size_t>(y) * sng.width + x]);
                // Rows of the decoded buffer are side pixels apart, not width.
                uint32_t got = image.pixels[static_cast<size_t>(y) * image.side + x];
                // Every wrong pixel is counted, but only the first three are reported.
                if (ColourDistance(want, got, true) > tolerance && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": want " << std::hex << want << " got " << got;
            }
        EXPECT_EQ(wrong, 0);
        // Outside the picture the buffer is transparent black.
        if (sng.width < image.side) {
            // pixels[width] is the first padding pixel to the right of row 0.
            EXPECT_EQ(image.pixels[sng.width], 0u);
        }
        ++files;
    }
    // Requiring at least 30 compared files keeps a nearly empty folder from passing with only a
    // few checks.
    EXPECT_GE(files, 30);
}

TEST(DecodeRealPictures, JpegTestPictures_MatchTheirPngTwins) {
    ASSERT_TRUE(fs::is_directory(kImageTestData)) << kImageTestData << " is missing: run scripts/setup";
    TLogCapture log;
    // JPEG → the PNG of the same picture, and the mean difference a lossy decoder may leave.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"video-001.jpeg", "video-001.png"},
        {"video-001.progressive.jpeg", "video-001.png"},
        {"video-001.q50.420.jpeg", "video-001.png"},
        {"video-001.q50.444.progressive.jpeg", "video-001.png"},
        {"video-001.rgb.jpeg", "video-001.rgb.png"},
        {"video-005.gray.jpeg", "video-005.gray.png"},
        {"video-005.gray.q50.progressive.jpeg", "video-005.gray.png"},
    };
    for (const auto& [jpegName, pngName] : cases) {
        SCOPED_TRACE(jpegName);
        auto jpegBytes = ReadBytes(kImageTestData + "/" + jpegName);
        auto pngBytes = ReadBytes(kImageTestData + "/" + pngName);
        TDecodedImage jpeg, png;
        ASSERT_TRUE(DecodeJpeg(jpegBytes.data(), jpegBytes.size(), 1024, jpegName, jpeg));
        ASSERT_TRUE(DecodePng(pngBytes.data(), pngBytes.size(), 1024, pngName, png));
        ASSERT_EQ(jpeg.width, png.width);
        ASSERT_EQ(jpeg.height, png.height);
        EXPECT_FALSE(jpeg.hasAlpha);
        double total = 0;
        for (int y = 0; y < jpeg.height; ++y)
            for (int x = 0; x < jpeg.width; ++x) {
                // Each buffer is padded to its own side, so each is indexed with its own stride.
                uint32_t a = jpeg.pixels[static_cast<size_t>(y) * jpeg.side + x];
                uint32_t b = png.pixels[static_cast<size_t>(y) * png.side + x];
                // JPEG has no alpha, so every decoded pixel must be opaque.
                ASSERT_EQ(a >> 24, 0xffu);
                // Shifts 0, 8 and 16 take blue, green and red; alpha is left out of the sum.
                for (int shift : {0, 8, 16})
                    total += std::abs(Channel(a, shift) - Channel(b, shift));
            }
        // The mean absolute difference per colour channel, in steps of 0–255.
        double mean = total / (3.0 * jpeg.width * jpeg.height);
        // The q50 pictures are compared with the full-quality original, so they may stray further.
        EXPECT_LT(mean, jpegName.find("q50") != std::string::npos ? 8.0 : 6.0);
    }
}

TEST(DecodeRealPictures, BrokenAndHostileData_FailWithALogLine) {
    TLogCapture log;
    auto good = ReadBytes(kPngSuite + "/basn2c08.png");
    ASSERT_GT(good.size(), 100u);
    TDecodedImage image;
    // Cut short, a damaged checksum, a header that asks for a huge picture.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    EXPECT_FALSE(DecodePng(truncated.data(), truncated.size(), 1024, "truncated", image));
    std::vector<uint8_t> damaged = good;
    damaged[40] ^= 0x55;
    EXPECT_FALSE(DecodePng(damaged.data(), damaged.size(), 1024, "damaged", image));
    // A failed decode leaves no pixels behind.
    EXPECT_TRUE(image.pixels.empty());
    std::vector<uint8_t> huge = good;
    // The width is big-endian at bytes 16–19, after the 8-byte signature and the chunk's length
    // and type; 0x00004000 is 16384, above the 4096 passed below.
    huge[16] = 0x00, huge[17] = 0x00, huge[18] = 0x40, huge[19] = 0x00; // Width 16384
    EXPECT_FALSE(DecodePng(huge.data(), huge.size(), 4096, "huge", image));
    // Four bytes are fewer than the 8-byte PNG signature.
    EXPECT_FALSE(DecodePng(good.data(), 4, 1024, "tiny", image));

    auto cmyk = ReadBytes(kImageTestData + "/video-001.cmyk.jpeg");
    EXPECT_FALSE(DecodeJpeg(cmyk.data(), cmyk.size(), 1024, "cmyk", image));
    // A JPEG start marker and the start of an APP0 segment, cut off inside its length.
    std::vector<uint8_t> jpegHead = {0xff, 0xd8, 0xff, 0xe0, 0x00};
    EXPECT_FALSE(DecodeJpeg(jpegHead.data(), jpegHead.size(), 1024, "jpeg-head", image));
    // Six decodes above fail, and together they must log at least six error lines.
    EXPECT_GE(log.Count("ERROR: "), 6);
}

namespace {
// The peak resident memory of this process in kB since ResetPeakMemory, or -1 when the system cannot tell.
bool ResetPeakMemory() {
    // Writing 5 to clear_refs resets the peak resident size (VmHWM), so later readings measure
    // only what follows; a failed write makes the test skip.
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}
long PeakMemoryKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    // The line reads like "VmHWM:   1234 kB"; stol skips the spaces and stops before the unit.
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    // -1 when no such line exists.
    return -1;
}
} // namespace

TEST(DecodeRealPictures, HugeJpeg_IsRefusedBeforeTheDecoderAllocates) {
    // A real progressive picture whose header claims 8000 x 8000: a progressive decoder keeps the whole
    // picture's coefficients, some 200 MB for this size, unless the size is refused first.
    auto bytes = ReadBytes(kImageTestData + "/video-001.progressive.jpeg");
    size_t frame = 0;
    // Searches for the progressive frame marker FF C2; i + 9 < size keeps the size bytes at frame
    // + 5 to frame + 8 inside the file.
    for (size_t i = 2; i + 9 < bytes.size() && !frame; ++i)
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc2)
            frame = i;
    ASSERT_NE(frame, 0u) << "no progressive frame header";
    // After the marker come a 2-byte length and a 1-byte precision, then big-endian height and
    // width; 8000 is 0x1F40.
    bytes[frame + 5] = 8000 >> 8, bytes[frame + 6] = 8000 & 0xff; // Height
    bytes[frame + 7] = 8000 >> 8, bytes[frame + 8] = 8000 & 0xff; // Width

    TLogCapture log;
    // The peak is reset before the baseline is read, so only growth during the decode can raise
    // it.
    if (!ResetPeakMemory() || PeakMemoryKb() < 0)
        GTEST_SKIP() << "the system does not report peak memory";
    const long before = PeakMemoryKb();
    TDecodedImage image;
    EXPECT_FALSE(DecodeJpeg(bytes.data(), bytes.size(), kMaxPictureSide, "huge.jpg", image));
    // Growth must stay under 32 × 1024 kB, that is 32 MB.
    EXPECT_LT(PeakMemoryKb() - before, 32 * 1024);
    EXPECT_EQ(log.Count("huge.jpg: 8000x8000 is too large"), 1) << log.Text();
    // The refusal must come from the size check, not from the decoder failing later.
    EXPECT_EQ(log.Count("JPEG decoding failed"), 0) << log.Text();
    EXPECT_TRUE(image.pixels.empty());
}

TEST(DecodeRealPictures, LogCaptureLeavesNoFileBehind) {
    std::string path;
    {
        TLogCapture log;
        Log("a line");
        // The path is taken while the capture exists, so its removal can be checked once the scope
        // ends.
        path = log.Path();
        ASSERT_EQ(log.Count("a line"), 1);
    }
    EXPECT_FALSE(fs::exists(path));
}
