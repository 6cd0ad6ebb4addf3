// Animation files: the XML reader over TXmlNode and the bounds-checked reader of the binary form.
#include "sprites/AnimationReader.h"

#include "base/Log.h"
#include "files/XmlNode.h"
#include "sprites/AnimationRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace animfile {

namespace {

int IntAttribute(const TXmlNode& node, const char* name) {
    // Text that does not begin with a number, including an empty attribute, reads as 0.
    return std::atoi(node.GetAttribute(name).c_str());
}

// Up to six reals separated by blanks; missing ones keep the identity's values.
void ReadXform(const std::string& text, float xform[6]) {
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    std::memcpy(xform, identity, sizeof identity);
    const char* at = text.c_str();
    // "2 0 0 2" sets a to d and leaves e and f at their identity value 0. Reading stops at the
    // first text that is not a number, so anything after it is dropped.
    for (int i = 0; i < 6; ++i) {
        char* end = nullptr;
        float value = std::strtof(at, &end);
        if (end == at)
            break;
        xform[i] = value;
        at = end;
    }
}

// Frames carry the previous frame's registration point and xform when they give none.
void ReadFrames(const TXmlNode& list, TAnimationRecord& record) {
    // This starts at the defaults, registration (0,0) and no xform, so a first frame that gives
    // neither gets neither.
    TAnimationFrame previous;
    for (size_t i = 0; i < list.ChildCount(); ++i) {
        const TXmlNode& node = *list.GetChild(i);
        // Children other than "frame" are skipped, so frame indices count frame elements only.
        if (node.GetName() != "frame")
            continue;
        TAnimationFrame frame;
        frame.name = node.GetAttribute("name");
        frame.x = IntAttribute(node, "x");
        frame.y = IntAttribute(node, "y");
        frame.w = IntAttribute(node, "w");
        frame.h = IntAttribute(node, "h");
        frame.alpha = node.HasAttribute("alpha") ? std::strtof(node.GetAttribute("alpha").c_str(), nullptr) : 1.0f;
        // regx alone decides for both coordinates: a frame with regx but no regy gets regY 0, not
        // the previous frame's value.
        if (node.HasAttribute("regx")) {
            frame.regX = IntAttribute(node, "regx");
            frame.regY = IntAttribute(node, "regy");
        } else {
            frame.regX = previous.regX;
            frame.regY = previous.regY;
        }
        std::string xform = node.GetAttribute("xform");
        // An empty xform attribute counts as absent and inherits from the previous frame, the same
        // as a missing one.
        if (xform.empty())
            std::memcpy(frame.xform, previous.xform, sizeof frame.xform);
        else
            ReadXform(xform, frame.xform);
        for (size_t a = 0; a < node.ChildCount(); ++a) {
            const TXmlNode& anchor = *node.GetChild(a);
            if (anchor.GetName() == "anchor")
                frame.anchors.push_back(
                    {anchor.GetAttribute("name"), IntAttribute(anchor, "x"), IntAttribute(anchor, "y")});
        }
        // The frame is copied before it is moved, so the next frame inherits from this one.
        previous = frame;
        record.frames.push_back(std::move(frame));
    }
}

// A little-endian reader that refuses to step past the end of its bytes.
class TByteReader {
public:
    TByteReader(std::string_view bytes, const std::string& fileName) : mBytes(bytes), mFileName(fileName) {}

    // Only the first failure is logged, with the byte where it happened. After that every read
    // fails silently, so callers may chain reads and check Ok once at the end.
    bool Fail(const char* what) {
        if (mOk)
            Log("ERROR: animation file %s: %s at byte %zu", mFileName.c_str(), what, mAt);
        mOk = false;
        return false;
    }
    size_t Left() const { return mBytes.size() - mAt; }
    bool Ok() const { return mOk; }

    bool Int(int32_t& value) {
        // Bytes 01 00 00 00 read as 1. The loop runs from the fourth byte down to the first, so
        // the first byte ends up lowest.
        if (!mOk || Left() < 4)
            return Fail("file ends early");
        uint32_t u = 0;
        for (int i = 3; i >= 0; --i)
            u = (u << 8) | static_cast<unsigned char>(mBytes[mAt + i]);
        mAt += 4;
        value = static_cast<int32_t>(u);
        return true;
    }
    bool Real(float& value) {
        int32_t bits = 0;
        if (!Int(bits))
            return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    bool Text(std::string& text) {
        int32_t length = 0;
        if (!Int(length))
            return false;
        // A negative length, or one longer than the rest of the file, fails before anything is
        // copied.
        if (length < 0 || static_cast<size_t>(length) > Left())
            return Fail("text length does not fit the file");
        text.assign(mBytes.substr(mAt, static_cast<size_t>(length)));
        mAt += static_cast<size_t>(length);
        return true;
    }
    // The four characters of a tag; false (logged) when they differ.
    bool Tag(const char* tag) {
        if (!mOk || Left() < 4 || mBytes.compare(mAt, 4, tag) != 0)
            return Fail(mOk && Left() >= 4 ? "wrong tag" : "file ends early");
        mAt += 4;
        return true;
    }
    // Unlike Tag, a mismatch here is not a failure, which lets an optional section be tested for.
    bool PeekTag(const char* tag) const { return mOk && Left() >= 4 && mBytes.compare(mAt, 4, tag) == 0; }
    // A count of items of at least minSize bytes each must fit in what is left.
    bool Count(int32_t count, size_t minSize, const char* what) {
        // The product is taken in 64 bits, so a huge count cannot wrap. A count whose smallest
        // possible size exceeds the rest of the file fails before any vector is sized for it:
        // 1000000 frames need at least 56000000 bytes.
        if (count < 0 || static_cast<uint64_t>(count) * minSize > Left())
            return Fail(what);
        return true;
    }

private:
    std::string_view mBytes;
    const std::string& mFileName;
    size_t mAt = 0;
    bool mOk = true;
};

// The smallest frame and anchor in the file: six integers, the xform, an empty name and a count; two integers
// and an empty name.
constexpr size_t kMinFrameSize = 6 * 4 + 6 * 4 + 4 + 4;
constexpr size_t kMinAnchorSize = 3 * 4;

bool ReadBinaryFrame(TByteReader& in, int version, TAnimationFrame& frame) {
    // These reads go unchecked one after another. Once one fails the reader stays failed, and the
    // result comes from Ok at the end.
    in.Int(frame.regX), in.Int(frame.regY);
    in.Int(frame.x), in.Int(frame.y), in.Int(frame.w), in.Int(frame.h);
    // Version 1 files carry no frame alpha, so their frames keep the default 1.
    if (version > 1)
        in.Real(frame.alpha);
    for (float& value : frame.xform)
        in.Real(value);
    in.Text(frame.name);
    int32_t anchors = 0;
    if (!in.Int(anchors) || !in.Count(anchors, kMinAnchorSize, "anchor count does not fit the file"))
        return false;
    frame.anchors.resize(static_cast<size_t>(anchors));
    for (TAnimationAnchor& anchor : frame.anchors) {
        in.Int(anchor.x), in.Int(anchor.y);
        in.Text(anchor.name);
    }
    return in.Ok();
}

} // namespace

bool ReadXml(std::string_view text, const std::string& fileName, TAnimationRecord& record) {
    record = TAnimationRecord{};
    TXmlNode document;
    document.ParseText(text);
    const TXmlNode* sequence = document.FindChild("sequence");
    if (!sequence) {
        Log("ERROR: animation file %s has no sequence element", fileName.c_str());
        return false;
    }
    record.name = sequence->GetAttribute("name");
    record.source = sequence->GetAttribute("source");
    if (const TXmlNode* image = sequence->FindChild("img")) {
        // As with frames, regx decides whether both default coordinates are read; without it both
        // stay 0.
        if (image->HasAttribute("regx")) {
            record.defaultRegX = IntAttribute(*image, "regx");
            record.defaultRegY = IntAttribute(*image, "regy");
        }
        record.imageWidth = IntAttribute(*image, "w");
        record.imageHeight = IntAttribute(*image, "h");
        record.imageName = image->GetAttribute("name");
        record.maskName = image->GetAttribute("mask");
    }
    if (const TXmlNode* list = sequence->FindChild("framelist"))
        ReadFrames(*list, record);
    if (const TXmlNode* script = sequence->FindChild("script")) {
        // A "luascript" attribute wins over the element's text. The text is used only when that
        // attribute is empty or missing.
        record.script = script->GetAttribute("luascript");
        if (record.script.empty())
            record.script = script->GetText();
    }
    if (record.script.empty())
        record.script = DefaultScript(static_cast<int>(record.frames.size()));
    return true;
}

bool ReadBinary(std::string_view bytes, const std::string& fileName, TAnimationRecord& record) {
    record = TAnimationRecord{};
    TByteReader in(bytes, fileName);
    int32_t unused = 0, version = 0;
    // The header reads are not checked one by one. Any failure among them makes the frame-count
    // read below fail, which ends the read.
    in.Tag(kAnimTag);
    in.Int(unused), in.Int(version);
    in.Text(record.name), in.Text(record.source);
    in.Tag(kImageTag);
    in.Int(record.defaultRegX), in.Int(record.defaultRegY);
    in.Int(record.imageWidth), in.Int(record.imageHeight);
    // Version 1 has four extra reals here, which are read past and dropped.
    if (version == 1) {
        float ignored = 0;
        for (int i = 0; i < 4; ++i)
            in.Real(ignored);
    }
    in.Text(record.imageName), in.Text(record.maskName);
    in.Tag(kFramesTag);
    int32_t count = 0;
    if (!in.Int(count) || !in.Count(count, kMinFrameSize, "frame count does not fit the file"))
        return false;
    // Count has already shown that every frame can fit in the rest of the file, so this size is
    // bounded by the file's length.
    record.frames.resize(static_cast<size_t>(count));
    for (TAnimationFrame& frame : record.frames)
        if (!ReadBinaryFrame(in, version, frame))
            return false;
    // The script section is optional. Without its tag the read ends here, and any bytes after this
    // point are not examined.
    if (in.PeekTag(kScriptTag)) {
        in.Tag(kScriptTag);
        in.Text(record.script);
    }
    if (!in.Ok())
        return false;
    if (record.script.empty())
        record.script = DefaultScript(count);
    return true;
}

std::string DefaultScript(int frameCount) {
    // For 3 frames the text is four lines: "function DoAnim()", "delay(60);", "frames{1,2,3};" and
    // "end". Frame numbers start at 1, and with no frames only the delay is left.
    std::string text = "function DoAnim()\n    delay(60);\n";
    if (frameCount > 0) {
        text += "    frames{";
        for (int i = 1; i <= frameCount; ++i)
            text += (i == 1 ? "" : ",") + std::to_string(i);
        text += "};\n";
    }
    return text + "end\n";
}

} // namespace animfile
