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

// Empty when `path` names a regular file; else what the user is told (the
// missing file as FileReasonMissing, anything else
// translation::NotRegularFileText).
// Looks with stat alone: nothing is opened.
std::string RegularFileProblem(const std::string& path);
