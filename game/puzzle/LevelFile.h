// TLevelFile: the board of a level as stored in a ".vlv" file: the tag "VEXLIS" and a zero byte, the slot count
// and slot corners (int32 x, y), then exactly ten links, each a count and that many slot indices (all
// little-endian). A ring lists its first slot index again at the end.
#pragma once

#include "base/Types.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What reading a level file found: a board, no file, something else than a level file, or a damaged one.
enum class ELevelFileStatus { kOk, kMissing, kNotLevelFile, kDamaged };

struct TLevelFile {
    static constexpr int kLinkCount = 10;
    // Far above any real board: larger counts are refused, so a hostile file cannot stall the loading.
    static constexpr uint32_t kMaxSlots = 1000;
    // A ring lists its first slot again at the end.
    static constexpr uint32_t kMaxLinkLength = kMaxSlots + 1;
    // The largest file that can hold such a board.
    static constexpr size_t kMaxFileSize = 7 + 4 + 8 * kMaxSlots + kLinkCount * (4 + 4 * kMaxLinkLength);
    static constexpr char kTag[7] = {'V', 'E', 'X', 'L', 'I', 'S', '\0'};

    std::vector<TPoint> slots;
    std::array<std::vector<uint32_t>, kLinkCount> links;

    // Reads the bytes of a level file; the fault in words when the tag is wrong, a count runs past the end of
    // the data (nothing is allocated beyond what the data can hold) or past its limit.
    ELevelFileStatus Parse(std::string_view bytes, std::string& fault);
    // The file's bytes.
    std::string ToBytes() const;
    // Whether the board can be played: every index names a slot, every slot lies near the screen, no link is a
    // single slot. False with the fault in words.
    bool CheckPlayable(std::string& fault) const;

    // Reads a level file as a plain file (relative to the working folder), then through the file layer. Only a
    // regular file of at most kMaxFileSize bytes is read.
    ELevelFileStatus Load(const std::string& path, std::string& fault);
    // Writes the file safely (a temporary file renamed into place).
    bool Save(const std::string& path) const;
};
