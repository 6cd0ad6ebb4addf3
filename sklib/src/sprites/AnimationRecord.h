// The animation record of an animated texture: which image holds the frames, where each frame lies in it,
// how it is placed and the script that plays them. Read from an animation file in XML or binary form.
#pragma once

#include <string>
#include <vector>

struct TAnimationAnchor {
    std::string name;
    int x = 0;
    int y = 0;
    friend bool operator==(const TAnimationAnchor&, const TAnimationAnchor&) = default;
};

struct TAnimationFrame {
    // The first xform number of a frame without an xform.
    static constexpr float kNoXform = -10000000.0f;

    std::string name;
    int x = 0, y = 0, w = 0, h = 0;             // The frame's rectangle inside the image
    int regX = 0, regY = 0;                     // The frame's point placed at the sprite's origin
    float xform[6] = {kNoXform, 0, 0, 0, 0, 0}; // a b c d e f: [a b; c d] and translation (e, f)
    float alpha = 1.0f;
    std::vector<TAnimationAnchor> anchors;

    bool HasXform() const { return xform[0] != kNoXform; }
    friend bool operator==(const TAnimationFrame&, const TAnimationFrame&) = default;
};

struct TAnimationRecord {
    std::string name;
    std::string source;
    std::string imageName; // Relative to the animation file's folder
    std::string maskName;
    int defaultRegX = 0, defaultRegY = 0;
    int imageWidth = 0, imageHeight = 0;
    std::string script; // Lua text defining the animation function(s)
    std::vector<TAnimationFrame> frames;

    friend bool operator==(const TAnimationRecord&, const TAnimationRecord&) = default;
};
