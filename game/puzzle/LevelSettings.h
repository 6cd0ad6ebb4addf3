// TLevelSettings: the settings of play of one level, read from its element in "levels.xml".
#pragma once

#include <array>
#include <string>
#include <vector>

class TXmlNode;

struct TLevelSettings {
    static constexpr int kColourCount = 6;
    static constexpr int kKindCount = 11;
    // The time limit of a level without "timeout", and in editor mode.
    static constexpr int kNoTimeLimit = 0xFFFFFFF;
    static constexpr const char* kEditorFile = "assets/editor/editor.vlv";

    std::string fileName;
    std::string background;
    std::string pathImage;
    bool smartDrag = false;
    int timeLimit = kNoTimeLimit;
    // Colours to draw from, in document order (a colour listed twice comes twice as often).
    std::vector<int> colours;
    std::array<int, kColourCount> goal{};
    std::vector<std::string> animations;
    int wearOdds = 0;
    std::vector<std::string> wear;
    // Odds per ball kind; kinds 6 to 10 are the bonus balls.
    std::array<int, kKindCount> bonusOdds{};
    int cash = 0;
    int levelCount = 0;
};

// A decimal number of an element text; empty or unreadable text reads as 0.
int ReadLevelNumber(const std::string& text);

// Reads "levelcount" and the element of the level from the "vexlis" element. False with the fault in words when
// the level cannot be played: no element for it, no colours, a colour outside 0 to 5.
bool ReadLevelSettings(const TXmlNode& vexlis, int level, bool editorMode, TLevelSettings& settings,
                       std::string& fault);
