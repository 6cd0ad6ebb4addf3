// Pictures are converted to BT.601 studio-range 4:2:0 planes and encoded one behind, so the last can be
// flagged. Pages are collected in memory: header pages in the order the Ogg rules ask (every stream's first
// page, then the other headers), data pages of both streams merged by their time.
#include "MovieEncoder.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Fixed serial numbers: the same input always gives the same file.
constexpr int kVideoSerial = 0x5e1e0001;
// Different serials let a player tell the video pages from the sound pages in the merged file.
constexpr int kSoundSerial = 0x5e1e0002;

th_enc_ctx* Encoder(void* p) {
    return static_cast<th_enc_ctx*>(p);
}

ogg_stream_state* Stream(void* p) {
    return static_cast<ogg_stream_state*>(p);
}

// Rounds to the nearest integer and clamps to 0..255, for converted samples that overshoot the
// byte range.
uint8_t Clamp(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// libogg holds a page as separate header and body buffers; the file needs them back to back.
void AppendPage(std::vector<unsigned char>& bytes, const ogg_page& page) {
    bytes.insert(bytes.end(), page.header, page.header + page.header_len);
    bytes.insert(bytes.end(), page.body, page.body + page.body_len);
}

} // namespace

TMovieEncoder::~TMovieEncoder() {
    Clear();
}

// Frees the encoder and video stream and drops all pages, so the object can be begun again; mError
// is kept, so Fail can set it before clearing.
void TMovieEncoder::Clear() {
    if (mEncoder)
        th_encode_free(Encoder(mEncoder));
    mEncoder = nullptr;
    if (mVideo) {
        ogg_stream_clear(Stream(mVideo));
        delete Stream(mVideo);
    }
    mVideo = nullptr;
    mHeaderPages.clear();
    mDataPages.clear();
    mHavePending = false;
    mFrames = 0;
}

// Every failure goes through here, so after any false result the encoder is empty and later
// AddFrame or Finish calls report the kept message.
bool TMovieEncoder::Fail(const std::string& message) {
    mError = message;
    Clear();
    return false;
}

bool TMovieEncoder::Begin(const std::string& path, int width, int height, const TMovieEncoderOptions& options) {
    Clear();
    mError.clear();
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return Fail("picture size " + std::to_string(width) + "x" + std::to_string(height) + " is not 1..4096");
    if (options.fpsNumerator <= 0 || options.fpsDenominator <= 0)
        return Fail("the frame rate must be positive");
    mPath = path;
    mOptions = options;
    mWidth = width;
    mHeight = height;
    // Theora codes whole 16×16 blocks, so the frame is rounded up to a multiple of 16 and the
    // picture size gives the visible part: 330×250 gives a 336×256 frame.
    mFrameWidth = (width + 15) & ~15;
    mFrameHeight = (height + 15) & ~15;

    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(mFrameWidth);
    info.frame_height = static_cast<ogg_uint32_t>(mFrameHeight);
    info.pic_width = static_cast<ogg_uint32_t>(width);
    info.pic_height = static_cast<ogg_uint32_t>(height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = static_cast<ogg_uint32_t>(options.fpsNumerator);
    info.fps_denominator = static_cast<ogg_uint32_t>(options.fpsDenominator);
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.target_bitrate = 0;
    info.quality = std::clamp(options.quality, 0, 63);
    // A shift of 6 leaves room for 63 frames after a key frame, which is why the key-frame
    // interval below is clamped to 1..64.
    info.keyframe_granule_shift = 6;
    mEncoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!mEncoder)
        return Fail("libtheora refused the movie's settings");
    ogg_uint32_t interval = static_cast<ogg_uint32_t>(std::clamp(options.keyframeInterval, 1, 64));
    th_encode_ctl(Encoder(mEncoder), TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof(interval));

    mVideo = new ogg_stream_state;
    ogg_stream_init(Stream(mVideo), kVideoSerial);
    th_comment comment;
    th_comment_init(&comment);
    for (const auto& [key, value] : options.comments) {
        std::string k = key, v = value; // libtheora takes writable texts
        th_comment_add_tag(&comment, k.data(), v.data());
    }
    ogg_packet packet;
    bool first = true;
    int got;
    // th_encode_flushheader hands out the header packets one at a time, returning 0 once all are
    // out and a negative value on error.
    while ((got = th_encode_flushheader(Encoder(mEncoder), &comment, &packet)) > 0) {
        ogg_stream_packetin(Stream(mVideo), &packet);
        if (first) // The first header has a page of its own
            TakePages(mVideo, true, false);
        first = false;
    }
    th_comment_clear(&comment);
    if (got < 0)
        return Fail("libtheora could not write the headers");
    // Flushing puts the remaining headers on pages of their own, so no picture data shares a page
    // with them.
    TakePages(mVideo, true, false);

    for (auto& plane : mPlanes)
        plane.clear();
    // Y has the full frame size; Cb and Cr are half size each way for 4:2:0.
    mPlanes[0].resize(static_cast<size_t>(mFrameWidth) * mFrameHeight);
    mPlanes[1].resize(static_cast<size_t>(mFrameWidth / 2) * (mFrameHeight / 2));
    mPlanes[2].resize(mPlanes[1].size());
    return true;
}

// Moves finished pages into the page lists: flush also forces out a partial page, pageout gives
// only full ones. A video data page gets the time of its granule position; a page on which no
// packet ends has granule −1 and keeps the previous page's time, which keeps merge order. Pages
// taken with video false go to the header list.
void TMovieEncoder::TakePages(void* stream, bool flush, bool video) {
    ogg_page page;
    while (flush ? ogg_stream_flush(Stream(stream), &page) : ogg_stream_pageout(Stream(stream), &page)) {
        TPage out;
        out.stream = 0;
        ogg_int64_t granule = ogg_page_granulepos(&page);
        if (video && granule >= 0)
            mLastVideoTime = th_granule_time(mEncoder, granule);
        out.time = mLastVideoTime;
        AppendPage(out.bytes, page);
        (video ? mDataPages : mHeaderPages).push_back(std::move(out));
    }
}

// Encodes the previous picture first, then converts this one into the planes and leaves it
// pending, so the encoder runs one picture behind and Finish can flag the real last one.
bool TMovieEncoder::AddFrame(const uint32_t* pixels, int pitch) {
    if (!mEncoder)
        return Fail(mError.empty() ? "Begin was not called" : mError);
    if (mHavePending && !EncodePending(false))
        return false;
    // Studio-range BT.601; edges beyond the picture repeat its last column and row.
    auto rgb = [&](int x, int y, double& r, double& g, double& b) {
        // Coordinates past the picture are clamped to its last column and row, filling the padding
        // of the 16-aligned frame.
        uint32_t p = pixels[static_cast<size_t>(std::min(y, mHeight - 1)) * pitch + std::min(x, mWidth - 1)];
        r = (p >> 16) & 0xff;
        g = (p >> 8) & 0xff;
        b = p & 0xff;
    };
    for (int y = 0; y < mFrameHeight; ++y)
        for (int x = 0; x < mFrameWidth; ++x) {
            double r, g, b;
            rgb(x, y, r, g, b);
            // Luma stays in 16..235: white gives 16 + 0.858823 × 255 = 235, black gives 16.
            mPlanes[0][static_cast<size_t>(y) * mFrameWidth + x] =
                Clamp(16 + 0.256788 * r + 0.504129 * g + 0.097906 * b);
        }
    const int chromaWidth = mFrameWidth / 2;
    for (int y = 0; y < mFrameHeight / 2; ++y)
        for (int x = 0; x < chromaWidth; ++x) {
            // Each chroma sample averages the 2×2 block of pixels it covers.
            double rs = 0, gs = 0, bs = 0;
            for (int i = 0; i < 4; ++i) {
                double r, g, b;
                rgb(2 * x + (i & 1), 2 * y + (i >> 1), r, g, b);
                rs += r / 4;
                gs += g / 4;
                bs += b / 4;
            }
            size_t at = static_cast<size_t>(y) * chromaWidth + x;
            // Each chroma row's coefficients sum to 0, so any grey gives exactly 128 in both
            // planes; pure blue gives the highest Cb, 128 + 0.439216 × 255 = 240.
            mPlanes[1][at] = Clamp(128 - 0.148223 * rs - 0.290993 * gs + 0.439216 * bs);
            mPlanes[2][at] = Clamp(128 + 0.439216 * rs - 0.367788 * gs - 0.071427 * bs);
        }
    mHavePending = true;
    return true;
}

// Hands the pending planes to libtheora and drains its packets into the video stream; last flags
// the final packet as end of stream. Only full pages are taken here; Finish flushes the rest.
bool TMovieEncoder::EncodePending(bool last) {
    th_ycbcr_buffer buffer;
    for (int i = 0; i < 3; ++i) {
        buffer[i].width = i == 0 ? mFrameWidth : mFrameWidth / 2;
        buffer[i].height = i == 0 ? mFrameHeight : mFrameHeight / 2;
        // Planes are packed with no gap between rows, so the stride equals the plane width.
        buffer[i].stride = buffer[i].width;
        buffer[i].data = mPlanes[i].data();
    }
    if (th_encode_ycbcr_in(Encoder(mEncoder), buffer) != 0)
        return Fail("libtheora refused a picture");
    ogg_packet packet;
    int got;
    while ((got = th_encode_packetout(Encoder(mEncoder), last ? 1 : 0, &packet)) > 0) {
        ogg_stream_packetin(Stream(mVideo), &packet);
        TakePages(mVideo, false, true);
    }
    if (got < 0)
        return Fail("libtheora could not encode a picture");
    mHavePending = false;
    ++mFrames;
    return true;
}

// Carries the sound file's Vorbis packets over into a stream of the movie, with their positions recomputed
// from the block sizes (a packet's position is only stored on the page it ends).
bool TMovieEncoder::AddSound() {
    std::FILE* file = std::fopen(mOptions.soundFile.c_str(), "rb");
    if (!file)
        return Fail("cannot read the sound " + mOptions.soundFile);
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state in{};
    ogg_stream_state out;
    ogg_stream_init(&out, kSoundSerial);
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    bool inOpen = false;
    int headers = 0;
    ogg_int64_t granule = 0;
    ogg_int64_t lastSourceGranule = -1;
    // previousBlock stays 0 until the first audio packet, so that packet gets position 0; only
    // from the second packet on do positions advance.
    long previousBlock = 0;
    std::string error;
    // The packet before the current one is held back so the last one can carry the end-of-stream flag.
    std::vector<unsigned char> heldData;
    ogg_packet held{};
    bool haveHeld = false;
    auto flushHeld = [&](bool last) {
        held.packet = heldData.data();
        held.e_o_s = last ? 1 : 0;
        if (last && lastSourceGranule >= 0)
            held.granulepos = std::min<ogg_int64_t>(held.granulepos, lastSourceGranule);
        ogg_stream_packetin(&out, &held);
        ogg_page page;
        while (ogg_stream_pageout(&out, &page)) {
            // Sound pages carry stream 1 and a time in seconds, their granule position divided by
            // the sample rate.
            TPage p{static_cast<double>(ogg_page_granulepos(&page)) / info.rate, 1, {}};
            AppendPage(p.bytes, page);
            mDataPages.push_back(std::move(p));
        }
        haveHeld = false;
    };
    // Reads 8192 bytes at a time until fread gives nothing or an error has been recorded.
    for (bool more = true; more && error.empty();) {
        char* buffer = ogg_sync_buffer(&sync, 8192);
        size_t got = std::fread(buffer, 1, 8192, file);
        ogg_sync_wrote(&sync, static_cast<long>(got));
        more = got > 0;
        ogg_page page;
        while (error.empty() && ogg_sync_pageout(&sync, &page) == 1) {
            if (!inOpen) {
                // The first page seen picks the logical stream; pages with any other serial are
                // skipped, so only that one stream is copied.
                ogg_stream_init(&in, ogg_page_serialno(&page));
                inOpen = true;
            }
            if (ogg_page_serialno(&page) != in.serialno)
                continue;
            if (ogg_page_granulepos(&page) >= 0)
                lastSourceGranule = ogg_page_granulepos(&page);
            ogg_stream_pagein(&in, &page);
            ogg_packet packet;
            while (ogg_stream_packetout(&in, &packet) == 1) {
                // The first three packets must be Vorbis headers; each is renumbered, flagged as
                // beginning of stream only when first, and flushed to a header page of its own.
                if (headers < 3) {
                    if (vorbis_synthesis_headerin(&info, &comment, &packet) != 0) {
                        error = "the sound " + mOptions.soundFile + " is not Ogg Vorbis";
                        break;
                    }
                    packet.b_o_s = headers == 0;
                    packet.e_o_s = 0;
                    packet.packetno = headers;
                    ogg_stream_packetin(&out, &packet);
                    ogg_page header;
                    while (ogg_stream_flush(&out, &header)) {
                        TPage p{0.0, 1, {}};
                        AppendPage(p.bytes, header);
                        mHeaderPages.push_back(std::move(p));
                    }
                    ++headers;
                    continue;
                }
                if (haveHeld)
                    flushHeld(false);
                long block = vorbis_packet_blocksize(&info, &packet);
                if (block > 0) {
                    // The position advances by a quarter of the sum of this and the previous block
                    // size: blocks of 256 then 2048 add 576 samples.
                    if (previousBlock > 0)
                        granule += (previousBlock + block) / 4;
                    previousBlock = block;
                }
                // The bytes are copied because the held packet is used after later pages have been
                // read in.
                heldData.assign(packet.packet, packet.packet + packet.bytes);
                held = packet;
                held.b_o_s = 0;
                held.granulepos = granule;
                haveHeld = true;
            }
        }
    }
    std::fclose(file);
    // A file that ends before all three headers is rejected like one with a bad header.
    if (error.empty() && headers < 3)
        error = "the sound " + mOptions.soundFile + " is not Ogg Vorbis";
    if (error.empty() && haveHeld)
        flushHeld(true);
    if (error.empty()) {
        ogg_page page;
        // Flushes the sound stream's last partial page.
        while (ogg_stream_flush(&out, &page)) {
            TPage p{static_cast<double>(ogg_page_granulepos(&page)) / info.rate, 1, {}};
            AppendPage(p.bytes, page);
            mDataPages.push_back(std::move(p));
        }
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (inOpen)
        ogg_stream_clear(&in);
    ogg_stream_clear(&out);
    ogg_sync_clear(&sync);
    return error.empty() ? true : Fail(error);
}

// Steps in order: encode the pending picture as last, flush the video's remaining page, copy the
// sound, then order the pages and write them.
bool TMovieEncoder::Finish() {
    if (!mEncoder)
        return Fail(mError.empty() ? "Begin was not called" : mError);
    if (!mHavePending)
        return Fail("a movie needs at least one picture");
    if (!EncodePending(true))
        return false;
    TakePages(mVideo, true, true);
    if (!mOptions.soundFile.empty() && !AddSound())
        return false;

    // First pages of every stream, then the other headers.
    std::vector<const TPage*> order;
    // Byte 5 of an Ogg page is its header-type field, and bit 0x02 marks a stream's first page;
    // those come first, in the order collected, then the other header pages.
    for (const TPage& page : mHeaderPages)
        if (page.bytes.size() > 5 && (page.bytes[5] & 0x02))
            order.push_back(&page);
    for (const TPage& page : mHeaderPages)
        if (!(page.bytes.size() > 5 && (page.bytes[5] & 0x02)))
            order.push_back(&page);
    // A stable sort keeps each stream's pages in their own order when times tie.
    std::stable_sort(mDataPages.begin(), mDataPages.end(),
                     [](const TPage& a, const TPage& b) { return a.time < b.time; });
    for (const TPage& page : mDataPages)
        order.push_back(&page);

    // The pages go to a ".part" file that is renamed over the target only when every write and the
    // close succeeded; otherwise it is removed.
    std::string temporary = mPath + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return Fail("cannot write " + temporary);
    bool written = true;
    for (const TPage* page : order)
        written = written && std::fwrite(page->bytes.data(), 1, page->bytes.size(), file) == page->bytes.size();
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), mPath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return Fail("cannot write " + mPath);
    }
    // Clearing after success drops the collected pages; another movie needs a new Begin.
    Clear();
    return true;
}

// Each picture must hold exactly width × height words and is passed with a pitch of width; a
// failed Begin makes AddFrame and Finish fail with its message.
bool EncodeMovie(const std::string& path, int width, int height, const std::vector<std::vector<uint32_t>>& frames,
                 const TMovieEncoderOptions& options, std::string& error) {
    TMovieEncoder encoder;
    bool ok = encoder.Begin(path, width, height, options);
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        if (frames[i].size() != static_cast<size_t>(width) * height) {
            error = "picture " + std::to_string(i + 1) + " has the wrong size";
            return false;
        }
        ok = encoder.AddFrame(frames[i].data(), width);
    }
    ok = ok && encoder.Finish();
    if (!ok)
        error = encoder.Error();
    return ok;
}
