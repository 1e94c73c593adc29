// A result list with the Polish or the English interface shows dates,
// moments and amounts by that language's conventions, and sorts its texts
// and its header filter's pick list by that language's collation, whatever
// the desktop's locale: this binary also runs under a C and a Polish desktop
// (see the folder's CMakeLists).

#include <gtest/gtest.h>

#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "lists/list_header_multifilter_wnd.h"
#include "lists/list_multifilter_picker_wnd.h"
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
        EXPECT_EQ(UnicodeToUTF8_2(WideString(Frame->GetRecord(0)->GetField(2).ValueString())),
                  "1513.33");
        Frame->show();
        SaveScreenshot(Frame.get(), QString("interface_conventions_list_") + c.name);
        Frame->hide();
    }
}

// The values the header filter's picker lists, in its order.
std::vector<std::string> PickerValues(TListHeaderMultifilterWnd& filter) {
    std::vector<std::string> values;
    QTimer::singleShot(0, [&values] {
        TListMultifilterPickerWnd* picker = TListMultifilterPickerWnd::Shared();
        const QAbstractItemModel* model = picker->List->model();
        for (int i = 0; i < model->rowCount(); ++i)
            values.push_back(model->index(i, 0).data().toString().toStdString());
        QTest::mouseClick(picker->BCancel, Qt::LeftButton);
    });
    QTest::mouseClick(filter.SpeedButton, Qt::LeftButton);
    return values;
}

TEST_F(InterfaceConventionsList, TextsAndThePickListSortByTheInterfaceLanguage) {
    // Polish has Ł, Ś and Ż as letters of their own after L, S and Z;
    // English sorts an accented letter with its plain one; the desktop's
    // C.UTF-8 (code points) would put all three after Z.
    const struct {
        int language;
        std::vector<std::string> ascending;
    } cases[] = {
        {translation::kLangPolish, {"Łódź", "Mielec", "Sztum", "Śrem", "Zyta", "Żaba"}},
        {translation::kLangEnglish, {"Łódź", "Mielec", "Śrem", "Sztum", "Żaba", "Zyta"}},
    };
    const std::string desktop = std::setlocale(LC_COLLATE, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language) + " under the desktop locale " +
                     QLocale::system().name().toStdString());
        const TScopedInterfaceLanguage language(c.language);
        ASSERT_TRUE(language.Loaded());
        // A C desktop, as under LANG=C.UTF-8, whatever this run's.
        ASSERT_NE(std::setlocale(LC_COLLATE, "C.UTF-8"), nullptr);
        Frame->SortLocally = true;
        Frame->HeaderFiltersEnabled = true;
        ShowTable({1, 2}, {6, 2}, {u"City", u"No"},
                  {{"Zyta", "1"},
                   {"Żaba", "2"},
                   {"Sztum", "3"},
                   {"Śrem", "4"},
                   {"Łódź", "5"},
                   {"Mielec", "6"}});
        Frame->show();
        QApplication::processEvents();
        QTest::mouseClick(Frame->List->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(Frame->List->horizontalHeader()->sectionViewportPosition(0) +
                                     Frame->List->horizontalHeader()->sectionSize(0) / 2,
                                 Frame->List->horizontalHeader()->height() / 2));
        ASSERT_EQ(Frame->SortField, 1u);
        EXPECT_EQ(ColumnTexts(0), c.ascending);
        auto* filter = qobject_cast<TListHeaderMultifilterWnd*>(Frame->GetHeaderFilter(1)->Window);
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(PickerValues(*filter), c.ascending);
        Frame->hide();
        std::setlocale(LC_COLLATE, desktop.c_str());
    }
}

}  // namespace
