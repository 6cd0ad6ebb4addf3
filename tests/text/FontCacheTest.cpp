// GetFont: the cache and the fallback chain file → "fonts/default.mvec" → built-in font.
#include "support/FontFixture.h"
#include "text/VectorFont.h"

#include <gtest/gtest.h>

TEST(FontCache_GetFont, FollowsTheFallbackChain) {
    fixture::TFontFolder folder;
    std::shared_ptr<TVectorFont> builtin = GetFont("__DEFAULT");
    ASSERT_TRUE(builtin);
    EXPECT_EQ(builtin->GetName(), "__DEFAULT");
    EXPECT_GE(builtin->FindGlyph('A'), 0);
    EXPECT_EQ(folder.ReadLog(), "");

    // No file and no default font: the built-in one, with the name logged.
    std::shared_ptr<TVectorFont> missing = GetFont("fonts/missing.mvec");
    EXPECT_EQ(missing, builtin);
    EXPECT_NE(folder.ReadLog().find("Font not found: fonts/missing.mvec"), std::string::npos);

    // With a default font present, a missing file falls back to it.
    GetFontCache().Clear();
    folder.Write("fonts/default.mvec", fixture::MonoFont());
    std::shared_ptr<TVectorFont> other = GetFont("fonts/other.mvec");
    EXPECT_EQ(other->GetName(), "fonts/default.mvec");
    EXPECT_EQ(other->GetGlyphCount(), 57);

    // A file that is not a font: a font without glyphs.
    folder.Write("fonts/text.mvec", {'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!', '!', '!', '!', '!'});
    EXPECT_EQ(GetFont("fonts/text.mvec")->GetGlyphCount(), 0);
}

TEST(FontCache_GetFont, KeepsFontsForTheRun) {
    fixture::TFontFolder folder;
    folder.Write("fonts/mono.mvec", fixture::MonoFont());
    std::shared_ptr<TVectorFont> first = GetFont("fonts/mono.mvec");
    // Changing the file afterwards does not matter: the cached font is answered.
    folder.Write("fonts/mono.mvec", {'x'});
    EXPECT_EQ(GetFont("fonts/mono.mvec"), first);
    EXPECT_EQ(first->GetGlyphCount(), 57);
}
