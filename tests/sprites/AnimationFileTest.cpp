// Animation files: the XML form with its carried registration points and xforms, the binary ".anm" form
// (versions 1 and 2, with and without a script) giving the same record, damaged ".anm" files refused with a
// log line, and finding and loading an animated texture with its image.
#include "support/SpriteTestSupport.h"

#include "files/AssetManager.h"
#include "sprites/AnimatedTexture.h"
#include "sprites/AnimationReader.h"

using namespace spritetest;

namespace {

// Frame b has no regx/regy, so it takes a's (8, 15); c has no xform, so it takes b's. The img
// registration (3, 4) is the record's default point. Only frame a has anchors.
const char* kWalkXml = R"(<?xml version="1.0"?>
<sequence name="walk" source="walk.svg">
  <img regx="3" regy="4" w="48" h="16" name="walk.png" mask="walkmask.png"/>
  <framelist>
    <frame name="a" x="0" y="0" w="16" h="16" regx="8" regy="15">
      <anchor name="hand" x="2" y="3"/>
      <anchor name="foot" x="-1" y="12"/>
    </frame>
    <frame name="b" x="16" y="0" w="16" h="16" alpha="0.5" xform="1 0 0 -1 2 3"/>
    <frame name="c" x="32" y="0" w="16" h="16" regx="1" regy="2"/>
  </framelist>
  <script luascript="function DoAnim() frames{1,2,3}; end"/>
</sequence>
)";

// A failed parse is reported without stopping the test, and the record is returned either way.
TAnimationRecord ReadWalk() {
    TAnimationRecord record;
    EXPECT_TRUE(animfile::ReadXml(kWalkXml, "walk.xml", record));
    return record;
}

} // namespace

TEST(AnimationFile, XmlFramesCarryRegistrationAndXformFromThePreviousFrame) {
    TAnimationRecord r = ReadWalk();
    EXPECT_EQ(r.name, "walk");
    EXPECT_EQ(r.source, "walk.svg");
    EXPECT_EQ(r.imageName, "walk.png");
    EXPECT_EQ(r.maskName, "walkmask.png");
    EXPECT_EQ(TPoint(r.defaultRegX, r.defaultRegY), TPoint(3, 4));
    EXPECT_EQ(r.imageWidth, 48);
    EXPECT_EQ(r.script, "function DoAnim() frames{1,2,3}; end");
    ASSERT_EQ(r.frames.size(), 3u);

    const TAnimationFrame &a = r.frames[0], &b = r.frames[1], &c = r.frames[2];
    EXPECT_EQ(TPoint(a.regX, a.regY), TPoint(8, 15));
    EXPECT_EQ(TPoint(b.regX, b.regY), TPoint(8, 15)) << "no regx: the previous frame's point";
    EXPECT_EQ(TPoint(c.regX, c.regY), TPoint(1, 2));
    EXPECT_FALSE(a.HasXform()) << "the first frame without an xform has none";
    EXPECT_EQ(a.xform[0], TAnimationFrame::kNoXform);
    const float flipped[6] = {1, 0, 0, -1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b.xform[i], flipped[i]);
        EXPECT_EQ(c.xform[i], flipped[i]) << "no xform: the previous frame's, number " << i;
    }
    EXPECT_EQ(a.alpha, 1.0f);
    EXPECT_EQ(b.alpha, 0.5f);
    EXPECT_EQ(TRect(b.x, b.y, b.x + b.w, b.y + b.h), TRect(16, 0, 32, 16));
    ASSERT_EQ(a.anchors.size(), 2u);
    EXPECT_EQ(a.anchors[1], (TAnimationAnchor{"foot", -1, 12}));
    EXPECT_TRUE(b.anchors.empty());
}

// A non-empty luascript attribute wins over the element's text. An empty attribute falls back to
// the text. No script element at all gives DefaultScript with the frame count: here 2, so
// frames{1,2}. With 0 frames the frames line is left out. A root element other than a sequence
// fails with one log line naming the file.
TEST(AnimationFile, ScriptComesFromAttributeThenTextThenTheDefault) {
    struct Case {
        const char* script;
        std::string expected;
    } cases[] = {
        {R"(<script luascript="function DoAnim() end">ignored</script>)", "function DoAnim() end"},
        {R"(<script luascript="">function DoAnim() frames{2}; end</script>)", "function DoAnim() frames{2}; end"},
        {"", "function DoAnim()\n    delay(60);\n    frames{1,2};\nend\n"},
    };
    for (const Case& c : cases) {
        std::string xml = std::string("<sequence><img name=\"x.png\"/><framelist><frame w=\"1\"/><frame w=\"1\"/>"
                                      "</framelist>") +
                          c.script + "</sequence>";
        TAnimationRecord record;
        ASSERT_TRUE(animfile::ReadXml(xml, "x.xml", record));
        EXPECT_EQ(record.script, c.expected) << c.script;
    }
    EXPECT_EQ(animfile::DefaultScript(0), "function DoAnim()\n    delay(60);\nend\n");
    EXPECT_EQ(animfile::DefaultScript(3), "function DoAnim()\n    delay(60);\n    frames{1,2,3};\nend\n");

    TAnimationRecord record;
    graphicstest::TLogCapture log;
    EXPECT_FALSE(animfile::ReadXml("<notasequence/>", "bad.xml", record));
    EXPECT_EQ(log.Count("bad.xml"), 1);
}

// Versions 2 and 3 must give a record equal in every field to the XML one. Version 1 has no frame
// alpha, so b reads 1.0, and setting b's alpha back to 0.5 makes it equal again.
TEST(AnimationFile, BinaryFormGivesTheSameRecordAsXml) {
    TAnimationRecord xml = ReadWalk();
    for (int version : {2, 3}) {
        TAnimationRecord binary;
        ASSERT_TRUE(animfile::ReadBinary(EncodeAnm(xml, version, true), "walk.anm", binary)) << version;
        EXPECT_EQ(binary, xml) << "version " << version;
    }
    // Version 1 has no frame alpha (1.0) and four unused reals after the image size.
    TAnimationRecord v1;
    ASSERT_TRUE(animfile::ReadBinary(EncodeAnm(xml, 1, true), "walk.anm", v1));
    EXPECT_EQ(v1.frames[1].alpha, 1.0f);
    v1.frames[1].alpha = 0.5f;
    EXPECT_EQ(v1, xml);
    // Without "SCRP" the default script plays every frame.
    TAnimationRecord noScript;
    ASSERT_TRUE(animfile::ReadBinary(EncodeAnm(xml, 2, false), "walk.anm", noScript));
    EXPECT_EQ(noScript.script, animfile::DefaultScript(3));
}

// Every prefix shorter than the whole file is read. Only four of them succeed: the cut removes the
// whole "SCRP" tag, or leaves just 1 to 3 of its bytes. The other good.size() − 4 prefixes must
// each log exactly one line naming the file.
TEST(AnimationFile, DamagedBinaryFilesFailWithOneLogLine) {
    graphicstest::TLogCapture log;
    const std::string good = EncodeAnm(ReadWalk(), 2, true);
    // Every truncation fails, except cutting exactly the optional script off.
    const size_t scriptStart = good.find("SCRP");
    for (size_t length = 0; length < good.size(); ++length) {
        TAnimationRecord record;
        bool read = animfile::ReadBinary(std::string_view(good).substr(0, length), "cut.anm", record);
        EXPECT_EQ(read, length == scriptStart || length == scriptStart + 1 || length == scriptStart + 2 ||
                            length == scriptStart + 3)
            << "cut at " << length;
    }
    EXPECT_EQ(log.Count("cut.anm"), static_cast<int>(good.size()) - 4);

    // Counts and text lengths that cannot fit; a wrong tag.
    auto patched = [&](size_t at, int32_t value) {
        std::string bytes = good;
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    const size_t frameCountAt = good.find("FRMS") + 4;
    const size_t nameLengthAt = 12;
    // The first frame's anchor count is expected 4 + 24 + 4 + 24 + 4 + 1 = 61 bytes past the frame
    // count's offset.
    const size_t firstAnchorCountAt = frameCountAt + 4 + 6 * 4 + 4 + 6 * 4 + 4 + 1;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"huge frame count", patched(frameCountAt, 0x7fffffff)},
        {"negative frame count", patched(frameCountAt, -1)},
        {"huge name length", patched(nameLengthAt, 0x7ffffff0)},
        {"negative name length", patched(nameLengthAt, -5)},
        {"huge anchor count", patched(firstAnchorCountAt, 100000000)},
        {"wrong tag",
         [&] {
             std::string bytes = good;
             bytes[good.find("IMGN")] = 'X';
             return bytes;
         }()},
    };
    // Each damaged file must be refused and add exactly one error line naming it, so a huge count
    // is rejected with one line rather than read on.
    for (const Case& c : cases) {
        int before = log.Count("ERROR: animation file hurt.anm");
        TAnimationRecord record;
        EXPECT_FALSE(animfile::ReadBinary(c.bytes, "hurt.anm", record)) << c.what;
        EXPECT_EQ(log.Count("ERROR: animation file hurt.anm"), before + 1) << c.what;
    }
}

struct AnimatedTextureFixture : TSpriteFixture {};

// Lookup tries the name as given, then with ".xml", then with ".anm". The image and mask come from
// the folder of the animation file. Each texture is cached under its name followed by "::", so a
// second lookup returns the same object. A missing animation yields null and one log line.
TEST_F(AnimatedTextureFixture, FileIsFoundAsNameThenXmlThenAnm_AndItsImageBesideIt) {
    WriteStrip("anim/walk.png", 3, 16, 16);
    WriteStrip("anim/walkmask.png", 3, 16, 16);
    WriteText("anim/walk.xml", kWalkXml);
    WriteText("anim/jump.anm", EncodeAnm(ReadWalk(), 2, true));
    WriteText("anim/exact.anm", EncodeAnm(ReadWalk(), 2, false));

    for (const char* name : {"anim/walk", "anim/walk.xml", "anim/jump", "anim/exact.anm"}) {
        auto texture = GetAnimatedTexture(name);
        ASSERT_TRUE(texture) << name;
        EXPECT_EQ(texture->FrameCount(), 3) << name;
        EXPECT_EQ(texture->Data().FileName(), "anim/walk.png") << "the image from the file's folder: " << name;
        EXPECT_EQ(texture->Data().MaskName(), "anim/walkmask.png") << name;
        EXPECT_EQ(texture->CacheKey(), std::string(name) + "::");
        EXPECT_EQ(GetAnimatedTexture(name), texture) << "cached under its key";
        EXPECT_TRUE(texture->Data().HasAlpha());
    }
    EXPECT_FALSE(GetAnimatedTexture("anim/missing"));
    EXPECT_EQ(log.Count("anim/missing"), 1);
}

// An image absent from the animation's folder is found under its bare name. Passing an image name
// gives a separate texture that uses anim/other.png instead: 4 frames of 10 make it 40 wide. An
// image found nowhere makes the load fail and logs the image's name.
TEST_F(AnimatedTextureFixture, ImageFallsBackToItsBareName_AndAGivenImageReplacesTheFiles) {
    WriteStrip("elsewhere.png", 2, 10, 10);
    WriteStrip("anim/other.png", 4, 10, 10);
    WriteText("anim/far.xml", R"(<sequence><img name="elsewhere.png"/><framelist><frame w="10" h="10"/>)"
                              R"(</framelist></sequence>)");
    auto far = GetAnimatedTexture("anim/far");
    ASSERT_TRUE(far);
    EXPECT_EQ(far->Data().FileName(), "elsewhere.png");
    auto replaced = GetAnimatedTexture("anim/far", "other.png");
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced, far);
    EXPECT_EQ(replaced->Data().FileName(), "anim/other.png");
    EXPECT_EQ(replaced->Data().Width(), 40);

    WriteText("anim/noimage.xml", R"(<sequence><img name="nothere.png"/></sequence>)");
    EXPECT_FALSE(GetAnimatedTexture("anim/noimage"));
    EXPECT_EQ(log.Count("nothere.png"), 1);
}

// Traced through the steps, with two frames, asking for 2 leaves index 1 and asking for −2 gives
// 0. Asking for −1 clears the current frame, and Width and Height then read 0. The widest and
// tallest values come from frame 0 (16 × 16), not the current 12 × 9 frame.
TEST_F(AnimatedTextureFixture, CurrentFrameStaysWithinTheFrames_AndSizesFollowIt) {
    WriteStrip("anim/walk.png", 3, 16, 16);
    WriteText("anim/walk.xml", R"(<sequence><img name="walk.png"/><framelist>)"
                               R"(<frame x="0" w="16" h="16"/><frame x="16" w="12" h="9"/></framelist></sequence>)");
    auto texture = GetAnimatedTexture("anim/walk");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetCurrentFrame(), -1);
    EXPECT_EQ(texture->Width(), 0);
    struct Step {
        int set, expected, width, height;
    } steps[] = {{1, 1, 12, 9}, {2, 1, 12, 9}, {0, 0, 16, 16}, {-2, 0, 16, 16}, {-1, -1, 0, 0}};
    for (const Step& s : steps) {
        texture->SetCurrentFrame(s.set);
        EXPECT_EQ(texture->GetCurrentFrame(), s.expected) << s.set;
        EXPECT_EQ(texture->Width(), s.width) << s.set;
        EXPECT_EQ(texture->Height(), s.height) << s.set;
    }
    EXPECT_EQ(texture->WidestFrame(), 16);
    EXPECT_EQ(texture->TallestFrame(), 16);
}
