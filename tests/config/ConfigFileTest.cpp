// The settings file: children of "settings" become settings; missing and broken files change nothing.
#include "config/Config.h"
#include "files/FileIndex.h"
#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

TEST(ConfigFile, ChildrenOfSettingsBecomeSettings) {
    filetest::TSandbox box;
    // The settings are cleared first, so nothing left by an earlier test can stand in for a value
    // the file is meant to set.
    ClearConfig();
    box.Write("assets/settings.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- shipped settings -->
<settings>
    <!-- the preferences key -->
    <encryptionkey>Tq8w%r!5v,(#kelpz)</encryptionkey>
    <hiscorelocal>1</hiscorelocal>
    <motto>  two   words &amp; more </motto>
    <empty/>
</settings>
)");
    // "hiscorelocal" is set to "0" before the load, so the check below shows that the file's "1"
    // replaces an existing value rather than only filling a gap.
    SetConfig("hiscorelocal", "0");
    EXPECT_TRUE(LoadConfigFile("::assets/settings.xml"));
    EXPECT_EQ(GetConfig("encryptionkey"), "Tq8w%r!5v,(#kelpz)");
    EXPECT_TRUE(GetConfigBool("hiscorelocal")); // The file replaces an earlier value
    // The expected text shows the loader trims the ends, folds inner runs of spaces into one, and
    // turns "&amp;" into "&".
    EXPECT_EQ(GetConfig("motto"), "two words & more");
    EXPECT_TRUE(HasConfig("empty"));
    // The "-" default is not returned, because an empty element still counts as a setting with an
    // empty value.
    EXPECT_EQ(GetConfig("empty", "-"), "");
    EXPECT_FALSE(HasConfig("!-- the preferences key --")); // Comments are no settings
    // A good file writes nothing to the log.
    EXPECT_EQ(box.LogText(), "");
    ClearConfig();
}

TEST(ConfigFile, MissingOrBrokenFilesLeaveTheSettingsAlone) {
    filetest::TSandbox box;
    ClearConfig();
    // This value must survive both bad files below. other.xml even has a <keep> child, but it sits
    // outside any <settings> element.
    SetConfig("keep", "me");
    box.Write("assets/broken.xml", "this is not xml at all <<>> \x01\x02");
    box.Write("assets/other.xml", "<options><keep>lost</keep></options>");
    EXPECT_FALSE(LoadConfigFile("::assets/missing.xml"));
    EXPECT_EQ(box.LogText(), ""); // A missing file is no error
    EXPECT_FALSE(LoadConfigFile("::assets/broken.xml"));
    // other.xml is well-formed XML, but its root is <options>, so it is refused just like
    // broken.xml.
    EXPECT_FALSE(LoadConfigFile("::assets/other.xml"));
    EXPECT_EQ(GetConfig("keep"), "me");
    std::string log = box.LogText();
    EXPECT_NE(log.find("broken.xml has no <settings> element"), std::string::npos);
    EXPECT_NE(log.find("other.xml has no <settings> element"), std::string::npos);
    ClearConfig();
}
