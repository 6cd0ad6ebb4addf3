// The settings: one process-wide map of named text values (build, command line, settings file, game).
#pragma once

#include <string>

void SetConfig(const std::string& key, const std::string& value);
// The stored value, or the default when the key is absent.
std::string GetConfig(const std::string& key, const std::string& defaultValue = "");
// True when the key is present and its text reads as a non-zero decimal number.
bool GetConfigBool(const std::string& key);
bool HasConfig(const std::string& key);
// Stores each child of the root element "settings" of an XML file (a logical file name) as a setting: the
// element name is the key, its text the value. A missing file changes nothing, silently; a file without a
// "settings" element changes nothing and logs one line. False when nothing was read.
bool LoadConfigFile(const std::string& name);
// Empties the settings (teardown); the line-wrap switch is left as it is for the run.
void ClearConfig();
// Set for the rest of the run once "legacylinewrap" has been stored.
bool IsLegacyLineWrap();
