// Reading a level's settings from "levels.xml".
#include "game/puzzle/LevelSettings.h"

#include "files/XmlNode.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

// strtoll reads the leading decimal digits and stops at the first other character, so "12abc"
// gives 12; the result is clamped into int, so "99999999999" gives INT_MAX.
int ReadLevelNumber(const std::string& text) {
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

namespace {

// Each child's text, in document order.
std::vector<std::string> ChildTexts(const TXmlNode* node) {
    // Children whose names IsSpecialName picks out are skipped; a null node gives an empty list.
    std::vector<std::string> texts;
    if (node)
        for (size_t i = 0; i < node->ChildCount(); ++i)
            if (!TXmlNode::IsSpecialName(node->GetChild(i)->GetName()))
                texts.push_back(node->GetChild(i)->GetText());
    return texts;
}

// No "balls" element is not an error here; the caller refuses the empty colour list. Each ball
// adds its colour to the draw list and sets that colour's goal, so a colour listed twice keeps the
// later count.
bool ReadColours(const TXmlNode* balls, TLevelSettings& settings, std::string& fault) {
    if (!balls)
        return true;
    for (size_t i = 0; i < balls->ChildCount(); ++i) {
        const TXmlNode* ball = balls->GetChild(i);
        if (TXmlNode::IsSpecialName(ball->GetName()))
            continue;
        int colour = ReadLevelNumber(ball->GetChildText("sprite"));
        if (colour < 0 || colour >= TLevelSettings::kColourCount) {
            fault = "colour " + std::to_string(colour) + " is not one of 0 to 5";
            return false;
        }
        settings.colours.push_back(colour);
        settings.goal[colour] = ReadLevelNumber(ball->GetChildText("count"));
    }
    return true;
}

} // namespace

bool ReadLevelSettings(const TXmlNode& vexlis, int level, bool editorMode, TLevelSettings& settings,
                       std::string& fault) {
    // Starts from the defaults so nothing from an earlier level survives, including kNoTimeLimit
    // when no timeout is read.
    settings = TLevelSettings{};
    settings.levelCount = ReadLevelNumber(vexlis.GetChildText("levelcount"));
    const TXmlNode* node = vexlis.FindChild(std::to_string(level));
    if (!node) {
        fault = "no element for level " + std::to_string(level);
        return false;
    }
    // Editor mode always loads the editor board and, below, never takes a time limit.
    settings.fileName = editorMode ? TLevelSettings::kEditorFile : node->GetChildText("filename");
    settings.background = node->GetChildText("background");
    settings.pathImage = node->GetChildText("path");
    std::string smart = node->GetChildText("smartdrag");
    std::transform(smart.begin(), smart.end(), smart.begin(), [](unsigned char c) { return std::tolower(c); });
    settings.smartDrag = smart == "true";
    if (!editorMode && node->FindChild("timeout")) {
        // Seconds become milliseconds in 64 bits and are clamped: a timeout of 3000000 gives
        // INT_MAX, a negative one gives 0.
        long long ms = static_cast<long long>(ReadLevelNumber(node->GetChildText("timeout"))) * 1000;
        settings.timeLimit = static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX));
    }
    if (!ReadColours(node->FindChild("balls"), settings, fault))
        return false;
    if (settings.colours.empty()) {
        fault = "level " + std::to_string(level) + " lists no colours";
        return false;
    }
    settings.animations = ChildTexts(node->FindChild("animation"));
    if (const TXmlNode* wear = node->FindChild("wear")) {
        settings.wearOdds = ReadLevelNumber(wear->GetAttribute("p"));
        settings.wear = ChildTexts(wear);
    }
    if (const TXmlNode* bonus = node->FindChild("bonus")) {
        // The attributes fill kinds 6 to 10 in this order: bomb 6, lightning 7, undress 8, time 9,
        // actionpoints 10.
        const char* names[] = {"bomb", "lightning", "undress", "time", "actionpoints"};
        for (int i = 0; i < 5; ++i)
            settings.bonusOdds[6 + i] = ReadLevelNumber(bonus->GetAttribute(names[i]));
    }
    settings.cash = ReadLevelNumber(node->GetChildText("cash"));
    return true;
}
