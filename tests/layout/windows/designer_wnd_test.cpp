// The layout designer driven offscreen: where the blocks stand, dragging
// them with the mouse (swap, insertion, limits), the width buttons, switching
// a block off in its dialog, Save, Discard and the example handler.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <stdexcept>

#include "layout/block_dialogs.h"
#include "layout/designer_records.h"
#include "layout/designer_wnd.h"
#include "layout/doc_item_frm.h"
#include "layout/layout_registration.h"
#include "layout/margins_wnd.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/color_shading.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "support/window_services.h"
#include "ui_designer_wnd.h"
#include "windows/designer_test_support.h"

#include <QDir>
#include <QFile>

namespace {

using namespace designertest;

// Sends the mouse events of a drag that takes `block` by `grab` (block
// coordinates) and moves the mouse so that the block's top left corner
// would come to `topLeft` (parent coordinates); returns the block's top left
// corner before the button is let go.
QPoint Drag(TDocItemFrm* block, QPoint topLeft, QPoint grab = {10, 10}) {
    auto send = [block](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(local), QPointF(block->mapToGlobal(local)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(block, &event);
    };
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    // Two steps, as a hand would move.
    const QPoint middle = (block->pos() + topLeft) / 2;
    send(QEvent::MouseMove, middle + grab - block->pos(), Qt::LeftButton);
    send(QEvent::MouseMove, topLeft + grab - block->pos(), Qt::LeftButton);
    const QPoint held = block->pos();
    send(QEvent::MouseButtonRelease, grab, Qt::NoButton);
    return held;
}

class Designer : public TSettingsTest {
  protected:
    void SetUp() override {
        TSettingsTest::SetUp();
        window = std::make_unique<TDesignerWnd>(TestWindowServices());
        GLS_UpdateMe(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Room for the page at its full size, where the tests' places are
        // given.
        window->resize(760, 1000);
        ASSERT_TRUE(WaitUntil([&] { return window->Scale() == 1.0; })) << window->Scale();
        origin = window->PageOrigin();
    }
    void TearDown() override {
        window.reset();
        TSettingsTest::TearDown();
    }

    TDocItemFrm* Block(TDocItem kind) { return window->FindFrame(kind); }
    // A block's place relative to the page picture.
    QRect Place(TDocItem kind) { return Block(kind)->geometry().translated(-origin); }
    TDocItem At(int column, int row) { return MatrixAt(window->Matrix(), column, row); }

    std::unique_ptr<TDesignerWnd> window;
    QPoint origin;
};

TEST_F(Designer, DefaultLayoutPlacesTheBlocksOnThePage) {
    struct TCase {
        TDocItem kind;
        QRect place;
    } cases[] = {
        {diHeader, {50, 10, 175, 75}},
        {diDateLocation, {325, 10, 175, 75}},
        {diIssuer, {50, 90, 175, 75}},
        {diLogo, {325, 90, 175, 75}},
        {diRecipient, {50, 170, 175, 75}},
        {diProducts, {50, 250, 450, 112}},
        {diRecipientSignature, {50, 367, 175, 75}},
        {diIssuerSignature, {325, 367, 175, 75}},
        {diFooter, {50, 700, 450, 75}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Place(c.kind), c.place) << int(c.kind);
        EXPECT_TRUE(Block(c.kind)->isVisible()) << int(c.kind);
    }
    EXPECT_EQ(window->FUi->IPage->size(), QSize(550, 780));
    for (int k = 1; k <= 9; ++k)
        EXPECT_NE(window->findChild<TDocItemFrm*>(QStringLiteral("DocFrame%1").arg(k)), nullptr);
    EXPECT_EQ(Block(diProducts)->LCaption->text(),
              "List of products (goods or services)\nbeing subject of a transaction");
    EXPECT_EQ(window->windowTitle(), "Documents designer");
}

TEST_F(Designer, ButtonsAndCursorsFollowTheBlockKindAndWidth) {
    TDocItemFrm* header = Block(diHeader);
    EXPECT_TRUE(header->SBExpandRight->isVisible());
    EXPECT_FALSE(header->SBExpandLeft->isVisible());
    EXPECT_FALSE(header->SBShrinkLeft->isVisible());
    EXPECT_FALSE(header->SBShrinkRight->isVisible());
    EXPECT_EQ(header->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(header->SBSettings->isVisible());

    TDocItemFrm* dates = Block(diDateLocation);
    EXPECT_TRUE(dates->SBExpandLeft->isVisible());
    EXPECT_FALSE(dates->SBExpandRight->isVisible());

    TDocItemFrm* products = Block(diProducts);
    for (QToolButton* button :
         {products->SBLeftJustify, products->SBCenter, products->SBRightJustify,
          products->SBShrinkLeft, products->SBShrinkRight, products->SBExpandLeft,
          products->SBExpandRight, products->SBSettings})
        EXPECT_FALSE(button->isVisible()) << button->objectName().toStdString();
    EXPECT_EQ(products->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Block(diFooter)->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(Block(diFooter)->SBShrinkLeft->isVisible());
    EXPECT_TRUE(Block(diFooter)->SBSettings->isVisible());
    EXPECT_TRUE(Block(diLogo)->SBSettings->isVisible());

    // Widening the header pushes the dates down; the header then offers
    // both shrink buttons and no expand button.
    QTest::mouseClick(header->SBExpandRight, Qt::LeftButton);
    EXPECT_EQ(At(0, 0), diHeader);
    EXPECT_EQ(At(1, 0), diHeader);
    EXPECT_EQ(At(1, 1), diDateLocation);
    EXPECT_TRUE(header->SBShrinkLeft->isVisible());
    EXPECT_TRUE(header->SBShrinkRight->isVisible());
    EXPECT_FALSE(header->SBExpandLeft->isVisible());
    EXPECT_FALSE(header->SBExpandRight->isVisible());
    EXPECT_EQ(Place(diHeader).width(), 450);

    // One alignment button down at a time.
    QTest::mouseClick(header->SBRightJustify, Qt::LeftButton);
    EXPECT_TRUE(header->SBRightJustify->isChecked());
    EXPECT_FALSE(header->SBLeftJustify->isChecked());
    EXPECT_FALSE(header->SBCenter->isChecked());
    EXPECT_EQ(header->GetTextAlignment(), kAlignRight);
}

TEST_F(Designer, WideningTheLoneRecipientMovesNothingWideningTheIssuerPushesTheLogo) {
    const QRect products = Place(diProducts);
    QTest::mouseClick(Block(diRecipient)->SBExpandRight, Qt::LeftButton);
    EXPECT_EQ(At(0, 2), diRecipient);
    EXPECT_EQ(At(1, 2), diRecipient);
    EXPECT_EQ(Place(diRecipient), QRect(50, 170, 450, 75));
    EXPECT_EQ(Place(diProducts), products);
    EXPECT_EQ(Place(diLogo), QRect(325, 90, 175, 75));

    QTest::mouseClick(Block(diIssuer)->SBExpandRight, Qt::LeftButton);
    EXPECT_EQ(At(0, 1), diIssuer);
    EXPECT_EQ(At(1, 1), diIssuer);
    EXPECT_EQ(At(1, 2), diLogo);
    EXPECT_EQ(At(0, 2), diNone);
    EXPECT_EQ(Place(diLogo), QRect(325, 170, 175, 75));
    EXPECT_EQ(Place(diRecipient).top(), 250);
    EXPECT_EQ(Place(diProducts).top(), 330);
}

TEST_F(Designer, LogoDroppedNearTheRecipientsMiddleSwapsWellAboveItInserts) {
    Drag(Block(diLogo), origin + QPoint(50, 175));
    EXPECT_EQ(At(0, 2), diLogo);
    EXPECT_EQ(At(1, 1), diRecipient);
    EXPECT_EQ(Place(diLogo), QRect(50, 170, 175, 75));
    EXPECT_EQ(Place(diRecipient), QRect(325, 90, 175, 75));

    window->SetDefaultLayout();
    Drag(Block(diLogo), origin + QPoint(60, 140));
    EXPECT_EQ(At(0, 1), diIssuer);
    EXPECT_EQ(At(1, 1), diNone);
    EXPECT_EQ(At(0, 2), diLogo);
    EXPECT_EQ(At(0, 3), diRecipient);
    EXPECT_EQ(At(0, 4), diProducts);
    EXPECT_EQ(At(0, 9), diFooter);
    EXPECT_EQ(Place(diProducts).top(), 330);
    EXPECT_EQ(Place(diFooter).top(), 700);
}

TEST_F(Designer, AnEmptiedRowDisappears) {
    // The recipient, alone in row 2, goes into a new row above the issuer.
    Drag(Block(diRecipient), origin + QPoint(50, 60));
    EXPECT_EQ(At(0, 1), diRecipient);
    EXPECT_EQ(At(0, 2), diIssuer);
    EXPECT_EQ(At(0, 3), diProducts);
    EXPECT_EQ(Place(diProducts).top(), 250);
}

TEST_F(Designer, ProductsAndFooterDoNotMoveAndDragsStopAtTheLimits) {
    const TInvoiceMatrix before = window->Matrix();
    const QPoint products = Block(diProducts)->pos();
    Drag(Block(diProducts), products + QPoint(0, -200));
    EXPECT_EQ(Block(diProducts)->pos(), products);
    const QPoint footer = Block(diFooter)->pos();
    Drag(Block(diFooter), footer + QPoint(0, -300));
    EXPECT_EQ(Block(diFooter)->pos(), footer);
    EXPECT_EQ(window->Matrix(), before);

    // Above the products: the header stops 5 pixels above them and at the
    // page's right margin.
    const QPoint held = Drag(Block(diHeader), origin + QPoint(480, 600));
    EXPECT_EQ(held, origin + QPoint(500 - 175, 250 - 5 - 75));
    // Below the products: a signature stops 5 below them.
    window->SetDefaultLayout();
    const QPoint signature = Drag(Block(diIssuerSignature), origin + QPoint(-40, 100));
    EXPECT_EQ(signature, origin + QPoint(50, 250 + 112 + 5));
}

TEST_F(Designer, ASwitchedOffBlockPaintsLightened) {
    TDocItemFrm* block = Block(diRecipientSignature);
    const QColor full = block->FillColor();
    EXPECT_TRUE(block->IsOn());
    auto answer = [](bool print) {
        WhenModalShows([print](QWidget* modal) {
            auto* dialog = dynamic_cast<TRecSignWnd*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Recipient's signature");
            dialog->CBPrintSignature->setChecked(print);
            QTest::mouseClick(dialog->BOK, Qt::LeftButton);
        });
    };
    answer(false);
    QTest::mouseClick(block->SBSettings, Qt::LeftButton);
    EXPECT_FALSE(block->IsOn());
    const QColor light = block->grab().toImage().pixelColor(block->width() / 2, 5);
    EXPECT_EQ(light.rgb(), ColorToQColor(LightenColor(QColorToColor(full), 80)).rgb());
    EXPECT_NE(light.rgb(), full.rgb());

    answer(true);
    QTest::mouseClick(block->SBSettings, Qt::LeftButton);
    EXPECT_TRUE(block->IsOn());
    EXPECT_EQ(block->grab().toImage().pixelColor(block->width() / 2, 5).rgb(), full.rgb());
    // The answer is what the block saves into the settings.
    TMySettings saved;
    block->SaveSettings(saved);
    TDocItemFrameRecSignSettings record{false};
    LoadRecord(saved, record);
    EXPECT_TRUE(record.PrintSignature);
}

TEST_F(Designer, SaveKeepsTheLayoutAndDiscardLeavesTheSettings) {
    Drag(Block(diLogo), origin + QPoint(50, 175));
    QTest::mouseClick(Block(diHeader)->SBRightJustify, Qt::LeftButton);
    const TInvoiceMatrix edited = window->Matrix();
    window->hide();

    // Discard: nothing reaches the settings object.
    TInvoiceMatrix stored;
    settings.GetInvoiceMatrix(stored);
    WhenModalShows([](QWidget* modal) {
        QTest::mouseClick(static_cast<TDesignerWnd*>(modal)->FUi->BCancel, Qt::LeftButton);
    });
    EXPECT_EQ(window->exec(), 2);
    TInvoiceMatrix after;
    settings.GetInvoiceMatrix(after);
    EXPECT_EQ(after, stored);

    // Each show starts from the settings: edit again, then save.
    WhenModalShows([&](QWidget* modal) {
        auto* designer = static_cast<TDesignerWnd*>(modal);
        EXPECT_EQ(designer->Matrix(), stored);
        Drag(designer->FindFrame(diLogo), designer->PageOrigin() + QPoint(50, 175));
        QTest::mouseClick(designer->FindFrame(diHeader)->SBRightJustify, Qt::LeftButton);
        QTest::mouseClick(designer->FUi->BSave, Qt::LeftButton);
    });
    EXPECT_EQ(window->exec(), 1);
    settings.GetInvoiceMatrix(after);
    EXPECT_EQ(after, edited);
    TItemAlignment alignments;
    settings.GetInvoiceAlignments(alignments);
    EXPECT_EQ(alignments[0], (TItemAlignmentPair{diHeader, kAlignRight}));

    // The file holds the codes 0 left, 1 centre, 2 right in the pairs' order.
    const QString file = QDir::temp().filePath("designer_save_test.ini");
    settings.SaveToFile(RealFileSystem(), file.toStdString());
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    ini.close();
    QFile::remove(file);
    for (const char* line :
         {"AlignmentItem1=2", "AlignmentCode1=2", "AlignmentItem2=4", "AlignmentCode2=0",
          "AlignmentItem4=5", "AlignmentCode4=2", "AlignmentItem6=7", "AlignmentCode6=1"})
        EXPECT_TRUE(text.contains(line)) << line;

    // A new show gives the saved layout and alignments back.
    WhenModalShows([&](QWidget* modal) {
        auto* designer = static_cast<TDesignerWnd*>(modal);
        EXPECT_EQ(designer->Matrix(), edited);
        EXPECT_EQ(designer->FindFrame(diHeader)->GetTextAlignment(), kAlignRight);
        EXPECT_EQ(designer->FindFrame(diRecipient)->GetTextAlignment(), kAlignLeft);
        designer->done(2);
    });
    window->exec();
}

TEST_F(Designer, ExampleHandsTheUnsavedLayoutToTheHandler) {
    window->hide();
    WhenModalShows([](QWidget* modal) {
        auto* designer = static_cast<TDesignerWnd*>(modal);
        EXPECT_FALSE(designer->FUi->BExample->isEnabled());
        designer->done(2);
    });
    window->exec();

    // A designer given an example: what it does changes as the test goes on.
    TDesignerWnd::TExampleHandler example;
    window = std::make_unique<TDesignerWnd>(
        TestWindowServices(), nullptr,
        [&example](TDesignerWnd& designer, TMySettings& scratch) { example(designer, scratch); });
    GLS_UpdateMe(window.get());
    int calls = 0;
    TInvoiceMatrix seen{};
    bool logoSeen = false;
    example = [&](TDesignerWnd& designer, TMySettings& scratch) {
        ++calls;
        EXPECT_EQ(&designer, window.get());
        EXPECT_NE(&scratch, &settings);
        scratch.GetInvoiceMatrix(seen);
        logoSeen = scratch.PrintLogo;
    };
    settings.Place = "Gdańsk";
    WhenModalShows([&](QWidget* modal) {
        auto* designer = static_cast<TDesignerWnd*>(modal);
        EXPECT_TRUE(designer->FUi->BExample->isEnabled());
        QTest::mouseClick(designer->FindFrame(diRecipient)->SBExpandRight, Qt::LeftButton);
        QTest::mouseClick(designer->FUi->BExample, Qt::LeftButton);
        designer->done(2);
    });
    window->exec();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(MatrixAt(seen, 1, 2), diRecipient);
    EXPECT_FALSE(logoSeen);
    TInvoiceMatrix stored;
    settings.GetInvoiceMatrix(stored);
    EXPECT_EQ(MatrixAt(stored, 1, 2), diNone);

    // A handler that fails: its message is shown, the designer stays open
    // and the scratch object is freed (the leak checker would object).
    example = [](TDesignerWnd&, TMySettings& scratch) {
        EXPECT_EQ(scratch.Place, "Gdańsk");
        throw std::runtime_error("No sample today.");
    };
    QString message;
    bool stillOpen = false;
    WhenModalShows([&](QWidget* modal) {
        auto* designer = static_cast<TDesignerWnd*>(modal);
        AnswerNextBox(&message);
        QTest::mouseClick(designer->FUi->BExample, Qt::LeftButton);
        stillOpen = designer->isVisible();
        designer->done(2);
    });
    window->exec();
    EXPECT_EQ(message, "No sample today.");
    EXPECT_TRUE(stillOpen);
}

// The save-changes question that is up; null when none.
QMessageBox* ChangesQuestion() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box != nullptr && box->button(QMessageBox::Discard) != nullptr ? box : nullptr;
}

TEST_F(Designer, KeysMoveAndWidenTheFocusedBlockAsTheMouseDoes) {
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Tab from the header block reaches its buttons and then the next block.
    TDocItemFrm* header = Block(diHeader);
    header->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage focused = header->grab().toImage();
    int presses = 0;
    do {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ++presses;
    } while (QApplication::focusWidget() != nullptr &&
             QApplication::focusWidget()->parentWidget() == header && presses < 10);
    EXPECT_EQ(presses, 3) << "the alignment chosen, the widening button, the next block";
    EXPECT_EQ(QApplication::focusWidget(), window->Blocks()[1]);
    // A block shows that it has the focus.
    EXPECT_NE(header->grab().toImage(), focused);

    struct TCase {
        TDocItem kind;
        int key;
        Qt::KeyboardModifiers modifiers;
        TMatrixCell at;
        bool fullWidth;
    } cases[] = {
        {diIssuer, Qt::Key_Down, Qt::NoModifier, {0, 2}, false},
        {diIssuer, Qt::Key_Up, Qt::NoModifier, {0, 1}, false},
        {diLogo, Qt::Key_Down, Qt::NoModifier, {1, 2}, false},
        {diLogo, Qt::Key_Up, Qt::NoModifier, {1, 1}, false},
        {diHeader, Qt::Key_Right, Qt::NoModifier, {1, 0}, false},
        {diHeader, Qt::Key_Left, Qt::NoModifier, {0, 0}, false},
        {diRecipient, Qt::Key_Right, Qt::ShiftModifier, {0, 2}, true},
        {diRecipient, Qt::Key_Left, Qt::ShiftModifier, {0, 2}, false},
        {diIssuerSignature, Qt::Key_Left, Qt::ShiftModifier, {0, 4}, true},
        {diIssuerSignature, Qt::Key_Right, Qt::ShiftModifier, {1, 4}, false},
        // The products list and the footer stay.
        {diProducts, Qt::Key_Up, Qt::NoModifier, {0, 3}, true},
        {diFooter, Qt::Key_Up, Qt::NoModifier, {0, 9}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.kind));
        SCOPED_TRACE(c.key);
        TDocItemFrm* block = Block(c.kind);
        block->setFocus(Qt::TabFocusReason);
        QTest::keyClick(block, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(FindItemPosition(window->Matrix(), c.kind), c.at);
        EXPECT_EQ(IsFullWidthRow(window->Matrix(), c.at.row), c.fullWidth);
        // Placed again, with the focus still on it.
        EXPECT_EQ(QApplication::focusWidget(), block);
        EXPECT_EQ(block->width(), c.fullWidth ? 450 : 175);
    }
    // Tab from the block reaches the alignment chosen; the arrows choose
    // another there and leave the block where it is.
    window->SetDefaultLayout();
    TDocItemFrm* issuer = Block(diIssuer);
    issuer->setFocus(Qt::TabFocusReason);
    QTest::keyClick(issuer, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), issuer->SBLeftJustify);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(issuer->GetTextAlignment(), kAlignCenter);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(issuer->GetTextAlignment(), kAlignRight);
    EXPECT_EQ(At(0, 1), diIssuer);
}

TEST_F(Designer, EscapeAsksOnlyAfterAChange) {
    window->hide();
    TOwnChangesAnswers own;
    // Nothing changed: the focus moved over the page, the colours, margins
    // and a block's dialog opened and cancelled. Escape closes at once.
    WhenModalShows([](QWidget* modal) {
        auto* designer = static_cast<TDesignerWnd*>(modal);
        for (int k = 0; k < 30; ++k)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (QPushButton* button : {designer->FUi->BColors, designer->FUi->BMargins}) {
            WhenModalShows([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
            button->click();
        }
        WhenModalShows([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        designer->FindFrame(diFooter)->SBSettings->click();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused != nullptr ? focused : designer, Qt::Key_Escape);
        EXPECT_EQ(ChangesQuestion(), nullptr);
    });
    EXPECT_EQ(window->exec(), 2);

    // A block moved by a key, an alignment, a margin: Escape asks, Cancel
    // (its default) keeps the window and the change; Discard drops it;
    // Save stores it.
    TInvoiceMatrix stored;
    settings.GetInvoiceMatrix(stored);
    const std::function<void(TDesignerWnd&)> changes[] = {
        [](TDesignerWnd& designer) {
            designer.FindFrame(diIssuer)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(designer.FindFrame(diIssuer), Qt::Key_Down);
        },
        [](TDesignerWnd& designer) {
            QTest::keyClick(designer.FindFrame(diHeader)->SBRightJustify, Qt::Key_Space);
        },
        [](TDesignerWnd& designer) {
            WhenModalShows([](QWidget* dialog) {
                auto* margins = static_cast<TMarginsWnd*>(dialog);
                auto* top = margins->findChild<QAbstractSpinBox*>("EMarginTop");
                ASSERT_NE(top, nullptr);
                top->setFocus();
                QTest::keyClick(top, Qt::Key_Up);
                margins->accept();
            });
            designer.FUi->BMargins->click();
        },
    };
    for (const auto& change : changes) {
        for (const QMessageBox::StandardButton answer : {QMessageBox::Discard, QMessageBox::Save}) {
            bool asked = false;
            bool backIsDefault = false;
            bool keptOnCancel = false;
            TInvoiceMatrix changed{};
            WhenModalShows([&](QWidget* modal) {
                auto* designer = static_cast<TDesignerWnd*>(modal);
                change(*designer);
                changed = designer->Matrix();
                WhenModalShows([&](QWidget* box) {
                    asked = ChangesQuestion() == box;
                    auto* question = static_cast<QMessageBox*>(box);
                    backIsDefault =
                        question->defaultButton() == question->button(QMessageBox::Cancel);
                    QTest::keyClick(box, Qt::Key_Escape);
                });
                QTest::keyClick(designer, Qt::Key_Escape);
                keptOnCancel = designer->isVisible() && designer->Matrix() == changed;
                WhenModalShows([answer](QWidget* box) {
                    static_cast<QMessageBox*>(box)->button(answer)->click();
                });
                QTest::keyClick(designer, Qt::Key_Escape);
            });
            const int result = window->exec();
            EXPECT_TRUE(asked);
            EXPECT_TRUE(backIsDefault);
            EXPECT_TRUE(keptOnCancel);
            EXPECT_EQ(result, answer == QMessageBox::Save ? 1 : 2);
            TInvoiceMatrix after;
            settings.GetInvoiceMatrix(after);
            EXPECT_EQ(after, answer == QMessageBox::Save ? changed : stored);
            stored = after;
        }
    }
}

TEST_F(Designer, ThePageFitsAScreenOf768Lines) {
    // The room a 1366 x 768 screen leaves the window inside its frame.
    window->resize(1360, 740);
    ASSERT_TRUE(WaitUntil([&] { return window->Scale() < 1.0; }));
    const QWidget* viewport = window->FUi->SBPage->viewport();
    const QRect page(window->PageOrigin(), window->FUi->IPage->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), viewport->size()).contains(page))
        << page.bottom() << " below " << viewport->height();
    EXPECT_FALSE(window->FUi->SBPage->verticalScrollBar()->isVisible());
    // Every block on the page, its caption and buttons inside it.
    for (TDocItemFrm* block : window->Blocks()) {
        if (!block->isVisible())
            continue;
        EXPECT_TRUE(page.contains(block->geometry())) << block->objectName().toStdString();
        EXPECT_GE(block->height(), block->SBCenter->height() * 2);
    }
    // A drag lands where it lands at the full size.
    Drag(Block(diLogo), window->PageOrigin() + QPoint(50 * window->Scale(), 175 * window->Scale()));
    EXPECT_EQ(At(0, 2), diLogo);
    EXPECT_EQ(At(1, 1), diRecipient);
    SaveScreenshot(window.get(), "designer_wnd_768");
}

TEST_F(Designer, OpensThroughTheWindowRegistryAndLooksRight) {
    RegisterLayoutWindows(TestSession());
    auto* kept = GetWindowAs<TDesignerWnd>("TDesignerWnd", TestWindowServices());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->objectName(), "DesignerWnd");
    // The program's designer lays its look out on the sample invoice.
    WhenModalShows([](QWidget* modal) {
        auto* designer = static_cast<TDesignerWnd*>(modal);
        EXPECT_TRUE(designer->FUi->BExample->isEnabled());
        designer->done(2);
    });
    kept->exec();
    DestroyKeptWindows();

    window->resize(760, 900);
    // The page stands in the middle of the free width, once the new size
    // reached the scroll area.
    const auto centred = [&] {
        const int free = window->FUi->SBPage->viewport()->width();
        return window->PageOrigin().x() == std::max(0, (free - 550) / 2);
    };
    EXPECT_TRUE(WaitUntil(centred))
        << window->PageOrigin().x() << " in " << window->FUi->SBPage->viewport()->width();
    SaveScreenshot(window.get(), "designer_wnd");
}

}  // namespace
