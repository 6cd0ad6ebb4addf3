// Parsing ".mvec" fonts: header, 18-byte glyph records, outline programs read in place.
// A font file is outside input: counts, offsets and programs are checked against the file's size.
#include "text/VectorFont.h"
#include "base/ByteOrder.h"

#include "base/Log.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// Damaged glyphs are logged one by one up to this many per font, then counted.
constexpr int kMaxDamageLines = 4;

int16_t ReadS16(const uint8_t* p) {
    return static_cast<int16_t>(ReadLe16(p));
}

// Operand bytes after each outline command; -1 for a byte that is no command.
int OperandSize(uint8_t command) {
    switch (command) {
    case 0x01:
        return 0;
    case 0x02:
        return 1;
    case 0x03:
        return 1;
    case 0x04:
        return 4;
    case 0x05:
        return 4;
    case 0x06:
        return 8;
    case 0x07:
        return 3;
    case 0x08:
        return 0;
    default:
        return -1;
    }
}

} // namespace

std::shared_ptr<TVectorFont> TVectorFont::FromBytes(std::vector<uint8_t> bytes, const std::string& name,
                                                    bool descenderFromY) {
    std::shared_ptr<TVectorFont> font(new TVectorFont());
    font->mName = name;
    font->mBytes = std::move(bytes);
    font->Parse(descenderFromY);
    return font;
}

int TVectorFont::FindGlyph(uint32_t code) const {
    auto it = std::lower_bound(mCodes.begin(), mCodes.end(), code);
    if (it == mCodes.end() || *it != code)
        return -1;
    return static_cast<int>(it - mCodes.begin());
}

std::span<const uint8_t> TVectorFont::GetProgram(int index) const {
    const TProgramRange& range = mPrograms[index];
    if (range.length == 0)
        return {};
    return {mBytes.data() + range.offset, range.length};
}

// Reads the header and the records; a file that is not a font leaves the font without glyphs.
void TVectorFont::Parse(bool descenderFromY) {
    if (mBytes.size() < 4 || std::memcmp(mBytes.data(), "MVC4", 4) != 0) {
        Log("Font %s is not a vector font (no MVC4 mark): it has no glyphs", mName.c_str());
        return;
    }
    if (mBytes.size() < kHeaderSize) {
        Log("Font %s: header cut short (%zu bytes): it has no glyphs", mName.c_str(), mBytes.size());
        return;
    }
    uint32_t count = ReadLe16(mBytes.data() + 4);
    for (int i = 0; i < 3; ++i)
        mHeader[i] = ReadLe16(mBytes.data() + 6 + 2 * i);
    uint32_t room = static_cast<uint32_t>((mBytes.size() - kHeaderSize) / kRecordSize);
    if (count > room) {
        Log("Font %s: %u glyph records claimed but only %u fit in the file; the rest are dropped", mName.c_str(), count,
            room);
        count = room;
    }
    if (!ReadRecords(count))
        return;
    ComputeAscentDescent(descenderFromY);
}

// Fills the code, metric and program arrays from the records; sorts them when the file did not.
bool TVectorFont::ReadRecords(uint32_t count) {
    mCodes.resize(count);
    mMetrics.resize(count);
    mPrograms.resize(count);
    int damaged = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = mBytes.data() + kHeaderSize + kRecordSize * i;
        mCodes[i] = ReadLe32(record);
        TGlyphMetrics& m = mMetrics[i];
        m.left = ReadS16(record + 4) / kUnitsPerPixel;
        m.right = ReadS16(record + 6) / kUnitsPerPixel;
        m.top = ReadS16(record + 8) / kUnitsPerPixel;
        m.bottom = ReadS16(record + 10) / kUnitsPerPixel;
        m.advance = ReadS16(record + 12) / kUnitsPerPixel;
        uint32_t offset = ReadLe32(record + 14);
        mPrograms[i] = {offset, MeasureProgram(offset, mCodes[i], damaged)};
    }
    if (damaged > kMaxDamageLines) {
        Log("Font %s: %d damaged glyph outlines in all", mName.c_str(), damaged);
    }
    if (!std::is_sorted(mCodes.begin(), mCodes.end())) {
        Log("Font %s: glyph records are not sorted by character code; sorting them", mName.c_str());
        std::vector<uint32_t> order(count);
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return mCodes[a] < mCodes[b]; });
        std::vector<uint32_t> codes(count);
        std::vector<TGlyphMetrics> metrics(count);
        std::vector<TProgramRange> programs(count);
        for (uint32_t i = 0; i < count; ++i) {
            codes[i] = mCodes[order[i]];
            metrics[i] = mMetrics[order[i]];
            programs[i] = mPrograms[order[i]];
        }
        mCodes.swap(codes);
        mMetrics.swap(metrics);
        mPrograms.swap(programs);
    }
    return true;
}

// The length of the program at offset up to and including its end command. A program that starts outside
// the program area is refused (length 0); one that runs off the file or holds an unknown command is cut.
uint32_t TVectorFont::MeasureProgram(uint32_t offset, uint32_t code, int& damaged) const {
    uint32_t start = kHeaderSize + kRecordSize * static_cast<uint32_t>(mCodes.size());
    uint32_t size = static_cast<uint32_t>(mBytes.size());
    auto report = [&](const char* what, uint32_t at) {
        if (++damaged <= kMaxDamageLines) {
            Log("Font %s: outline of U+%04X %s (offset %u); the glyph is drawn as far as it is whole", mName.c_str(),
                code, what, at);
        }
    };
    if (offset < start || offset >= size) {
        report("lies outside the file's outline area", offset);
        return 0;
    }
    uint32_t pos = offset;
    while (pos < size) {
        int operands = OperandSize(mBytes[pos]);
        if (operands < 0) {
            report("holds an unknown command", pos);
            return pos - offset;
        }
        if (static_cast<uint64_t>(pos) + 1 + operands > size)
            break;
        pos += 1 + operands;
        if (mBytes[pos - 1 - operands] == 0x08)
            return pos - offset;
    }
    report("runs off the end of the file", pos);
    return pos - offset;
}

// Ascent from "W"; descent from "y" or from the lowest bottom among the codes below 128 except "_".
void TVectorFont::ComputeAscentDescent(bool descenderFromY) {
    int w = FindGlyph('W');
    if (w >= 0) {
        mAscent = -mMetrics[w].top;
    } else {
        for (const TGlyphMetrics& m : mMetrics)
            mAscent = std::max(mAscent, -m.top);
    }
    int y = descenderFromY ? FindGlyph('y') : -1;
    if (y >= 0) {
        mDescent = mMetrics[y].bottom;
        return;
    }
    mDescent = 0;
    for (size_t i = 0; i < mCodes.size() && mCodes[i] < 128; ++i) {
        if (mCodes[i] != '_')
            mDescent = std::max(mDescent, mMetrics[i].bottom);
    }
}
