// Reading, checking and writing ".vlv" level files.
#include "game/puzzle/LevelFile.h"

#include "base/ByteOrder.h"
#include "files/File.h"
#include "files/FileData.h"
#include "files/SafeFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Slot corners further than this outside the 800 × 600 screen cannot be played (and hidden balls wait at
// (-100, -100), which must never be a slot).
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kMargin = 50;

// Reads little-endian 32-bit values from just past the tag (the cursor starts at sizeof kTag, 7),
// each read refusing when fewer than 4 bytes remain. Left() subtracts the cursor from the size, so
// a reader may only be made over data at least as long as the tag, which Parse checks first.
class TReader {
public:
    explicit TReader(std::string_view bytes) : mBytes(bytes) {}
    bool ReadU32(uint32_t& value) {
        if (mBytes.size() - mPos < 4)
            return false;
        value = ReadLe32(mBytes.data() + mPos);
        mPos += 4;
        return true;
    }
    size_t Left() const { return mBytes.size() - mPos; }

private:
    std::string_view mBytes;
    size_t mPos = sizeof(TLevelFile::kTag);
};

} // namespace

// Both fields are cleared first; a parse that fails at a later link keeps the slots and earlier
// links it already read.
ELevelFileStatus TLevelFile::Parse(std::string_view bytes, std::string& fault) {
    slots.clear();
    for (auto& link : links)
        link.clear();
    if (bytes.size() < sizeof(kTag) || std::memcmp(bytes.data(), kTag, sizeof(kTag)) != 0) {
        fault = "not a level file (no VEXLIS tag)";
        return ELevelFileStatus::kNotLevelFile;
    }
    TReader reader(bytes);
    uint32_t count = 0;
    // The count is weighed against what the remaining bytes can hold before anything is reserved,
    // by division so no product can overflow: 20 bytes left hold at most 2 slots of 8 bytes, so a
    // count of 3 is refused.
    if (!reader.ReadU32(count) || reader.Left() / 8 < count) {
        fault = "the slot count runs past the end of the file";
        return ELevelFileStatus::kDamaged;
    }
    if (count > kMaxSlots) {
        fault = std::to_string(count) + " slots, more than the limit of " + std::to_string(kMaxSlots);
        return ELevelFileStatus::kDamaged;
    }
    slots.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t x = 0, y = 0;
        // Both reads succeed: the count was checked against the bytes left.
        reader.ReadU32(x);
        reader.ReadU32(y);
        // The raw bits become signed again, so negative corners written by ToBytes come back
        // unchanged.
        slots.push_back(TPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)});
    }
    for (int k = 0; k < kLinkCount; ++k) {
        uint32_t length = 0;
        // The same check per link, at 4 bytes an index.
        if (!reader.ReadU32(length) || reader.Left() / 4 < length) {
            fault = "link " + std::to_string(k) + " runs past the end of the file";
            return ELevelFileStatus::kDamaged;
        }
        if (length > kMaxLinkLength) {
            fault = "link " + std::to_string(k) + " lists " + std::to_string(length) +
                    " slots, more than the limit of " + std::to_string(kMaxLinkLength);
            return ELevelFileStatus::kDamaged;
        }
        links[k].resize(length);
        for (uint32_t& index : links[k])
            reader.ReadU32(index);
    }
    return ELevelFileStatus::kOk;
}

std::string TLevelFile::ToBytes() const {
    std::string out(kTag, sizeof(kTag));
    AppendLe32(out, static_cast<uint32_t>(slots.size()));
    for (TPoint slot : slots) {
        AppendLe32(out, static_cast<uint32_t>(slot.x));
        AppendLe32(out, static_cast<uint32_t>(slot.y));
    }
    for (const auto& link : links) {
        AppendLe32(out, static_cast<uint32_t>(link.size()));
        for (uint32_t index : link)
            AppendLe32(out, index);
    }
    return out;
}

bool TLevelFile::CheckPlayable(std::string& fault) const {
    for (size_t i = 0; i < slots.size(); ++i) {
        TPoint s = slots[i];
        // The bounds are strict: with a margin of 50, x = -49 and x = 849 pass while x = -50 and x
        // = 850 are refused, which keeps (-100, -100) off the board.
        if (s.x <= -kMargin || s.y <= -kMargin || s.x >= kScreenWidth + kMargin || s.y >= kScreenHeight + kMargin) {
            fault = "slot " + std::to_string(i) + " at (" + std::to_string(s.x) + ", " + std::to_string(s.y) +
                    ") lies far off the screen";
            return false;
        }
    }
    for (int k = 0; k < kLinkCount; ++k) {
        const auto& link = links[k];
        for (uint32_t index : link)
            if (index >= slots.size()) {
                fault = "link " + std::to_string(k) + " names slot " + std::to_string(index) + " of " +
                        std::to_string(slots.size());
                return false;
            }
        // A link of one index, or a ring of one slot listed twice, is refused; two different
        // indices pass.
        bool single = link.size() == 1 || (link.size() == 2 && link[0] == link[1]);
        if (single) {
            fault = "link " + std::to_string(k) + " holds a single slot";
            return false;
        }
    }
    return true;
}

// Looks on disk first: something there that is not a regular file is reported missing, and a
// regular file is read and parsed directly; only when nothing is found on disk (or its status
// cannot be read) does the file layer get the path.
ELevelFileStatus TLevelFile::Load(const std::string& path, std::string& fault) {
    std::string bytes;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        fault = "is not a regular file";
        return ELevelFileStatus::kMissing;
    }
    if (fs::is_regular_file(status)) {
        // A failed size query is not an error here: the bounded read below still enforces the
        // limit.
        const auto size = fs::file_size(path, error);
        if (!error && size > kMaxFileSize) {
            fault = "is larger than " + std::to_string(kMaxFileSize) + " bytes";
            return ELevelFileStatus::kDamaged;
        }
        std::ifstream in(path, std::ios::binary);
        // Asking for one byte more than the limit catches a file that grew after its size was
        // taken.
        bytes.resize(kMaxFileSize + 1);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
        if (bytes.size() > kMaxFileSize) {
            fault = "is larger than " + std::to_string(kMaxFileSize) + " bytes";
            return ELevelFileStatus::kDamaged;
        }
        return Parse(bytes, fault);
    }
    // Only the fault text "cannot be opened" counts as missing; any other failure of the file
    // layer is reported damaged.
    if (!ReadWholeFile(path, kFileReadBinary, bytes, kMaxFileSize, fault))
        return fault == "cannot be opened" ? ELevelFileStatus::kMissing : ELevelFileStatus::kDamaged;
    return Parse(bytes, fault);
}

bool TLevelFile::Save(const std::string& path) const {
    return WriteFileAtomically(path, ToBytes());
}
