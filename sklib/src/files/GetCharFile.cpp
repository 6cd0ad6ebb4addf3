// TGetCharFile: a file as a byte source, with its own push-back so several bytes can be pushed back.
#include "files/GetCharFile.h"

TGetCharFile::TGetCharFile(const std::string& name) : mName(name) {
    mFile.Open(name, kFileReadText);
}

int TGetCharFile::UngetChar(int c) {
    if (c < 0 || !mFile.IsOpen())
        return -1;
    mPushedBack.push_back(static_cast<unsigned char>(c));
    return c;
}

int TGetCharFile::GetChar() {
    if (!mPushedBack.empty()) {
        int c = mPushedBack.back();
        mPushedBack.pop_back();
        return c;
    }
    return mFile.GetChar();
}

void TGetCharFile::Rewind() {
    mPushedBack.clear();
    mFile.Seek(0, kSeekStart);
}

bool TGetCharFile::ReopenBinary() {
    mPushedBack.clear();
    mFile.Close();
    return mFile.Open(mName, kFileReadBinary);
}
