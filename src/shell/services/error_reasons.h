#pragma once

// The reason of a failure as the program's messages show it: what happened
// in the interface's language first, the system's own (English) text after
// it. A file error (EFileError) gets a sentence chosen by its system error
// number and naming the file; an arithmetic fault (EMathError) is told as
// an amount past the largest the program keeps; any other exception keeps
// its own text, which the program already writes in the interface's
// language or which has no better wording.

#include <exception>
#include <string>

// UTF-8; never empty ("?" for an exception without a text).
std::string ReasonOfError(const std::exception& error);

// What happened to the file at `path`, told by the system's error number
// `error` in the interface's language ("No space left on the disk for the
// file ..."), without the system's own text. UTF-8.
std::string FileErrorSentence(const std::string& path, int error);

// The same for a write of `path` (replacing it, or making a new file beside
// it) that failed with `error`: a refusal (EACCES, EPERM) is told by what
// refuses it, looked at now, of the file itself (a link followed to the
// file it names): marked immutable, made read-only or another user's
// (files::WriteProtectionOf), else its folder, which this user may not
// write in. UTF-8.
std::string WriteFailureSentence(const std::string& path, int error);

// Empty when `path` names a regular file; else what the user is told (the
// missing file as FileReasonMissing, anything else
// translation::NotRegularFileText).
// Looks with stat alone: nothing is opened.
std::string RegularFileProblem(const std::string& path);
