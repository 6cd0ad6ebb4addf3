// TOggDecoder: libvorbisfile over the engine's file layer or a block of memory.
#include "sound/OggDecoder.h"

#include "files/File.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// Passed to libvorbisfile as the data-source pointer of the callbacks. OpenMemory sets bytes and
// OpenFile sets disk.
struct TOggDecoder::TState {
    OggVorbis_File file{};
    bool open = false;
    std::shared_ptr<const std::string> bytes; // Memory source
    // Read offset into bytes; MemorySeek may set it anywhere from 0 to the size.
    size_t position = 0;
    std::unique_ptr<TFile> disk; // File source
};

namespace {

size_t MemoryRead(void* dest, size_t size, size_t count, void* source) {
    auto* s = static_cast<TOggDecoder::TState*>(source);
    size_t want = size * count;
    // left is 0 when the position is at or past the end, so the copy never reads beyond the data.
    size_t left = s->bytes->size() - std::min(s->position, s->bytes->size());
    size_t n = std::min(want, left);
    std::memcpy(dest, s->bytes->data() + s->position, n);
    s->position += n;
    // libvorbisfile counts in elements of size bytes, so a partial element at the end is not
    // counted.
    return size ? n / size : 0;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<TOggDecoder::TState*>(source);
    ogg_int64_t base = whence == SEEK_CUR   ? ogg_int64_t(s->position)
                       : whence == SEEK_END ? ogg_int64_t(s->bytes->size())
                                            : 0;
    // SEEK_SET takes base 0. Seeking exactly to the end is allowed; before the start or past the
    // end returns -1.
    ogg_int64_t at = base + offset;
    if (at < 0 || at > ogg_int64_t(s->bytes->size()))
        return -1;
    s->position = size_t(at);
    return 0;
}

long MemoryTell(void* source) {
    return long(static_cast<TOggDecoder::TState*>(source)->position);
}

size_t DiskRead(void* dest, size_t size, size_t count, void* source) {
    auto* s = static_cast<TOggDecoder::TState*>(source);
    return size ? s->disk->Read(dest, size * count) / size : 0;
}

int DiskSeek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<TOggDecoder::TState*>(source);
    // Maps the C stdio origins onto the file layer's origins.
    int origin = whence == SEEK_CUR ? kSeekCurrent : whence == SEEK_END ? kSeekEnd : kSeekStart;
    return s->disk->Seek(long(offset), origin) ? 0 : -1;
}

long DiskTell(void* source) {
    return static_cast<TOggDecoder::TState*>(source)->disk->Tell();
}

} // namespace

TOggDecoder::TOggDecoder() : mState(std::make_unique<TState>()) {}

TOggDecoder::~TOggDecoder() {
    if (mState->open)
        ov_clear(&mState->file);
}

bool TOggDecoder::OpenMemory(std::shared_ptr<const std::string> bytes) {
    if (mState->open || !bytes)
        return false;
    mState->bytes = std::move(bytes);
    mState->position = 0;
    // There is no close callback: the shared bytes live as long as the state does.
    ov_callbacks callbacks{&MemoryRead, &MemorySeek, nullptr, &MemoryTell};
    if (ov_open_callbacks(mState.get(), &mState->file, nullptr, 0, callbacks) != 0)
        return false;
    return Finish();
}

bool TOggDecoder::OpenFile(std::unique_ptr<TFile> file) {
    if (mState->open || !file || !file->IsOpen())
        return false;
    mState->disk = std::move(file);
    // There is no close callback here either: the TFile is owned by the state and is destroyed
    // with it.
    ov_callbacks callbacks{&DiskRead, &DiskSeek, nullptr, &DiskTell};
    if (ov_open_callbacks(mState.get(), &mState->file, nullptr, 0, callbacks) != 0)
        return false;
    return Finish();
}

// Reads the stream's format; only mono and stereo sounds play.
bool TOggDecoder::Finish() {
    // This is set before the format check because ov_open_callbacks has already succeeded. The
    // destructor then clears the libvorbisfile state even when the format is rejected.
    mState->open = true;
    vorbis_info* info = ov_info(&mState->file, -1);
    double total = ov_time_total(&mState->file, -1);
    // Sample rates below 1000 or above 384000 and a failed total-length query are rejected as
    // well.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 384000 || total < 0)
        return false;
    mChannels = info->channels;
    mRate = int(info->rate);
    mDuration = total;
    return true;
}

size_t TOggDecoder::Read(void* dest, size_t bytes) {
    if (!mState->open || mChannels == 0)
        return 0;
    size_t frameBytes = size_t(mChannels) * 2;
    // Requests are rounded down to whole frames: stereo frames are 4 bytes, so 1001 bytes becomes
    // 1000.
    bytes -= bytes % frameBytes;
    size_t done = 0;
    int holes = 0;
    while (done < bytes) {
        int section = 0;
        int chunk = int(std::min<size_t>(bytes - done, 65536));
        // The arguments ask for little-endian (0), 16-bit (2), signed (1) samples.
        long n = ov_read(&mState->file, static_cast<char*>(dest) + done, chunk, 0, 2, 1, &section);
        // Up to 15 holes are skipped in one call; the 16th ends the read like an error.
        if (n == OV_HOLE && ++holes < 16)
            continue; // A gap in the data: carry on after it
        if (n <= 0)
            break;
        vorbis_info* info = ov_info(&mState->file, section);
        if (info && info->channels != mChannels)
            break; // A chained stream of another shape ends the sound
        done += size_t(n);
    }
    // Drops any partial frame left when the loop breaks.
    return done - done % frameBytes;
}

bool TOggDecoder::SeekSeconds(double seconds) {
    // Negative times seek to the start.
    return mState->open && ov_time_seek(&mState->file, std::max(0.0, seconds)) == 0;
}

double TOggDecoder::Tell() {
    return mState->open ? ov_time_tell(&mState->file) : 0.0;
}
