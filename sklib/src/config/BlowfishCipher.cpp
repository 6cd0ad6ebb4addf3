// Blowfish and base64 through nettle.
#include "config/BlowfishCipher.h"

#include <nettle/base64.h>
#include <nettle/blowfish.h>

#include <cstring>

TBlowfishCipher::TBlowfishCipher() : mContext(std::make_unique<blowfish_ctx>()) {}
TBlowfishCipher::~TBlowfishCipher() = default;

bool TBlowfishCipher::SetKey(const std::string& key) {
    mKeyed = false;
    if (key.empty() || key.size() > BLOWFISH_MAX_KEY_SIZE)
        return false;
    // A weak key is still a key: the file format has no way to refuse one, so it is used as it is.
    blowfish_set_key(mContext.get(), key.size(), reinterpret_cast<const uint8_t*>(key.data()));
    mKeyed = true;
    return true;
}

bool TBlowfishCipher::Encrypt(std::string& data) const {
    if (!mKeyed || data.size() % BLOWFISH_BLOCK_SIZE != 0)
        return false;
    auto* bytes = reinterpret_cast<uint8_t*>(data.data());
    blowfish_encrypt(mContext.get(), data.size(), bytes, bytes);
    return true;
}

bool TBlowfishCipher::Decrypt(std::string& data) const {
    if (!mKeyed || data.size() % BLOWFISH_BLOCK_SIZE != 0)
        return false;
    auto* bytes = reinterpret_cast<uint8_t*>(data.data());
    blowfish_decrypt(mContext.get(), data.size(), bytes, bytes);
    return true;
}

std::string DecodeBase64Lenient(const std::string& text) {
    std::string clean;
    for (char c : text) {
        if (c == '=')
            break;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
            clean += c;
    }
    base64_decode_ctx context;
    base64_decode_init(&context);
    std::string out(BASE64_DECODE_LENGTH(clean.size()) + 1, '\0');
    size_t length = out.size();
    if (!base64_decode_update(&context, &length, reinterpret_cast<uint8_t*>(out.data()), clean.size(), clean.data()))
        return "";
    // Leftover bits of an incomplete last group carry no whole byte; they are dropped.
    out.resize(length);
    return out;
}
