// The string table: %-token expansion, spreadsheet rows, compressed files.
#include "config/StringTable.h"
#include "base/Log.h"
#include "files/FileIndex.h"
#include "support/FileTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <zlib.h>

namespace {
// Reads the whole file in binary, so the log text is compared byte for byte.
std::string ReadFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(StringTable, TokenExpansion) {
    TStringTable table;
    // Silenced, so the cases below that expect "#####" write no log lines; the next test shows
    // that silencing is what stops them.
    table.SetSilent(true);
    table.Set("level", "Level %1% of %2%");
    // "%%" is an escaped percent sign and comes out as a single "%".
    table.Set("percent", "100%%");
    table.Set("title", "Vexlies");
    table.Set("welcome", "Welcome to %title%!");
    table.Set("nested", "%welcome%");
    table.Set("arg", "[%1%]");
    // A lone trailing "%" with no closing "%" stays as plain text.
    table.Set("tail", "50%");
    // Arguments are numbered from 1, so "%0%" fails even when one argument is given.
    table.Set("zero", "%0%");

    struct TCase {
        const char* label;
        std::vector<std::string> args;
        const char* expected;
    };
    // Any failure replaces the whole result with "#####": too few arguments, an unknown label, or
    // a bad token inside an argument. Arguments are expanded themselves, so "%%" and "%title%"
    // work inside them. A "%" followed by a space stays as text, but "%x" with no closing "%" is
    // an error. Text taken from a named label is copied as it is and not expanded again.
    const TCase cases[] = {
        {"level", {"3", "10"}, "Level 3 of 10"},
        {"level", {"3"}, "#####"},
        {"percent", {}, "100%"},
        {"welcome", {}, "Welcome to Vexlies!"},
        {"nested", {}, "Welcome to %title%!"}, // A named label is copied raw
        {"arg", {"%%"}, "[%]"},
        {"arg", {"%title%"}, "[Vexlies]"},
        {"arg", {"%nosuch%"}, "#####"},
        {"arg", {"%x"}, "#####"},
        {"arg", {"plain % text"}, "[plain % text]"},
        {"tail", {}, "50%"},
        {"zero", {"a"}, "#####"},
        {"absent", {}, "#####"},
    };
    // The label is streamed into the failure message, so a failing case can be told apart from the
    // others.
    for (const TCase& c : cases)
        EXPECT_EQ(table.GetString(c.label, c.args), c.expected) << c.label;
}

TEST(StringTable, MissingLabelIsLoggedUnlessSilenced) {
    testsupport::TTempFolder temp;
    const std::string logPath = temp.File("log.txt");
    // The log is opened before the table exists, so the table's missing-label line goes into this
    // file.
    logfile::OpenFile(logPath);
    TStringTable table;
    EXPECT_EQ(table.GetString("nothere"), "#####");
    table.SetSilent(true);
    table.GetString("quiet");
    logfile::Close();
    std::string log = ReadFile(logPath);
    // A line for a missing label holds the "#####" marker, then the message with the label in
    // quotes.
    EXPECT_NE(log.find(":  ##### : Missing string for label 'nothere'\n"), std::string::npos);
    // Once silenced, a lookup of a missing label leaves no trace in the log.
    EXPECT_EQ(log.find("quiet"), std::string::npos);
}

TEST(StringTable, SpreadsheetRowsWithEntities) {
    TStringTable table;
    // For each row, the first <Data> gives the label and the second gives the text. The ss:Type
    // attribute is optional. A row with one cell gives an empty text, and a row with no <Data> is
    // skipped. A later row with the same label replaces the earlier one, so three labels remain.
    table.AddStringsFromData(R"(<?xml version="1.0"?>
<Workbook><Worksheet><Table>
<Row><Cell><Data ss:Type="String">windowtitle</Data></Cell><Cell><Data ss:Type="String">Vexlies &amp; friends</Data></Cell></Row>
<Row><Cell><Data>quote</Data></Cell><Cell><Data>&lt;&quot;hi&quot;&gt; &apos;x&apos; &#65;&#x42; &#1046;</Data></Cell></Row>
<Row><Cell><Data>lonely</Data></Cell></Row>
<Row><Cell>no data here</Cell></Row>
<Row><Cell><Data>windowtitle</Data></Cell><Cell><Data>Replaced</Data></Cell></Row>
</Table></Worksheet></Workbook>)");
    std::string text;
    ASSERT_TRUE(table.Find("windowtitle", text));
    EXPECT_EQ(text, "Replaced");
    ASSERT_TRUE(table.Find("quote", text));
    // Named entities and decimal or hex character references are decoded. A reference above 127
    // comes out as UTF-8, here two bytes.
    EXPECT_EQ(text, "<\"hi\"> 'x' AB \xd0\x96");
    ASSERT_TRUE(table.Find("lonely", text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(table.Size(), 3u);
}

TEST(StringTable, CompressedAndPlainFiles) {
    const std::string plain = "<Row><Data>hello</Data><Data>Hello, world</Data></Row>";
    uLongf packedSize = compressBound(plain.size());
    std::string packed(packedSize, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                       reinterpret_cast<const Bytef*>(plain.data()), plain.size()),
              Z_OK);
    packed.resize(packedSize);
    // Writes a 32-bit value least significant byte first.
    auto u32 = [](uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xff);
        return s;
    };
    // The compressed file is laid out as: the "ZXML" tag, the packed size, the unpacked size, then
    // the zlib stream.
    const std::string zxml =
        "ZXML" + u32(static_cast<uint32_t>(packed.size())) + u32(static_cast<uint32_t>(plain.size())) + packed;

    testsupport::TTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    const std::string zpath = (folder / "skerry_strings_z.xml").string();
    const std::string ppath = (folder / "skerry_strings_p.xml").string();
    const std::string bad = (folder / "skerry_strings_bad.xml").string();
    std::ofstream(zpath, std::ios::binary) << zxml;
    std::ofstream(ppath, std::ios::binary) << "<Row><Data>other</Data><Data>Other</Data></Row>";
    // The header promises 5 packed bytes that grow to 100, but "junk!" is no zlib stream, so
    // unpacking fails.
    std::ofstream(bad, std::ios::binary) << "ZXML" + u32(5) + u32(100) + "junk!";

    // Files are named as the file layer names them: "::" + a path.
    TStringTable table;
    table.SetSilent(true);
    ASSERT_TRUE(table.LoadStrings("::" + zpath));
    EXPECT_EQ(table.GetString("hello"), "Hello, world");
    ASSERT_TRUE(table.AddStrings("::" + ppath));
    EXPECT_EQ(table.GetString("hello"), "Hello, world");
    EXPECT_EQ(table.GetString("other"), "Other");
    EXPECT_FALSE(table.AddStrings("::" + bad));
    // The table still holds only "hello" and "other".
    EXPECT_EQ(table.Size(), 2u); // A damaged file adds nothing
    // A file that does not exist also returns false.
    EXPECT_FALSE(table.AddStrings("::" + (folder / "skerry_no_such_file.xml").string()));
    ASSERT_TRUE(table.LoadStrings("::" + ppath)); // Loading clears what was there
    EXPECT_EQ(table.GetString("hello"), "#####");
}

namespace {
std::string Row(const std::string& label, const std::string& text) {
    return "<Row><Cell><Data>" + label + "</Data></Cell><Cell><Data>" + text + "</Data></Cell></Row>";
}
} // namespace

// Start-up order: "strings.xml" from the asset index (here inside an archive), then the user folder's
// "string*.xml" files in name order, then the common folder's; later files replace earlier entries.
TEST(StringTable, StartupFilesComeThroughTheFileIndex) {
    filetest::TSandbox box;
    // Only the archive's strings.xml is a start-up file, so the "unused" row in other.xml must
    // never appear.
    box.Write("assets/text.skp",
              filetest::MakeArchive({{"strings.xml", Row("windowtitle", "Vexlies") +
                                                         Row("shipped", "from the archive") + Row("who", "shipped")},
                                     {"other.xml", Row("unused", "x")}}));
    box.Write("user/Strings_B.XML", Row("who", "user b") + Row("userb", "yes"));
    box.Write("user/strings_a.xml", Row("who", "user a") + Row("usera", "yes"));
    box.Write("user/notstrings.xml", Row("who", "wrong"));
    box.Write("user/strings.txt", Row("who", "wrong"));
    box.Write("user/sub/strings_deep.xml", Row("deep", "wrong"));
    box.Write("common/strings_c.xml", Row("common", "yes"));
    BuildFileIndex();
    // A resolved name starting with "@" is an archive member.
    ASSERT_EQ(ResolvePath("strings.xml", true).rfind('@', 0), 0u); // The archive member, not a disk file

    TStringTable table;
    table.SetSilent(true);
    // This entry must be gone afterwards, which shows LoadStartupFiles clears the table before
    // loading.
    table.Set("stale", "cleared by the first file");
    table.LoadStartupFiles();
    struct TCase {
        const char* label;
        const char* text;
    };
    const TCase cases[] = {
        {"windowtitle", "Vexlies"}, {"shipped", "from the archive"},
        {"who", "user b"},          {"usera", "yes"},
        {"userb", "yes"},           {"common", "yes"},
        {"deep", "#####"},          {"unused", "#####"},
        {"stale", "#####"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(table.GetString(c.label), c.text) << c.label;

    // The prefixed names work on their own too.
    TStringTable single;
    single.SetSilent(true);
    EXPECT_TRUE(single.LoadStrings("user:strings_a.xml"));
    // A prefixed name is matched without regard to case.
    EXPECT_TRUE(single.AddStrings("common:STRINGS_C.xml"));
    EXPECT_EQ(single.GetString("who"), "user a");
    EXPECT_EQ(single.GetString("common"), "yes");
    EXPECT_FALSE(single.AddStrings("user:strings_none.xml"));
    // Looking for a missing file through a prefixed name writes no log line.
    EXPECT_EQ(box.LogText().find("strings_none"), std::string::npos); // A missing file is not an error
}

// A damaged string file adds what it can and logs one line that names it; a file too large is not read.
TEST(StringTable, DamagedFilesAreNamedInOneLine) {
    filetest::TSandbox box;
    const std::string good = Row("a", "A") + Row("b", "B");
    struct TCase {
        std::string file;
        std::string bytes;
        size_t strings;
        std::string logged; // Empty: nothing is logged
    };
    // A garbage file gives 0 strings. The file cut inside a row still yields "c", so 3 strings are
    // read. "<Row></Row>" and "<Row/>" are counted as unreadable rows. A file one full
    // kMaxFileSize of spaces plus its tags is over the limit and is not read.
    const TCase cases[] = {
        {"strings_good.xml", "<Table>" + good + "</Table>", 2, ""},
        {"strings_garbage.xml", std::string("\x89PNG\r\n\x1a\n binary", 16), 0,
         "String file strings_garbage.xml is damaged (0 strings read, 0 rows unreadable)"},
        {"strings_cut.xml", "<Table>" + good + "<Row><Cell><Data>c</Da", 3, "cut short inside a row"},
        {"strings_rows.xml", good + "<Row></Row><Row/>", 2, "2 rows unreadable"},
        {"strings_big.xml", "<Row>" + std::string(TStringTable::kMaxFileSize, ' ') + "</Row>", 0,
         "String file strings_big.xml is larger than 16777216 bytes"},
    };
    for (const TCase& c : cases)
        box.Write("assets/" + c.file, c.bytes);
    BuildFileIndex();
    for (const TCase& c : cases) {
        TStringTable table;
        table.SetSilent(true);
        // The log length is noted first, so only the lines this file adds are checked.
        const size_t before = box.LogText().size();
        table.AddStrings(c.file);
        const std::string added = box.LogText().substr(before);
        EXPECT_EQ(table.Size(), c.strings) << c.file;
        // A damaged file adds exactly one log line, and a good one adds none.
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), c.logged.empty() ? 0 : 1) << c.file << ": " << added;
        if (!c.logged.empty())
            EXPECT_NE(added.find(c.logged), std::string::npos) << c.file << ": " << added;
    }
}
