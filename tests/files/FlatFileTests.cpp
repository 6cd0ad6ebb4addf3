// ".skp" archives: mounting, members outside the archive, broken tables and mounting the same path again.
#include "support/FileTestSupport.h"

#include "files/File.h"
#include "files/FileIndex.h"

#include <gtest/gtest.h>

using namespace filetest;

namespace {
// Fixture archives with hand-made broken tables, copied into the sandbox by the tests.
const fs::path kFixtures = fs::path(SKERRY_TEST_FIXTURES) / "files";

// Returns "<missing>" on failure, so a missing file and an empty one differ.
std::string Read(const std::string& name) {
    std::string text;
    return ReadWholeFile(name, kFileReadBinary, text) ? text : "<missing>";
}
} // namespace

// Members whose range falls outside the archive are skipped with a log line each, while the good
// member is still registered.
TEST(FlatFile, MembersThatDoNotLieInsideTheArchiveAreNotRegistered) {
    TSandbox box;
    fs::copy_file(kFixtures / "outside.skp", box.Root() / "assets/outside.skp");
    BuildFileIndex();
    EXPECT_EQ(Read("good.txt"), "GOOD");
    for (const char* name : {"past.txt", "negoffset.txt", "negsize.txt", "huge.txt"}) {
        EXPECT_FALSE(FileExists(name)) << name;
        EXPECT_NE(box.LogText().find(std::string("member ") + name + " lies outside the archive"), std::string::npos)
            << name;
    }
}

// When the entry table is cut short, the entries read before the cut are kept and the count is
// logged.
TEST(FlatFile, TruncatedEntryTableKeepsTheEntriesBeforeTheCut) {
    TSandbox box;
    fs::copy_file(kFixtures / "truncated.skp", box.Root() / "assets/truncated.skp");
    BuildFileIndex();
    EXPECT_EQ(Read("first.txt"), "SKPK");
    EXPECT_NE(box.LogText().find("cut short after 1 of 3 entries"), std::string::npos);
}

// A wrong or short magic mounts nothing; a bare magic, a negative count or a huge count with no
// entries mounts the archive but registers no files.
TEST(FlatFile, BrokenHeadersRegisterNothing) {
    struct TCase {
        const char* what;
        std::string bytes;
        bool mounted;
    };
    const TCase cases[] = {
        {"wrong magic", "SKPX" + Le32(0), false},
        {"short magic", "SK", false},
        {"no count", "SKPK", true},
        {"negative count", "SKPK" + Le32(-3) + std::string(1, '\1') + "a" + Le32(0) + Le32(1), true},
        {"huge count, no entries", "SKPK" + Le32(0x7fffffff), true},
    };
    for (const TCase& c : cases) {
        TSandbox box;
        box.Write("bad.skp", c.bytes);
        // The return value says whether the archive was recorded, Size counts registered files.
        EXPECT_EQ(MountFlatFile(GetFileIndex(), "::bad.skp"), c.mounted) << c.what;
        EXPECT_EQ(GetFileIndex().Size(), 0u) << c.what;
        EXPECT_EQ(GetFileIndex().Archives().size(), c.mounted ? 1u : 0u) << c.what;
    }
}

TEST(FlatFile, MountingTheSamePathAgainReusesItsNumberAndKeepsOpenMembersReadable) {
    TSandbox box;
    box.Write("one.skp", MakeArchive({{"a.txt", "first"}}));
    box.Write("two.skp", MakeArchive({{"b.txt", "bee"}}));
    ASSERT_TRUE(MountFlatFile(GetFileIndex(), "::one.skp"));
    ASSERT_TRUE(MountFlatFile(GetFileIndex(), "::two.skp"));
    // Opened before re-mounting, so the old mapping must stay readable.
    auto open = OpenFile("a.txt", kFileReadBinary);
    ASSERT_NE(open, nullptr);

    // The new one.skp holds a longer a.txt at another offset, and is much shorter than the stale b.txt entry
    // of another archive would need: only its own entries change.
    // A new archive replaces the file (written beside it and renamed, as the packer does).
    box.Write("one.tmp", MakeArchive({{"a.txt", "second!"}}));
    // The rename replaces one.skp in one step.
    fs::rename(box.Root() / "one.tmp", box.Root() / "one.skp");
    ASSERT_TRUE(MountFlatFile(GetFileIndex(), "::one.skp"));
    // Mounting the same path again reuses its slot, so there are still two archives.
    EXPECT_EQ(GetFileIndex().Archives().size(), 2u);
    // a.txt now resolves to archive 0, the number one.skp got first.
    EXPECT_EQ(ResolvePath("a.txt", true).substr(0, 3), "@0:");
    EXPECT_EQ(Read("a.txt"), "second!");
    // Entries of the other archive are not touched.
    EXPECT_EQ(Read("b.txt"), "bee");
    // The member opened before the re-mount still reads from the old mapping.
    char buffer[8] = {};
    // The earlier handle still reads the old five bytes.
    EXPECT_EQ(open->Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), "first");
}

// A re-mount leaves entries that its new table no longer lists; opening one checks it against the
// current mapping and fails.
TEST(FlatFile, StaleEntryPointingPastARemountedArchiveFailsToOpen) {
    TSandbox box;
    box.Write("one.skp", MakeArchive({{"big.txt", std::string(4000, 'x')}}));
    ASSERT_TRUE(MountFlatFile(GetFileIndex(), "::one.skp"));
    box.Write("one.skp", MakeArchive({{"small.txt", "s"}}));
    ASSERT_TRUE(MountFlatFile(GetFileIndex(), "::one.skp"));
    // big.txt is still in the index but no longer inside the mapping.
    EXPECT_FALSE(ResolvePath("big.txt", true).empty());
    TFile file;
    EXPECT_FALSE(file.Open("big.txt", kFileReadBinary));
    EXPECT_NE(box.LogText().find("the member lies outside the archive"), std::string::npos);
    EXPECT_EQ(Read("small.txt"), "s");
}

TEST(FlatFile, LocatorsOfUnknownArchivesOrBadFormFailToOpen) {
    TSandbox box;
    box.Write("one.skp", MakeArchive({{"a.txt", "a"}}));
    ASSERT_TRUE(MountFlatFile(GetFileIndex(), "::one.skp"));
    // Unknown archive numbers, missing or non-numeric parts, negative values and a range past the
    // archive must all fail to open.
    for (const char* locator : {"@1:0,1", "@-1:0,1", "@0:0", "@0", "@0:x,1", "@0:-1,1", "@0:0,-1", "@0:0,99999"}) {
        // Set writes a raw locator under the key "probe", bypassing mounting.
        GetFileIndex().Set("probe", locator);
        TFile file;
        EXPECT_FALSE(file.Open("probe", kFileReadBinary)) << locator;
    }
}

// Packs a folder with the skpack tool and checks every file reads back; skipped when the tool is
// not built.
TEST(FlatFile, PackedFolderMountsAndReadsBackEveryFile) {
    const fs::path packer = fs::path(SKERRY_BINARY_DIR) / "skpack";
    if (!fs::exists(packer))
        GTEST_SKIP() << "skpack is not built";
    TSandbox box;
    box.Write("source/Anim/Walk.XML", "<walk/>");
    box.Write("source/a.txt", "a\r\nb");
    box.Write("source/empty.bin", "");
    // Paths are single-quoted for the shell, and the tool's output is discarded.
    const std::string command = "'" + packer.string() + "' '" + (box.Root() / "source").string() + "' '" +
                                (box.Root() / "assets/game.skp").string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    BuildFileIndex();
    // game.skp is the only archive, so it gets number 0.
    EXPECT_EQ(ResolvePath("anim/walk.xml", true).substr(0, 3), "@0:");
    EXPECT_EQ(Read("anim/walk.xml"), "<walk/>");
    // The empty file reads as "", not "<missing>".
    EXPECT_EQ(Read("empty.bin"), "");
    std::string text;
    // Text mode drops the carriage return from an archive member too.
    ASSERT_TRUE(ReadWholeFile("a.txt", kFileReadText, text));
    EXPECT_EQ(text, "a\nb");
}
