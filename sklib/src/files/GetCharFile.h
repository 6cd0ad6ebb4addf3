// TGetCharFile: reads bytes from a logical file opened in read-text mode.
#pragma once

#include "files/File.h"
#include "files/GetChar.h"

#include <string>
#include <vector>

class TGetCharFile : public TGetChar {
public:
    // Opens the name for reading as text; IsOpen tells whether that worked.
    explicit TGetCharFile(const std::string& name);
    bool IsOpen() const { return mFile.IsOpen(); }
    // Pushed-back bytes come again in reverse order of pushing (any number of them).
    int UngetChar(int c) override;
    int GetChar() override;
    void Rewind() override;
    // Closes the file and opens the same name again for reading in binary mode.
    bool ReopenBinary();
    TFile& File() { return mFile; }

private:
    std::string mName;
    TFile mFile;
    std::vector<unsigned char> mPushedBack;
};
