#include "framework/core/digest.h"

#include <openssl/evp.h>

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
