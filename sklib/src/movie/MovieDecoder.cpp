// Ogg pages are read in chunks and only the Theora stream's packets are kept; the other streams' pages pass by.
#include "movie/MovieDecoder.h"

#include "base/Log.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <strings.h>

namespace {

// Each ReadChunk asks the sync layer for this many bytes and reports however many fread actually
// delivered.
constexpr size_t kChunkBytes = 16384;
// How much of the file's end is searched for its last page (a page is at most 65307 bytes).
constexpr long kEndingBytes = 65536 + 1024;

} // namespace

// Holds all libogg and libtheora state for one open file. Open creates it and Close destroys it,
// so every decoding step needs mState to be non-null.
struct TMovieDecoder::TState {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    // Set only when a probe stream became the Theora stream, so the destructor clears the stream
    // state only in that case.
    bool streamOpen = false;
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    // The first picture packet, met while the headers were read.
    std::vector<unsigned char> pending;
    // The packet's data pointer is redirected to `pending`, so the packet stays usable after later
    // page reads.
    ogg_packet pendingPacket{};
    bool hasPending = false;

    TState() {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~TState() {
        if (decoder)
            th_decode_free(decoder);
        if (setup)
            th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (streamOpen)
            ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
};

TMovieDecoder::TMovieDecoder() = default;

TMovieDecoder::~TMovieDecoder() {
    Close();
}

// Every per-movie field is reset except mPath, which Rewind reopens from.
void TMovieDecoder::Close() {
    mState.reset();
    if (mFile)
        std::fclose(mFile);
    mFile = nullptr;
    mFrame = TYuvFrame{};
    mFrameRate = 0.0;
    mHasVorbis = false;
    mHavePicture = false;
    mEnded = false;
    mFramesDecoded = 0;
    mComments.clear();
}

// Each failure after fopen goes through Close, so a false return leaves no file or state open.
bool TMovieDecoder::Open(const std::string& path) {
    Close();
    mPath = path;
    mFile = std::fopen(path.c_str(), "rb");
    if (!mFile) {
        Log("Movie %s: cannot be opened", path.c_str());
        return false;
    }
    mState = std::make_unique<TState>();
    // CheckEnding runs after the headers because it seeks back to the position where header
    // reading stopped.
    if (!ReadHeaders() || !CheckEnding()) {
        Close();
        return false;
    }
    return true;
}

// Reopens from the start: the headers are read again, the ending is checked again, and the ended
// flag and the count are reset.
bool TMovieDecoder::Rewind() {
    std::string path = mPath;
    return Open(path);
}

// False both when fread returns nothing and when no sync buffer was obtained; a zero-byte write is
// still reported to the sync layer.
bool TMovieDecoder::ReadChunk() {
    char* buffer = ogg_sync_buffer(&mState->sync, kChunkBytes);
    size_t got = buffer ? std::fread(buffer, 1, kChunkBytes, mFile) : 0;
    ogg_sync_wrote(&mState->sync, static_cast<long>(got));
    return got > 0;
}

bool TMovieDecoder::ReadHeaders() {
    TState& s = *mState;
    const char* path = mPath.c_str();
    ogg_page page;
    bool theora = false;
    int headers = 0;
    // The first pages start the streams: find the Theora one among them.
    for (;;) {
        int got;
        // pageout returns 1 for a page, 0 when more bytes are needed, and a negative value after
        // skipping junk. Only 0 triggers another read.
        while ((got = ogg_sync_pageout(&s.sync, &page)) != 1) {
            if (got == 0 && !ReadChunk()) {
                Log("Movie %s: %s", path, theora ? "ends inside its headers" : "is not an Ogg movie with pictures");
                return false;
            }
        }
        // The first page that does not start a stream ends the probing. That page stays in `page`
        // and is fed to the loop below.
        if (!ogg_page_bos(&page))
            break;
        // Each starting stream is probed with a temporary stream state. The first one whose packet
        // Theora accepts as a header is kept by copying the struct and is not cleared; every other
        // probe is cleared.
        ogg_stream_state test;
        ogg_stream_init(&test, ogg_page_serialno(&page));
        ogg_stream_pagein(&test, &page);
        ogg_packet packet;
        if (ogg_stream_packetpeek(&test, &packet) == 1) {
            if (!theora && th_decode_headerin(&s.info, &s.comment, &s.setup, &packet) > 0) {
                ogg_stream_packetout(&test, &packet);
                s.stream = test;
                s.streamOpen = true;
                theora = true;
                headers = 1;
                continue;
            }
            // A stream whose first packet is the 7-byte Vorbis identification header only sets
            // mHasVorbis; its pages are ignored here.
            if (packet.bytes >= 7 && std::memcmp(packet.packet, "\x01vorbis", 7) == 0)
                mHasVorbis = true;
        }
        ogg_stream_clear(&test);
    }
    if (!theora) {
        Log("Movie %s: has no Theora picture stream", path);
        return false;
    }
    // The rest of the headers, up to the first picture packet.
    for (;;) {
        // Pages of other streams are dropped.
        if (ogg_page_serialno(&page) == s.stream.serialno)
            ogg_stream_pagein(&s.stream, &page);
        ogg_packet packet;
        int got;
        while ((got = ogg_stream_packetout(&s.stream, &packet)) != 0) {
            if (got < 0)
                continue;
            // headerin returns a positive value for a header packet, 0 for the first data packet,
            // and a negative value on error.
            int result = th_decode_headerin(&s.info, &s.comment, &s.setup, &packet);
            if (result < 0) {
                Log("Movie %s: broken Theora header (%d)", path, result);
                return false;
            }
            if (result == 0) {
                // The first picture packet is copied so that NextFrame decodes it first instead of
                // losing it.
                s.pending.assign(packet.packet, packet.packet + packet.bytes);
                s.pendingPacket = packet;
                s.pendingPacket.packet = s.pending.data();
                s.hasPending = true;
                goto headersDone;
            }
            ++headers;
        }
        while ((got = ogg_sync_pageout(&s.sync, &page)) != 1) {
            if (got == 0 && !ReadChunk()) {
                // A file that ends after at least three headers with setup data is accepted as a
                // movie without pictures; the first NextFrame then reports the end.
                if (headers >= 3 && s.setup)
                    goto headersDone; // A movie without pictures: it ends at once
                Log("Movie %s: ends inside its headers", path);
                return false;
            }
        }
    }
headersDone:
    const th_info& info = s.info;
    if (info.frame_width == 0 || info.frame_height == 0 || info.frame_width > kMaxSide ||
        info.frame_height > kMaxSide) {
        Log("Movie %s: picture size %ux%u is beyond %d", path, info.frame_width, info.frame_height, kMaxSide);
        return false;
    }
    // The visible region must lie inside the coded frame. For example, a frame width of 640 with
    // pic_x 8 and pic_width 640 gives 648 and is refused.
    if (info.pic_width == 0 || info.pic_height == 0 || info.pic_x + info.pic_width > info.frame_width ||
        info.pic_y + info.pic_height > info.frame_height) {
        Log("Movie %s: picture region lies outside its frame", path);
        return false;
    }
    if (info.fps_numerator == 0 || info.fps_denominator == 0) {
        Log("Movie %s: has no frame rate", path);
        return false;
    }
    if (info.pixel_fmt == TH_PF_RSVD) {
        Log("Movie %s: unknown pixel format", path);
        return false;
    }
    s.decoder = th_decode_alloc(&s.info, s.setup);
    if (!s.decoder) {
        Log("Movie %s: the Theora decoder refused its headers", path);
        return false;
    }
    // For example, 30000/1001 gives about 29.97 pictures per second.
    mFrameRate = static_cast<double>(info.fps_numerator) / info.fps_denominator;
    // Bit 0 of the Theora pixel format means full horizontal chroma and bit 1 full vertical
    // chroma. 4:2:0 (0) gives shifts 1,1; 4:2:2 (2) gives 1,0; 4:4:4 (3) gives 0,0.
    mFrame.chromaShiftX = (info.pixel_fmt & 1) ? 0 : 1;
    mFrame.chromaShiftY = (info.pixel_fmt & 2) ? 0 : 1;
    mFrame.pictureX = static_cast<int>(info.pic_x);
    mFrame.pictureY = static_cast<int>(info.pic_y);
    mFrame.pictureWidth = static_cast<int>(info.pic_width);
    mFrame.pictureHeight = static_cast<int>(info.pic_height);
    // Entries without '=' are dropped. The split is at the first '=', so "a=b=c" gives key "a" and
    // value "b=c".
    for (int i = 0; i < s.comment.comments; ++i) {
        std::string entry(s.comment.user_comments[i], static_cast<size_t>(s.comment.comment_lengths[i]));
        size_t equals = entry.find('=');
        if (equals != std::string::npos)
            mComments.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
    }
    return true;
}

// A complete file ends with a whole page that closes its stream; anything else was cut short.
bool TMovieDecoder::CheckEnding() {
    // Remembers where header reading stopped so that decoding can resume from there.
    long resume = std::ftell(mFile);
    if (resume < 0 || std::fseek(mFile, 0, SEEK_END) != 0) {
        Log("Movie %s: cannot be read", mPath.c_str());
        return false;
    }
    long size = std::ftell(mFile);
    // Only the last kEndingBytes (66560) are searched; a 200000-byte file is read from offset
    // 133440, and a smaller file is read whole.
    long start = std::max(0L, size - kEndingBytes);
    std::vector<unsigned char> tail(static_cast<size_t>(size - start));
    bool read =
        std::fseek(mFile, start, SEEK_SET) == 0 && std::fread(tail.data(), 1, tail.size(), mFile) == tail.size();
    bool whole = false;
    if (read) {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(tail.size()));
        std::memcpy(buffer, tail.data(), tail.size());
        ogg_sync_wrote(&sync, static_cast<long>(tail.size()));
        size_t offset = 0;
        ogg_page page;
        long step;
        // pageseek returns a positive page length, a negative count of skipped bytes, or 0 when it
        // needs more data. `whole` ends up true only if the last page found ends exactly at the
        // file's end and carries the end-of-stream flag.
        while ((step = ogg_sync_pageseek(&sync, &page)) != 0) {
            if (step > 0) {
                offset += static_cast<size_t>(step);
                whole = offset == tail.size() && ogg_page_eos(&page);
            } else {
                offset += static_cast<size_t>(-step);
                whole = false;
            }
        }
        ogg_sync_clear(&sync);
    }
    if (!read || std::fseek(mFile, resume, SEEK_SET) != 0) {
        Log("Movie %s: cannot be read", mPath.c_str());
        return false;
    }
    if (!whole) {
        Log("Movie %s: is cut short (no closing page at its end)", mPath.c_str());
        return false;
    }
    return true;
}

namespace {

// The next packet of the stream, reading pages as needed; false at the end of the file.
template <typename ReadChunk>
bool NextPacket(ogg_sync_state& sync, ogg_stream_state& stream, ogg_packet& packet, ReadChunk readChunk) {
    // Packets already buffered are used before any new page is read.
    for (;;) {
        int got = ogg_stream_packetout(&stream, &packet);
        if (got == 1)
            return true;
        if (got < 0)
            continue; // A hole in the data: carry on with what follows
        ogg_page page;
        while ((got = ogg_sync_pageout(&sync, &page)) != 1) {
            if (got == 0 && !readChunk())
                return false;
        }
        if (ogg_page_serialno(&page) == stream.serialno)
            ogg_stream_pagein(&stream, &page);
    }
}

} // namespace

bool TMovieDecoder::NextFrame() {
    // Once the end has been reached, every call returns false until Open or Rewind.
    if (!mState || !mState->decoder || mEnded)
        return false;
    TState& s = *mState;
    ogg_packet packet;
    if (s.hasPending) {
        packet = s.pendingPacket;
        s.hasPending = false;
    } else if (!NextPacket(s.sync, s.stream, packet, [this] { return ReadChunk(); })) {
        mEnded = true;
        return false;
    }
    ogg_int64_t granule = 0;
    int result = th_decode_packetin(s.decoder, &packet, &granule);
    // A decoding error before any picture ends the movie; after that, a broken packet just keeps
    // the previous picture.
    if (result < 0 && !mHavePicture) {
        Log("Movie %s: broken picture data (%d)", mPath.c_str(), result);
        mEnded = true;
        return false;
    }
    // A repeated or unreadable picture keeps the one before.
    if (result == 0 || !mHavePicture) {
        th_ycbcr_buffer buffer;
        if (th_decode_ycbcr_out(s.decoder, buffer) != 0) {
            mEnded = true;
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            // The planes point into the decoder's own buffers, which the next decoding call
            // reuses.
            mFrame.planes[i].data = buffer[i].data;
            mFrame.planes[i].width = buffer[i].width;
            mFrame.planes[i].height = buffer[i].height;
            mFrame.planes[i].stride = buffer[i].stride;
        }
        mHavePicture = true;
    }
    // Repeats are counted too, so the count follows the packets decoded.
    ++mFramesDecoded;
    return true;
}

std::string TMovieDecoder::Comment(const std::string& key) const {
    // A linear scan with case-insensitive keys; with duplicate keys, the first one wins.
    for (const auto& [name, value] : mComments)
        if (strcasecmp(name.c_str(), key.c_str()) == 0)
            return value;
    return {};
}
