/*
 * Runs buffers through AES-128 in counter mode under one stored key. Setting a key hashes its text
 * and overwrites the stored bytes in place; encoding and decoding share one helper that reads the
 * key on each call. A key change between encoding and decoding a buffer therefore garbles it.
 */
#include "platform/pagemarkup/text_cipher.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace {

using TAesKey = std::array<unsigned char, 16>;

TAesKey& CurrentKey() {
    static TAesKey key = [] {
        TAesKey initial{};
        std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
        SHA256(reinterpret_cast<const unsigned char*>(""), 0, digest.data());
        std::copy_n(digest.begin(), initial.size(), initial.begin());
        return initial;
    }();
    return key;
}

// Counter mode: enciphering and deciphering are the same operation.
void Apply(const uint8_t* input, uint8_t* output, int length) {
    if (length < 0)
        throw std::invalid_argument("negative cipher length");
    if (length == 0)
        return;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    // Each call restarts the key stream at block zero, so a buffer enciphered in one call must not
    // be deciphered in pieces by several.
    const std::array<unsigned char, 16> iv{};
    int written = 0;
    int last = 0;
    // Counter mode adds no padding: 20 bytes in give 20 out, and the final step adds none.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_128_ctr(), nullptr, CurrentKey().data(),
                           iv.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), output, &written, input, length) != 1 ||
        EVP_EncryptFinal_ex(context.get(), output + written, &last) != 1 ||
        written + last != length)
        throw std::runtime_error("the text cipher failed");
}

}  // namespace

void PgFold_SetKey(const char* key, int length) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    // A null key, or a length of zero or less, counts as the empty key.
    const size_t size = key != nullptr && length > 0 ? static_cast<size_t>(length) : 0;
    SHA256(reinterpret_cast<const unsigned char*>(size > 0 ? key : ""), size, digest.data());
    std::copy_n(digest.begin(), CurrentKey().size(), CurrentKey().begin());
}

void PgFold_Encode(const uint8_t* input, uint8_t* output, int length) {
    Apply(input, output, length);
}

void PgFold_Decode(const uint8_t* input, uint8_t* output, int length) {
    Apply(input, output, length);
}
