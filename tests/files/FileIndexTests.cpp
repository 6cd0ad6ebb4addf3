// The asset file index: name forms, case, scanning order, the exclusion list and memory files.
#include "support/FileTestSupport.h"

#include "files/File.h"
#include "files/FileIndex.h"

#include <gtest/gtest.h>

using namespace filetest;

namespace {
// Reads a whole file and records a failure naming the file when the read fails, returning whatever
// text was read.
std::string ReadAll(const std::string& name, int mode = kFileReadBinary) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(name, mode, text)) << name;
    return text;
}
} // namespace

// Index keys ignore case, slash direction and a leading "assets/", while the locator keeps the
// spelling found on disk.
TEST(FileIndex, ThreeSpellingsOfOneName_ResolveToTheSameLocatorKeepingDiskCase) {
    TSandbox box;
    box.Write("assets/Anim/Foo.XML", "<a/>");
    BuildFileIndex();
    // The second argument true means the file must exist; with false a path to create may be
    // returned instead.
    const std::string locator = ResolvePath("anim/foo.xml", true);
    EXPECT_EQ(locator, "assets/Anim/Foo.XML");
    for (const char* name : {"Assets/Anim/Foo.XML", "assets\\anim\\foo.xml", "ANIM/FOO.xml"})
        EXPECT_EQ(ResolvePath(name, true), locator) << name;
    EXPECT_EQ(ReadAll("Assets/Anim/Foo.XML"), "<a/>");
}

// A loose file in the assets folder takes the place of an archive member of the same name; other
// members still resolve.
TEST(FileIndex, LooseFileReplacesArchiveMemberOfTheSameName) {
    TSandbox box;
    box.Write("assets/data.skp", MakeArchive({{"x.png", "packed"}, {"only/packed.txt", "inside"}}));
    box.Write("assets/x.png", "loose");
    BuildFileIndex();
    EXPECT_EQ(ResolvePath("x.png", true), "assets/x.png");
    EXPECT_EQ(ReadAll("x.png"), "loose");
    // Archive members resolve to locators starting with '@' rather than disk paths.
    EXPECT_EQ(ResolvePath("only/packed.txt", true)[0], '@');
    EXPECT_EQ(ReadAll("Only\\Packed.TXT"), "inside");
}

// Scanning goes into sub-folders and mounts archives found there.
TEST(FileIndex, ArchivesInSubFoldersAreMountedToo) {
    TSandbox box;
    box.Write("assets/packs/more.skp", MakeArchive({{"deep/m.txt", "m"}}));
    BuildFileIndex();
    EXPECT_EQ(ReadAll("deep/m.txt"), "m");
}

// Files in the user and common folders are keyed with their prefix, so the bare name does not find
// them.
TEST(FileIndex, UserAndCommonFilesAreKeyedByTheirPrefix) {
    TSandbox box;
    box.Write("user/Strings_FR.xml", "u");
    box.Write("common/sub/c.txt", "c");
    BuildFileIndex();
    // The returned path keeps the case used on disk.
    EXPECT_EQ(ResolvePath("user:strings_fr.xml", true), box.User() + "/Strings_FR.xml");
    EXPECT_EQ(ReadAll("COMMON:Sub\\C.txt"), "c");
    EXPECT_FALSE(FileExists("strings_fr.xml"));
}

// Prefixed names are mapped to their folders directly, without the index.
TEST(FileIndex, PrefixedNamesResolveWithoutTheIndex) {
    TSandbox box;
    box.Write("user/Prefs.DAT", "p");
    box.Write("settings.xml", "s");
    // No BuildFileIndex: the prefixes work on their own, and other case still finds the file.
    EXPECT_EQ(ResolvePath("user:prefs.dat", true), box.User() + "/Prefs.DAT");
    // "::" names the working folder.
    EXPECT_EQ(ReadAll("::Settings.XML"), "s");
    // With false, a prefixed name gives the path in its folder even if nothing is there.
    EXPECT_EQ(ResolvePath("desktop:x.txt", false), (box.Root() / "desktop" / "x.txt").string());
    // Missing files: empty when they must exist, a path to create otherwise.
    EXPECT_EQ(ResolvePath("user:missing.dat", true), "");
    EXPECT_EQ(ResolvePath("::missing.xml", true), "");
    // An unprefixed name not in the index gives an empty string even when it need not exist.
    EXPECT_EQ(ResolvePath("nothing/here.png", false), "");
    EXPECT_EQ(ResolvePath("user:new.dat", false), box.User() + "/new.dat");
    // A computed prefixed path is remembered under its key.
    EXPECT_NE(GetFileIndex().Find("user:new.dat"), nullptr);
}

// Prefixed names are normalised: "." and empty segments are dropped and ".." cancels the segment
// before it; a ".." that would climb above the prefix folder makes the whole name refused.
TEST(FileIndex, PrefixedNamesAreNormalisedAndNeverLeaveTheirFolder) {
    TSandbox box;
    const std::string desktop = (box.Root() / "desktop").string();
    struct Case {
        const char* name;
        std::string expected;
    };
    // Traces: "./saves//a/../slot.dat" becomes "saves/slot.dat"; in "a/../../escape.txt" the first
    // ".." cancels "a" and the second would leave the folder, so the result is empty.
    const Case cases[] = {
        {"user:./saves//a/../slot.dat", box.User() + "/saves/slot.dat"},
        {"common:x\\.\\y.txt", box.Common() + "/x/y.txt"},
        {"desktop:/shot.png", desktop + "/shot.png"},
        {"user:../../x.txt", ""},
        {"user:a/../../escape.txt", ""},
        {"common:..\\escape.txt", ""},
        {"desktop:..", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolvePath(c.name, false), c.expected) << c.name;
        // Only accepted names are remembered in the index under their key.
        EXPECT_EQ(GetFileIndex().Find(FileKey(c.name)) != nullptr, !c.expected.empty()) << c.name;
    }
    EXPECT_NE(box.LogText().find("Refused the file name user:../../x.txt"), std::string::npos) << box.LogText();

    // Writing through an escaping name creates nothing outside the folder.
    TFile file;
    // A refused name fails to open and makes no folders.
    EXPECT_FALSE(file.Open("user:../outside/new.txt", kFileWriteBinary));
    EXPECT_FALSE(fs::exists(box.Root() / "outside"));
    // The ".." is resolved inside the folder, so "made" is created below the user folder.
    ASSERT_TRUE(file.Open("user:inside/../made/new.txt", kFileWriteBinary));
    file.Close();
    EXPECT_TRUE(fs::exists(box.Root() / "user" / "made" / "new.txt"));
}

// Names that look like locators ('&' or '@' forms) are still treated as disk files when reached
// through "::".
TEST(FileIndex, WorkingFolderFileNamedLikeALocatorStaysADiskFile) {
    TSandbox box;
    box.Write("&1,4", "disk");
    box.Write("@0:0,4", "disk");
    EXPECT_EQ(ResolvePath("::&1,4", true), "./&1,4");
    EXPECT_EQ(ReadAll("::&1,4"), "disk");
    EXPECT_EQ(ReadAll("::@0:0,4"), "disk");
}

// final.txt lists excluded names split on spaces, tabs and line ends, matched without regard to
// case; "-*" empties the list built so far. Trace: A.txt and old.txt are added, "-*" clears them,
// then secret, D.TXT, User:Prefs.dat and B.TXT stay excluded.
TEST(FileIndex, ExclusionListKeepsNamesOutAndDashStarEmptiesIt) {
    TSandbox box;
    box.Write("assets/a.txt", "a");
    box.Write("assets/b.txt", "b");
    box.Write("assets/secret/c.txt", "c");
    box.Write("assets/packed.skp", MakeArchive({{"d.txt", "d"}}));
    box.Write("user/prefs.dat", "p");
    // "-*" forgets a.txt and old.txt; the names after it stay excluded.
    box.Write("final.txt", "A.txt\r\nold.txt -*\tsecret\nD.TXT User:Prefs.dat B.TXT");
    BuildFileIndex();
    EXPECT_TRUE(FileExists("a.txt"));
    EXPECT_FALSE(FileExists("b.txt"));
    // A folder name excludes the files under it.
    EXPECT_FALSE(FileExists("secret/c.txt"));
    // Exclusion reaches archive members and prefixed user files too.
    EXPECT_FALSE(FileExists("d.txt"));
    EXPECT_FALSE(FileExists("user:prefs.dat"));
    // Writing is not refused by the list.
    EXPECT_EQ(ResolvePath("user:prefs.dat", false), box.User() + "/prefs.dat");
}

TEST(FileIndex, ExclusionListOfOneHundredThousandBytesIsIgnored) {
    TSandbox box;
    box.Write("assets/a.txt", "a");
    box.Write("final.txt", "a.txt" + std::string(100000 - 5, ' '));
    BuildFileIndex();
    EXPECT_TRUE(FileExists("a.txt"));
}

TEST(FileIndex, MemoryFileIsRegisteredReadOnlyAndRemovedWithANullAddress) {
    TSandbox box;
    static const char kData[] = "built-in";
    // Size 8 covers "built-in" without its terminating NUL; lookups ignore the name's case.
    RegisterMemoryFile("__SystemCursor__.png", kData, 8);
    EXPECT_EQ(ReadAll("__systemcursor__.png"), "built-in");
    TFile file;
    // Memory files refuse write modes; a read handle accepts no writes.
    EXPECT_FALSE(file.Open("__systemcursor__.png", kFileWriteBinary));
    ASSERT_TRUE(file.Open("__systemcursor__.png", kFileReadBinary));
    EXPECT_EQ(file.Write("x", 1), 0u);
    // A null address removes the registration.
    RegisterMemoryFile("__systemcursor__.png", nullptr, 0);
    EXPECT_FALSE(FileExists("__systemcursor__.png"));
}
