#include "model/bank_account.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Account numbers as people type them: grouped, with or without the
// country; the check digits decide, and text that is no number at all
// ("ul. Żytnia 15") is refused.
TEST(BankAccount, CheckDigitsDecide) {
    const std::pair<const char*, bool> cases[] = {
        {"61 1090 1014 0000 0712 1981 2874", true},
        {"61109010140000071219812874", true},
        {"PL61 1090 1014 0000 0712 1981 2874", true},
        {"pl61109010140000071219812874", true},
        {"61-1090-1014-0000-0712-1981-2874", true},
        {"DE89 3704 0044 0532 0130 00", true},
        {"GB82 WEST 1234 5698 7654 32", true},
        {"61 1090 1014 0000 0712 1981 2875", false},   // one digit wrong
        {"16 1090 1014 0000 0712 1981 2874", false},   // check digits swapped
        {"1090 1014 0000 0712 1981 2874", false},      // check digits missing
        {"PL61 1090 1014 0000 0712 1981 287", false},  // too short for PL
        {"PL6A 1090 1014 0000 0712 1981 2874", false},
        {"GB82 WEST 1234 5698 7654 33", false},
        {"DE89 3704 0044 0532 0130 00 / 1", false},
        {"ul. \xC5\xBBytnia 15", false},
        {"", false},
        {"   ", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidBankAccount(text), valid) << text;
}

}  // namespace
