// Every picture named by the shipped scripts, dialogs and level list exists in assets/ as the texture loader
// looks for it (the name itself, or with ".png" or ".jpg" added), and so does every picture the program loads
// by a fixed name. Catches art that was renamed, moved or never rendered.
#include "files/XmlNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TPictureUse {
    std::string file; // where the name was found, relative to the asset folder
    std::string name;
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Drops Lua line comments, so a commented-out line names nothing.
std::string WithoutComments(const std::string& lua) {
    static const std::regex comment(R"(--[^\n]*)");
    return std::regex_replace(lua, comment, "");
}

// Picture names in one script or dialog: values of the picture keys of the controls, every string of a
// "graphics" or "clouds_tex" table, and the image argument of SetBitmap.
void CollectFromLua(const std::string& file, const std::string& lua, std::vector<TPictureUse>& uses) {
    static const std::regex single(
        R"(\b(image|mask|railtop|railmid|railbot|sliderimage|sliderrollimage)\s*=\s*(['"])([^'"]*)\2)");
    static const std::regex list(R"(\b(graphics|clouds_tex)\s*=\s*\{([^}]*)\})");
    static const std::regex setBitmap(R"(\bSetBitmap\s*\(\s*(['"])[^'"]*\1\s*,\s*(['"])([^'"]*)\2)");
    static const std::regex quoted(R"((['"])([^'"]*)\1)");
    const std::string text = WithoutComments(lua);
    for (std::sregex_iterator it(text.begin(), text.end(), single), end; it != end; ++it)
        uses.push_back({file, (*it)[3]});
    for (std::sregex_iterator it(text.begin(), text.end(), setBitmap), end; it != end; ++it)
        uses.push_back({file, (*it)[3]});
    for (std::sregex_iterator it(text.begin(), text.end(), list), end; it != end; ++it) {
        const std::string entries = (*it)[2];
        for (std::sregex_iterator s(entries.begin(), entries.end(), quoted); s != end; ++s)
            if (!(*s)[2].str().empty())
                uses.push_back({file, (*s)[2]});
    }
}

// Picture names in the level list: each level's background and path, and its cover pictures.
void CollectFromLevels(const std::string& file, const std::string& xml, std::vector<TPictureUse>& uses) {
    TXmlNode document;
    document.ParseText(xml);
    const TXmlNode* levels = document.FindChild("vexlis");
    if (!levels)
        return;
    for (size_t i = 0; i < levels->ChildCount(); ++i) {
        const TXmlNode* level = levels->GetChild(i);
        for (const char* key : {"background", "path"})
            if (std::string name = level->GetChildText(key); !name.empty())
                uses.push_back({file, name});
        if (const TXmlNode* wear = level->FindChild("wear"))
            for (size_t k = 0; k < wear->ChildCount(); ++k)
                if (!wear->GetChild(k)->GetText().empty())
                    uses.push_back({file, wear->GetChild(k)->GetText()});
    }
}

std::vector<TPictureUse> CollectPictureUses(const fs::path& assets) {
    std::vector<TPictureUse> uses;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (!entry.is_regular_file())
            continue;
        const std::string file = entry.path().lexically_relative(assets).generic_string();
        if (entry.path().extension() == ".lua")
            CollectFromLua(file, ReadFile(entry.path()), uses);
        else if (Lower(file) == "levels.xml")
            CollectFromLevels(file, ReadFile(entry.path()), uses);
    }
    return uses;
}

// The asset folder's files by lower-cased relative name (the file layer ignores letter case).
std::set<std::string> AssetFiles(const fs::path& assets) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(assets))
        if (entry.is_regular_file())
            files.insert(Lower(entry.path().lexically_relative(assets).generic_string()));
    return files;
}

// Whether the texture loader finds the picture: options after "?" are not part of the file name.
bool PictureExists(const std::set<std::string>& files, const std::string& name) {
    const std::string file = Lower(name.substr(0, name.find('?')));
    return files.count(file) || files.count(file + ".png") || files.count(file + ".jpg");
}

std::vector<std::string> MissingPictures(const fs::path& assets, const std::vector<TPictureUse>& uses) {
    const std::set<std::string> files = AssetFiles(assets);
    std::vector<std::string> missing;
    for (const TPictureUse& use : uses)
        if (!PictureExists(files, use.name))
            missing.push_back(use.file + ": " + use.name);
    return missing;
}

// Pictures the program loads by fixed names, not through a script.
const char* const kProgramPictures[] = {
    "balls/0",
    "balls/1",
    "balls/2",
    "balls/3",
    "balls/4",
    "balls/5",
    "balls/mini/0",
    "balls/mini/1",
    "balls/mini/2",
    "balls/mini/3",
    "balls/mini/4",
    "balls/mini/5",
    "balls/bonus/bomb",
    "balls/bonus/lightning",
    "balls/bonus/undress",
    "balls/bonus/time",
    "balls/bonus/plus",
    "balls/highlight",
    "editor/ball",
    "cursor/cursor",
    "game/timepanel_progress",
    "game/timepanel_progress_red",
    "game/timepanel_m2_progress",
    "game/bonus_progress",
    "game/bonus_color",
    "game/bonus_bomb",
    "game/bonus_delimeter",
    "tropheys/10000",
    "tropheys/100000",
    "minigames/tile",
    "minigames/0",
    "minigames/1",
    "minigames/2",
    "minigames/3",
    "minigames/4",
    "minigames/5",
    "minigames/baloon",
};

const fs::path kShippedAssets = fs::path(SKERRY_SOURCE_DIR) / "assets";

} // namespace

TEST(PictureNames, ShippedScriptsDialogsAndLevelsNameOnlyPicturesThatExist) {
    const std::vector<TPictureUse> uses = CollectPictureUses(kShippedAssets);
    // The title screen's pictures are found, so the scan itself works on the shipped files.
    EXPECT_TRUE(std::any_of(uses.begin(), uses.end(), [](const TPictureUse& u) { return u.name == "ui/logo"; }));
    for (const std::string& missing : MissingPictures(kShippedAssets, uses))
        ADD_FAILURE() << "missing picture " << missing;
}

TEST(PictureNames, EveryPictureTheProgramLoadsByNameExists) {
    const std::set<std::string> files = AssetFiles(kShippedAssets);
    for (const char* name : kProgramPictures)
        EXPECT_TRUE(PictureExists(files, name)) << name;
}

TEST(PictureNames, EveryWayOfNamingAPictureIsChecked) {
    const fs::path assets = fs::temp_directory_path() / ("skerry_picture_names_" + std::to_string(::getpid()));
    fs::create_directories(assets / "scripts" / "dialogs");
    fs::create_directories(assets / "ui");
    std::ofstream(assets / "ui" / "here.png") << "png";
    std::ofstream(assets / "ui" / "photo.jpg") << "jpg";
    std::ofstream(assets / "scripts" / "screen.lua") << R"(
MakeDialog {
    Bitmap { name = 'a', image = 'ui/here' },                 -- found with .png
    Bitmap { name = 'b', image = "UI/Photo?alpha" },          -- found with .jpg, any case, options dropped
    Bitmap { name = 'c', image = 'ui/gone1', mask = 'ui/gone2' },
    Button { graphics = { 'ui/here', 'ui/gone3', "ui/gone4", hflip = true } },
    Slider { railtop = 'ui/gone5', railmid = 'ui/here', railbot = 'ui/gone6',
             sliderimage = 'ui/gone7', sliderrollimage = 'ui/gone8' },
    MapWindow { clouds_tex = { 'ui/gone9', '', 'ui/here.png' } },
    -- Bitmap { image = 'ui/commented_out' },
}
SetBitmap('c', 'ui/gone10')
)";
    std::ofstream(assets / "scripts" / "dialogs" / "nested.lua") << "Bitmap { image = 'ui/gone11' }";
    std::ofstream(assets / "levels.xml") << R"(<vexlis><levelcount>2</levelcount>
<0><background>ui/here</background><path>ui/gone12</path><wear p="3"><a>ui/gone13</a><b>ui/here</b></wear></0>
<1><background>ui/gone14</background></1></vexlis>)";

    std::vector<std::string> missing = MissingPictures(assets, CollectPictureUses(assets));
    std::sort(missing.begin(), missing.end());
    const std::vector<std::string> expected = {
        "levels.xml: ui/gone12",        "levels.xml: ui/gone13",
        "levels.xml: ui/gone14",        "scripts/dialogs/nested.lua: ui/gone11",
        "scripts/screen.lua: ui/gone1", "scripts/screen.lua: ui/gone10",
        "scripts/screen.lua: ui/gone2", "scripts/screen.lua: ui/gone3",
        "scripts/screen.lua: ui/gone4", "scripts/screen.lua: ui/gone5",
        "scripts/screen.lua: ui/gone6", "scripts/screen.lua: ui/gone7",
        "scripts/screen.lua: ui/gone8", "scripts/screen.lua: ui/gone9",
    };
    EXPECT_EQ(missing, expected);
    fs::remove_all(assets);
}
