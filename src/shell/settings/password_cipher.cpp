/*
 * Enciphers and deciphers password bytes with OpenSSL. The constructor hashes the key text once
 * into the AES key; Encode and Decode both pass that key to Apply. Apply builds a new context on
 * every call, so no counter position carries over between calls, and it reports failure by
 * throwing.
 */
#include "shell/settings/password_cipher.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Counter mode: enciphering and deciphering are the same operation.
void Apply(const std::array<unsigned char, 16>& key, const uint8_t* input, uint8_t* output,
           int length) {
    if (length < 0)
        throw std::invalid_argument("negative cipher length");
    // Returns before OpenSSL is involved, so neither pointer is used for an empty input.
    if (length == 0)
        return;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    const std::array<unsigned char, 16> iv{};
    int written = 0;
    int last = 0;
    // The chain stops at the first failure, so a null context never reaches an OpenSSL call.
    // Counter mode adds no padding: 20 bytes in must give exactly 20 out.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_128_ctr(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), output, &written, input, length) != 1 ||
        EVP_EncryptFinal_ex(context.get(), output + written, &last) != 1 ||
        written + last != length)
        throw std::runtime_error("the password cipher failed");
}

}  // namespace

TPasswordCipher::TPasswordCipher(std::string_view key) : FKey{} {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    // An empty view may carry a null pointer, so a literal takes its place.
    SHA256(reinterpret_cast<const unsigned char*>(key.empty() ? "" : key.data()), key.size(),
           digest.data());
    std::copy_n(digest.begin(), FKey.size(), FKey.begin());
}

void TPasswordCipher::Encode(const uint8_t* input, uint8_t* output, int length) const {
    Apply(FKey, input, output, length);
}

void TPasswordCipher::Decode(const uint8_t* input, uint8_t* output, int length) const {
    Apply(FKey, input, output, length);
}
