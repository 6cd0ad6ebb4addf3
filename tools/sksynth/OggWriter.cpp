// Ogg Vorbis encoding: the standard libvorbisenc analysis loop into Ogg pages.
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <memory>

namespace {

// The page counts as written only when both its header and its body are written in full.
bool WritePage(std::FILE* out, const ogg_page& page) {
    return std::fwrite(page.header, 1, size_t(page.header_len), out) == size_t(page.header_len) &&
           std::fwrite(page.body, 1, size_t(page.body_len), out) == size_t(page.body_len);
}

} // namespace

bool WriteOggVorbis(const std::string& path, const std::vector<int16_t>& pcm, int channels, int rate, float quality,
                    std::string& error) {
    // The deleter closes the file on every return path, the early ones below included.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality goes straight into the variable bit rate setup. If the encoder refuses, only the
    // info needs clearing, because nothing else has been set up yet.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        error = "the encoder refuses this format";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "sksynth");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number makes the same input give the same output file, byte for byte.
    ogg_stream_init(&stream, 0x5358ee01);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    bool ok = true;
    // Flushing puts the three header packets onto pages of their own before any audio packet
    // enters the stream.
    while (ogg_stream_flush(&stream, &page) != 0)
        ok = ok && WritePage(out.get(), page);

    const size_t frames = pcm.size() / size_t(channels);
    size_t done = 0;
    bool ended = false, closed = false;
    while (!ended && ok) {
        // Audio goes to the encoder at most 4096 frames at a time. Once every frame is in, a
        // zero-length write marks the end. The loop stops on the end-of-stream page, or on the
        // pass after the end was marked.
        size_t n = std::min<size_t>(frames - done, 4096);
        if (n == 0) {
            if (closed)
                break;
            closed = true;
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            // The interleaved samples are split into one float plane per channel, scaled by
            // 1/32768, so -32768 becomes -1.0.
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = pcm[(done + i) * size_t(channels) + size_t(c)] / 32768.0f;
            vorbis_analysis_wrote(&dsp, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    // After a failed write the short-circuit skips every later write, and the loop
                    // condition ends the encoding.
                    ok = ok && WritePage(out.get(), page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
    }
    // Everything is cleared in the reverse order of its set-up.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (!ok)
        error = "writing " + path + " failed";
    return ok;
}
