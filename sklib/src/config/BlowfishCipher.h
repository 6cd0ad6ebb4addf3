// Blowfish in electronic-codebook mode over whole 8-byte blocks (each block two big-endian words, left first).
#pragma once

#include <memory>
#include <string>

struct blowfish_ctx;

class TBlowfishCipher {
public:
    TBlowfishCipher();
    ~TBlowfishCipher();
    TBlowfishCipher(const TBlowfishCipher&) = delete;
    TBlowfishCipher& operator=(const TBlowfishCipher&) = delete;

    // Keys the cipher with 1 to 56 bytes; false (and unkeyed) otherwise.
    bool SetKey(const std::string& key);
    bool IsKeyed() const { return mKeyed; }
    // Enciphers or deciphers in place; the length must be a multiple of 8 (false otherwise, data untouched).
    bool Encrypt(std::string& data) const;
    bool Decrypt(std::string& data) const;

private:
    std::unique_ptr<blowfish_ctx> mContext;
    bool mKeyed = false;
};

// Base64 decoding that skips every character outside the alphabet (and stops at '=').
std::string DecodeBase64Lenient(const std::string& text);
