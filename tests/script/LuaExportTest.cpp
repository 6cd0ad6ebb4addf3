// Exported operations, table handles and the wide-string type, on a bare interpreter.
#include "script/LuaExport.h"
#include "script/LuaTable.h"
#include "script/WideString.h"

#include <gtest/gtest.h>

namespace {
// Each test builds its own interpreter with the standard libraries and wide strings opened, so
// globals and exports never carry over from one test to the next; the state is closed when the
// object goes out of scope.
struct TState {
    lua_State* L = luaL_newstate();
    TState() {
        luaL_openlibs(L);
        OpenWideStrings(L);
    }
    ~TState() { lua_close(L); }
    // Runs a chunk; answers the error text, empty on success.
    std::string Run(const char* code) {
        // On failure luaL_dostring leaves the message on the stack; popping it keeps the stack at
        // zero, which later checks rely on through lua_gettop.
        if (luaL_dostring(L, code) == 0)
            return "";
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    }
    // ToEngineText turns any value into text, so a number reads as "12", a boolean as "true" and
    // nil as "nil".
    std::string Global(const char* name) {
        lua_getglobal(L, name);
        std::string text = ToEngineText(L, -1);
        lua_pop(L, 1);
        return text;
    }
};

struct TCounter {
    int total = 0;
    // Add answers the running total: Add(2, false) gives 2, then Add(3, true) adds 6 and gives 8.
    int Add(int n, bool twice) { return total += twice ? 2 * n : n; }
};
} // namespace

TEST(LuaExport, ArgumentsConvertAndMissingOnesReadAsEmpty) {
    TState s;
    std::string seenText;
    // These start values differ from what a missing argument reads as, so the call with no
    // arguments must overwrite each one.
    double seenNumber = -1;
    bool seenFlag = true;
    ExportFunction<void, std::string, double, bool>(s.L, "Take", [&](std::string t, double n, bool b) {
        seenText = t;
        seenNumber = n;
        seenFlag = b;
    });
    // Each argument is converted to its parameter's type: the number 12 becomes "12", the text
    // '3.5' becomes 3.5 and the number 1 becomes true.
    ASSERT_EQ(s.Run("Take(12, '3.5', 1)"), "");
    EXPECT_EQ(seenText, "12");
    EXPECT_EQ(seenNumber, 3.5);
    EXPECT_TRUE(seenFlag);
    ASSERT_EQ(s.Run("Take()"), "");
    EXPECT_EQ(seenText, "");
    EXPECT_EQ(seenNumber, 0);
    EXPECT_FALSE(seenFlag);
    // A wide string given where text is expected arrives as plain text.
    ASSERT_EQ(s.Run("Take(towstring('wide'), nil, false)"), "");
    EXPECT_EQ(seenText, "wide");
}

TEST(LuaExport, MethodsAndResults) {
    TState s;
    TCounter counter;
    // The export holds a pointer to counter, so counter must outlive every script call to Add.
    ExportMethod(s.L, "Add", &counter, &TCounter::Add);
    ExportFunction<std::string, std::string>(s.L, "Shout", [](std::string t) { return t + "!"; });
    ExportFunction<bool>(s.L, "Yes", [] { return true; });
    ASSERT_EQ(s.Run("a = Add(2, false); b = Add(3, true); c = Shout('hi'); d = Yes()"), "");
    EXPECT_EQ(s.Global("a"), "2");
    EXPECT_EQ(s.Global("b"), "8");
    EXPECT_EQ(s.Global("c"), "hi!");
    EXPECT_EQ(s.Global("d"), "true");
    EXPECT_EQ(counter.total, 8);
}

TEST(LuaObject, TableFieldsAndFunctions) {
    TState s;
    std::shared_ptr<TLuaTable> table;
    ExportFunction<void, std::shared_ptr<TLuaTable>>(s.L, "Keep", [&](std::shared_ptr<TLuaTable> t) { table = t; });
    ASSERT_EQ(s.Run("Keep({ name = 'ok', w = 12.7, on = true, sub = { 1, 2, 3 }, f = function() called = 1 end })"),
              "");
    ASSERT_TRUE(table);
    s.Run("collectgarbage()"); // The handle keeps the table alive
    EXPECT_EQ(table->GetString("name"), "ok");
    // GetInt drops the fraction of 12.7.
    EXPECT_EQ(table->GetInt("w"), 12);
    EXPECT_DOUBLE_EQ(table->GetNumber("w"), 12.7);
    EXPECT_TRUE(table->GetBool("on"));
    EXPECT_EQ(table->GetString("missing", "dflt"), "dflt");
    EXPECT_EQ(table->GetNumber("name", 5), 5); // A text is not a number
    auto sub = table->GetTable("sub");
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->Length(), 3);
    // Indices count from 1 as in Lua, so index 2 holds the second element, 2.
    EXPECT_EQ(sub->GetNumberAt(2), 2);
    // A field of another type gives a null handle, not an empty table.
    EXPECT_EQ(table->GetTable("name"), nullptr);
    auto f = table->GetFunction("f");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Call());
    EXPECT_EQ(s.Global("called"), "1");
    // Neither the reads nor the call leave values behind on the stack.
    EXPECT_EQ(lua_gettop(s.L), 0);
}

TEST(WideString, ConversionsConcatenationAndComparison) {
    TState s;
    ASSERT_EQ(s.Run(R"(
        a = towstring('abc')
        n = towstring(nil)
        num = towstring(12)
        same = towstring(a)
        joined = a .. 'def' .. 5
        eq = (a == towstring('abc'))
        lt = (towstring('abc') < towstring('abd'))
        len = #joined
        text = tostring(joined)
        fn = tostring(towstring(print))
    )"),
              "");
    EXPECT_EQ(s.Global("n"), "nil");
    EXPECT_EQ(s.Global("num"), "12");
    EXPECT_EQ(s.Global("same"), "abc");
    EXPECT_EQ(s.Global("joined"), "abcdef5");
    EXPECT_EQ(s.Global("eq"), "true");
    EXPECT_EQ(s.Global("lt"), "true");
    // # counts the characters of the joined wide string: three, three and the single digit of 5.
    EXPECT_EQ(s.Global("len"), "7");
    EXPECT_EQ(s.Global("text"), "abcdef5");
    // The rfind from position 0 checks only that the text starts with the prefix, since the
    // address after it varies.
    EXPECT_EQ(s.Global("fn").rfind("function: 0x", 0), 0u);
    // Bytes widen one to one; wide text reaches the engine as UTF-8.
    lua_getglobal(s.L, "a");
    std::u16string wide;
    ASSERT_TRUE(ToWideString(s.L, -1, wide));
    EXPECT_EQ(wide, u"abc");
    lua_pop(s.L, 1);
    // The expected bytes are the UTF-8 form of the two characters, two bytes each.
    PushWideString(s.L, u"\u0416\u00e9");
    EXPECT_EQ(ToEngineText(s.L, -1), "\xd0\x96\xc3\xa9");
    lua_pop(s.L, 1);
    // WidenBytes gives each byte the code unit of equal value and does no UTF-8 decoding.
    EXPECT_EQ(WidenBytes("\xe9"), u"\u00e9");
    // The four-byte sequence decodes to one character above U+FFFF, which takes two UTF-16 code
    // units; WideToUtf8 turns it back into the same bytes.
    EXPECT_EQ(Utf8ToWide("\xd0\x96x\xf0\x9f\x98\x80"), u"\u0416x\U0001F600");
    EXPECT_EQ(WideToUtf8(u"\u0416x\U0001F600"), "\xd0\x96x\xf0\x9f\x98\x80");
}
