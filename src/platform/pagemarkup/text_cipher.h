#pragma once

// The layout engine's text cipher: a key set once, then any number of
// buffers enciphered or deciphered under it. AES-128 in counter mode with a
// zero start block; the AES key is the first 16 bytes of the SHA-256 digest of
// the key text. Deciphering with the key that enciphered gives the bytes back;
// the cipher output has the input's length. The key is process-wide, like the
// engine's own state; GUI thread only.

#include <cstdint>

// Sets the key for the following calls from `length` bytes at `key` (an
// empty key is a key too). Never throws.
void PgFold_SetKey(const char* key, int length);
// Writes `length` enciphered bytes of `input` to `output` (the two may be the
// same buffer). Throws std::runtime_error when the cipher cannot run and
// std::invalid_argument for a negative length.
void PgFold_Encode(const uint8_t* input, uint8_t* output, int length);
// The inverse of PgFold_Encode under the same key; fails as it does.
void PgFold_Decode(const uint8_t* input, uint8_t* output, int length);
