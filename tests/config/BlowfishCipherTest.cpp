// The preferences cipher against Blowfish's published test vectors, and the key rule.
#include "config/BlowfishCipher.h"
#include "config/Prefs.h"

#include <gtest/gtest.h>

namespace {
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}
std::string Hex(const std::string& s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}
} // namespace

TEST(BlowfishCipher, PublishedVectors) {
    struct TCase {
        std::string key, plain;
        const char* cipher;
    };
    const TCase cases[] = {
        {Bytes({0, 0, 0, 0, 0, 0, 0, 0}), Bytes({0, 0, 0, 0, 0, 0, 0, 0}), "4EF997456198DD78"},
        {Bytes({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}),
         Bytes({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), "51866FD5B85ECB8A"},
        {Bytes({0x30, 0, 0, 0, 0, 0, 0, 0}), Bytes({0x10, 0, 0, 0, 0, 0, 0, 1}), "7D856F9A613063F2"},
        // Variable key lengths (1, 7 and 9 bytes of the published set-key series).
        {Bytes({0xf0}), Bytes({0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}), "F9AD597C49DB005E"},
        {Bytes({0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5, 0x96}), Bytes({0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}),
         "8BB77032F960629D"},
        {Bytes({0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5, 0x96, 0x87, 0x78}),
         Bytes({0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}), "15750E7A4F4EC577"},
    };
    for (const TCase& c : cases) {
        TBlowfishCipher cipher;
        ASSERT_TRUE(cipher.SetKey(c.key));
        std::string data = c.plain + c.plain; // Two blocks: each enciphered on its own (codebook mode)
        ASSERT_TRUE(cipher.Encrypt(data));
        EXPECT_EQ(Hex(data), std::string(c.cipher) + c.cipher);
        ASSERT_TRUE(cipher.Decrypt(data));
        EXPECT_EQ(data, c.plain + c.plain);
    }
}

TEST(BlowfishCipher, RefusesWhatItCannotDo) {
    TBlowfishCipher cipher;
    std::string data(8, 'x');
    EXPECT_FALSE(cipher.Encrypt(data)); // Not keyed
    EXPECT_FALSE(cipher.SetKey(""));
    EXPECT_FALSE(cipher.SetKey(std::string(57, 'k')));
    ASSERT_TRUE(cipher.SetKey("key"));
    std::string odd(7, 'x');
    EXPECT_FALSE(cipher.Encrypt(odd));
    EXPECT_EQ(odd, std::string(7, 'x'));
}

TEST(PrefsCipherKey, TwelveCharactersEndingInAAAThenBase64) {
    struct TCase {
        const char* text;
        std::string key;
    };
    const TCase cases[] = {
        // 5 characters: padded with A to "abcdeAAAAAAA".
        {"abcde", DecodeBase64Lenient("abcdeAAAAAAA")},
        // 12 characters: the last three become AAA.
        {"QUJDREVGR0hJ", DecodeBase64Lenient("QUJDREVGRAAA")},
        // 18 characters: cut to 12, last three AAA.
        {"QUJDREVGR0hJSktMTU5P", DecodeBase64Lenient("QUJDREVGRAAA")},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TPrefs::CipherKey(c.text), c.key) << c.text;
        EXPECT_EQ(c.key.size(), 9u) << c.text;
    }
    EXPECT_EQ(DecodeBase64Lenient("QUJDREVGRAAA"), Bytes({'A', 'B', 'C', 'D', 'E', 'F', 'D', 0, 0}));
    // Characters outside the alphabet are skipped: 10 usable characters give 7 bytes.
    EXPECT_EQ(TPrefs::CipherKey("Tq8w%r!5v,(#kelpz)").size(), 7u);
    EXPECT_EQ(TPrefs::CipherKey("Tq8w%r!5v,(#kelpz)"), DecodeBase64Lenient("Tq8wr5vAAA"));
}
