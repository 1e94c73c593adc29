// How every test binary shows the values a failed check compared
// (tests/support/test_printers.h, included first in every test source):
// texts as their letters, enumerators by name. Here with the Qt texts, which
// the binaries without Qt never see.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QChar>
#include <QString>

#include <cstdint>
#include <string>

namespace printers_test {

enum class TFault { None, Connect, Tls, Certificate, Timeout, Refused, Login };
enum class TSmall : uint8_t { First = 1, Second };

TEST(TestPrinters, TextsShowTheirLettersAndEnumeratorsTheirNames) {
    const struct {
        std::string printed;
        std::string expected;
    } cases[] = {
        {testing::PrintToString(QString("Faktura VAT")), "\"Faktura VAT\""},
        {testing::PrintToString(QString::fromUtf8("żółć")),
         "\"\\xC5\\xBC\\xC3\\xB3\\xC5\\x82\\xC4\\x87\"\n    As Text: \"żółć\""},
        {testing::PrintToString(QString()), "\"\""},
        {testing::PrintToString(QByteArray("ab")), "\"ab\""},
        {testing::PrintToString(QChar(u'ż')), "QChar \"\\xC5\\xBC\"\n    As Text: \"ż\""},
        {testing::PrintToString(std::u16string(u"za\u017C")),
         "\"za\\xC5\\xBC\"\n    As Text: \"zaż\""},
        {testing::PrintToString(TFault::Login), "printers_test::TFault::Login (6)"},
        {testing::PrintToString(TFault::None), "printers_test::TFault::None (0)"},
        {testing::PrintToString(static_cast<TFault>(40)), "printers_test::TFault(40)"},
        {testing::PrintToString(TSmall::Second), "printers_test::TSmall::Second (2)"},
        // A C string compared with a text shows as a text, not an address.
        {testing::internal::FormatForComparisonFailureMessage("abd", QString("abc")), "\"abd\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.printed, c.expected);
}

}  // namespace printers_test
