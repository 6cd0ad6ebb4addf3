// The ".mvec" reader: records from offset 12, binary search, ascent and descent, and damaged files that must
// be cut or refused without reading outside the bytes.
#include "text/VectorFont.h"
#include "support/FontFixture.h"
#include "text/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using fixture::TFontBuilder;

// Codes run 0x21 + 2i, so only every other code exists: 0x22 is missing and answers −1. The last
// code, 0x21 + 932, is at index 467 because the space holds index 0. Tops give 'W' the highest
// reach (−93). Bottoms give 'y' 27 and '_' 60, while every other glyph stays at 6 or less.
TEST(VectorFont_Parse, ReadsRecordsFromOffset12WithSpaceAsLoneEndCommand) {
    // 468 glyphs: the space, then boxes for 467 codes from 0x21 upwards with varied extents.
    TFontBuilder builder;
    builder.AddBox(' ', 40, 0, 0);
    for (uint32_t i = 0; i < 467; ++i) {
        uint32_t code = 0x21 + i * 2;
        int16_t top = static_cast<int16_t>(code == 'W' ? -93 : -50 - static_cast<int>(i % 30));
        int16_t bottom = static_cast<int16_t>(code == 'y' ? 27 : (code == '_' ? 60 : static_cast<int>(i % 7)));
        builder.AddBox(code, static_cast<int16_t>(30 + i % 50), top, bottom);
    }
    std::vector<uint8_t> bytes = builder.Build();
    std::shared_ptr<TVectorFont> font = TVectorFont::FromBytes(bytes, "test");

    ASSERT_EQ(font->GetGlyphCount(), 468);
    int space = font->FindGlyph(' ');
    ASSERT_EQ(space, 0);
    ASSERT_EQ(font->GetProgram(space).size(), 1u);
    EXPECT_EQ(font->GetProgram(space)[0], 0x08);
    // The record of the 101st glyph sits at 12 + 18 × 100 and its values come through.
    uint32_t code = 0x21 + 99 * 2;
    int index = font->FindGlyph(code);
    ASSERT_EQ(index, 100);
    // Metrics are in 1/128 units. Index 100 is loop step i = 99, so the advance is 30 + 49 = 79
    // and the top is −50 − 9 = −59.
    EXPECT_FLOAT_EQ(font->GetMetrics(index).advance, (30 + 99 % 50) / 128.0f);
    EXPECT_FLOAT_EQ(font->GetMetrics(index).top, (-50 - 99 % 30) / 128.0f);
    EXPECT_EQ(font->FindGlyph(0x22), -1);
    EXPECT_EQ(font->FindGlyph(0x21 + 466 * 2), 467);
    // Ascent from "W"; descent from the lowest bottom below 128 except "_" (which reaches 60).
    EXPECT_FLOAT_EQ(font->GetAscent(), 93 / 128.0f);
    EXPECT_FLOAT_EQ(font->GetDescent(), 27 / 128.0f);
    EXPECT_FLOAT_EQ(font->GetSizeFactor(), 1.0f);
}

// Without the flag the descent is the largest bottom among these glyphs, 'g' at 40. With it, the
// descent comes from 'y' at 25.
TEST(VectorFont_Parse, DescentFromYWhenAsked) {
    std::vector<uint8_t> bytes =
        TFontBuilder().AddBox('W', 60, -90, 0).AddBox('g', 60, -60, 40).AddBox('y', 60, -60, 25).Build();
    EXPECT_FLOAT_EQ(TVectorFont::FromBytes(bytes, "t", false)->GetDescent(), 40 / 128.0f);
    EXPECT_FLOAT_EQ(TVectorFont::FromBytes(bytes, "t", true)->GetDescent(), 25 / 128.0f);
}

TEST(VectorFont_Damaged, CutsOrRefusesWhatPointsOutsideTheFile) {
    fixture::TFontFolder folder; // For the log.
    // Header 12 bytes, 3 records to 66; programs: space at 66 (1 byte), "A" at 67 and "B" at 95 (28 bytes each).
    std::vector<uint8_t> good =
        TFontBuilder().AddBox(' ', 40, 0, 0).AddBox('A', 60, -90, 0).AddBox('B', 60, -90, 0).Build();
    // 95 bytes of header, records, the space and "A", plus 28 bytes for "B", gives 123.
    ASSERT_EQ(good.size(), 123u);
    // 12 + 36 + 14 = 62, which is 14 bytes into the third record, the one for "B". The offset
    // cases write there.
    constexpr size_t offsetOfB = 12 + 18 * 2 + 14;
    struct TCase {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
        int glyphs;      // Glyphs the font keeps
        int programB;    // Program length of "B"
        const char* log; // Text the log must hold
    };
    const TCase cases[] = {
        {"count beyond the file",
         [](std::vector<uint8_t>& b) {
             // The count claims 10 records, but the file stops at 66, right after the third
             // record. Three records fit, and "B" keeps no program because its bytes are gone.
             b[4] = 10;
             b.resize(66);
         },
         3, 0, "only 3 fit"},
        {"program offset past the end", [](std::vector<uint8_t>& b) { b[offsetOfB + 3] = 0x7f; }, 3, 0,
         "outside the file"},
        {"program offset inside the records", [](std::vector<uint8_t>& b) { b[offsetOfB] = 4; }, 3, 0,
         "outside the file"},
        {"program running off the end", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }, 3, 22,
         "runs off the end"},
        {"unknown command", [](std::vector<uint8_t>& b) { b[95 + 12] = 0x99; }, 3, 12, "unknown command"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        std::shared_ptr<TVectorFont> font = TVectorFont::FromBytes(bytes, c.name);
        ASSERT_EQ(font->GetGlyphCount(), c.glyphs);
        std::span<const uint8_t> program = font->GetProgram(font->FindGlyph('B'));
        ASSERT_EQ(static_cast<int>(program.size()), c.programB);
        // What is kept is the file's own bytes at the glyph's place.
        if (!program.empty()) {
            // Starting at 95, where "B"'s program begins, the kept program must equal the file's
            // bytes.
            EXPECT_TRUE(std::equal(program.begin(), program.end(), bytes.begin() + 95));
        }
        EXPECT_NE(folder.ReadLog().find(c.log), std::string::npos) << folder.ReadLog();
    }
}

TEST(VectorFont_Damaged, NonFontDataAndUnsortedRecords) {
    fixture::TFontFolder folder;
    std::vector<uint8_t> text{'<', 'x', 'm', 'l', '>', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Fourteen bytes without the mark and five bytes shorter than the 12-byte header both yield an
    // empty font rather than a failure.
    EXPECT_EQ(TVectorFont::FromBytes(text, "notafont")->GetGlyphCount(), 0);
    EXPECT_EQ(TVectorFont::FromBytes({'M', 'V', 'C', '4', 1}, "short")->GetGlyphCount(), 0);

    // Records are stored as 'C', 'A', space. The font still keeps all three, answers the space at
    // index 0, and finds each code with its own advance.
    std::vector<uint8_t> unsorted =
        TFontBuilder().AddBox('C', 60, -90, 0).AddBox('A', 50, -90, 0).AddBox(' ', 40, 0, 0).Build();
    std::shared_ptr<TVectorFont> font = TVectorFont::FromBytes(unsorted, "unsorted");
    ASSERT_EQ(font->GetGlyphCount(), 3);
    EXPECT_EQ(font->GetCode(0), ' ');
    EXPECT_FLOAT_EQ(font->GetMetrics(font->FindGlyph('A')).advance, 50 / 128.0f);
    EXPECT_FLOAT_EQ(font->GetMetrics(font->FindGlyph('C')).advance, 60 / 128.0f);
    std::string log = folder.ReadLog();
    EXPECT_NE(log.find("no MVC4 mark"), std::string::npos);
    EXPECT_NE(log.find("not sorted"), std::string::npos);
}

TEST(VectorFont_Assets, GameFontsHoldLatinAndCyrillic) {
    fixture::TFontFolder folder;
    for (const char* name : {"fonts/default.mvec", "fonts/regular.mvec", "fonts/bold.mvec"}) {
        SCOPED_TRACE(name);
        folder.CopyAsset(name);
        std::shared_ptr<TVectorFont> font = GetFont(name);
        EXPECT_GT(font->GetGlyphCount(), 290);
        // The codes are two Latin letters, one accented Latin letter and two Cyrillic letters.
        for (uint32_t code : {0x41u, 0x7Au, 0xE9u, 0x416u, 0x44Fu})
            EXPECT_GE(font->FindGlyph(code), 0) << code;
        EXPECT_NEAR(font->GetAscent(), 0.73f, 0.03f);
        EXPECT_GT(font->GetDescent(), 0.2f);
        // The shipped fonts must parse without a single log line.
        EXPECT_EQ(folder.ReadLog(), "");
    }
}

TEST(VectorFont_Damaged, RandomlyDamagedFontsLayOutAndPaintSafely) {
    fixture::TFontFolder folder;
    folder.CopyAsset("fonts/default.mvec");
    std::vector<uint8_t> original;
    ASSERT_TRUE(ReadFontFile("fonts/default.mvec", original));
    // A fixed seed repeats the same damage on every run.
    std::mt19937 random(8);
    TGlyphCache cache;
    TGlyphMask mask;
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> bytes = original;
        // Scatter random bytes, sometimes over the records, sometimes cut the file.
        int hits = 1 + static_cast<int>(random() % 64);
        for (int i = 0; i < hits; ++i) {
            // Odd rounds hit anywhere. Even rounds hit bytes 4 to 735, past the first four bytes
            // and across the header and the first 40 records.
            size_t at = round % 2 ? random() % bytes.size() : 4 + random() % (12 + 18 * 40);
            bytes[at] = static_cast<uint8_t>(random());
        }
        // Every fifth round also cuts the file to a random length below its size.
        if (round % 5 == 0)
            bytes.resize(random() % bytes.size());
        std::shared_ptr<TVectorFont> font = TVectorFont::FromBytes(bytes, "damaged");
        for (int g = 0; g < font->GetGlyphCount(); ++g) {
            cache.Render(*font, g, 24, round % 4 == 0 ? TPlacedGlyph::kBold | TPlacedGlyph::kItalic : 0, g & 3,
                         round % 3 == 0 ? 1.5f : 0.0f, mask);
            // However damaged the font, every mask stays within 4098 px on each side, and alpha
            // holds exactly width × height bytes.
            ASSERT_LE(mask.width, 2 * 2048 + 2);
            ASSERT_LE(mask.height, 2 * 2048 + 2);
            ASSERT_EQ(mask.alpha.size(), static_cast<size_t>(mask.width) * mask.height);
        }
    }
    // Giant markup numbers are held to sizes a screen can use.
    TTextLayout layout;
    TTextStyle style;
    // Giant or negative numbers in the tab and padding markup only have to be laid out without
    // failing. The size is capped at 1000 and the outline at 16.
    layout.Layout("<font size=1e30>a</font><outline size=99999>b<tab pos=-5>c<br pad=1e9>d", 100, style);
    EXPECT_FLOAT_EQ(layout.GetLines().at(0)->glyphs.at(0).size, 1000);
    EXPECT_FLOAT_EQ(layout.GetLines().at(1)->glyphs.at(0).outlineWidth, 16);
}
