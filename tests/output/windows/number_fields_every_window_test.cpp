// Every field of every window that takes a number reads it by the
// description of what it keeps: the window is made as a command makes it
// (an editor on a new document), and each edit or editable box that shows
// a number carries a description (typed_number_field.h). Then a table of
// texts is typed into each such field: a text is either kept exactly as
// the description reads it, or refused with the reason in a box, the cursor
// back in the field and the refused text selected there, so that the
// correction typed next replaces it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "framework/core/display_numbers.h"
#include "model/document_kind.h"
#include "shell/object_base_wnd.h"
#include "shell/services/payment_documents.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/typed_number_field.h"
#include "windows/gui_test_support.h"

namespace {

// The texts typed into every number field; the field's own least and
// greatest values are typed too.
const std::vector<std::string> kNumberTable = {
    "-7", "1e3", "1,23456", "12,345", "abc", "", "1 000 000 000 000", "7", "0,5",
};

// Closes every modal window but `keep` that comes up (a hint page), and
// notes and answers the error boxes of a refusal: what the box said, and
// where the focus was and what was selected the moment it came.
class TRefusalWatch {
  public:
    explicit TRefusalWatch(QWidget* keep) : FKeep(keep) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }
    std::vector<std::string> Boxes;

  private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == FKeep || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Boxes.push_back(box->text().toStdString());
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
    QWidget* FKeep;
    QTimer FTimer;
};

// Whether the user can type into `control` of `window`: shown, or on a page
// of a stack the window shows another page of.
bool Reachable(QWidget* control, QWidget* window) {
    for (QWidget* at = control; at != nullptr && at != window; at = at->parentWidget()) {
        QWidget* parent = at->parentWidget();
        const bool page =
            parent != nullptr && (qobject_cast<QStackedWidget*>(parent) != nullptr ||
                                  qobject_cast<QStackedLayout*>(parent->layout()) != nullptr);
        if (at->isHidden() && !page)
            return false;
    }
    return control->isEnabled();
}

std::string FieldName(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    return (parent != nullptr ? parent->objectName().toStdString() + "/" : std::string()) +
           control->objectName().toStdString();
}

// The edits of the window a user types into: line edits and the edits of
// editable boxes, not those inside a grid of cells or a spin box.
std::vector<QLineEdit*> TypedEdits(QWidget* window) {
    std::vector<QLineEdit*> edits;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        QWidget* owner = edit->parentWidget();
        if (owner != nullptr && owner->inherits("QAbstractSpinBox"))
            continue;
        if (edit->isReadOnly() || !Reachable(edit, window))
            continue;
        if (owner != nullptr && owner->objectName() == "BarBoard")
            continue;
        edits.push_back(edit);
    }
    return edits;
}

// Whether the field shows a number: its text reads as one, and it is no
// field of codes made of digits (a tax id, a PESEL, an account).
bool ShowsNumber(const QLineEdit* edit) {
    const QString text = edit->text();
    const QString name = edit->objectName();
    for (const char* code : {"NIP", "PESEL", "Account", "IDNo", "Phone", "Fax"})
        if (name.contains(QLatin1String(code)))
            return false;
    if (text.trimmed().isEmpty())
        return false;
    try {
        ReadTypedFloat(text.toStdString());
        return true;
    } catch (const ETypedNumber&) {
        return false;
    }
}

// What the field makes of `text`: its number, or the refusal.
struct TReading {
    bool Refused = false;
    double Value = 0.0;
};
TReading Expected(const QLineEdit* edit, const TNumberField& field, const std::string& text) {
    try {
        // A rate box takes the rate words too.
        if (edit->property("zelmoraRateWords").toBool())
            return {false, TextToTaxRate(text)};
        return {false, ReadFieldNumber(text, field).Value};
    } catch (const ETypedNumber&) {
        return {true, 0.0};
    }
}

class NumberFieldsEveryWindow : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        for (bool* hint :
             {&settings_.DLHint, &settings_.FocusTransmissionHint, &settings_.NIPChangesHint,
              &settings_.ContextMenusHint, &settings_.GridNavigationHint,
              &settings_.SerialNoTemplatesHint, &settings_.AutonumberingHint,
              &settings_.SpecimenHint, &settings_.LayoutHint, &settings_.InternationalHint,
              &settings_.BackupHint, &settings_.AutosaveHint, &settings_.DocTranslHint,
              &settings_.GUIHint, &settings_.PDFHint, &settings_.PaymentsHint})
            *hint = false;
        settings_.ConfigureSMTP = true;
        RegisterAllWindows();
    }

    // Types each text of the table into every number field of the shown
    // window and notes what went wrong.
    void TypeTable(const std::string& name, QWidget* window, TRefusalWatch& watch,
                   std::vector<std::string>& faults, int& fields) {
        for (QLineEdit* edit : TypedEdits(window)) {
            TNumberField field;
            if (!NumberFieldOf(edit, field)) {
                if (ShowsNumber(edit))
                    faults.push_back(name + ": " + FieldName(edit) + " shows the number \"" +
                                     edit->text().toStdString() +
                                     "\" but has no description of what it keeps");
                continue;
            }
            ++fields;
            QWidget* control = edit;
            if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget()))
                control = combo;
            // The field shows what it showed before, at the end: the window
            // closes without a question about a change.
            const QString original = edit->text();
            struct TRestore {
                QLineEdit* edit;
                QString text;
                ~TRestore() { edit->setText(text); }
            } restore{edit, original};
            std::vector<std::string> texts = kNumberTable;
            texts.push_back(TrimTrailingZeros(FormatNumber(field.Max, field.Places, true)));
            texts.push_back(TrimTrailingZeros(FormatNumber(field.Min, field.Places, true)));
            for (const std::string& text : texts) {
                const std::string where = name + ": " + FieldName(edit) + " [" + text + "]";
                edit->setText(QString::fromStdString(text));
                const TReading expected = Expected(edit, field, text);
                // Away from the field first: the refusal must bring the
                // cursor back.
                window->setFocus(Qt::OtherFocusReason);
                watch.Boxes.clear();
                const bool accepted = TypedNumberAccepted(edit);
                if (accepted == expected.Refused) {
                    faults.push_back(where + (accepted
                                                  ? " was taken, though its field refuses it"
                                                  : " was refused, though its field takes it"));
                    continue;
                }
                if (!accepted) {
                    if (watch.Boxes.size() != 1 || watch.Boxes.front().empty())
                        faults.push_back(where + ": no box says why it was refused");
                    // The window's own focus: the box may leave another
                    // window active on a screen without a window manager.
                    if (control->isVisible() && window->focusWidget() != edit &&
                        window->focusWidget() != control)
                        faults.push_back(where + ": the cursor is not back in the field");
                    if (edit->text().toStdString() != text ||
                        (!text.empty() && edit->selectedText() != edit->text()))
                        faults.push_back(where + ": the refused text is not left selected");
                    continue;
                }
                if (!watch.Boxes.empty())
                    faults.push_back(where + " was taken with a box");
                if (FieldNumber(edit) != expected.Value)
                    faults.push_back(where + " was not kept exactly as typed");
            }
        }
    }
};

TEST_F(NumberFieldsEveryWindow, EveryNumberFieldKeepsWhatIsTypedOrRefusesItWhereItWasTyped) {
    std::vector<std::string> faults;
    int walked = 0;
    int fields = 0;
    for (const auto& [name, make] : EveryWindow()) {
        SCOPED_TRACE(name);
        if (IsEditorClass(name))
            continue;
        std::unique_ptr<QWidget> window;
        try {
            window = make();
            if (auto* editor = dynamic_cast<TObjectBaseWnd*>(window.get())) {
                editor->StoredId = 0;
                editor->SetMode(1);
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << name << " could not be made: " << error.what();
            continue;
        }
        if (!window->isWindow())
            continue;
        TRefusalWatch opening(window.get());
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            continue;
        ++walked;
        TypeTable(name, window.get(), opening, faults, fields);
        window->hide();
    }
    // Every kind's editor, opened as the new-document command opens it.
    for (TDocumentKind docKind : kAllDocumentKinds) {
        const int kind = static_cast<int>(StoredKind(docKind));
        const std::string name =
            DocumentEditorClass(docKind) + " (kind " + std::to_string(kind) + ")";
        WhenModalShows([&](QWidget* window) {
            TRefusalWatch opening(window);
            QApplication::setActiveWindow(window);
            if (QTest::qWaitForWindowActive(window)) {
                ++walked;
                TypeTable(name, window, opening, faults, fields);
            }
            window->close();
        });
        int made = kind;
        if (kind <= 10)
            NewSaleDocument(made, false, nullptr, nullptr, nullptr);
        else
            NewPaymentDocument(made, nullptr, nullptr);
    }
    std::string all;
    for (const std::string& line : faults)
        all += line + "\n";
    EXPECT_GT(walked, 40);
    // The settings' rates, discount, port and font size, the product's and
    // customer's fields, the dialogs' rates, discounts, funds and amounts.
    EXPECT_GE(fields, 15);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace
