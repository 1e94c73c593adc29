// A result list with the Polish or the English interface shows dates,
// moments and amounts by that language's conventions, whatever the desktop's
// locale: this binary also runs under a C and a Polish desktop (see the
// folder's CMakeLists).

#include <gtest/gtest.h>

#include <QLocale>
#include <memory>
#include <string>
#include <vector>

#include "platform/translation/language_registry.h"
#include "result_fixture.h"
#include "support/interface_language.h"
#include "windows/gui_test_support.h"

namespace {

class InterfaceConventionsList : public ResultFrameTest {};

struct TListCase {
    int language;
    const char* name;
    std::vector<std::string> dates;
    std::vector<std::string> moments;
    std::vector<std::string> amounts;
};

TEST_F(InterfaceConventionsList, DatesAndAmountsFollowTheInterfaceLanguage) {
    const TListCase cases[] = {
        {translation::kLangPolish,
         "polish",
         {"13.12.2026", "01.02.2027"},
         {"13.12.2026 09:05", ""},
         {"1 513,33", "-1 234 567,50"}},
        {translation::kLangEnglish,
         "english",
         {"13/12/2026", "01/02/2027"},
         {"13/12/2026 09:05", ""},
         {"1,513.33", "-1,234,567.50"}},
    };
    for (const TListCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " under the desktop locale " +
                     QLocale::system().name().toStdString());
        const TScopedInterfaceLanguage language(c.language);
        ASSERT_TRUE(language.Loaded());
        Frame->FillDecimals(2, 3);
        ShowTable({1, 2, 3}, {8, 7, 5}, {u"date", u"moment", u"amount"},
                  {{"2026-12-13", "2026-12-13 09:05", "1513.33"},
                   {"2027-02-01", "1899-12-30", "-1234567.5"}});
        EXPECT_EQ(ColumnTexts(0), c.dates);
        EXPECT_EQ(ColumnTexts(1), c.moments);
        EXPECT_EQ(ColumnTexts(2), c.amounts);
        // The values stay canonical.
        EXPECT_EQ(UnicodeToUTF8_2(WideString(Frame->GetRecord(0)->GetField(2).Value())), "1513.33");
        Frame->show();
        SaveScreenshot(Frame.get(), QString("interface_conventions_list_") + c.name);
        Frame->hide();
    }
}

}  // namespace
