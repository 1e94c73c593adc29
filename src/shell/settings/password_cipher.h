#pragma once

// The cipher of the passwords the settings file keeps: AES-128 in counter
// mode with a zero start block under a key of the caller's; the AES key is
// the first 16 bytes of the SHA-256 digest of the key text. Deciphering with
// the key that enciphered gives the bytes back; the cipher output has the
// input's length. A cipher holds its key and nothing else: each use is
// handed the key it runs under.

#include <array>
#include <cstdint>
#include <string_view>

class TPasswordCipher {
  public:
    // The cipher under `key` (an empty key is a key too). Never throws.
    explicit TPasswordCipher(std::string_view key);

    // Writes `length` enciphered bytes of `input` to `output` (the two may be
    // the same buffer). Throws std::runtime_error when the cipher cannot run
    // and std::invalid_argument for a negative length.
    void Encode(const uint8_t* input, uint8_t* output, int length) const;
    // The inverse of Encode under the same key; fails as it does.
    void Decode(const uint8_t* input, uint8_t* output, int length) const;

  private:
    std::array<unsigned char, 16> FKey;
};
