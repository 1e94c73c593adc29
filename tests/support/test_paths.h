#pragma once

// Where a test finds the files it reads and where it leaves its screenshots.
// The folders are found when the test runs, not written into each object file
// as absolute paths: the compiler cache then serves a clone of the tree in
// another folder with the objects an earlier build left.

namespace zelmora_test {

// The root of the source tree.
const char* SourceDir();

// A path below the root of the source tree ("tests/legacy"); the text lives as
// long as the process.
const char* InSourceDir(const char* relative);

// screenshots/ beside the running test binary.
const char* ScreenshotDir();

}  // namespace zelmora_test

#define ZELMORA_SOURCE_DIR (::zelmora_test::SourceDir())
// The folder of the test binary's own sources; each binary names it, relative
// to the root, in ZELMORA_TEST_DATA_SUBDIR.
#define ZELMORA_TEST_DATA_DIR (::zelmora_test::InSourceDir(ZELMORA_TEST_DATA_SUBDIR))
#define ZELMORA_SCREENSHOT_DIR (::zelmora_test::ScreenshotDir())
// The reviewed printouts a binary compares with, named relative to the root
// in ZELMORA_LAYOUT_GOLDEN_SUBDIR.
#define ZELMORA_LAYOUT_GOLDEN_DIR (::zelmora_test::InSourceDir(ZELMORA_LAYOUT_GOLDEN_SUBDIR))
