// TMemSpooler: PCM for one stream from decoded memory or a private decoder.
#include "sound/MemSpooler.h"

#include "sound/OggDecoder.h"
#include "sound/SoundData.h"

#include <algorithm>
#include <cstring>

TMemSpooler::TMemSpooler(std::shared_ptr<TSoundData> data) : mData(std::move(data)) {
    // Only sounds that are not decoded whole need a decoder. Each spooler takes its own, so its
    // position does not depend on other plays.
    if (mData && !mData->IsDecodedWhole())
        mDecoder = mData->OpenDecoder();
}

TMemSpooler::~TMemSpooler() = default;

bool TMemSpooler::IsReady() const {
    return mData && (mData->IsDecodedWhole() || mDecoder);
}

size_t TMemSpooler::ReadSome(void* dest, size_t bytes) {
    if (mDecoder)
        return mDecoder->Read(dest, bytes);
    if (!mData)
        return 0;
    // The remaining count is clamped so that a position at or past the end gives 0. With 1000 PCM
    // bytes, position 900 and a request of 400, it copies 100.
    size_t n = std::min(bytes, mData->PcmBytes() - std::min(mPosition, mData->PcmBytes()));
    std::memcpy(dest, mData->Pcm() + mPosition, n);
    mPosition += n;
    return n;
}

bool TMemSpooler::Read(uint32_t bytes, void* dest, uint32_t& delivered, bool loop) {
    auto* out = static_cast<uint8_t*>(dest);
    delivered = 0;
    bool more = true;
    bool rewoundEmpty = false;
    // Loops until the request is filled or the sound ends; a looping sound wraps to its start
    // within the same call.
    while (delivered < bytes) {
        size_t n = ReadSome(out + delivered, bytes - delivered);
        if (n > 0) {
            delivered += uint32_t(n);
            rewoundEmpty = false;
            continue;
        }
        if (!loop || rewoundEmpty) {
            more = false;
            break;
        }
        // Start over; a sound that gives nothing even from its start ends the read.
        Rewind();
        rewoundEmpty = true;
    }
    // The unfilled tail is zeroed, which is silence for 16-bit signed PCM, so the caller always
    // gets a full buffer.
    std::memset(out + delivered, 0, bytes - delivered);
    return more;
}

bool TMemSpooler::Seek(double seconds) {
    if (mDecoder)
        return mDecoder->SeekSeconds(seconds);
    if (!mData)
        return false;
    // Each frame has two bytes per channel. Stereo at 44100 Hz and 1.5 s gives frame 66150 and
    // byte 264600, which is clamped to the end of the PCM.
    size_t frameBytes = size_t(mData->Channels()) * 2;
    size_t frame = size_t(std::max(0.0, seconds) * mData->Rate());
    mPosition = std::min(frame * frameBytes, mData->PcmBytes());
    return true;
}

double TMemSpooler::Duration() {
    return mData ? mData->Duration() : 0.0;
}

double TMemSpooler::Tell() {
    if (mDecoder)
        return mDecoder->Tell();
    if (!mData || mData->Rate() == 0)
        return 0.0;
    // This reverses Seek's arithmetic: bytes divided by bytes per second.
    return double(mPosition) / (double(mData->Channels()) * 2.0 * mData->Rate());
}

void TMemSpooler::Rewind() {
    Seek(0.0);
}
