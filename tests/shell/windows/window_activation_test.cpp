/*
 * Checks that closing a window gives the activation back to the window active before it, and the
 * keyboard focus back to that window's field. The single test shows a main window, then an editor
 * over it, answers some message boxes and closes the editor. It then waits for the main window,
 * since the platform moves the activation in its own time. The number of boxes answered is the
 * test's parameter.
 */
#include "shell/toolkit/window_activation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "shell/toolkit/message_boxes.h"
#include "windows/gui_test_support.h"

namespace {

std::unique_ptr<QWidget> TopLevelWindow(const QString& title) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLineEdit(window.get()));
    window->resize(300, 200);
    return window;
}

// ASSERT_TRUE returns from this helper alone, so the calling test goes on after a failure here.
void ShowActive(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(WaitUntil([window] { return QApplication::activeWindow() == window; }));
}

// How a window goes as the user closes it right after answering a box:
// the box is gone and its owner closes in the same turn of the event loop,
// before the platform has moved the activation anywhere.
enum class TClosing { AfterABox, AfterTwoBoxes, Alone };

class WindowActivation : public ::testing::TestWithParam<TClosing> {};

TEST_P(WindowActivation, TheWindowActiveBeforeIsActiveAgainWithItsFocusedField) {
    std::unique_ptr<QWidget> main = TopLevelWindow("main");
    ShowActive(main.get());
    QWidget* field = main->findChild<QLineEdit*>();
    field->setFocus();
    std::unique_ptr<QWidget> editor = TopLevelWindow("editor");
    ShowActive(editor.get());

    const int boxes = GetParam() == TClosing::AfterTwoBoxes ? 2
                      : GetParam() == TClosing::AfterABox   ? 1
                                                            : 0;
    // MsgBox does not return until its box is answered, so the click on Ok is set up before each
    // call. With AfterTwoBoxes the body runs twice, with Alone not at all.
    for (int i = 0; i < boxes; ++i) {
        WhenModalShows([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            ClickBoxButton(box, QMessageBox::Ok);
        });
        MsgBox(QStringLiteral("A question"), 0);
    }
    // Follows straight on the last answer, with no events processed here in between.
    editor->close();

    ASSERT_TRUE(WaitUntil([&main] { return QApplication::activeWindow() == main.get(); }))
        << "active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                         : std::string("none"));
    EXPECT_EQ(QApplication::focusWidget(), field);
}

INSTANTIATE_TEST_SUITE_P(Closings, WindowActivation,
                         ::testing::Values(TClosing::AfterABox, TClosing::AfterTwoBoxes,
                                           TClosing::Alone));

}  // namespace
