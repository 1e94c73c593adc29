// The layout designer's dialogs: margins and spacing, colours and font, the
// footer and signature dialogs and the picture dialog.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "layout/block_dialogs.h"
#include "layout/colors_wnd.h"
#include "layout/image_params_wnd.h"
#include "layout/margins_wnd.h"
#include "shell/toolkit/window_translation.h"
#include "ui_colors_wnd.h"
#include "ui_image_params_wnd.h"
#include "ui_margins_wnd.h"
#include "windows/designer_test_support.h"
#include "windows/huge_picture.h"

namespace {

using layouttest::WritePngHeaderOnly;

using namespace designertest;

// Drives the layout designer's dialogs the way a user would and checks the records they give back.
// A test loads a record into a dialog, works its widgets by clicks, keys or direct setters, then
// saves into a record and compares. Where the dialog has to run modally, the handler is registered
// with WhenModalShows before exec(), because exec() returns only once the dialog is closed; 1
// stands for OK and 2 for Cancel or a closed window. Colour and file choosers are replaced through
// the dialogs' FChooseColor and FChooseFile members, so no system chooser opens. The picture tests
// add a fixture with one readable and one unreadable file in a temporary folder.
class DesignerDialogs : public TSettingsTest {};

// --- Margins and spacing ---

TEST_F(DesignerDialogs, SpacingShowsTheNearestPercentAndStoresItsHundredth) {
    TMarginsWnd dialog;
    TDocumentSpacing spacing;
    spacing.MarginTop = 0;
    spacing.MarginLeft = 50;
    // The two fractions miss their whole percent from opposite sides, so only rounding to the
    // nearest passes: cutting off the decimals would show 0.29 as 28, and rounding up would show
    // 0.07 as 8.
    spacing.VerticalSpacing = 0.07;  // 7.000000000000001 when multiplied
    spacing.Interline = 0.29;        // 28.999999999999996 when multiplied
    dialog.LoadData(spacing);
    EXPECT_EQ(dialog.FUi->EVerticalSpacing->value(), 7);
    EXPECT_EQ(dialog.FUi->EInterline->value(), 29);
    EXPECT_EQ(dialog.FUi->EMarginLeft->value(), 50);
    TDocumentSpacing saved;
    dialog.SaveData(saved);
    // EXPECT_EQ compares doubles exactly. The saved value must be the very double the literal
    // gives, as 7 / 100.0 is, or a load and save without edits would change the document.
    EXPECT_EQ(saved.VerticalSpacing, 0.07);
    EXPECT_EQ(saved.Interline, 0.29);
    EXPECT_EQ(saved.MarginTop, 0);
    EXPECT_EQ(saved.MarginLeft, 50);
    EXPECT_EQ(dialog.FUi->EMarginTop->maximum(), 50);
    EXPECT_EQ(dialog.FUi->EVerticalSpacing->maximum(), 500);
    EXPECT_EQ(dialog.FUi->EInterline->maximum(), 100);
}

TEST_F(DesignerDialogs, MarginsCancelShowsTheOldValuesNextTime) {
    TMarginsWnd dialog;
    GLS_UpdateMe(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Margins and spacing");
    dialog.LoadData(TDocumentSpacing{});
    // Registered before exec(), which blocks until the dialog closes; a handler set up after it
    // would never see the dialog open.
    WhenModalShows([&](QWidget*) {
        dialog.FUi->EMarginTop->setValue(40);
        dialog.FUi->EInterline->setValue(90);
        QTest::mouseClick(dialog.FUi->BCancel, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), 2);
    // The same dialog object is used for both runs, so Cancel has to undo the edits in the widgets
    // themselves: 40 goes back to 15 and 90 to 25, the values loaded from the default record.
    EXPECT_EQ(dialog.FUi->EMarginTop->value(), 15);
    EXPECT_EQ(dialog.FUi->EInterline->value(), 25);

    WhenModalShows([&](QWidget*) {
        EXPECT_EQ(dialog.FUi->EMarginTop->value(), 15);
        // Both fields are moved off their defaults first, so that the 200 and the saved 15 below
        // can only come from the Default button.
        dialog.FUi->EMarginTop->setValue(0);
        dialog.FUi->EVerticalSpacing->setValue(0);
        QTest::mouseClick(dialog.FUi->BDefault, Qt::LeftButton);
        EXPECT_EQ(dialog.FUi->EVerticalSpacing->value(), 200);
        // An edit made after Default has to survive OK: the bottom margin is saved as 33 while the
        // top one keeps the default 15.
        dialog.FUi->EMarginBottom->setValue(33);
        QTest::mouseClick(dialog.FUi->BOK, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), 1);
    TDocumentSpacing saved;
    dialog.SaveData(saved);
    EXPECT_EQ(saved.MarginTop, 15);
    EXPECT_EQ(saved.MarginBottom, 33);
    // The field counts in hundredths, so its 200 is stored as 200 / 100 = 2.0.
    EXPECT_EQ(saved.VerticalSpacing, 2.0);
}

// --- Colours and font ---

TEST_F(DesignerDialogs, FontSizeIsKeptAsTypedOrTheFontKeepsItsOwn) {
    // A size the field takes is kept as typed; a text it refuses (which OK
    // never lets through) leaves the font's own size, never 10 or 20.
    struct TCase {
        const char* typed;
        int size;
        // What the field shows after SaveFont, which also tidies the text: " 8 " becomes "8", and
        // a refused "25" is replaced by the font's 11.
        const char* shown;
    } cases[] = {{"12", 12, "12"}, {" 8 ", 8, "8"},   {"1", 1, "1"},  {"20", 20, "20"},
                 {"0", 11, "11"},  {"abc", 11, "11"}, {"", 11, "11"}, {"25", 11, "11"},
                 {"-7", 11, "11"}, {"1e3", 11, "11"}};
    TColorsWnd dialog;
    for (const TCase& c : cases) {
        dialog.FUi->EFontSize->setText(c.typed);
        TDocumentFont font;
        // SaveFont works on a record that already holds a size. 11 is inside the allowed range but
        // is none of the typed numbers, so finding it afterwards proves that the refused text left
        // the record alone.
        font.BaseSize = 11;
        dialog.SaveFont(font);
        EXPECT_EQ(font.BaseSize, c.size) << c.typed;
        EXPECT_EQ(dialog.FUi->EFontSize->text(), c.shown) << c.typed;
    }
}

// Font size > 200 > OK: refused where it was typed, naming the range; the
// dialog stays open and nothing becomes 20. A size in the range is taken.
TEST_F(DesignerDialogs, OkRefusesAFontSizeTheDocumentsCannotTake) {
    TColorsWnd dialog;
    GLS_UpdateMe(&dialog);
    TDocumentFont font;
    font.Name = "DejaVu Sans";
    font.BaseSize = 11;
    dialog.LoadFont(font);
    // Covers a number above the range, its lower edge missed by one, a negative, a decimal comma
    // and plain text. The dialog is shared, so each round also starts from what the previous
    // Cancel restored.
    for (const char* typed : {"200", "0", "-3", "12,5", "abc"}) {
        SCOPED_TRACE(typed);
        QString refusal;
        bool openWhenRefused = false;
        WhenModalShows([&](QWidget*) {
            dialog.FUi->EFontSize->setText(typed);
            // The inner handler has to be in place before OK is clicked, since the click opens the
            // message box and does not return until the box is closed.
            WhenModalShows([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                refusal = box->text();
                box->accept();
                // Puts the check off until control is back in the event loop, after this handler
                // has ended. The locals it captures by reference are still alive then, because
                // exec() cannot return before the Cancel click made here.
                QTimer::singleShot(0, &dialog, [&] {
                    openWhenRefused = dialog.isVisible();
                    EXPECT_EQ(dialog.FUi->EFontSize->text(), typed);
                    QTest::mouseClick(dialog.FUi->BCancel, Qt::LeftButton);
                });
            });
            QTest::mouseClick(dialog.FUi->BOK, Qt::LeftButton);
        });
        EXPECT_EQ(dialog.exec(), 2);
        EXPECT_TRUE(openWhenRefused);
        EXPECT_TRUE(refusal.contains(typed)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains("from 1 to 20")) << refusal.toStdString();
        TDocumentFont saved;
        dialog.SaveFont(saved);
        // Cancel has put the loaded 11 back in the field, so the refused text no longer takes part
        // in the save.
        EXPECT_EQ(saved.BaseSize, 11);
    }
    // The upper end belongs to the range: 20 closes the dialog with 1, and no message box is
    // expected.
    WhenModalShows([&](QWidget*) {
        dialog.FUi->EFontSize->setText("20");
        QTest::mouseClick(dialog.FUi->BOK, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), 1);
    TDocumentFont saved;
    dialog.SaveFont(saved);
    EXPECT_EQ(saved.BaseSize, 20);
}

TEST_F(DesignerDialogs, ColoursAndStylesReachTheRecordsAndCancelPutsThemBack) {
    TColorsWnd dialog;
    GLS_UpdateMe(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Documents' colors and font");
    TDocumentFont font;
    font.Name = "DejaVu Sans";
    font.BaseSize = 11;
    // Styles are bit flags joined with |, so one text can be italic and underlined at once, and
    // the whole value is compared after saving.
    font.CellText = fsItalic | fsUnderline;
    font.OuterHeaderText = 0;
    dialog.LoadFont(font);
    dialog.LoadColors(TDocumentColors{});
    EXPECT_EQ(dialog.FUi->CBFont->currentText(), "DejaVu Sans");
    EXPECT_TRUE(dialog.FUi->SBCellTextItalic->isChecked());

    dialog.FChooseColor = [](QWidget*, const QColor& current) {
        // The chooser is handed the colour now in use, which is white here because the default
        // colours were loaded.
        EXPECT_EQ(current, QColor(Qt::white));
        return QColor(0x11, 0x22, 0x33);
    };
    WhenModalShows([&](QWidget*) {
        QTest::mouseClick(dialog.FUi->BHeaderBckgColor, Qt::LeftButton);
        QTest::mouseClick(dialog.FUi->SBOuterTextBold, Qt::LeftButton);
        // The labels serve as a live preview: the new background and the bold face must show while
        // the dialog is still open, before OK.
        EXPECT_EQ(dialog.FUi->LHeaderText->palette().color(QPalette::Window),
                  QColor(0x11, 0x22, 0x33));
        EXPECT_TRUE(dialog.FUi->LOuterText->font().bold());
        QTest::mouseClick(dialog.FUi->BOK, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), 1);
    TDocumentColors colors;
    dialog.SaveColors(colors);
    // Red 0x11 fills the low byte, green 0x22 the next and blue 0x33 the third, giving 0x332211.
    // Written in the usual RGB order it would be 0x112233, with red and blue swapped.
    EXPECT_EQ(colors.HeaderBackground, 0x332211u);  // red in the low byte
    EXPECT_EQ(colors.CellBackground, clWhite);
    TDocumentFont saved;
    dialog.SaveFont(saved);
    EXPECT_EQ(saved.Name, "DejaVu Sans");
    EXPECT_EQ(saved.BaseSize, 11);
    EXPECT_EQ(saved.OuterText, fsBold);
    EXPECT_EQ(saved.CellText, fsItalic | fsUnderline);

    // Cancel after changes: the dialog shows what it showed before.
    dialog.FChooseColor = [](QWidget*, const QColor&) { return QColor(Qt::red); };
    // Cancel returns to the state this run began with, which is the one accepted by the earlier OK
    // and not the one first loaded. The header background therefore stays 0x332211 and the outer
    // text stays bold, even though Default was pressed in between.
    WhenModalShows([&](QWidget*) {
        QTest::mouseClick(dialog.FUi->BLinesColor, Qt::LeftButton);
        QTest::mouseClick(dialog.FUi->BDefault, Qt::LeftButton);
        dialog.FUi->EFontSize->setText("17");
        QTest::mouseClick(dialog.FUi->BCancel, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), 2);
    dialog.SaveColors(colors);
    EXPECT_EQ(colors.Lines, clBlack);
    EXPECT_EQ(colors.HeaderBackground, 0x332211u);
    dialog.SaveFont(saved);
    EXPECT_EQ(saved.BaseSize, 11);
    EXPECT_EQ(saved.OuterText, fsBold);

    // Default: size 9, bold headers only, black on white.
    dialog.FUi->BDefault->click();
    // No exec() is needed here: Default acts on the widgets at once, and the save functions read
    // them whether or not the dialog is open.
    dialog.SaveFont(saved);
    dialog.SaveColors(colors);
    EXPECT_EQ(saved.BaseSize, 9);
    EXPECT_EQ(saved.OuterHeaderText, fsBold);
    EXPECT_EQ(saved.HeaderText, fsBold);
    EXPECT_EQ(saved.OuterText, 0);
    EXPECT_EQ(saved.CellText, 0);
    EXPECT_EQ(colors.HeaderBackground, clWhite);
}

// --- Footer and signatures ---

TEST_F(DesignerDialogs, FooterSwitchesEnableEachOther) {
    TAdFooterWnd dialog;
    TDocItemFrameFooterSettings data;
    data.Text = "Thank you";
    // The picture switch is on while the footer itself is off, so the dependent controls must be
    // disabled by the outer switch alone.
    data.PrintFooter = false;
    data.AsImage = true;
    data.Image.FileName = "/tmp/footer.png";
    data.Image.SkipOnCopies = true;
    dialog.SetData(data);
    EXPECT_FALSE(dialog.CBAsImage->isEnabled());
    EXPECT_FALSE(dialog.BImage->isEnabled());
    EXPECT_FALSE(dialog.CBSkipOnCopies->isEnabled());
    dialog.CBPrintFooter->setChecked(true);
    EXPECT_TRUE(dialog.CBAsImage->isEnabled());
    EXPECT_TRUE(dialog.CBSkipOnCopies->isEnabled());
    // Skipping on copies depends on both switches: with the footer still printed, turning off the
    // picture is enough to disable it.
    dialog.CBAsImage->setChecked(false);
    EXPECT_FALSE(dialog.CBSkipOnCopies->isEnabled());
    TDocItemFrameFooterSettings answer = dialog.GetData();
    EXPECT_EQ(answer.Text, "Thank you");
    EXPECT_TRUE(answer.PrintFooter);
    EXPECT_FALSE(answer.AsImage);
    // Turning the picture off does not forget its file, so turning it on again later needs no new
    // choice.
    EXPECT_EQ(answer.Image.FileName, "/tmp/footer.png");

    dialog.BDefault->click();
    answer = dialog.GetData();
    EXPECT_EQ(answer.Text, TMySettings::GetDefaultAdFooter());
    EXPECT_TRUE(answer.PrintFooter);
    EXPECT_FALSE(answer.AsImage);
    EXPECT_FALSE(answer.Image.SkipOnCopies);

    bool cancelled = false;
    WhenModalShows([&](QWidget* modal) {
        // Set inside the handler to prove that it ran, so the 2 below comes from closing the
        // window, which counts as Cancel.
        cancelled = true;
        modal->close();
    });
    EXPECT_EQ(dialog.exec(), 2);
    EXPECT_TRUE(cancelled);
}

TEST_F(DesignerDialogs, IssuerSignatureSwitchesEnableEachOther) {
    TIssSignWnd dialog;
    GLS_UpdateMe(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Drawer's signature");
    TDocItemFrameIssSignSettings data;
    data.PrintSignature = true;
    data.PrintFacsimile = false;
    data.Image.SkipOnCopies = true;
    dialog.SetData(data);
    EXPECT_TRUE(dialog.CBPrintFacsimile->isEnabled());
    EXPECT_TRUE(dialog.BFacsimile->isEnabled());
    // The facsimile can be chosen because the signature is printed, but skipping on copies also
    // needs the facsimile switch, which is still off.
    EXPECT_FALSE(dialog.CBSkipOnCopies->isEnabled());
    dialog.CBPrintFacsimile->setChecked(true);
    EXPECT_TRUE(dialog.CBSkipOnCopies->isEnabled());
    dialog.CBPrintSignature->setChecked(false);
    EXPECT_FALSE(dialog.CBPrintFacsimile->isEnabled());
    EXPECT_FALSE(dialog.CBSkipOnCopies->isEnabled());
    const TDocItemFrameIssSignSettings answer = dialog.GetData();
    EXPECT_FALSE(answer.PrintSignature);
    // A disabled switch keeps its state. The facsimile stays checked in the answer although the
    // signature is off, so enabling and disabling must not be mixed up with checking and
    // unchecking.
    EXPECT_TRUE(answer.PrintFacsimile);
    EXPECT_TRUE(answer.Image.SkipOnCopies);
}

// --- Pictures ---

class PictureDialog : public DesignerDialogs {
  protected:
    void SetUp() override {
        // The base set-up comes first. A failed ASSERT in SetUp makes Google Test skip the test
        // body, so no test runs without its files.
        DesignerDialogs::SetUp();
        ASSERT_TRUE(folder.isValid());
        picture = folder.filePath("wide.png");
        // Exactly twice as wide as high; the millimetre sizes and the proportions expected in the
        // tests below follow from these 600 × 300 pixels.
        QImage image(600, 300, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(picture));
        broken = folder.filePath("broken.png");
        // The name ends in .png but the content is plain text, so the file exists and opens, and
        // only reading it as a picture fails.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
    }

    // Google Test builds a new fixture for each test, so each gets its own folder, which is
    // removed with its files when the fixture is destroyed.
    QTemporaryDir folder;
    QString picture;
    QString broken;
};

TEST_F(PictureDialog, SizesFollowThePictureAtThreeAndSixHundredDpi) {
    TImageParamsWnd dialog;
    GLS_UpdateMe(&dialog);
    TDocItemFrameLogoSettings logo;
    logo.Image.FileName = picture.toStdString();
    logo.Image.Width = 0;
    logo.Image.Height = 0;
    dialog.LoadSettings(logo);
    EXPECT_EQ(dialog.windowTitle(), "Header graphics");
    EXPECT_TRUE(dialog.HasPicture());
    QTest::mouseClick(dialog.FUi->B300dpi, Qt::LeftButton);
    // 600 pixels at 300 dpi are 2 inches, or 50.8 mm, shown as 51; 300 pixels are 25.4 mm, shown
    // as 25. At 600 dpi the sides are 25.4 and 12.7 mm, shown as 25 and 13.
    EXPECT_EQ(dialog.FUi->EWidth->value(), 51);
    EXPECT_EQ(dialog.FUi->EHeight->value(), 25);
    QTest::mouseClick(dialog.FUi->B600dpi, Qt::LeftButton);
    EXPECT_EQ(dialog.FUi->EWidth->value(), 25);
    EXPECT_EQ(dialog.FUi->EHeight->value(), 13);

    // Choosing the file afresh sets the 300 dpi size.
    dialog.FChooseFile = [&](QWidget*, const QString& start) {
        // The chooser starts in the folder of the picture already loaded.
        EXPECT_EQ(start, folder.path());
        return picture;
    };
    QTest::mouseClick(dialog.FUi->BBrowse, Qt::LeftButton);
    EXPECT_EQ(dialog.FUi->EWidth->value(), 51);
    EXPECT_EQ(dialog.FUi->EHeight->value(), 25);

    // The preview shows the picture fitted into its area.
    const QImage preview = dialog.PreviewPixmap().toImage();
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.pixelColor(preview.width() / 2, preview.height() / 2), QColor(Qt::darkGreen));
    // The picture is wider than its area's shape, so fitting it leaves a white band above: the
    // centre is green, but two pixels below the top edge it is still white.
    EXPECT_EQ(preview.pixelColor(preview.width() / 2, 2), QColor(Qt::white));
}

TEST_F(PictureDialog, ReadsEveryOfferedFormat) {
    // TIFF comes through Qt's image-format plug-ins.
    for (const char* suffix : {"bmp", "jpg", "gif", "png", "tif"}) {
        const QString path = folder.filePath(QStringLiteral("tall.%1").arg(suffix));
        QImage image(300, 600, QImage::Format_RGB32);
        image.fill(Qt::blue);
        if (!image.save(path)) {
            // Qt writes no GIF; a one-frame GIF by hand is enough to read.
            ASSERT_STREQ(suffix, "gif");
            // Opening for writing drops whatever the failed save may have left. The file object
            // ends with this block, which flushes and closes it before the dialog reads the path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(
                QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000"
                                    "002c00000000010001000002024401003b"));
        }
        TImageParamsWnd dialog;
        dialog.LoadSettings(iuFooter, TDocumentImage{path.toStdString(), 10, 20, 1, true, false});
        EXPECT_TRUE(dialog.HasPicture()) << suffix;
        EXPECT_TRUE(dialog.FUi->EWidth->isEnabled()) << suffix;
    }
}

TEST_F(PictureDialog, KeptProportionsFollowTheOtherSideAndStopAtAThousand) {
    TImageParamsWnd dialog;
    TDocumentImage image;
    image.FileName = picture.toStdString();
    image.Width = 51;
    image.Height = 25;
    image.Proportional = true;
    dialog.LoadSettings(iuFacsimile, image);
    // isVisibleTo tells whether the group would show if the dialog did. The dialog is never shown
    // here, so isVisible() would be false for every widget in it and prove nothing.
    EXPECT_FALSE(dialog.FUi->GBPrinting->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.FUi->CBProportional->isChecked());

    // Types into the spin box's inner line edit, so that the value changes key by key, passing
    // through 1 and 10 on the way to 100.
    QLineEdit* width = dialog.FUi->EWidth->findChild<QLineEdit*>();
    ASSERT_NE(width, nullptr);
    width->selectAll();
    QTest::keyClicks(width, "100");
    EXPECT_EQ(dialog.FUi->EWidth->value(), 100);
    // The ratio comes from the picture's 600 × 300 pixels: 100 wide gives 50 high. Taken from the
    // loaded 51 × 25 it would give 49, and rounding errors would pile up with each key.
    EXPECT_EQ(dialog.FUi->EHeight->value(), 50);
    // A size beyond 1000 mm stays as typed, for OK to refuse; the sizes
    // follow what was typed before it.
    width->selectAll();
    QTest::keyClicks(width, "5000");
    EXPECT_EQ(width->text(), "5000");
    // The keys give 5, 50 and 500, which are taken, then 5000, which is not. The value therefore
    // stays at 500 and the height at 250 while the text still reads 5000.
    EXPECT_EQ(dialog.FUi->EWidth->value(), 500);
    EXPECT_EQ(dialog.FUi->EHeight->value(), 250);
    width->selectAll();
    QTest::keyClicks(width, "1000");
    EXPECT_EQ(dialog.FUi->EHeight->value(), 500);
    // The arrows do the same.
    QTest::keyClick(dialog.FUi->EHeight, Qt::Key_Down);
    EXPECT_EQ(dialog.FUi->EHeight->value(), 499);
    EXPECT_EQ(dialog.FUi->EWidth->value(), 998);

    // The slider's left end is Quality (stored 1), its right Efficiency (0).
    dialog.FUi->TBQuality->setValue(1);
    TDocumentImage saved;
    // Set beforehand in a record that is otherwise fresh, to show that saving leaves this field
    // alone: for a facsimile the switch sits in the signature dialog, and this one hides its
    // printing group.
    saved.SkipOnCopies = true;
    dialog.SaveSettings(saved);
    EXPECT_EQ(saved.FileName, picture.toStdString());
    EXPECT_EQ(saved.Width, 998);
    EXPECT_EQ(saved.Height, 499);
    EXPECT_EQ(saved.Quality, 0);
    EXPECT_TRUE(saved.Proportional);
    EXPECT_TRUE(saved.SkipOnCopies);  // the caller's switch
}

TEST_F(PictureDialog, AnUnreadableFileIsReportedAndChangesNothing) {
    TImageParamsWnd dialog;
    GLS_UpdateMe(&dialog);
    TDocItemFrameLogoSettings logo;
    logo.PrintLogo = true;
    logo.Image.FileName = picture.toStdString();
    logo.Image.Width = 40;
    logo.Image.Height = 20;
    logo.Image.Quality = 0;
    dialog.LoadSettings(logo);
    EXPECT_EQ(dialog.FUi->TBQuality->value(), 1);
    EXPECT_EQ(dialog.FUi->EWidth->value(), 40);
    // Each choice that gives no picture says why, and keeps what was there.
    const QString huge = folder.filePath("huge.png");
    // 30000 × 30000 is 900 million pixels. The file holds only a header, so the size in the
    // message has to come from there, and the picture is refused without its pixels being decoded.
    ASSERT_TRUE(WritePngHeaderOnly(huge, 30000, 30000));
    const QString missing = folder.filePath("gone.png");
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {broken, "The file " + broken +
                     " cannot be read as a picture. Check that it is a BMP, JPEG, GIF, PNG or "
                     "TIFF file and that it is accessible."},
        {huge, "The picture " + huge +
                   " is 30000 × 30000 pixels, too large to be drawn: pictures of up to 33 million "
                   "pixels can be used. Make it smaller in a picture editor and choose it again."},
        {missing, "The picture file " + missing + " does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        dialog.FChooseFile = [&](QWidget*, const QString&) { return c.file; };
        QString message;
        // Has to be ready before the click, because the message box opens inside it and blocks
        // until answered.
        AnswerNextBox(&message);
        QTest::mouseClick(dialog.FUi->BBrowse, Qt::LeftButton);
        EXPECT_EQ(message, c.message);
        TDocItemFrameLogoSettings saved;
        dialog.SaveSettings(saved);
        // Compares the whole record, so a refused file may not disturb the name, the sizes, the
        // quality or the printing switch. The dialog is shared, so this also holds after several
        // refusals in a row.
        EXPECT_EQ(saved, logo);
    }
    QString message;

    // A record whose file cannot be read: the message, no picture, the
    // printing switch disabled.
    TImageParamsWnd second;
    GLS_UpdateMe(&second);
    logo.Image.FileName = broken.toStdString();
    message.clear();
    AnswerNextBox(&message);
    second.LoadSettings(logo);
    // The message may appear only after LoadSettings has returned, so the test waits for it before
    // looking at the controls.
    EXPECT_TRUE(WaitUntil([&] { return !message.isEmpty(); }));
    EXPECT_FALSE(second.HasPicture());
    EXPECT_FALSE(second.FUi->CBPrint->isEnabled());
    EXPECT_FALSE(second.FUi->EWidth->isEnabled());
}

TEST_F(PictureDialog, OkWithASizeOfZeroIsRefused) {
    TImageParamsWnd dialog;
    GLS_UpdateMe(&dialog);
    TDocItemFrameLogoSettings logo;
    logo.Image.FileName = picture.toStdString();
    logo.Image.Width = 30;
    logo.Image.Height = 15;
    // With the proportions kept, the width of 12 set below would pull the height to 6; switched
    // off, the height stays at its loaded 15.
    logo.Image.Proportional = false;
    dialog.LoadSettings(logo);
    QString message;
    bool stayedOpen = false;
    WhenModalShows([&](QWidget*) {
        // The field itself takes 0; it is OK that refuses it.
        dialog.FUi->EWidth->setValue(0);
        AnswerNextBox(&message);
        QTest::mouseClick(dialog.FUi->BOK, Qt::LeftButton);
        // The click returns once the box has been answered, so the dialog can be checked right
        // here, and the second OK then closes it within the same handler.
        stayedOpen = dialog.isVisible();
        dialog.FUi->EWidth->setValue(12);
        QTest::mouseClick(dialog.FUi->BOK, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(message, "Size values cannot be less than 1.");
    EXPECT_TRUE(stayedOpen);
    TDocItemFrameLogoSettings saved;
    dialog.SaveSettings(saved);
    EXPECT_EQ(saved.Image.Width, 12);
    EXPECT_EQ(saved.Image.Height, 15);
}

TEST_F(PictureDialog, ThePageBackgroundHasNoSizeAndABlankNameRemovesThePicture) {
    TImageParamsWnd dialog;
    GLS_UpdateMe(&dialog);
    TDocItemFramePageBcgSettings background;
    background.Image.FileName = picture.toStdString();
    background.Print = true;
    // The same window class serves several kinds of picture. The record's type decides the title,
    // which controls are shown and whether a size can be set.
    dialog.LoadSettings(background);
    EXPECT_EQ(dialog.windowTitle(), "Page background");
    EXPECT_TRUE(dialog.FUi->GBPrinting->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.FUi->CBSkipOnCopies->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.FUi->EWidth->isEnabled());
    EXPECT_TRUE(dialog.FUi->TBQuality->isEnabled());
    EXPECT_EQ(dialog.FUi->EWidth->value(), 0);
    WhenModalShows([&](QWidget*) { QTest::mouseClick(dialog.FUi->BOK, Qt::LeftButton); });
    // A width of 0 is accepted here, unlike for a logo with a picture, because a page background
    // has no size of its own.
    EXPECT_EQ(dialog.exec(), 1);
    TDocItemFramePageBcgSettings saved;
    dialog.SaveSettings(saved);
    EXPECT_TRUE(saved.Print);
    EXPECT_EQ(saved.Image.Width, 0);
    EXPECT_FALSE(saved.Image.Proportional);

    // A logo whose file name is blanked: no picture, sizes 0, and OK is
    // accepted so that the picture can be taken away.
    TImageParamsWnd logoDialog;
    TDocItemFrameLogoSettings logo;
    logo.Image.FileName = picture.toStdString();
    logo.Image.Width = 30;
    logo.Image.Height = 15;
    logoDialog.LoadSettings(logo);
    logoDialog.FUi->EFile->selectAll();
    QTest::keyClick(logoDialog.FUi->EFile, Qt::Key_Delete);
    // Deleting the text does not send this signal; Enter or leaving the field would. The dialog is
    // not on screen, so the test sends it by hand to have the blank name taken in.
    emit logoDialog.FUi->EFile->editingFinished();
    EXPECT_FALSE(logoDialog.HasPicture());
    EXPECT_EQ(logoDialog.FUi->EWidth->value(), 0);
    EXPECT_FALSE(logoDialog.FUi->CBPrint->isEnabled());
    WhenModalShows([&](QWidget*) { QTest::mouseClick(logoDialog.FUi->BOK, Qt::LeftButton); });
    EXPECT_EQ(logoDialog.exec(), 1);
    // Saves over the record that still holds the old name and the width of 30, so the blank name
    // and the 0 below must have been written by the dialog.
    logoDialog.SaveSettings(logo);
    EXPECT_EQ(logo.Image.FileName, "");
    EXPECT_EQ(logo.Image.Width, 0);
}

// Shows a dialog in English and saves its picture.
void Shoot(QDialog& dialog, const QString& name) {
    // Translates before showing, so that the saved picture already has the English texts.
    GLS_UpdateMe(&dialog);
    dialog.show();
    SaveScreenshot(&dialog, name);
}

TEST_F(PictureDialog, Screenshots) {
    TImageParamsWnd dialog;
    // Not done through Shoot, because a record is loaded between the translation and the picture,
    // in the same order as in the tests above that check the title.
    GLS_UpdateMe(&dialog);
    TDocItemFrameLogoSettings logo;
    logo.PrintLogo = true;
    logo.Image.FileName = picture.toStdString();
    logo.Image.Width = 51;
    logo.Image.Height = 25;
    dialog.LoadSettings(logo);
    dialog.show();
    SaveScreenshot(&dialog, "image_params_wnd");
    TColorsWnd colors;
    Shoot(colors, "colors_wnd");
    TMarginsWnd margins;
    Shoot(margins, "margins_wnd");
    TAdFooterWnd footer;
    Shoot(footer, "ad_footer_wnd");
    TIssSignWnd issuer;
    Shoot(issuer, "iss_sign_wnd");
    TRecSignWnd recipient;
    Shoot(recipient, "rec_sign_wnd");
    EXPECT_EQ(recipient.CBPrintSignature->text(), "Print recipient's signature field *");
}

}  // namespace
