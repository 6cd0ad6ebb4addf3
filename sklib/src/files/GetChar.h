// TGetChar: the byte source the XML reader reads from.
#pragma once

class TGetChar {
public:
    virtual ~TGetChar() = default;
    // Makes the byte c come again; answers c, or -1 when nothing can be pushed back.
    virtual int UngetChar(int c) = 0;
    // The next byte 0..255, or -1 at the end.
    virtual int GetChar() = 0;
    // Back to the first byte.
    virtual void Rewind() = 0;
};
