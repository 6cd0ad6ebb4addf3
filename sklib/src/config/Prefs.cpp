// The preferences file: "USER" chunks open sections, enciphered "KVPR" chunks hold one pair each.
#include "config/Prefs.h"
#include "base/ByteOrder.h"

#include "base/Log.h"
#include "config/Config.h"
#include "files/File.h"
#include "files/FileIndex.h"
#include "files/SafeFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr char kUserTag[] = "USER";
constexpr char kPairTag[] = "KVPR";

uint32_t GetU16(const std::string& in, size_t at) {
    return ReadLe16(in.data() + at);
}
uint32_t GetU32(const std::string& in, size_t at) {
    return ReadLe32(in.data() + at);
}

void PutChunk(std::string& out, const char* tag, const std::string& payload) {
    out.append(tag, 4);
    AppendLe32(out, static_cast<uint32_t>(payload.size()));
    out += payload;
}

constexpr char kPrefsFile[] = "user:prefs.dat";

// The disk path a logical name is saved to; empty when it names no disk file (an archive member, a memory block,
// or a prefix without a known folder).
std::string DiskPathForSave(const std::string& name) {
    std::string locator = ResolvePath(name, false);
    if (locator.empty() && name.rfind("::", 0) == 0) {
        // A working-folder name whose file does not exist yet is used as written.
        locator = name.substr(2);
        std::replace(locator.begin(), locator.end(), '\\', '/');
    }
    if (locator.empty() || locator[0] == '@' || locator[0] == '&')
        return "";
    return locator;
}

} // namespace

std::string TPrefs::CipherKey(const std::string& keyText) {
    std::string text = keyText;
    if (text.size() != 12)
        text = (text + std::string(12, 'A')).substr(0, 12);
    text.replace(9, 3, "AAA");
    return DecodeBase64Lenient(text);
}

TPrefs::TPrefs(bool saveEnabled) : TPrefs(saveEnabled, kPrefsFile) {}

TPrefs::TPrefs(bool saveEnabled, std::string name) : mName(std::move(name)), mSaveEnabled(saveEnabled) {
    std::string keyText = GetConfig("encryptionkey");
    if (keyText.empty())
        Log("ERROR: No encryption key set before TPrefs construction!");
    else if (!mCipher.SetKey(CipherKey(keyText)))
        Log("ERROR: The encryption key gives no usable cipher key");
    Load();
}

const TPrefs::TSection* TPrefs::Section(int player) const {
    size_t index = static_cast<size_t>(player + 1);
    return player >= -1 && index < mSections.size() ? &mSections[index] : nullptr;
}

std::string TPrefs::GetString(const std::string& key, const std::string& defaultValue, int player) const {
    const TSection* section = Section(player);
    if (!section)
        return defaultValue;
    auto it = section->find(key);
    return it == section->end() ? defaultValue : it->second;
}

int TPrefs::GetInt(const std::string& key, int defaultValue, int player) const {
    std::string text = GetString(key, std::to_string(defaultValue), player);
    // A leading decimal integer: blanks and a sign allowed, stops at the first non-digit, 0 without digits.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

void TPrefs::SetString(const std::string& key, const std::string& value, int player, bool saveNow) {
    if (player < -1) {
        Log("ERROR: TPrefs::SetString '%s' for player %d ignored", key.c_str(), player);
        return;
    }
    size_t index = static_cast<size_t>(player + 1);
    if (index >= mSections.size())
        mSections.resize(index + 1);
    mSections[index][key] = value;
    if (saveNow)
        Save();
}

void TPrefs::SetInt(const std::string& key, int value, int player, bool saveNow) {
    SetString(key, std::to_string(value), player, saveNow);
}

void TPrefs::RemovePlayer(int index) {
    if (index < 0 || index >= GetPlayerCount())
        return;
    mSections.erase(mSections.begin() + index + 1);
}

int TPrefs::GetPlayerCount() const {
    return mSections.empty() ? 0 : static_cast<int>(mSections.size()) - 1;
}

std::string TPrefs::Serialize() const {
    std::string out;
    for (size_t s = 0; s < mSections.size(); ++s) {
        std::string index;
        AppendLe16(index, static_cast<uint16_t>(s));
        PutChunk(out, kUserTag, index);
        for (const auto& [key, value] : mSections[s]) {
            std::string plain;
            AppendLe16(plain, static_cast<uint16_t>(key.size() + 1));
            plain += key;
            plain += '\0';
            plain += value;
            // Always 1 to 8 bytes of padding, each holding the padding count.
            size_t pad = 8 - plain.size() % 8;
            plain.append(pad, static_cast<char>(pad));
            if (!mCipher.Encrypt(plain))
                continue; // Without a key nothing can be stored
            PutChunk(out, kPairTag, plain);
        }
    }
    return out;
}

bool TPrefs::Deserialize(const std::string& bytes) {
    mSections.clear();
    size_t section = 0;
    bool sectionSeen = false;
    bool clean = true;
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) {
            Log("ERROR: prefs: truncated chunk header at offset %zu; the rest is ignored", at);
            return false;
        }
        std::string tag = bytes.substr(at, 4);
        uint32_t length = GetU32(bytes, at + 4);
        at += 8;
        if (length > bytes.size() - at) {
            Log("ERROR: prefs: chunk '%s' at offset %zu runs past the end; the rest is ignored", tag.c_str(), at - 8);
            return false;
        }
        std::string payload = bytes.substr(at, length);
        at += length;

        if (tag == kUserTag) {
            if (length != 2) {
                // Sections are written in index order: the pairs that follow belong to the next one.
                section = sectionSeen ? section + 1 : 0;
                sectionSeen = true;
                clean = false;
                Log("ERROR: prefs: section chunk of length %u skipped; its pairs are taken as section %zu", length,
                    section);
                if (section >= mSections.size())
                    mSections.resize(section + 1);
                continue;
            }
            section = GetU16(payload, 0);
            sectionSeen = true;
            if (section >= mSections.size())
                mSections.resize(section + 1);
            continue;
        }
        if (tag != kPairTag)
            continue; // Other chunks are skipped by their length

        if (length == 0 || length % 8 != 0 || !mCipher.Decrypt(payload)) {
            Log("ERROR: prefs: pair chunk of length %u cannot be deciphered; skipped", length);
            clean = false;
            continue;
        }
        uint8_t pad = static_cast<uint8_t>(payload.back());
        if (pad < 1 || pad > 8) {
            Log("ERROR: prefs: pair chunk with padding %u; skipped", pad);
            clean = false;
            continue;
        }
        size_t plainLength = payload.size() - pad;
        uint32_t keyLength = plainLength >= 2 ? GetU16(payload, 0) : 0;
        if (keyLength < 1 || 2 + keyLength > plainLength || payload[1 + keyLength] != '\0') {
            Log("ERROR: prefs: pair chunk with a key length of %u that does not fit; skipped", keyLength);
            clean = false;
            continue;
        }
        if (section >= mSections.size())
            mSections.resize(section + 1);
        std::string key = payload.substr(2, keyLength - 1);
        mSections[section][key] = payload.substr(2 + keyLength, plainLength - 2 - keyLength);
    }
    return clean;
}

void TPrefs::Load() {
    // A save killed before its rename leaves its temporary file beside the store; the next start removes it.
    if (mSaveEnabled) {
        const std::string path = DiskPathForSave(mName);
        if (!path.empty())
            RemoveStaleTemporaries(path);
    }
    std::string bytes;
    if (!ReadWholeFile(mName, kFileReadBinary, bytes)) {
        // A user-folder name only opens when the file is writable too; a read-only file is still the player's
        // data and must be read, or the next save would replace it with an empty store.
        const std::string path = DiskPathForSave(mName);
        if (path.empty() || !ReadWholeFile("::" + path, kFileReadBinary, bytes))
            return; // No file yet: an empty store
        Log("Preferences file %s is read-only; saving will try to replace it", path.c_str());
    }
    if (!Deserialize(bytes))
        mDamagedBytes = bytes;
}

bool TPrefs::Save() {
    if (!mSaveEnabled)
        return true;
    // Without a key no pair can be enciphered: the file would lose every player.
    if (!mCipher.IsKeyed()) {
        Log("ERROR: TPrefs::Save: no usable encryption key; %s is left as it was", mName.c_str());
        return false;
    }
    const std::string path = DiskPathForSave(mName);
    if (path.empty()) {
        Log("ERROR: TPrefs::Save: %s names no disk file; nothing saved", mName.c_str());
        return false;
    }
    if (!mDamagedBytes.empty()) {
        // What could not be read is kept for whoever can repair it; without that copy nothing is replaced.
        const std::string copy = path + ".damaged";
        if (!WriteFileAtomically(copy, mDamagedBytes))
            return false;
        Log("Preferences file %s read with damage; the file as it was is kept as %s", path.c_str(), copy.c_str());
        mDamagedBytes.clear();
    }
    return WriteFileAtomically(path, Serialize());
}
