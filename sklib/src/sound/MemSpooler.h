// TMemSpooler: reads one sound's data for one stream, with its own position, so several instances of a sound
// play independently. Short sounds come from the decoded PCM; long ones from a decoder of their own.
#pragma once

#include "sound/StreamSpooler.h"

#include <cstddef>
#include <memory>

class TSoundData;
class TOggDecoder;

class TMemSpooler : public TStreamSpooler {
public:
    explicit TMemSpooler(std::shared_ptr<TSoundData> data);
    ~TMemSpooler() override;

    // False when a decoder for a long sound could not be opened.
    bool IsReady() const;

    bool Read(uint32_t bytes, void* dest, uint32_t& delivered, bool loop) override;
    bool Seek(double seconds) override;
    double Duration() override;
    double Tell() override;
    void Rewind() override;

private:
    size_t ReadSome(void* dest, size_t bytes);

    std::shared_ptr<TSoundData> mData;
    std::unique_ptr<TOggDecoder> mDecoder;
    size_t mPosition = 0; // Bytes into the PCM of a short sound
};
