// The settings map and the line-wrap switch that storing "legacylinewrap" turns on.
#include "config/Config.h"

#include "base/Log.h"
#include "files/FileIndex.h"
#include "files/XmlNode.h"

#include <cstdlib>
#include <map>

namespace {
// A function-local static, so the map exists on first use whatever order other files' static
// initializers call SetConfig in.
std::map<std::string, std::string>& Settings() {
    static std::map<std::string, std::string> settings;
    return settings;
}
bool gLegacyLineWrap = false;
} // namespace

void SetConfig(const std::string& key, const std::string& value) {
    Settings()[key] = value;
    // Storing the key with any value, "0" included, turns the switch on.
    if (key == "legacylinewrap")
        gLegacyLineWrap = true;
}

std::string GetConfig(const std::string& key, const std::string& defaultValue) {
    auto it = Settings().find(key);
    return it == Settings().end() ? defaultValue : it->second;
}

bool GetConfigBool(const std::string& key) {
    auto it = Settings().find(key);
    // strtol reads a leading decimal: "1", " 7x" and "-2" count as true, while "0", "" and "yes"
    // count as false.
    return it != Settings().end() && std::strtol(it->second.c_str(), nullptr, 10) != 0;
}

bool HasConfig(const std::string& key) {
    return Settings().count(key) != 0;
}

bool LoadConfigFile(const std::string& name) {
    if (!FileExists(name))
        return false;
    TXmlNode document;
    document.ParseFile(name);
    const TXmlNode* settings = document.FindChild("settings");
    if (!settings) {
        Log("ERROR: Settings file %s has no <settings> element; no settings read from it", name.c_str());
        return false;
    }
    for (size_t i = 0; i < settings->ChildCount(); ++i) {
        const TXmlNode* child = settings->GetChild(i);
        // Children with a special name are skipped. For a repeated element name the last one wins,
        // since SetConfig overwrites.
        if (!TXmlNode::IsSpecialName(child->GetName()))
            SetConfig(child->GetName(), child->GetText());
    }
    return true;
}

void ClearConfig() {
    Settings().clear();
}

bool IsLegacyLineWrap() {
    return gLegacyLineWrap;
}
