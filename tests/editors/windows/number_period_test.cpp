// A stored invoice numbered by a template that writes the month and year
// ("FV/2/12/2026"), re-dated into another month in its editor: the save used
// to keep the number and move the invoice into January's VAT register
// without a word. It now asks, naming the number, both dates and how the
// numbers of the new date read; No (the default) keeps it unsaved with the
// cursor on the date, Yes saves. A date in the same month, or a number the
// template did not make, asks nothing.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editors/regular_invoice_wnd.h"
#include "framework/core/canonical_text.h"
#include "shell/settings/serial_no_templates.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/date_frame.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class NumberPeriod : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        TSerialNoTemplates numbering;
        numbering.Add(1, "FV/", "/#MM#/#RRRR#", 1);
        settings_.SerialNoTemplates->Copy(numbering);
    }
    void TearDown() override {
        editor.reset();
        DestroyKeptWindows();
        EditorTest::TearDown();
    }

    // The invoice stored with the number and date, opened in its editor.
    void OpenStored(const std::u16string& number, const char* issued) {
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(number);
        invoice->GetData()->IssueDate = ISOTextToDate(issued);
        invoice->GetSaleData()->SaleDate = ISOTextToDate(issued);
        id = invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
        editor = std::make_unique<TRegularInvoiceWnd>(TestWindowServices());
        editor->StoredId = id;
        editor->SetMode(1);
        editor->show();
    }
    // Types the date of issue, then saves with the button; the boxes'
    // texts, each answered by `answer` (Enter: the default).
    std::vector<std::string> SaveDated(const char* issued, int answer = Qt::Key_Return) {
        editor->IssueDateFrame->SetDate(ISOTextToDate(issued));
        editor->IssueDateFrame->OnChange(*editor->IssueDateFrame);
        std::vector<std::string> texts;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QMessageBox* box = TakeBoxToAnswer();
            if (box == nullptr)
                return;
            texts.push_back(box->text().toStdString());
            if (texts.size() == 1)
                SaveScreenshot(box, "number_period_question");
            if (answer == Qt::Key_Y)
                box->button(QMessageBox::Yes)->click();
            else
                QTest::keyClick(box, Qt::Key(answer));
        });
        timer.start();
        QTest::mouseClick(editor->BSave, Qt::LeftButton);
        return texts;
    }
    std::string StoredDate() {
        std::unique_ptr<TRegularInvoice> stored = LoadInvoice(id);
        return stored != nullptr ? DateToISOText(stored->GetData()->IssueDate.GetValue())
                                 : std::string("<none>");
    }

    std::unique_ptr<TRegularInvoiceWnd> editor;
    uint32_t id = 0;
};

TEST_F(NumberPeriod, ADateThatLeavesTheNumbersMonthIsAskedAbout) {
    OpenStored(u"FV/2/12/2026", "2026-12-15");
    // Enter: No, nothing saved, the cursor on the date.
    std::vector<std::string> asked = SaveDated("2027-01-03");
    ASSERT_EQ(asked.size(), 1u);
    const auto shown = [](const char* date) {
        return FormatShortDate(DateTimeToQDate(ISOTextToDate(date))).toStdString();
    };
    EXPECT_EQ(
        asked[0],
        "The number \"FV/2/12/2026\" was made by the numbering template for the date " +
            shown("2026-12-15") + ", but the date of issue is now " + shown("2027-01-03") +
            ", whose numbers read "
            "\"FV/\u2026/01/2027\". The number and the date would name different periods (the "
            "document goes, for instance, to the VAT register of another month than its "
            "number says). Save anyway? (No \u2013 back to the date of issue)");
    EXPECT_TRUE(editor->isVisible());
    // In the date's own line, its text selected: what is typed next
    // replaces the date (the frame around it would swallow the keys).
    EXPECT_EQ(editor->focusWidget(), editor->IssueDateFrame->EDate)
        << (editor->focusWidget() != nullptr ? editor->focusWidget()->objectName().toStdString()
                                             : "none");
    EXPECT_EQ(editor->IssueDateFrame->EDate->selectedText(), editor->IssueDateFrame->EDate->text());
    EXPECT_EQ(StoredDate(), "2026-12-15");
    // Yes saves as it stands.
    asked = SaveDated("2027-01-03", Qt::Key_Y);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(StoredDate(), "2027-01-03");
}

TEST_F(NumberPeriod, ADateOfTheSameMonthOrANumberOfNoTemplateAsksNothing) {
    OpenStored(u"FV/2/12/2026", "2026-12-15");
    EXPECT_EQ(SaveDated("2026-12-31"), std::vector<std::string>{});
    EXPECT_EQ(StoredDate(), "2026-12-31");
    editor.reset();
    OpenStored(u"Faktura 17", "2026-12-15");
    EXPECT_EQ(SaveDated("2027-01-03"), std::vector<std::string>{});
    EXPECT_EQ(StoredDate(), "2027-01-03");
}

}  // namespace
