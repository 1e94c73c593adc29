#include "framework/core/digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

std::string MD5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The one-shot EVP call cannot fail for MD5 short of a broken library;
    // a failure would give a text of zeros rather than a short one.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1 ||
        length != 16) {
        return std::string(32, '0');
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(32, '0');
    for (unsigned int i = 0; i < 16; ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    return out;
}

std::string HmacSha256(std::string_view key, std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // As for MD5: a failure would give zeros of the full length.
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest,
             &length) == nullptr ||
        length != 32)
        return std::string(32, '\0');
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string RandomBytes(size_t count) {
    std::string bytes(count, '\0');
    if (count > 0 &&
        RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("The system's random source failed.");
    return bytes;
}
