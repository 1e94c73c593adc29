// Escape never throws typed work away without a question: every window of
// the program, made as its command makes it, is closed by Escape once as it
// came (it closes at once, asking nothing) and once after a value was typed
// into its first field (it asks, "Cancel" the default, which keeps the window
// and what was typed; "Discard changes" then closes it). The windows that
// hold no stored values (choices for one print or search, a pick list, a
// question, a viewer) are named with why.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/unsaved_changes.h"
#include "windows/gui_test_support.h"

namespace escape_keeps_typed_work_test {

// The windows whose fields hold no stored value and so drop what was typed
// on Escape, as a closed window should.
const std::map<std::string, const char*>& NotEditingWindows() {
    static const std::map<std::string, const char*> windows = {
        {"TAboutWnd", "shows the program's data"},
        {"TBrowseFoldersWnd", "picks a folder"},
        {"TCalendarWnd", "picks a date"},
        {"TCertificatePasswordWnd", "asks a password for one signature"},
        {"TSMTPPasswordWnd", "asks a password for one sending"},
        {"TComposeEmailFontFaceWnd", "a choice for one insertion"},
        {"TComposeEmailFontSizeWnd", "a choice for one insertion"},
        {"TComposeEmailImageWnd", "a choice for one insertion"},
        {"TComposeEmailLinkWnd", "a choice for one insertion"},
        {"TComposeEmailMailLinkWnd", "a choice for one insertion"},
        {"TCsvReportWnd", "the options of one report"},
        {"TCsvWnd", "the options of one export or import"},
        {"TCsvWndEx", "the options of one export or import"},
        {"TCurrencySelectWnd", "picks a currency"},
        {"TCustomersPickWnd", "picks a customer; the field searches"},
        {"TProductsPickWnd", "picks products; the field searches"},
        {"TInvoicesPickWnd", "picks a document; the field searches"},
        {"TCustomersListWnd", "a list; its fields filter it"},
        {"TProductsListWnd", "a list; its fields filter it"},
        {"TInvoicesListWnd", "a list; its fields filter it"},
        {"TSlipsListWnd", "a list; its fields filter it"},
        {"TCurrenciesListWnd", "a list; its fields filter it"},
        {"TSalesRegisterWnd", "a list; its fields filter it"},
        {"TDigitalSignatureWnd", "the options of one signature"},
        {"TDigitalSignatureWndEx", "the options of one signature"},
        {"TDocumentsHtmlReportWnd", "the options of one report"},
        {"TDocumentsPdfReportWnd", "the options of one report"},
        {"THtmlReportWnd", "the options of one report"},
        {"THtmlSalesReportWnd", "the options of one report"},
        {"TPdfReportWnd", "the options of one report"},
        {"TPdfSalesReportWnd", "the options of one report"},
        {"TPrintReportWnd", "the options of one report"},
        {"TPrintSalesReportWnd", "the options of one report"},
        {"TPrintDocumentsReportWnd", "the options of one report"},
        {"TXlsReportWnd", "the options of one report"},
        {"TPdfExportParamsWnd", "the options of one PDF"},
        {"TPrintDocsWnd", "the options of one batch"},
        {"TSaveDocsWnd", "the options of one batch"},
        {"TPrintPaymentDocsWnd", "the options of one printout"},
        {"TNewSalesRegisterWnd", "the options of one register"},
        {"TSaveFileWnd", "picks a file"},
        {"TBackupWnd", "picks the file of one backup"},
        {"THelpWnd", "a viewer"},
        {"THTMLTipWnd", "a viewer"},
        {"TLicenceWnd", "a viewer"},
        {"TPrintPreviewWnd", "a viewer"},
        {"TPdfPreviewWnd", "a viewer"},
        {"TPreviewEmailWnd", "a viewer"},
        {"TListMultifilterPickerWnd", "picks the values of one filter"},
        {"TSmartListCalendarWnd", "picks a date for a cell"},
        {"TSmartListTimeCalendarWnd", "picks a time for a cell"},
        {"TValueWnd", "asks one value"},
        {"TNewMessageTemplateWnd", "asks one name"},
        {"TLangWnd", "picks the language"},
        {"TLegacyConversionPromptWnd", "a question"},
        {"TRemittancesUpdateWnd", "a question"},
        {"TUpdateCurrencyRatesWnd", "the options of one download"},
        {"TPrintReportFormatWnd", "the options of one report"},
        {"TPrintSalesReportFormatWnd", "the options of one report"},
        {"TSendEmailWnd", "its values stay for the next showing"},
        {"TSendEmailWndEx", "its values stay for the next showing"},
        {"TTranslatorWnd", "asks of each language on its own"},
        {"TDesignerWnd", "its blocks are placed by the mouse"},
    };
    return windows;
}

// The first field of `window` a user types words into: shown, enabled,
// writable, no date (a date field puts its date back when the focus leaves
// it with a part of one).
QWidget* FirstField(QWidget* window) {
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible() || !control->isEnabled() || control->window() != window ||
            dynamic_cast<TTDateFrame*>(control->parentWidget()) != nullptr)
            continue;
        if (auto* line = qobject_cast<QLineEdit*>(control);
            line != nullptr && !line->isReadOnly() && line->focusPolicy() != Qt::NoFocus)
            return line;
        if (auto* text = qobject_cast<QPlainTextEdit*>(control);
            text != nullptr && !text->isReadOnly())
            return text;
    }
    return nullptr;
}

// The save-changes question that is up; null when none.
QMessageBox* ChangesQuestion() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box != nullptr && box->isVisible() && box->button(QMessageBox::Discard) != nullptr
               ? box
               : nullptr;
}

class EscapeKeepsTypedWork : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        settings_.ConfigureSMTP = true;
        translation::LoadDocLanguages(MyApp()->GetDataDirectory());
        RegisterAllWindows();
    }

    // Shows the window and waits until it is active; false when it closed
    // at once (its opening runs its work) or never became active.
    static bool ShowActive(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window) && window->isVisible();
    }
};

// Escape pressed in the control of `window` that has the focus.
void PressEscape(QWidget* window) {
    QWidget* focused = window->focusWidget();
    QTest::keyClick(focused != nullptr ? focused : window, Qt::Key_Escape);
}

// Answers what comes up over `window` while it lives: the save-changes
// question as told (noting that it came and whether going back is its
// default), any other box or window by its escape answer.
class TQuestionAnswerer {
  public:
    explicit TQuestionAnswerer(QWidget* window) : FWindow(window) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start();
    }
    TQuestionAnswerer(const TQuestionAnswerer&) = delete;
    TQuestionAnswerer& operator=(const TQuestionAnswerer&) = delete;
    // The button the next save-changes question is answered by.
    QMessageBox::StandardButton Answer_ = QMessageBox::Discard;
    int Asked = 0;
    bool BackIsDefault = true;

  private:
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == FWindow || !modal->isVisible())
            return;
        if (QMessageBox* box = ChangesQuestion()) {
            ++Asked;
            BackIsDefault =
                BackIsDefault && box->defaultButton() == box->button(QMessageBox::Cancel);
            if (Answer_ == QMessageBox::Cancel)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                ClickBoxButton(box, Answer_);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* button = box->escapeButton())
                button->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }
    QWidget* FWindow;
    QTimer FTimer;
    // The question is this answerer's while it lives.
    TOwnChangesAnswers FOwn;
};

TEST_F(EscapeKeepsTypedWork, AWindowWithTypedChangesAsksAndOneWithoutClosesAtOnce) {
    std::vector<std::string> faults;
    int guarded = 0;
    for (const auto& [name, make] : EveryWindow()) {
        SCOPED_TRACE(name);
        if (IsEditorClass(name) || NotEditingWindows().count(name) != 0)
            continue;
        std::unique_ptr<QWidget> window;
        try {
            window = MakeAsItsCommandDoes(make);
        } catch (const std::exception& error) {
            ADD_FAILURE() << name << " could not be made: " << error.what();
            continue;
        }
        if (!window->isWindow() || qobject_cast<QDialog*>(window.get()) == nullptr)
            continue;
        TQuestionAnswerer answers(window.get());
        // Unchanged: Escape closes it and asks nothing.
        if (!ShowActive(window.get()))
            continue;
        QWidget* field = FirstField(window.get());
        if (field == nullptr) {
            window->hide();
            continue;
        }
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Escape);
        QApplication::processEvents();
        if (answers.Asked != 0)
            faults.push_back(name + ": asks on Escape though nothing was changed");
        if (window->isVisible()) {
            faults.push_back(name + ": Escape does not close it");
            window->hide();
            continue;
        }
        // Changed: Escape asks; Cancel (the default, and Escape in the box)
        // keeps the window and what was typed; Discard closes it.
        answers.Asked = 0;
        if (!ShowActive(window.get()))
            continue;
        field = FirstField(window.get());
        field->setFocus(Qt::TabFocusReason);
        const std::string before = ControlValuesText(window.get());
        QTest::keyClicks(field, "7");
        ASSERT_NE(ControlValuesText(window.get()), before) << "typing changed nothing";
        const auto typed = [field] {
            if (auto* line = qobject_cast<QLineEdit*>(field))
                return line->text();
            return static_cast<QPlainTextEdit*>(field)->toPlainText();
        };
        const QString withTyped = typed();
        answers.Answer_ = QMessageBox::Cancel;
        PressEscape(window.get());
        QApplication::processEvents();
        if (answers.Asked == 0) {
            faults.push_back(name + ": Escape drops what was typed without a question");
            window->hide();
            continue;
        }
        ++guarded;
        if (!answers.BackIsDefault)
            faults.push_back(name + ": the question's default is not going back");
        if (!window->isVisible() || typed() != withTyped)
            faults.push_back(name + ": going back does not keep the window as it was");
        answers.Answer_ = QMessageBox::Discard;
        if (window->isVisible())
            PressEscape(window.get());
        QApplication::processEvents();
        if (window->isVisible()) {
            faults.push_back(name + ": Discard does not close it");
            window->hide();
        }
    }
    EXPECT_GE(guarded, 8);
    std::string all;
    for (const std::string& line : faults)
        all += line + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace escape_keeps_typed_work_test
