// The test binaries' precompiled header: the program's common one, and the
// test frameworks every test file starts with.
#include "common.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if __has_include(<QTest>)
#include <QTest>
#endif
