// The document register and the payment-document list opened in the
// workspace view of a small screen: each fits the workspace whole, and its
// controls keep the room their texts need.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "document_list_test_support.h"
#include "platform/translation/language_registry.h"
#include "registers/invoices_list_wnd.h"
#include "registers/slips_list_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class RegisterInWorkspace : public DocumentListTest {
  protected:
    void SetUp() override {
        DocumentListTest::SetUp();
        main = std::make_unique<QMainWindow>();
        area = new QMdiArea;
        main->setCentralWidget(area);
        manager = std::make_unique<TXDI>();
        SetXDI(manager.get());
        manager->SetMdiArea(area);
    }
    void TearDown() override {
        CloseWindows();
        manager.reset();
        main.reset();
        DocumentListTest::TearDown();
    }

    static void UseLanguage(int language) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
    }

    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    std::unique_ptr<TXDI> manager;
};

TEST_F(RegisterInWorkspace, EachListFitsTheWorkspaceOfASmallScreen) {
    // The workspace a maximised main window leaves on a 1024 x 768 screen,
    // and one of a wider screen.
    for (const int language : {translation::kLangPolish, translation::kLangEnglish}) {
        UseLanguage(language);
        const QString suffix = language == translation::kLangPolish ? "_pl" : "_en";
        for (const QSize workspace : {QSize(1024, 660), QSize(1366, 660)}) {
            for (const char* className : {"TInvoicesListWnd", "TSlipsListWnd"}) {
                SCOPED_TRACE(std::string(className) + " in " + std::to_string(workspace.width()) +
                             suffix.toStdString());
                // Sized once shown: the test's screen is smaller than the one
                // it stands for, and a window opens inside its screen.
                main->show();
                main->resize(workspace);
                ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
                manager->SetMode(1);
                manager->ShowForm(className, TestWindowServices());
                auto* list = dynamic_cast<QWidget*>(manager->FindManagedWindow(className));
                ASSERT_NE(list, nullptr);
                auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
                ASSERT_NE(sub, nullptr);
                QApplication::processEvents();
                const QRect inside = area->viewport()->rect();
                EXPECT_TRUE(inside.contains(sub->geometry()))
                    << sub->geometry().x() << "," << sub->geometry().y() << " "
                    << sub->geometry().width() << "x" << sub->geometry().height() << " in "
                    << inside.width() << "x" << inside.height() << " (least "
                    << sub->minimumSizeHint().width() << "x" << sub->minimumSizeHint().height()
                    << ")";
                // Nothing inside the window is squeezed below what it needs.
                EXPECT_GE(list->width(), list->minimumSizeHint().width());
                EXPECT_GE(list->height(), list->minimumSizeHint().height());
                if (workspace.width() == 1024)
                    SaveScreenshot(main.get(), QString("workspace_1024_") + className + suffix);
                sub->close();
                QApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
}

}  // namespace
