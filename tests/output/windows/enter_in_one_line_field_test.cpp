// Enter in a one-line field confirms its window: every window of the
// program, made as its command makes it, has a default button, and Enter
// pressed in each of its one-line fields goes on to the window (which
// presses that button), after whatever the field does with it first. The
// fields that take Enter for themselves are named with why.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace enter_in_one_line_field_test {

// Windows without an answer for Enter to give, and fields that need Enter
// themselves, by window class, or "Window/Field" for a field.
const std::map<std::string, const char*>& EnterStaysInField() {
    static const std::map<std::string, const char*> fields = {
        {"TCustomersPickWnd", "Enter picks the customer found by the search field"},
        {"TProductsPickWnd", "Enter picks the products found by the search field"},
        {"TInvoicesPickWnd", "Enter picks the document found by the search field"},
        {"TCustomersListWnd", "a list: Enter in a filter filters"},
        {"TProductsListWnd", "a list: Enter in a filter filters"},
        {"TInvoicesListWnd", "a list: Enter in a filter filters"},
        {"TSlipsListWnd", "a list: Enter in a filter filters"},
        {"TCurrenciesListWnd", "a list: Enter in a filter filters"},
        {"TSalesRegisterWnd", "a list: Enter in a filter filters"},
        {"TBackupWnd",
         "Backup and Restore each beside its own field, and Restore replaces the data: "
         "each starts by its own button only"},
        {"TCsvWnd", "Execute runs an import, which changes stored data: by its button only"},
        {"TCsvWndEx", "Execute runs an import, which changes stored data: by its button only"},
        {"TPrintPreviewWnd",
         "a viewer: Enter in the scale field sets the scale; printing is its button's only"},
        {"TPdfPreviewWnd",
         "a viewer: Enter in the scale field sets the scale; saving is its button's only"},
    };
    return fields;
}

// The one-line fields of `window` a user types into: shown, enabled,
// writable, reached by keys; a date field's too.
std::vector<QLineEdit*> OneLineFields(QWidget* window) {
    std::vector<QLineEdit*> fields;
    for (QLineEdit* line : window->findChildren<QLineEdit*>()) {
        if (line->isVisible() && line->isEnabled() && !line->isReadOnly() &&
            line->window() == window && line->focusPolicy() != Qt::NoFocus &&
            qobject_cast<QAbstractSpinBox*>(line->parentWidget()) == nullptr)
            fields.push_back(line);
    }
    return fields;
}

// A field's name for the report: its own, or its combo box's.
std::string FieldName(const QLineEdit* line) {
    QString name = line->objectName();
    if (name.isEmpty() || name.startsWith("qt_"))
        if (const QWidget* parent = line->parentWidget())
            name = parent->objectName();
    return name.toStdString();
}

// Takes the Enter that reached the window through the field's parents, so
// that the default button is not pressed: the test only asks whether it
// would be. It watches on the application, ahead of the program's rule of
// what Return presses (window_keys.h), which takes it at the window.
class TEnterReachesWindow : public QObject {
  public:
    explicit TEnterReachesWindow(QWidget* window) : FWindow(window) {
        QApplication::instance()->installEventFilter(this);
    }
    ~TEnterReachesWindow() override { QApplication::instance()->removeEventFilter(this); }
    TEnterReachesWindow(const TEnterReachesWindow&) = delete;
    TEnterReachesWindow& operator=(const TEnterReachesWindow&) = delete;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == FWindow && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Reached = true;
                return true;
            }
        }
        return false;
    }
    bool Reached = false;

  private:
    QWidget* FWindow;
};

// Closes whatever comes up over `window` while it lives (a field's own
// refusal of its empty value, a pick list): its escape answer.
class TOtherWindowsClosed {
  public:
    explicit TOtherWindowsClosed(QWidget* window) : FWindow(window) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == FWindow || !modal->isVisible())
                return;
            // A box another watcher has, or the default answer, is theirs.
            if (qobject_cast<QMessageBox*>(modal) != nullptr && TakeBoxToAnswer() == nullptr)
                return;
            ++Came;
            if (auto* box = qobject_cast<QMessageBox*>(modal);
                box != nullptr && box->escapeButton() != nullptr)
                box->escapeButton()->click();
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        FTimer.start();
    }
    TOtherWindowsClosed(const TOtherWindowsClosed&) = delete;
    TOtherWindowsClosed& operator=(const TOtherWindowsClosed&) = delete;
    int Came = 0;

  private:
    QWidget* FWindow;
    QTimer FTimer;
};

class EnterInOneLineField : public EditorTest {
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
        translation::LoadDocLanguages(MyApp()->GetDataDirectory());
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }
};

TEST_F(EnterInOneLineField, EnterInEveryOneLineFieldConfirmsItsWindow) {
    std::vector<std::string> faults;
    int checked = 0;
    for (const auto& [name, make] : EveryWindow()) {
        SCOPED_TRACE(name);
        // The document editors save by Ctrl+S and Ctrl+Enter; Enter there
        // goes on to the next field or line.
        if (IsEditorClass(name) || EnterStaysInField().count(name) != 0)
            continue;
        std::unique_ptr<QWidget> window = MakeAsItsCommandDoesOrFail(name, make);
        if (window == nullptr)
            continue;
        if (!window->isWindow() || qobject_cast<QDialog*>(window.get()) == nullptr)
            continue;
        TOtherWindowsClosed others(window.get());
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()) || !window->isVisible())
            continue;
        const std::vector<QLineEdit*> fields = OneLineFields(window.get());
        if (fields.empty()) {
            window->hide();
            continue;
        }
        bool hasDefault = false;
        for (const QPushButton* button : window->findChildren<QPushButton*>())
            hasDefault = hasDefault || (button->isDefault() && button->isVisible());
        if (!hasDefault)
            faults.push_back(name + ": no default button for Enter to press");
        TEnterReachesWindow enter(window.get());
        for (QLineEdit* field : fields) {
            const std::string fieldName = FieldName(field);
            if (EnterStaysInField().count(name + "/" + fieldName) != 0)
                continue;
            if (!window->isVisible())
                break;
            field->setFocus(Qt::TabFocusReason);
            enter.Reached = false;
            others.Came = 0;
            QTest::keyClick(field, Qt::Key_Return);
            ++checked;
            QApplication::processEvents();
            if (!enter.Reached && window->isVisible() && others.Came == 0)
                faults.push_back(name + "/" + fieldName + ": Enter stays in the field");
        }
        window->hide();
    }
    EXPECT_GE(checked, 30);
    std::string all;
    for (const std::string& line : faults)
        all += line + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace enter_in_one_line_field_test
