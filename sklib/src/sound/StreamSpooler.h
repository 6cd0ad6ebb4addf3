// TStreamSpooler: the source of PCM for one playing stream.
#pragma once

#include <cstdint>

class TStreamSpooler {
public:
    virtual ~TStreamSpooler() = default;
    // Fills bytes of dest, padding with silence; with loop it starts over at the end of the data. delivered is
    // the count of real sound bytes. Answers false once the end of the data was reached (never with loop).
    virtual bool Read(uint32_t bytes, void* dest, uint32_t& delivered, bool loop) = 0;
    // Moves to a time in seconds.
    virtual bool Seek(double seconds) = 0;
    // Total length in seconds.
    virtual double Duration() = 0;
    // The reading position in seconds.
    virtual double Tell() { return 0.0; }
    virtual void Rewind() = 0;
};
