// The preferences store: values by section, the enciphered file, damaged files, safe saving.
#include "config/Prefs.h"
#include "base/Log.h"
#include "config/Config.h"
#include "files/FileIndex.h"
#include "files/SafeFile.h"
#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct TPrefsFixture : testing::Test {
    fs::path folder = fs::temp_directory_path() / ("skerry_prefs_" + std::to_string(::getpid()));
    std::string path = (folder / "prefs.dat").string();
    std::string name = "::" + path; // The file layer's name for a file of the working folder or an absolute path
    std::string logPath = (folder / "log.txt").string();

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        SetConfig("encryptionkey", "Tq8w%r!5v,(#kelpz)");
        logfile::OpenFile(logPath);
    }
    void TearDown() override {
        logfile::Close();
        ClearConfig();
        fs::remove_all(folder);
    }
    std::string Read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    int LogLines() {
        std::string text = Read(logPath);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
};

std::string Chunk(const char* tag, const std::string& payload) {
    std::string out(tag, 4);
    uint32_t n = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xff);
    return out + payload;
}

} // namespace

TEST_F(TPrefsFixture, SectionsGrowAndPlayersCanBeRemoved) {
    TPrefs prefs(false, name);
    EXPECT_EQ(prefs.GetPlayerCount(), 0);
    EXPECT_EQ(prefs.GetInt("absent", 7, -1), 7);
    prefs.SetString("name", "Ann", 0, false);
    prefs.SetString("name", "Cid", 2, false);
    EXPECT_EQ(prefs.GetPlayerCount(), 3);
    EXPECT_EQ(prefs.GetString("name", "", 1), "");
    prefs.RemovePlayer(1);
    EXPECT_EQ(prefs.GetPlayerCount(), 2);
    EXPECT_EQ(prefs.GetString("name", "", 1), "Cid");
    prefs.RemovePlayer(5); // Beyond the count: ignored
    EXPECT_EQ(prefs.GetPlayerCount(), 2);
    EXPECT_EQ(prefs.GetString("name", "-", 9), "-");
}

TEST_F(TPrefsFixture, GetIntReadsALeadingInteger) {
    TPrefs prefs(false, name);
    struct TCase {
        const char* text;
        int value;
    };
    for (TCase c : {TCase{"12abc", 12}, TCase{"  -5", -5}, TCase{"+3x", 3}, TCase{"abc", 0}, TCase{"", 0}}) {
        prefs.SetString("k", c.text, -1, false);
        EXPECT_EQ(prefs.GetInt("k", 99, -1), c.value) << c.text;
    }
    prefs.SetInt("n", -42, -1, false);
    EXPECT_EQ(prefs.GetString("n", "", -1), "-42");
}

TEST_F(TPrefsFixture, SixteenPlainBytesAreStoredAsTwentyFourEndingInEights) {
    TPrefs prefs(false, name);
    // 2 (key length) + "key" + zero (4) + 10 value bytes = 16 plain bytes.
    prefs.SetString("key", "0123456789", -1, false);
    std::string bytes = prefs.Serialize();
    const std::string user = Chunk("USER", std::string("\0\0", 2));
    ASSERT_EQ(bytes.compare(0, user.size(), user), 0);
    std::string pair = bytes.substr(user.size());
    ASSERT_EQ(pair.substr(0, 8), std::string("KVPR\x18\0\0\0", 8));
    std::string payload = pair.substr(8);
    ASSERT_EQ(payload.size(), 24u);
    TBlowfishCipher cipher;
    ASSERT_TRUE(cipher.SetKey(TPrefs::CipherKey("Tq8w%r!5v,(#kelpz)")));
    ASSERT_TRUE(cipher.Decrypt(payload));
    EXPECT_EQ(payload, std::string("\x04\0key\0"
                                   "0123456789",
                                   16) +
                           std::string(8, '\x08'));
}

TEST_F(TPrefsFixture, PlayersRoundTripThroughTheFileInOrder) {
    {
        TPrefs prefs(true, name);
        prefs.SetString("curuser", "1", -1, false);
        prefs.SetString("name", "Ann", 0, false);
        prefs.SetString("zeta", "last", 0, false);
        prefs.SetString("alpha", "first", 0, false);
        prefs.SetString("name", std::string("bin\0ary", 7), 1, false);
        prefs.SetInt("level", 12, 3, true);
    }
    TPrefs again(false, name);
    EXPECT_EQ(again.GetPlayerCount(), 4);
    EXPECT_EQ(again.GetString("curuser", "", -1), "1");
    EXPECT_EQ(again.GetString("name", "", 0), "Ann");
    EXPECT_EQ(again.GetString("alpha", "", 0), "first");
    EXPECT_EQ(again.GetString("name", "", 1), std::string("bin\0ary", 7));
    EXPECT_EQ(again.GetInt("level", 0, 3), 12);
    EXPECT_EQ(again.Serialize(), Read(path)); // Same bytes: sections by index, pairs by key
    // Without the right key nothing is readable, but nothing crashes either.
    SetConfig("encryptionkey", "another key!");
    TPrefs wrongKey(false, name);
    EXPECT_EQ(wrongKey.GetString("name", "none", 0), "none");
}

TEST_F(TPrefsFixture, DamagedFilesKeepThePairsBeforeTheDamage) {
    TPrefs source(false, name);
    source.SetString("a", "1", -1, false);
    source.SetString("b", "2", 0, false);
    const std::string good = source.Serialize();
    // good = USER(0) KVPR(a) USER(1) KVPR(b); the offset of the second USER chunk:
    const size_t secondUser = good.find("USER", 4);
    ASSERT_NE(secondUser, std::string::npos);

    std::string badPadding = good;
    {
        // Re-encipher the last pair with a padding byte of 9.
        TBlowfishCipher cipher;
        cipher.SetKey(TPrefs::CipherKey("Tq8w%r!5v,(#kelpz)"));
        std::string payload = good.substr(good.size() - 8);
        cipher.Decrypt(payload);
        payload[7] = 9;
        cipher.Encrypt(payload);
        badPadding.replace(good.size() - 8, 8, payload);
    }
    struct TCase {
        const char* what;
        std::string bytes;
        bool keepsB;
    };
    const TCase cases[] = {
        {"truncated in the last chunk", good.substr(0, good.size() - 3), false},
        {"truncated header", good.substr(0, secondUser + 5), false},
        {"length past the end", good.substr(0, secondUser) + Chunk("USER", "\x01").substr(0, 4) + "\xff\xff\0\0",
         false},
        {"pair length not a multiple of 8", good + Chunk("KVPR", "1234567"), true},
        {"bad padding", badPadding, false},
        {"unknown chunk skipped", good.substr(0, secondUser) + Chunk("JUNK", "whatever") + good.substr(secondUser),
         true},
    };
    for (const TCase& c : cases) {
        Write(c.bytes);
        int linesBefore = LogLines();
        TPrefs prefs(false, name);
        EXPECT_EQ(prefs.GetString("a", "-", -1), "1") << c.what;
        EXPECT_EQ(prefs.GetString("b", "-", 0), c.keepsB ? "2" : "-") << c.what;
        bool damaged = std::string(c.what) != "unknown chunk skipped";
        EXPECT_EQ(LogLines() - linesBefore, damaged ? 1 : 0) << c.what;
    }
}

TEST_F(TPrefsFixture, ADamagedSectionChunkIsSkippedAndTheFileKeptBeforeTheNextSave) {
    TPrefs source(false, name);
    source.SetString("a", "global", -1, false);
    source.SetString("b", "first", 0, false);
    source.SetString("c", "second", 1, false);
    const std::string good = source.Serialize();
    // good = USER(0) KVPR(a) USER(1) KVPR(b) USER(2) KVPR(c); the second USER chunk gets a bad length.
    const size_t secondUser = good.find("USER", 4);
    ASSERT_NE(secondUser, std::string::npos);
    std::string damaged =
        good.substr(0, secondUser) + Chunk("USER", std::string("\x01\0\0", 3)) + good.substr(secondUser + 10);
    Write(damaged);

    TPrefs prefs(true, name);
    EXPECT_EQ(prefs.GetPlayerCount(), 2);
    EXPECT_EQ(prefs.GetString("a", "-", -1), "global");
    EXPECT_EQ(prefs.GetString("b", "-", 0), "first");
    EXPECT_EQ(prefs.GetString("c", "-", 1), "second");
    EXPECT_FALSE(fs::exists(path + ".damaged")); // Nothing is written until a save

    prefs.SetString("d", "new", 1, true);
    EXPECT_EQ(Read(path + ".damaged"), damaged);
    TPrefs reread(false, name);
    EXPECT_EQ(reread.GetString("c", "-", 1), "second");
    EXPECT_EQ(reread.GetString("d", "-", 1), "new");
    // The copy is made once: later saves leave it alone.
    Write("replaced by hand");
    prefs.SetString("e", "later", -1, true);
    EXPECT_EQ(Read(path + ".damaged"), damaged);
}

TEST_F(TPrefsFixture, AStoreWithoutAKeyNeverWrites) {
    {
        TPrefs keyed(true, name);
        keyed.SetString("name", "Ann", 0, true);
    }
    const std::string before = Read(path);
    ASSERT_FALSE(before.empty());
    SetConfig("encryptionkey", "");
    TPrefs prefs(true, name);
    prefs.SetString("name", "Bob", 0, true);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(Read(path), before);
    EXPECT_NE(Read(logPath).find("TPrefs::Save: no usable encryption key"), std::string::npos);
}

TEST_F(TPrefsFixture, KeyLengthThatDoesNotFitIsRefused) {
    TBlowfishCipher cipher;
    cipher.SetKey(TPrefs::CipherKey("Tq8w%r!5v,(#kelpz)"));
    std::string plain("\x40\0key\0v", 7); // Claims a 64-byte key
    plain += '\x01';
    cipher.Encrypt(plain);
    Write(Chunk("USER", std::string("\0\0", 2)) + Chunk("KVPR", plain));
    TPrefs prefs(false, name);
    EXPECT_EQ(prefs.GetString("key", "-", -1), "-");
    EXPECT_NE(Read(logPath).find("does not fit"), std::string::npos);
}

TEST_F(TPrefsFixture, FailedSaveKeepsThePreviousFile) {
    TPrefs prefs(true, name);
    prefs.SetString("score", "100", -1, true);
    const std::string before = Read(path);
    ASSERT_FALSE(before.empty());
    // The disk fills up while the new file is written.
    SetAtomicWritesFailForTesting(true);
    prefs.SetString("score", "200", -1, true);
    SetAtomicWritesFailForTesting(false);
    EXPECT_EQ(Read(path), before);
    EXPECT_NE(Read(logPath).find("the previous file is kept"), std::string::npos);
    // The half-written temporary file is gone.
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind(fs::path(path).filename().string() + ".", 0), 0u)
            << entry.path();
    EXPECT_TRUE(prefs.Save());
    TPrefs reread(false, name);
    EXPECT_EQ(reread.GetString("score", "", -1), "200");
}

TEST_F(TPrefsFixture, NoKeyLogsAndStillWorksInMemory) {
    SetConfig("encryptionkey", "");
    TPrefs prefs(true, name);
    prefs.SetString("k", "v", -1, false);
    EXPECT_EQ(prefs.GetString("k", "", -1), "v");
    EXPECT_NE(Read(logPath).find("ERROR: No encryption key set before TPrefs construction!"), std::string::npos);
}

// The store is "user:prefs.dat": saved into the user folder, found again by the next start's index, and saved
// back to the file that was found (here spelt in another case) rather than beside it.
TEST(PrefsFile, IsUserPrefsDatInTheUserFolder) {
    filetest::TSandbox box;
    SetConfig("encryptionkey", "Tq8w%r!5v,(#kelpz)");
    {
        TPrefs prefs(true);
        EXPECT_EQ(prefs.Name(), "user:prefs.dat");
        prefs.SetString("name", "Ann", 0, true);
    }
    const fs::path user = box.User();
    ASSERT_TRUE(fs::exists(user / "prefs.dat"));
    fs::rename(user / "prefs.dat", user / "Prefs.DAT");

    // The next start: a fresh index built from the folders.
    ResetFileIndex();
    BuildFileIndex();
    {
        TPrefs prefs(true);
        EXPECT_EQ(prefs.GetString("name", "-", 0), "Ann");
        prefs.SetString("name", "Bea", 0, true);
    }
    EXPECT_FALSE(fs::exists(user / "prefs.dat"));
    ResetFileIndex();
    TPrefs again(false);
    EXPECT_EQ(again.GetString("name", "-", 0), "Bea");
    ClearConfig();
}

// Without a user folder there is nowhere to save: the store works in memory and Save says so.
TEST(PrefsFile, SaveWithoutAUserFolderFailsWithALogLine) {
    filetest::TSandbox box;
    SetFileFolders("", "", "");
    SetConfig("encryptionkey", "Tq8w%r!5v,(#kelpz)");
    TPrefs prefs(true);
    prefs.SetString("k", "v", -1, false);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(prefs.GetString("k", "", -1), "v");
    EXPECT_NE(box.LogText().find("TPrefs::Save: user:prefs.dat names no disk file"), std::string::npos);
    ClearConfig();
}

// A read-only file is read all the same (the user-folder name alone would not open it), so the first save cannot
// replace the players with an empty store.
TEST(PrefsFile, ReadOnlyFileIsStillRead) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file, so a read-only file cannot be made";
    filetest::TSandbox box;
    SetConfig("encryptionkey", "Tq8w%r!5v,(#kelpz)");
    {
        TPrefs prefs(true);
        prefs.SetString("name", "Ann", 0, true);
    }
    const fs::path file = fs::path(box.User()) / "prefs.dat";
    fs::permissions(file, fs::perms::owner_read);
    ResetFileIndex();
    TPrefs prefs(false);
    EXPECT_EQ(prefs.GetString("name", "-", 0), "Ann");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ClearConfig();
}

// The same guard where the tests run as root (who may write any file): the open of the player's file through
// the user folder fails on purpose, as it does for a read-only file.
TEST(PrefsFile, AFileTheUserFolderCannotOpenIsStillRead) {
    filetest::TSandbox box;
    SetConfig("encryptionkey", "Tq8w%r!5v,(#kelpz)");
    {
        TPrefs prefs(true);
        prefs.SetString("name", "Ann", 0, true);
    }
    ResetFileIndex();
    SetFolderFilesReadOnlyForTesting(true);
    {
        TPrefs prefs(false);
        EXPECT_EQ(prefs.GetString("name", "-", 0), "Ann");
    }
    SetFolderFilesReadOnlyForTesting(false);
    EXPECT_NE(box.LogText().find("prefs.dat is read-only"), std::string::npos) << box.LogText();
    ClearConfig();
}

// A file saved by an earlier build (global "curuser" = 0, player 0 "name" = Ann, player 1 "level" = 12) still reads,
// and writing the same contents gives the same bytes: the stored format has not drifted.
TEST_F(TPrefsFixture, StoredFileFromAnEarlierBuildReadsAndWritesBackTheSame) {
    const std::string stored = Read(std::string(SKERRY_TEST_FIXTURES) + "/prefs/players.dat");
    ASSERT_FALSE(stored.empty());
    Write(stored);
    TPrefs prefs(false, name);
    EXPECT_EQ(prefs.GetPlayerCount(), 2);
    EXPECT_EQ(prefs.GetInt("curuser", -1, -1), 0);
    EXPECT_EQ(prefs.GetString("name", "-", 0), "Ann");
    EXPECT_EQ(prefs.GetInt("level", 0, 1), 12);
    EXPECT_EQ(prefs.Serialize(), stored);
}
