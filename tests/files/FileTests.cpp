// TFile over its three kinds of data: seeking, end flags, text mode, GetChar/Unget and writing.
#include "support/FileTestSupport.h"

#include "files/File.h"
#include "files/FileIndex.h"

#include <gtest/gtest.h>

using namespace filetest;

namespace {
// Sets up "m.bin" as a disk file, an archive member and a memory file, by kind.
enum class TKind { kDisk, kArchive, kMemory };
// Label added to failure messages so a failing kind is identified.
const char* KindName(TKind kind) {
    return kind == TKind::kDisk ? "disk" : kind == TKind::kArchive ? "archive" : "memory";
}

// The memory file's bytes are kept here, outside Provide, for as long as they are registered by
// address.
std::string gMemoryBytes;

// Disk and archive files are written before the index is built so the scan sees them; the memory
// file is registered after the build.
void Provide(TSandbox& box, TKind kind, const std::string& bytes) {
    if (kind == TKind::kDisk)
        box.Write("assets/m.bin", bytes);
    if (kind == TKind::kArchive)
        box.Write("assets/p.skp", MakeArchive({{"m.bin", bytes}}));
    BuildFileIndex();
    if (kind == TKind::kMemory) {
        gMemoryBytes = bytes;
        RegisterMemoryFile("m.bin", gMemoryBytes.data(), gMemoryBytes.size());
    }
}
} // namespace

// Every call on an unopened file returns its empty or end value instead of failing.
TEST(File, UnopenedFileReadsNothingAndReportsEnd) {
    TFile file;
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.Write("abc", 3), 0u);
    EXPECT_EQ(file.Length(), 0);
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(file.GetChar(), -1);
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(OpenFile("no/such/name.txt", kFileReadBinary), nullptr);
}

// Text mode turns "a\r\nb" (4 bytes) into "a\nb" (3 bytes) for all three kinds.
TEST(File, TextModeDropsCarriageReturnsFromEveryKindOfFile) {
    for (TKind kind : {TKind::kDisk, TKind::kArchive, TKind::kMemory}) {
        TSandbox box;
        Provide(box, kind, "a\r\nb");
        TFile file;
        ASSERT_TRUE(file.Open("m.bin", kFileReadText)) << KindName(kind);
        char buffer[8] = {};
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u) << KindName(kind);
        EXPECT_EQ(std::string(buffer, 3), "a\nb") << KindName(kind);
        // Binary mode keeps them; an unknown mode reads as text.
        ASSERT_TRUE(file.Open("m.bin", kFileReadBinary));
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u) << KindName(kind);
        // Mode 99 is not a known mode and reads as text.
        ASSERT_TRUE(file.Open("m.bin", 99));
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u) << KindName(kind);
    }
}

// GetChar returns bytes as 0 to 255, so 0xff comes back as 255 and cannot be taken for the end
// value -1.
TEST(File, GetCharGivesBytesThenMinusOneAndUngetRepeatsTheByte) {
    for (TKind kind : {TKind::kDisk, TKind::kArchive, TKind::kMemory}) {
        TSandbox box;
        Provide(box, kind, std::string("\xff\x00z", 3));
        TFile file;
        ASSERT_TRUE(file.Open("m.bin", kFileReadBinary)) << KindName(kind);
        EXPECT_EQ(file.GetChar(), 255) << KindName(kind);
        file.Unget();
        EXPECT_EQ(file.GetChar(), 255) << KindName(kind);
        EXPECT_EQ(file.GetChar(), 0) << KindName(kind);
        EXPECT_EQ(file.GetChar(), 'z') << KindName(kind);
        EXPECT_EQ(file.GetChar(), -1) << KindName(kind);
        EXPECT_TRUE(file.Eof()) << KindName(kind);
    }
}

// Archive members and memory files clamp seeks to 0..10. Traces: 4 then -9 from the current
// position gives -5, clamped to 0; 20 from the start gives 10; -20 from the end gives -10, clamped
// to 0.
TEST(File, BlockSeeksAreClampedToTheMember) {
    struct TCase {
        long offset;
        int origin;
        long start;
        long expected;
    };
    const TCase cases[] = {
        {3, kSeekStart, 0, 3},   {20, kSeekStart, 0, 10},  {-1, kSeekEnd, 0, 9},    {10, kSeekEnd, 0, 10},
        {2, kSeekCurrent, 4, 6}, {-9, kSeekCurrent, 4, 0}, {-50, kSeekStart, 5, 0}, {-20, kSeekEnd, 0, 0},
    };
    for (TKind kind : {TKind::kArchive, TKind::kMemory}) {
        TSandbox box;
        Provide(box, kind, "0123456789");
        TFile file;
        ASSERT_TRUE(file.Open("m.bin", kFileReadBinary));
        for (const TCase& c : cases) {
            // Each case starts from a known position.
            file.Seek(c.start, kSeekStart);
            file.Seek(c.offset, c.origin);
            EXPECT_EQ(file.Tell(), c.expected) << KindName(kind) << " seek " << c.offset << " from " << c.origin;
            // Inside the data, the next byte is the digit at that position.
            if (c.expected < 10) {
                EXPECT_EQ(file.GetChar(), '0' + c.expected) << KindName(kind);
            }
        }
    }
}

// For archive members, the end flag is set only by a read that asks for more than remains, not by
// reaching the end.
TEST(File, ArchiveMemberEndFlagFollowsReadsAndSeeks) {
    TSandbox box;
    box.Write("assets/p.skp", MakeArchive({{"empty.bin", ""}, {"ten.bin", "0123456789"}}));
    BuildFileIndex();
    TFile file;
    ASSERT_TRUE(file.Open("empty.bin", kFileReadBinary));
    EXPECT_FALSE(file.Eof()); // Right after Open, even when empty.
    EXPECT_EQ(file.GetChar(), -1);
    EXPECT_TRUE(file.Eof());

    ASSERT_TRUE(file.Open("ten.bin", kFileReadBinary));
    char buffer[16];
    EXPECT_EQ(file.Read(buffer, 10), 10u);
    EXPECT_FALSE(file.Eof()); // Asked for exactly what remained.
    // Back from 10 to 6, leaving four bytes.
    file.Seek(-4, kSeekCurrent);
    EXPECT_EQ(file.Read(buffer, 16), 4u);
    EXPECT_TRUE(file.Eof()); // Asked for more than remained.
    file.Seek(10, kSeekCurrent);
    // Asking for 14 is clamped to 10, and the flag stays set.
    EXPECT_TRUE(file.Eof()); // A clamped seek keeps the flag...
    file.Seek(2, kSeekStart);
    EXPECT_FALSE(file.Eof()); // ...an unclamped one clears it.
    file.Seek(0, kSeekEnd);
    file.GetChar();
    EXPECT_TRUE(file.Eof());
    // Unget steps back a byte and clears the flag.
    file.Unget();
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(file.Length(), 10);
}

// A memory file reports end as soon as the position equals its size, without a read.
TEST(File, MemoryFileEndIsThePositionAtTheSize) {
    TSandbox box;
    Provide(box, TKind::kMemory, "ab");
    TFile file;
    ASSERT_TRUE(file.Open("m.bin", kFileReadBinary));
    EXPECT_FALSE(file.Eof());
    file.Seek(0, kSeekEnd);
    EXPECT_TRUE(file.Eof());
}

TEST(File, DiskSeekOriginsAndLengthKeepThePosition) {
    TSandbox box;
    Provide(box, TKind::kDisk, "0123456789");
    TFile file;
    ASSERT_TRUE(file.Open("m.bin", kFileReadBinary));
    file.Seek(4, kSeekStart);
    // Length does not move the position.
    EXPECT_EQ(file.Length(), 10);
    EXPECT_EQ(file.Tell(), 4);
    file.Seek(2, kSeekCurrent);
    EXPECT_EQ(file.GetChar(), '6');
    file.Seek(-1, kSeekEnd);
    EXPECT_EQ(file.GetChar(), '9');
    // Positioned on the last byte, the flag is not yet set; only a read at the end sets it.
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(file.GetChar(), -1);
    EXPECT_TRUE(file.Eof());
}

// Writing under user: creates missing folders; reading does not.
TEST(File, WritingBelowTheUserFolderCreatesTheFolders) {
    TSandbox box;
    TFile file;
    EXPECT_FALSE(file.Open("user:new/sub/file.dat", kFileReadBinary));
    EXPECT_FALSE(fs::exists(box.Root() / "user/new"));
    ASSERT_TRUE(file.Open("user:new/sub/file.dat", kFileWriteBinary));
    EXPECT_EQ(file.Write(std::string("saved")), 5u);
    file.Close();
    EXPECT_TRUE(fs::is_directory(box.Root() / "user/new/sub"));
    EXPECT_EQ(ReadBytes(box.Root() / "user/new/sub/file.dat"), "saved");
    // Append mode adds to the end of what was saved.
    ASSERT_TRUE(file.Open("user:new/sub/file.dat", kFileAppendText));
    file.Write(std::string("+more"));
    file.Close();
    std::string text;
    // The file is found again with other case and backslashes.
    ASSERT_TRUE(ReadWholeFile("User:New\\Sub\\File.dat", kFileReadText, text));
    EXPECT_EQ(text, "saved+more");
    // The common folder gets the same treatment; other places do not.
    ASSERT_TRUE(file.Open("common:a/b.dat", kFileWriteText));
    EXPECT_TRUE(fs::is_directory(box.Root() / "common/a"));
    // desktop: gets no folders made, so this open fails.
    EXPECT_FALSE(file.Open("desktop:x/y.dat", kFileWriteBinary));
}
