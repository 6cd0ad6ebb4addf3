// Fuzz target: the animation file readers. The input is read as a binary ".anm" file and as an XML animation
// file; a binary record it accepts must have no more frames or anchors than the bytes could hold, and every
// record must carry a script.
#include "base/Log.h"
#include "sprites/AnimationReader.h"
#include "sprites/AnimationRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (logfile::Close(), true);
    (void)quiet;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TAnimationRecord record;
    if (animfile::ReadBinary(bytes, "fuzz.anm", record)) {
        size_t anchors = 0;
        for (const TAnimationFrame& frame : record.frames)
            anchors += frame.anchors.size();
        // A frame takes at least 56 bytes and an anchor 12.
        if (record.frames.size() * 56 + anchors * 12 > size || record.script.empty())
            std::abort();
    }
    if (animfile::ReadXml(bytes, "fuzz.xml", record) && record.script.empty())
        std::abort();
    return 0;
}
