// The preferences store: a global section and one section per player of text values, kept enciphered in
// "user:prefs.dat" and saved whole whenever a setter asks for it.
#pragma once

#include "config/BlowfishCipher.h"

#include <map>
#include <string>
#include <vector>

class TPrefs {
public:
    using TSection = std::map<std::string, std::string>;

    // Keys the cipher from the "encryptionkey" setting and loads "user:prefs.dat".
    explicit TPrefs(bool saveEnabled);
    // The same with another logical file name (tests: a "::" name in a folder of their own).
    TPrefs(bool saveEnabled, std::string name);

    // Player -1 is the global section.
    std::string GetString(const std::string& key, const std::string& defaultValue, int player) const;
    int GetInt(const std::string& key, int defaultValue, int player) const;
    void SetString(const std::string& key, const std::string& value, int player, bool saveNow);
    void SetInt(const std::string& key, int value, int player, bool saveNow);
    void RemovePlayer(int index);
    int GetPlayerCount() const;
    // Writes the whole store; does nothing while saving is disabled. False when the file could not be written
    // (the previous file is then left as it was). A store without a usable key never writes (it could store no
    // pair). Before a file that read with damage is first replaced, its bytes are kept beside it as
    // "<name>.damaged".
    bool Save();

    // The file's bytes for the current contents, and reading them back: damaged chunks are skipped by their
    // length where it can be trusted, and what can be read is kept. False when anything was damaged.
    std::string Serialize() const;
    bool Deserialize(const std::string& bytes);
    const std::string& Name() const { return mName; }
    // Section 0 is the global one, section u + 1 belongs to player u.
    const std::vector<TSection>& Sections() const { return mSections; }

    // The cipher key from a key text: 12 characters (padded with "A"), the last three forced to "AAA",
    // then base64-decoded.
    static std::string CipherKey(const std::string& keyText);

private:
    void Load();
    const TSection* Section(int player) const;

    std::vector<TSection> mSections;
    std::string mDamagedBytes; // The loaded file, while it read with damage and has not been kept yet
    TBlowfishCipher mCipher;
    std::string mName;
    bool mSaveEnabled;
};
