// Reading animation files: the XML form and the binary ".anm" form give the same record. The binary form is
// checked against the file's size: a count or a text length that cannot fit fails the read with a log line.
#pragma once

#include <string>
#include <string_view>

struct TAnimationRecord;

namespace animfile {

// The tags of the binary form.
constexpr char kAnimTag[] = "ANIM";
constexpr char kImageTag[] = "IMGN";
constexpr char kFramesTag[] = "FRMS";
constexpr char kScriptTag[] = "SCRP";

// Fills the record from the text of an XML animation file; false (logged, naming the file) without a
// "sequence" element.
bool ReadXml(std::string_view text, const std::string& fileName, TAnimationRecord& record);
// Fills the record from the bytes of a ".anm" file; false (logged) on a wrong tag, a truncated file, or a count
// or text length that does not fit the rest of the file.
bool ReadBinary(std::string_view bytes, const std::string& fileName, TAnimationRecord& record);
// The script used when a file gives none: every frame once, 60 ms apart.
std::string DefaultScript(int frameCount);

} // namespace animfile
