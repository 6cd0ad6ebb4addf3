// Movies made by the movie tool decode back to their pictures; broken, cut or foreign files are refused with
// one log line; the picture conversion matches the BT.601 equations for every chroma layout.
#include "MovieTestSupport.h"
#include "support/GraphicsTestSupport.h"

#include "movie/MovieDecoder.h"
#include "movie/YuvConverter.h"
#include "movie/YuvFrame.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cmath>

using namespace graphicstest;
using namespace movietest;

namespace {

struct MovieDecoderTest : ::testing::Test {
    TScratchFolder folder;
    TLogCapture log;
};

// Fills a fresh buffer of Width × Height ARGB pixels from the decoder's current frame, with Width
// as the row stride so rows lie back to back. The tests call it only after NextFrame has
// succeeded.
std::vector<uint32_t> Convert(const TMovieDecoder& decoder) {
    std::vector<uint32_t> pixels(static_cast<size_t>(decoder.Width()) * decoder.Height());
    ConvertYuvToArgb(decoder.Frame(), pixels.data(), decoder.Width());
    return pixels;
}

// Writes a movie whose headers claim a picture of width × height, with one tiny coded picture (libtheora
// encodes any size; only the headers matter to the reader).
void WriteClaimedSize(const std::string& path, int width, int height) {
    th_info info;
    th_info_init(&info);
    // Coded sizes are rounded up to a multiple of 16, while pic_width and pic_height keep the
    // claimed size. For example, 70 becomes (85 & ~15) = 80, and 4112 stays 4112.
    info.frame_width = static_cast<ogg_uint32_t>((width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(width);
    info.pic_height = static_cast<ogg_uint32_t>(height);
    info.fps_numerator = 10;
    info.fps_denominator = 1;
    info.pixel_fmt = TH_PF_420;
    info.quality = 10;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    ASSERT_NE(encoder, nullptr);
    th_comment comment;
    th_comment_init(&comment);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    std::string bytes;
    ogg_packet packet;
    ogg_page page;
    // The header packets go into the stream before the picture packet.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
        ogg_stream_packetin(&stream, &packet);
    // This packet numbers 3, after the header packets 0 to 2. e_o_s marks it as the last packet of
    // the stream.
    packet.packet = nullptr;
    packet.bytes = 0;
    packet.e_o_s = 1;
    packet.granulepos = 1;
    packet.packetno = 3;
    packet.b_o_s = 0;
    ogg_stream_packetin(&stream, &packet); // A repeated picture: no data needed
    // ogg_stream_flush forces every pending packet out, even into a part-filled page. Each page's
    // header and body are appended in order, which gives the bytes of the file.
    while (ogg_stream_flush(&stream, &page))
        bytes += std::string(reinterpret_cast<char*>(page.header), page.header_len) +
                 std::string(reinterpret_cast<char*>(page.body), page.body_len);
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    WriteBytes(path, bytes);
}

} // namespace

TEST_F(MovieDecoderTest, PicturesComeBackAsTheToolGotThemWithRateAndTags) {
    TMovieEncoderOptions options;
    // 30000 / 1001 = 29.97003…, which the check on FrameRate accepts within 0.001.
    options.fpsNumerator = 30000;
    options.fpsDenominator = 1001;
    options.comments = {{"textvarnames", "title;"}, {"textvar.title", "0,0,70,10,__DEFAULT,8,ffffffff,left"}};
    // 70 × 42 is no multiple of 16: the tool pads the coded frame and the reader crops it again.
    WriteMovie(folder.File("known.ogv"), 4, options, 70, 42);
    TMovieDecoder decoder;
    ASSERT_TRUE(decoder.Open(folder.File("known.ogv")));
    EXPECT_EQ(decoder.Width(), 70);
    EXPECT_EQ(decoder.Height(), 42);
    EXPECT_NEAR(decoder.FrameRate(), 29.97, 0.001);
    EXPECT_FALSE(decoder.HasVorbis());
    // The key is written in lower case and read in upper case, so this expects Comment to ignore
    // the case of keys.
    EXPECT_EQ(decoder.Comment("TEXTVARNAMES"), "title;");
    EXPECT_EQ(decoder.Comment("textvar.title"), "0,0,70,10,__DEFAULT,8,ffffffff,left");

    // Picture i shifts every quadrant's colour by i, so a picture decoded out of order fails here.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(decoder.NextFrame()) << "picture " << i;
        std::vector<uint32_t> want = QuadrantPicture(70, 42, i);
        std::vector<uint32_t> got = Convert(decoder);
        // Away from the quadrant borders (where 4:2:0 chroma blends two colours and the transform rings) the
        // pixels are close.
        int far = 0, total = 0;
        for (int y = 0; y < 42; ++y)
            for (int x = 0; x < 70; ++x) {
                // Skips a five-pixel band around column 35 and row 21, the quadrant borders of a
                // 70 × 42 picture.
                if (std::abs(x - 35) <= 2 || std::abs(y - 21) <= 2)
                    continue;
                size_t at = static_cast<size_t>(y) * 70 + x;
                // far counts the pixels more than 12 off, and total sums every distance, so both
                // rare big errors and a general drift are caught.
                far += ColourDistance(want[at], got[at]) > 12;
                total += ColourDistance(want[at], got[at]);
                EXPECT_EQ(got[at] >> 24, 0xffu);
            }
        // At most 29 pixels (1 %) may be far, and the mean distance may be at most 3 (total ≤
        // 8820).
        EXPECT_LE(far, 70 * 42 / 100) << "picture " << i;
        EXPECT_LE(total, 3 * 70 * 42) << "picture " << i;
    }
    EXPECT_FALSE(decoder.NextFrame());
    EXPECT_EQ(decoder.FramesDecoded(), 4);

    // Rewinding gives the first picture again.
    ASSERT_TRUE(decoder.Rewind());
    ASSERT_TRUE(decoder.NextFrame());
    // Only the top-left pixel is compared; it lies well inside the first quadrant.
    EXPECT_LE(ColourDistance(Convert(decoder)[0], QuadrantPicture(70, 42, 0)[0]), 12);
}

TEST_F(MovieDecoderTest, BrokenCutOrForeignFilesAreRefusedWithOneLogLine) {
    WriteMovie(folder.File("good.ogv"), 6);
    const std::string good = ReadBytes(folder.File("good.ogv"));
    // The cases need byte 40 to exist and need something left after cutting 40 bytes.
    ASSERT_GT(good.size(), 400u);
    std::string flipped = good;
    flipped[40] ^= 0x55; // The first page's checksum fails: the Theora stream never starts
    // 4112 is 4096 + 16, one block past the limit. The 4096-wide file must still open after the
    // loop.
    WriteClaimedSize(folder.File("huge.ogv"), 4112, 16);
    WriteClaimedSize(folder.File("largest.ogv"), 4096, 16);

    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    // "cut at a page end" stops at the first page start found in the second half, so the file ends
    // exactly between pages. "cut in the headers" keeps only 40 bytes past the second page start.
    const Case cases[] = {
        {"cut in the pictures", good.substr(0, good.size() - 40), "cut short"},
        {"cut at a page end", good.substr(0, good.find("OggS", good.size() / 2)), "cut short"},
        {"cut in the headers", good.substr(0, good.find("OggS", 4) + 40), "ends inside its headers"},
        {"a damaged first page", flipped, "no Theora"},
        {"sound only", ReadBytes(std::string(SKERRY_TEST_FIXTURES) + "/sound/tone440_1500ms.ogg"), "no Theora"},
        {"not Ogg at all", std::string(3000, 'x'), "not an Ogg movie"},
        {"empty", "", "not an Ogg movie"},
        {"picture beyond 4096", ReadBytes(folder.File("huge.ogv")), "beyond 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.File("bad.ogv"), c.bytes);
        // Counting before and after requires each refused file to add exactly one "Movie " line,
        // not none and not several.
        int before = log.Count("Movie ");
        TMovieDecoder decoder;
        EXPECT_FALSE(decoder.Open(folder.File("bad.ogv")));
        EXPECT_EQ(log.Count("Movie "), before + 1);
        EXPECT_EQ(log.Count(c.logged), 1) << log.Text();
        // A decoder whose Open failed must not hand out a frame either.
        EXPECT_FALSE(decoder.NextFrame());
        logfile::OpenFile(log.Path()); // Start each case with an empty log
    }
    TMovieDecoder largest;
    EXPECT_TRUE(largest.Open(folder.File("largest.ogv"))) << log.Text();
    EXPECT_EQ(largest.Width(), 4096);
}

// Every chroma layout and an odd first column against the floating-point BT.601 equations.
TEST(YuvConversion, MatchesTheStudioRangeEquationsForEveryChromaLayout) {
    struct Case {
        int shiftX, shiftY, pictureX, pictureY;
    };
    // The cases are 4:2:0 from the origin, 4:2:0 from odd column and row 1, 4:2:2 from column 3,
    // and 4:4:4 from (1, 2).
    for (Case c : {Case{1, 1, 0, 0}, Case{1, 1, 1, 1}, Case{1, 0, 3, 0}, Case{0, 0, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << "shift " << c.shiftX << "," << c.shiftY << " at " << c.pictureX << ","
                                        << c.pictureY);
        const int width = 18, height = 10;
        std::vector<uint8_t> planes[3];
        TYuvFrame frame;
        frame.chromaShiftX = c.shiftX;
        frame.chromaShiftY = c.shiftY;
        for (int p = 0; p < 3; ++p) {
            // Plane 0 is luma at full size. Chroma planes are divided by the shifts, e.g. 9 × 5
            // for 4:2:0 on 18 × 10.
            int w = p ? width >> c.shiftX : width, h = p ? height >> c.shiftY : height;
            planes[p].resize(static_cast<size_t>(w) * h);
            for (size_t i = 0; i < planes[p].size(); ++i) // Values across the whole range, clipping included
                planes[p][i] = static_cast<uint8_t>((i * (37 + 50 * p) + 7 * p) % 256);
            // The stride equals the plane width, so rows carry no padding.
            frame.planes[p] = TYuvPlane{planes[p].data(), w, h, w};
        }
        frame.pictureX = c.pictureX;
        frame.pictureY = c.pictureY;
        // The picture also stops one column short of the frame's right edge, e.g. 18 − 3 − 1 = 14
        // columns in the 4:2:2 case.
        frame.pictureWidth = width - c.pictureX - 1;
        frame.pictureHeight = height - c.pictureY;
        // One guard pixel after pictureWidth × pictureHeight catches any write past the last row.
        std::vector<uint32_t> out(static_cast<size_t>(frame.pictureWidth) * frame.pictureHeight + 1, 0x12345678u);
        ConvertYuvToArgb(frame, out.data(), frame.pictureWidth);
        EXPECT_EQ(out.back(), 0x12345678u) << "wrote past the picture";
        int worst = 0;
        for (int y = 0; y < frame.pictureHeight; ++y)
            for (int x = 0; x < frame.pictureWidth; ++x) {
                int fx = x + c.pictureX, fy = y + c.pictureY;
                double Y = planes[0][static_cast<size_t>(fy) * width + fx];
                // The chroma sample of frame pixel (fx, fy) sits at (fx >> shiftX, fy >> shiftY)
                // in a plane width >> shiftX wide. For example, in 4:2:0, pixel (5, 3) reads index
                // 1 × 9 + 2 = 11.
                size_t ci = static_cast<size_t>(fy >> c.shiftY) * (width >> c.shiftX) + (fx >> c.shiftX);
                double cb = planes[1][ci] - 128.0, cr = planes[2][ci] - 128.0;
                // Studio-range luma: Y = 16 gives 0 and Y = 235 gives 1.164383 × 219 ≈ 255.
                double l = 1.164383 * (Y - 16);
                auto clamp = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
                uint32_t want = 0xff000000u | clamp(l + 1.596027 * cr) << 16 |
                                clamp(l - 0.391762 * cb - 0.812968 * cr) << 8 | clamp(l + 2.017232 * cb);
                uint32_t got = out[static_cast<size_t>(y) * frame.pictureWidth + x];
                EXPECT_EQ(got >> 24, 0xffu);
                worst = std::max(worst, ColourDistance(want, got));
            }
        // A distance of 1 leaves room for rounding differences against the double-precision
        // result.
        EXPECT_LE(worst, 1);
    }
}
