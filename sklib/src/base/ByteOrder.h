// Little-endian numbers in byte buffers: what every binary format of the engine and the game stores (fonts, models,
// compressed XML, preferences, level files), read and written the same way whatever the machine's own order.
#pragma once

#include <cstdint>
#include <string>

// The 16-bit number stored at the bytes, lowest byte first.
inline uint16_t ReadLe16(const void* bytes) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The 32-bit number stored at the bytes, lowest byte first.
inline uint32_t ReadLe32(const void* bytes) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Appends the number's bytes, lowest first.
inline void AppendLe16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

inline void AppendLe32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}
