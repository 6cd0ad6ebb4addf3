// A vector font: the ".mvec" file bytes kept whole, with the glyph records checked and indexed for binary
// search, and each glyph's outline program bounded so that nothing reads past the file's end.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Glyph extents and advance in pixels at size 1 (y downwards, baseline at 0).
struct TGlyphMetrics {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    float advance = 0;
};

class TVectorFont {
public:
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kRecordSize = 18;
    static constexpr float kUnitsPerPixel = 128.0f;

    // Parses the bytes; never fails: data without "MVC4" gives a font without glyphs, damaged records and
    // programs are cut or refused with a log line. descenderFromY picks the descent rule (see GetDescent).
    static std::shared_ptr<TVectorFont> FromBytes(std::vector<uint8_t> bytes, const std::string& name,
                                                  bool descenderFromY = false);

    const std::string& GetName() const { return mName; }
    int GetGlyphCount() const { return static_cast<int>(mCodes.size()); }
    // Index of the glyph for the character code, -1 when the font has none (binary search).
    int FindGlyph(uint32_t code) const;
    uint32_t GetCode(int index) const { return mCodes[index]; }
    const TGlyphMetrics& GetMetrics(int index) const { return mMetrics[index]; }
    // The glyph's outline program, in place in the file bytes, ending at its end command or where it was cut.
    std::span<const uint8_t> GetProgram(int index) const;
    // The negated top of "W", in pixels at size 1.
    float GetAscent() const { return mAscent; }
    // The bottom of "y", or the largest bottom of the codes 0..127 except "_", in pixels at size 1.
    float GetDescent() const { return mDescent; }
    float GetSizeFactor() const { return mSizeFactor; }
    uint16_t GetHeaderValue(int i) const { return mHeader[i]; }

private:
    struct TProgramRange {
        uint32_t offset = 0;
        uint32_t length = 0;
    };

    TVectorFont() = default;
    void Parse(bool descenderFromY);
    bool ReadRecords(uint32_t count);
    uint32_t MeasureProgram(uint32_t offset, uint32_t code, int& damaged) const;
    void ComputeAscentDescent(bool descenderFromY);

    std::string mName;
    std::vector<uint8_t> mBytes;
    uint16_t mHeader[3] = {0, 0, 0};
    std::vector<uint32_t> mCodes;
    std::vector<TGlyphMetrics> mMetrics;
    std::vector<TProgramRange> mPrograms;
    float mAscent = 0;
    float mDescent = 0;
    float mSizeFactor = 1.0f;
};
