#pragma once

// How large each kind of file the program reads from outside may be. A file
// is read whole into memory (or, for the data file, kept there), so a file
// far larger than any of its kind holds, or a sparse file that claims
// gigabytes of nothing, would take the memory of the machine before it
// failed to parse; past its bound it is refused unread, with its name and
// the reason (files::ReadRegularFile). Each bound lies well above the
// largest real file of its kind.

#include <cstdint>

namespace files {

inline constexpr uint64_t kMiB = uint64_t{1} << 20;
inline constexpr uint64_t kGiB = uint64_t{1} << 30;

// The data file and the backups (automatic or written by hand) hold one
// image of the database: about 800 bytes a document, so this is millions of
// documents; the writer refuses an image past it, which could not be read
// back.
inline constexpr uint64_t kDataFileMaxBytes = 4 * kGiB;
// The data files of earlier versions, which could not pass 2 GiB.
inline constexpr uint64_t kLegacyDataFileMaxBytes = 2 * kGiB;
// The key of the automatic backups: the key and a line for each backup the
// folder held when it was made.
inline constexpr uint64_t kAutobackupKeyFileMaxBytes = 1 * kMiB;
// The settings file: a few hundred lines and the e-mail templates.
inline constexpr uint64_t kSettingsFileMaxBytes = 16 * kMiB;
// A language file (an interface or document language, a translation of the
// user's): about 100 KB of texts.
inline constexpr uint64_t kLanguageFileMaxBytes = 4 * kMiB;
// A CSV file of customers or products to import.
inline constexpr uint64_t kCsvFileMaxBytes = 1 * kGiB;
// A file attached to an e-mail: more than mail servers take.
inline constexpr uint64_t kAttachmentMaxBytes = 64 * kMiB;
// A certificate (PEM or DER, possibly a chain) to trust.
inline constexpr uint64_t kCertificateFileMaxBytes = 4 * kMiB;
// A PKCS#12 file with the signing key and its certificates.
inline constexpr uint64_t kPkcs12FileMaxBytes = 16 * kMiB;
// A picture: the logo of the printouts.
inline constexpr uint64_t kPictureFileMaxBytes = 64 * kMiB;
// A PDF the program wrote and now signs.
inline constexpr uint64_t kPdfToSignMaxBytes = 1 * kGiB;
// A page of the user's guide or of the hints.
inline constexpr uint64_t kHelpPageMaxBytes = 16 * kMiB;
// A file copied a piece at a time and never held whole (the damaged data
// file kept aside before the program starts empty): the user's file is kept
// whatever its size.
inline constexpr uint64_t kCopiedInPieces = UINT64_MAX;
// The hyphenation patterns of a language.
inline constexpr uint64_t kHyphenationFileMaxBytes = 16 * kMiB;

}  // namespace files
