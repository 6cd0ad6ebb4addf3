// TSoundData: loading a sound file and decoding short sounds whole.
#include "sound/SoundData.h"

#include "base/Log.h"
#include "files/File.h"
#include "sound/OggDecoder.h"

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
    if (stream) {
        opened = decoder->OpenFile(std::move(file));
    } else {
        auto bytes = std::make_shared<std::string>();
        long length = file->Length();
        bytes->resize(length > 0 ? size_t(length) : 0);
        bytes->resize(file->Read(bytes->data(), bytes->size()));
        mFileBytes = bytes;
        opened = decoder->OpenMemory(bytes);
    }
    if (!opened) {
        Log("OGG file could not be opened");
        return false;
    }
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
        Log("OGG file could not be opened");
        return nullptr;
    }
    return decoder;
}
