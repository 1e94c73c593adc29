// Every editor as the document services open it: each control the keyboard
// reaches has a name for screen readers that says what it is, never empty
// and never merely the value it holds (a combo box's current item, a
// field's text).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editors/editors_registration.h"
#include "masterdata/customer_frame.h"
#include "model/document_kind.h"
#include "shell/services/sale_documents.h"
#include "shell/toolkit/document_editors.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/new_document_of_kind.h"

namespace {

class EditorAccessibleNames : public EditorTest {};

QString ValueOf(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    return {};
}

// "parent/control: why" for each reachable control of the window whose
// name is missing or only its value.
std::vector<std::string> UnnamedControls(QWidget* window) {
    std::vector<std::string> unnamed;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // A box of text that takes no focus is still read by a screen
        // reader's review of the window, and its text alone does not say
        // what it is.
        const bool textBox = qobject_cast<QLineEdit*>(control) != nullptr ||
                             qobject_cast<QPlainTextEdit*>(control) != nullptr ||
                             qobject_cast<QTextEdit*>(control) != nullptr;
        if (((control->focusPolicy() & Qt::TabFocus) == 0 && !textBox) ||
            !control->isVisibleTo(window) || !control->isEnabled() ||
            control->focusProxy() != nullptr)
            continue;
        // A combo box tells its current item as its name on this desktop
        // (Qt's bridge gives its label through the label relation): its own
        // name is what other desktops and the relation read.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        const QString name = qobject_cast<QComboBox*>(control) != nullptr
                                 ? control->accessibleName().trimmed()
                             : accessible != nullptr ? accessible->text(QAccessible::Name).trimmed()
                                                     : QString();
        const QString value = ValueOf(control).trimmed();
        const QWidget* parent = control->parentWidget();
        const std::string where =
            (parent != nullptr ? parent->objectName().toStdString() + "/" : std::string()) +
            control->objectName().toStdString();
        // Screen readers on this desktop say a combo box's label from the
        // label relation: a label whose buddy it is.
        bool labelled = qobject_cast<QComboBox*>(control) == nullptr;
        if (accessible != nullptr && !labelled) {
            for (const auto& relation : accessible->relations(QAccessible::Label)) {
                const auto* label = qobject_cast<const QLabel*>(relation.first->object());
                labelled = labelled || (label != nullptr && !label->text().trimmed().isEmpty());
            }
        }
        if (!labelled)
            unnamed.push_back(where + ": no label tells what it is");
        if (name.isEmpty())
            unnamed.push_back(where + ": no name");
        else if (!value.isEmpty() && name == value)
            unnamed.push_back(where + ": named by its value \"" + name.toStdString() + "\"");
        else if (name == "..." || name == "X")
            unnamed.push_back(where + ": named \"" + name.toStdString() + "\"");
    }
    return unnamed;
}

TEST_F(EditorAccessibleNames, EveryControlOfEveryEditorIsNamedForWhatItIs) {
    RegisterEditorWindows();
    // Every kind: the sale documents, then the payment documents.
    for (const TDocumentKind kind : kAllDocumentKinds) {
        SCOPED_TRACE(testing::PrintToString(kind));
        bool shown = false;
        std::vector<std::string> unnamed;
        WhenModalShows([&](QWidget* window) {
            shown = true;
            unnamed = UnnamedControls(window);
            if (kind == kDocVatRR || kind == kDocReceipt || kind == kDocDailyReport ||
                kind == kDocKP)
                SaveScreenshot(window, QString("accessible_names_kind_%1").arg(StoredKind(kind)));
            window->close();
        });
        NewDocumentOfKind(kind);
        EXPECT_TRUE(shown);
        std::string list;
        for (const std::string& entry : unnamed)
            list += "  " + entry + "\n";
        EXPECT_TRUE(unnamed.empty()) << list;
    }
}

// In the RR invoice the supplier's identity document reads issuer, then
// its date of issue to the right, then the box below both: Tab and the
// screen reader go in that order.
TEST_F(EditorAccessibleNames, TheRRSuppliersDocumentDateComesBeforeThePersonBox) {
    RegisterEditorWindows();
    std::vector<std::string> order;
    WhenModalShows([&](QWidget* window) {
        for (TCustomerFrame* frame : window->findChildren<TCustomerFrame*>()) {
            if (!frame->CBSupplierIsPerson->isVisibleTo(window))
                continue;
            for (QWidget* w = frame->EIDIssuer; w != nullptr && order.size() < 6;
                 w = w->nextInFocusChain()) {
                if ((w->focusPolicy() & Qt::TabFocus) != 0)
                    order.push_back(w->parentWidget()->objectName().toStdString() + "/" +
                                    w->objectName().toStdString());
                if (w == frame->CBSupplierIsPerson)
                    break;
            }
        }
        window->close();
    });
    int kind = 3;
    NewSaleDocument(TestWindowServices(), kind, false, nullptr, nullptr, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"PurchaserFrame/EIDIssuer", "IDDateFrame/EDate",
                                               "IDDateFrame/BChange", "IDDateFrame/BClear",
                                               "PurchaserFrame/CBSupplierIsPerson"}));
}

}  // namespace
