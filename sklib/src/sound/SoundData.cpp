// TSoundData: loading a sound file and decoding short sounds whole.
#include "sound/SoundData.h"

#include "base/Log.h"
#include "files/File.h"
#include "sound/OggDecoder.h"

#include <algorithm>
#include <string_view>

namespace {

// Whether the Ogg data end with a whole last page that closes its stream (the "end of stream" flag): a file cut
// short plays only as far as it goes, and says so once.
bool EndsWithClosingPage(std::string_view bytes) {
    constexpr size_t kHeader = 27;
    const size_t at = bytes.rfind("OggS");
    if (at == std::string_view::npos || bytes.size() - at < kHeader)
        return false;
    const auto* page = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const size_t segments = page[26];
    if (bytes.size() - at < kHeader + segments)
        return false;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i)
        body += page[kHeader + i];
    return bytes.size() - at >= kHeader + segments + body && (page[5] & 0x04) != 0;
}

// The last bytes of a file (enough for its last page, which is at most 65 307 bytes long).
std::string Tail(TFile& file) {
    constexpr long kTail = 65536;
    const long length = file.Length();
    std::string tail;
    if (length <= 0 || !file.Seek(length > kTail ? length - kTail : 0, kSeekStart))
        return tail;
    tail.resize(static_cast<size_t>(std::min(length, kTail)));
    tail.resize(file.Read(tail.data(), tail.size()));
    file.Seek(0, kSeekStart);
    return tail;
}

} // namespace

TSoundData::TSoundData() = default;
TSoundData::~TSoundData() = default;

bool TSoundData::Load(const std::string& fileName, bool stream) {
    mFileName = fileName;
    mStream = stream;
    auto file = ::OpenFile(fileName, kFileReadBinary);
    if (!file) {
        Log("OGG file not found: %s", fileName.c_str());
        return false;
    }
    auto decoder = std::make_unique<TOggDecoder>();
    bool opened;
    bool whole;
    if (stream) {
        whole = EndsWithClosingPage(Tail(*file));
        opened = decoder->OpenFile(std::move(file));
    } else {
        auto bytes = std::make_shared<std::string>();
        long length = file->Length();
        bytes->resize(length > 0 ? size_t(length) : 0);
        bytes->resize(file->Read(bytes->data(), bytes->size()));
        mFileBytes = bytes;
        whole = EndsWithClosingPage(*bytes);
        opened = decoder->OpenMemory(bytes);
    }
    if (!opened) {
        Log("OGG file could not be opened: %s", fileName.c_str());
        return false;
    }
    if (!whole)
        Log("OGG file %s is cut short or damaged at its end; it plays as far as it goes", fileName.c_str());
    mChannels = decoder->Channels();
    mRate = decoder->Rate();
    mDuration = decoder->Duration();
    if (!stream && mDuration <= kWholeLimit) {
        mFileBytes.reset();
        return DecodeWhole(*decoder);
    }
    mDecoder = std::move(decoder);
    return true;
}

// Decodes into a zero-filled buffer sized for the duration with a little to spare.
bool TSoundData::DecodeWhole(TOggDecoder& decoder) {
    size_t size = size_t(2.0 * ((mDuration + 0.1) * mRate * mChannels));
    size -= size % (size_t(mChannels) * 2);
    mPcm.assign(size, 0);
    mPcmBytes = 0;
    while (mPcmBytes < size) {
        size_t n = decoder.Read(mPcm.data() + mPcmBytes, size - mPcmBytes);
        if (n == 0)
            break;
        mPcmBytes += n;
    }
    return true;
}

std::unique_ptr<TOggDecoder> TSoundData::OpenDecoder() {
    if (IsDecodedWhole())
        return nullptr;
    if (mDecoder)
        return std::move(mDecoder);
    auto decoder = std::make_unique<TOggDecoder>();
    bool opened =
        mFileBytes ? decoder->OpenMemory(mFileBytes) : decoder->OpenFile(::OpenFile(mFileName, kFileReadBinary));
    if (!opened || decoder->Channels() != mChannels || decoder->Rate() != mRate) {
        Log("OGG file could not be opened: %s", mFileName.c_str());
        return nullptr;
    }
    return decoder;
}
