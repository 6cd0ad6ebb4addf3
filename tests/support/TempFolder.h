// Small helpers any test may use, whatever it links: a private temporary folder removed with everything in it
// when the test ends (also when an assertion ends it early), and an environment variable set for one test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder of its own under the system's temporary folder (a unique name, so concurrent runs never meet).
class TTempFolder {
public:
    TTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skerry-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            mPath = pattern;
    }
    ~TTempFolder() {
        std::error_code ec;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    // Empty when the folder could not be made.
    const std::filesystem::path& Path() const { return mPath; }
    // A path inside the folder.
    std::string File(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

// Sets (or, given no value, clears) an environment variable and puts the old value back afterwards.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const char* value) : mName(name) {
        if (const char* old = std::getenv(name))
            mOld = old, mHad = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~TScopedEnv() {
        if (mHad)
            ::setenv(mName.c_str(), mOld.c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string mName;
    std::string mOld;
    bool mHad = false;
};

} // namespace testsupport
