// The output jobs offscreen: PDF files in both modes from the three markup
// forms, the save dialog, printing into a PDF printer, cancelling, markup
// errors, a machine without a printer, one job at a time, the document
// output seam, and signing.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "layout/doc_renderer_script_base.h"
#include "layout/layout_registration.h"
#include "layout/pdf_save_dialog.h"
#include "layout/pdf_signing.h"
#include "layout/preview_progress_wnd.h"
#include "layout/print_queue.h"
#include "layout/print_service.h"
#include "layout/printer_page.h"
#include "layout/render_jobs.h"
#include "model/payment_document.h"
#include "platform/files/atomic_file.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/message_boxes.h"
#include "signing_fixtures.h"
#include "support/allocation_meter.h"
#include "support/refusing_server.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/huge_picture.h"
#include "windows/job_fixture.h"

namespace {

using namespace layouttest;

// Splits at CR LF and drops the separators. "a\r\nb\r\n" gives "a", "b" and a last empty line, and
// markup without a separator comes back as one line, so the result holds at least one. A lone "\n"
// stays inside its line.
TMarkupLines MarkupLinesOf(const std::string& markup) {
    TMarkupLines lines;
    size_t from = 0;
    while (true) {
        const size_t end = markup.find("\r\n", from);
        // At the last piece `end` is npos, which passed as the count makes substr take the rest.
        // Otherwise the count is `end - from`, which leaves the separator out.
        lines.push_back(markup.substr(from, end == std::string::npos ? end : end - from));
        if (end == std::string::npos)
            return lines;
        // Steps over both characters of the separator. When the markup ends in CR LF, `from` now
        // equals its length, which find and substr still accept, and the next round adds the empty
        // last line and returns.
        from = end + 2;
    }
}

// Clicks the progress window's Cancel on page `page` of the running job.
void CancelOnPage(TPrintService& print, int page) {
    // The observer runs later, inside the job, so `page` is captured by value. It stays on the
    // service after the job ends, until another observer is set in its place.
    print.SetJobPageObserver([page](int current, int) {
        if (current != page)
            return;
        // The window is looked up at the moment of the callback, when the job has it on screen. A
        // failing ASSERT leaves just this lambda: the job itself goes on and ends without a
        // cancel, and the caller's checks then fail too.
        auto* progress = qobject_cast<TPreviewProgressWnd*>(FindKeptWindow("TPreviewProgressWnd"));
        ASSERT_NE(progress, nullptr);
        ASSERT_TRUE(progress->isVisible());
        QTest::mouseClick(progress->BCancel, Qt::LeftButton);
    });
}

// Runs `action` on the next file dialog that comes up modally (the job's
// progress window, modal too, is passed over); a dialog still open after
// `action` is rejected, so a failing check never leaves the test hanging.
// The action runs from a posted call, not inside the polling timer, so that
// a message box it brings up can be answered by another timer.
void WhenFileDialogShows(std::function<void(QFileDialog*)> action) {
    // The application owns the timer, because this function returns before the dialog exists. The
    // handler stops and deletes the timer once it has found a dialog or given up.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    // The lambda is not mutable, so a counter captured by value could not be raised. The shared
    // pointer lets each tick add to the same number and keeps it alive as long as the handler.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, action = std::move(action)] {
        // The cast gives null both when no modal window is up and when the modal window is of
        // another kind, such as the progress window. Either way the tick just counts as one more
        // try.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // With a tick every 10 ms, 999 ticks without a dialog return here and the 1000th falls
        // through to the failure below, so the wait ends after about 10 seconds.
        if (dialog == nullptr && ++*tries < 1000)
            return;
        // Stopped before anything else happens: the action may open a message box with an event
        // loop of its own, and a timer still running would tick inside it and start the action
        // again.
        timer->stop();
        timer->deleteLater();
        if (dialog == nullptr) {
            ADD_FAILURE() << "no file dialog came up";
            return;
        }
        // The dialog is the context object of the posted call, so Qt drops the call if the dialog
        // is destroyed first. The inner lambda holds its own copy of the action, since the timer
        // and its handler are already on their way out.
        QMetaObject::invokeMethod(
            dialog,
            [dialog, action] {
                action(dialog);
                if (dialog->isVisible())
                    dialog->reject();
            },
            Qt::QueuedConnection);
    });
    timer->start();
}

// The program's real message boxes, in place of the recording ones.
class TProgramBoxes : public translation::TMessageBoxes {
  public:
    // The leading `::` matters: without it the name would find this member function, which would
    // call itself without end. Flags and answer pass through unchanged.
    int MsgBox(const std::u16string& text, int flags) override { return ::MsgBox(text, flags); }
};

// Presses `answer` in the next message box that comes up modally, noting its
// text and saving a screenshot of it and the window under it.
void AnswerNextBox(QMessageBox::StandardButton answer, QStringList& texts,
                   const QString& screenshot) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    // `answer` and `screenshot` are copied, but `texts` is held by reference and written when the
    // box comes up. The caller's list therefore has to live until the box has been answered, which
    // holds when the dialog runs inside the same scope.
    QObject::connect(timer, &QTimer::timeout, timer, [=, &texts] {
        QMessageBox* box = TakeBoxToAnswer();
        if (box == nullptr && ++*tries < 1000)
            return;
        timer->stop();
        timer->deleteLater();
        if (box == nullptr) {
            ADD_FAILURE() << "no message box came up";
            return;
        }
        // The text and both pictures are taken before the click, because pressing a button ends
        // the box.
        texts.push_back(box->text());
        // A box without a parent has no window under it, and then just the box is pictured. With
        // one, the name gets a suffix: "pdf_overwrite_yes" is saved also as
        // "pdf_overwrite_yes_dialog".
        if (QWidget* under = box->parentWidget())
            SaveScreenshot(under, screenshot + QStringLiteral("_dialog"));
        SaveScreenshot(box, screenshot);
        ClickBoxButton(box, answer);
    });
    timer->start();
}

// Reads the bytes as they are, with no newline conversion, so PDF files can be compared too. A
// file that cannot be opened gives an empty string, not an error, so a comparison with the
// expected content fails for a missing file as well.
std::string ReadAll(const QString& file) {
    std::ifstream in(file.toUtf8().toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The file's identity on disk, which tells a replaced file from a rewritten one: writing into a
// file keeps its inode, while renaming another file over the name brings a different one. 0 stands
// for a file that could not be examined, so callers check for it first.
ino_t InodeOf(const QString& file) {
    struct stat info {};
    return ::stat(file.toUtf8().constData(), &info) == 0 ? info.st_ino : 0;
}

class RenderJobs : public TJobTest {
  protected:
    // GoogleTest builds a new fixture for each test, so each one starts with an empty folder that
    // is removed afterwards. That is why the tests can compare the folder's whole list of files
    // and notice a leftover temporary one.
    QTemporaryDir dir_;
};

// Saves the same three pages from a list of lines, from a device and from one string, and expects
// the same document from each: page count, paper, title and text. The third file name holds Polish
// letters, so the name has to survive as UTF-8.
TEST_F(RenderJobs, PdfFromEachMarkupFormKeepsPagesTitleAndText) {
    const std::string markup = PagesMarkup(3);
    const QString lines = dir_.filePath(QStringLiteral("linie.pdf"));
    const QString bytes = dir_.filePath(QStringLiteral("bajty.pdf"));
    const QString text = dir_.filePath(QStringLiteral("tekst ąę.pdf"));
    TPDFParams params;
    InitPDFParams(params);
    ASSERT_TRUE(
        SaveDocumentToPDF(*print_, MarkupLinesOf(markup), lines.toStdString(), params, true));
    EXPECT_EQ(params.FileName, lines.toStdString());
    QByteArray data = QByteArray::fromStdString(markup);
    // The buffer works on `data` through a pointer and does not copy it, so the byte array has to
    // outlive the buffer.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(10);  // the device is read from its start
    ASSERT_TRUE(SaveDocumentToPDF(*print_, buffer, bytes.toStdString(), params, false));
    ASSERT_TRUE(SaveDocumentToPDF(*print_, markup, text.toUtf8().toStdString(), params, false));
    for (const QString& file : {lines, bytes, text}) {
        EXPECT_EQ(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("3"))
            << file.toStdString();
        EXPECT_EQ(PdfInfo(file, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
        EXPECT_EQ(PdfInfo(file, QStringLiteral("Title")), QStringLiteral("Lista FV 1/2012"));
        // The options -f 2 and -l 2 limit the extraction to the second page and "-" sends it to
        // standard output. Finding "Strona 2" there shows that the page breaks are in the right
        // place, which the page count alone would not.
        const QString second =
            RunTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                     QStringLiteral("2"), file, QStringLiteral("-")});
        EXPECT_TRUE(second.contains(QStringLiteral("Strona 2"))) << second.toStdString();
        EXPECT_TRUE(second.contains(QStringLiteral("Zażółć gęślą jaźń")));
    }
    // Three saves leave exactly three files, so no job left a temporary one beside its result.
    EXPECT_EQ(FilesIn(dir_.path()).size(), 3);
    EXPECT_EQ(print_->LastDocumentTitle(), QStringLiteral("Lista FV 1/2012"));
    EXPECT_TRUE(boxes_.shown.empty());
}

// A picture that cannot be drawn (too large to decode, or moved away) is not
// left out without a word: each job says which and why, once each, and the
// document still goes out; a picture that can be drawn brings no warning.
TEST_F(RenderJobs, PicturesThatCannotBeDrawnAreNamedBeforeTheDocumentGoesOut) {
    const QString good = dir_.filePath(QStringLiteral("logo.png"));
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(good));
    const QString huge = dir_.filePath(QStringLiteral("huge.png"));
    // The file claims 30000 by 30000 pixels, 900 million in all, far over the 33 million named in
    // the expected message, without the test having to write that much picture data.
    ASSERT_TRUE(WritePngHeaderOnly(huge, 30000, 30000));
    const QString gone = dir_.filePath(QStringLiteral("gone.png"));
    const auto markupWith = [](const QStringList& pictures) {
        std::string body;
        for (const QString& picture : pictures)
            body += "<img src=\"" + picture.toStdString() + "\" width=\"30mm\"/>\r\n";
        std::string markup = PagesMarkup(1);
        // The pictures go right behind the opening tag: 6 is the length of "<body>". They stand
        // ahead of the page's own content, in the order of the list.
        markup.insert(markup.find("<body>") + 6, "\r\n" + body);
        return markup;
    };
    TPDFParams params;
    InitPDFParams(params);
    const QString pdf = dir_.filePath(QStringLiteral("logo.pdf"));
    ASSERT_TRUE(SaveDocumentToPDF(*print_, markupWith({good}), pdf.toStdString(), params, false));
    EXPECT_TRUE(boxes_.shown.empty());

    // The oversized picture is listed twice and the good one stands between the bad ones. The text
    // expected below names the oversized one once, then the vanished one, and says nothing of the
    // good one.
    ASSERT_TRUE(SaveDocumentToPDF(*print_, markupWith({huge, good, gone, huge}), pdf.toStdString(),
                                  params, false));
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    // Both pictures share one message box: a common opening, then a paragraph for each picture in
    // the order they first appear in the markup.
    const std::string expected =
        "The document goes out without a picture that cannot be drawn. Choose another file in "
        "the document layout settings.\n\nThe picture " +
        huge.toStdString() +
        " is 30000 × 30000 pixels, too large to be drawn: pictures of up to 33 million pixels "
        "can be used. Make it smaller in a picture editor and choose it again.\n\nThe picture "
        "file " +
        gone.toStdString() + " does not exist.";
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0], expected);

    // Printing says the same.
    boxes_.shown.clear();
    QPrinter& printer = printer_;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir_.filePath(QStringLiteral("druk.pdf")));
    // A range from 0 to 0 means the whole document to QPrinter, so a range set earlier cannot cut
    // pages out of the job.
    printer.setFromTo(0, 0);
    EXPECT_TRUE(PrintDocument(*print_, markupWith({gone}), false));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_NE(boxes_.shown[0].find(gone.toStdString() + " does not exist."), std::string::npos);
}

TEST_F(RenderJobs, ImageModeLandscapeGivesPageImagesAtTheDpi) {
    const QString file = dir_.filePath(QStringLiteral("obraz.pdf"));
    TPDFParams params;
    InitPDFParams(params);
    params.Landscape = true;
    // The size is given as for an upright sheet, 210 by 297, and the Landscape flag turns it. The
    // finished page is therefore expected as 842 by 595 points, the long side first.
    params.PageHeightMm = 297;
    params.PageWidthMm = 210;
    params.Resolution = 300;
    params.ImageMode = true;
    ASSERT_TRUE(SaveDocumentToPDF(*print_, PagesMarkup(1), file.toStdString(), params, false));
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    const QStringList images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2);
    // The tool prints two heading lines, which mid(2) has skipped, then a line for each picture.
    // One line means that the whole page became a single image.
    ASSERT_EQ(images.size(), 1) << images.join('\n').toStdString();
    const QStringList f = images[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_GE(f.size(), 14);
    // At 300 dots per inch 297 mm is 3507.9 dots and 210 mm is 2480.3. The fractions are dropped,
    // so the image measures 3507 by 2480.
    EXPECT_EQ(f[3], QStringLiteral("3507"));
    EXPECT_EQ(f[4], QStringLiteral("2480"));
    // Columns count from 0, and "object ID" in the heading fills two of them, 10 and 11. Column 12
    // is therefore the horizontal resolution.
    EXPECT_EQ(f[12], QStringLiteral("300"));
    // In image mode the words are part of the picture, so text extraction has to come back with
    // nothing.
    EXPECT_EQ(RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).trimmed(),
              QString());
}

TEST_F(RenderJobs, ProposedFileNames) {
    struct Case {
        const char* fileName;
        const char* title;
        const char* proposed;
    };
    const Case cases[] = {
        {"", "FV 1/2012", "FV 1_2012.pdf"},
        {"  ", "a:b\\c/d", "a_b_c_d.pdf"},
        {"faktura", "FV 1/2012", "faktura.pdf"},
        {"/tmp/Faktura.PDF", "x", "/tmp/Faktura.PDF"},
        {"", "Zażółć", "Zażółć.pdf"},
        {"", "  ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposedPdfFileName(c.fileName, QString::fromUtf8(c.title)),
                  QString::fromUtf8(c.proposed))
            << c.fileName << " | " << c.title;
}

TEST_F(RenderJobs, AskFileRunsTheSaveDialogAndTakesTheChosenName) {
    // The job given a folder memory of its own, and the layer's output,
    // which keeps one for the run.
    QString memory;
    const std::shared_ptr<TDocumentOutput> output = MakeLayoutDocumentOutput({});
    using TSave = std::function<bool(const std::string&, const std::string&, TPDFParams&, bool)>;
    // Both ways are wrapped in one signature so that the loop below puts them through the same
    // steps. The name of each way also serves as its subfolder, which keeps their files apart.
    const std::vector<std::pair<QString, TSave>> ways = {
        {QStringLiteral("job"),
         [&](const std::string& markup, const std::string& name, TPDFParams& params,
             bool progress) {
             // The caller owns the folder memory. Passing the same string to both saves of a round
             // is what lets the second dialog open in the folder chosen in the first.
             return SaveDocumentToPDF(*print_, markup, name, params, progress, &memory);
         }},
        {QStringLiteral("output"),
         [&](const std::string& markup, const std::string& name, TPDFParams& params,
             bool progress) {
             return output->SaveDocumentToPDF(MarkupLinesOf(markup), name, params, progress);
         }},
    };
    for (const auto& [way, save] : ways) {
        SCOPED_TRACE(way.toStdString());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(way));
        const QString into = dir_.filePath(way);
        const QString chosen = into + QStringLiteral("/wybrany ż.pdf");
        QString proposed;
        QStringList filters;
        // Armed before the save, because the save does not return until the dialog is closed. The
        // captured references stay valid for the same reason: the dialog lives and ends inside the
        // save() call below.
        WhenFileDialogShows([&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            proposed = name->text();
            filters = dialog->nameFilters();
            name->setText(chosen);
            // QFileDialog declares accept() protected, while QDialog has it public. The cast makes
            // the call compile, and since the function is virtual the file dialog's own version
            // still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        TPDFParams params;
        InitPDFParams(params);
        params.AskForFile = true;
        ASSERT_TRUE(save(PagesMarkup(1, "FV 1/2012"), "", params, true));
        // The title "FV 1/2012" cannot be a file name because of its slash, so the dialog proposes
        // it with an underscore in that place.
        EXPECT_EQ(proposed, QStringLiteral("FV 1_2012.pdf"));
        EXPECT_EQ(filters, (QStringList{QStringLiteral("PDF files (*.pdf)"),
                                        QStringLiteral("All files (*)")}));
        EXPECT_EQ(params.FileName, chosen.toUtf8().toStdString());
        EXPECT_EQ(PdfInfo(chosen, QStringLiteral("Pages")), QStringLiteral("1"));

        // The next dialog starts in the folder of this choice; Cancel
        // writes nothing and leaves the name as it was.
        QString folder;
        WhenFileDialogShows([&](QFileDialog* dialog) {
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        // A marker that no save would produce. If Cancel, or the name "inny" passed in, touched
        // the field, the comparison below would show it.
        params.FileName = "bez zmian";
        EXPECT_FALSE(save(PagesMarkup(1), "inny", params, false));
        EXPECT_EQ(folder, QDir(into).absolutePath());
        EXPECT_EQ(params.FileName, "bez zmian");
        EXPECT_EQ(FilesIn(into), QStringList{QStringLiteral("wybrany ż.pdf")});
    }
}

// Choosing a file that exists asks first, in the interface's language. No
// leaves the file as it was and the dialog open for another name (here the
// user then cancels); Yes replaces the file in one step: the new PDF is renamed over the old one,
// and no temporary file is left beside it.
TEST_F(RenderJobs, TheSaveDialogAsksBeforeReplacingAFile) {
    TProgramBoxes program;
    // AnswerNextBox waits for a box that is really on the screen and presses its button, so the
    // question has to come up as a real one here.
    translation::SetMessageBoxes(&program);
    struct Case {
        int language;
        const char* code;
        const char* question;
    };
    const Case cases[] = {
        {translation::kLangEnglish, "en",
         "File %1 already exists. Are you sure you want to overwrite it?"},
        {translation::kLangPolish, "pl", "Plik %1 już istnieje. Czy na pewno chcesz go zastąpić?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        translation::GUILanguages().FindByCode(c.language)->Load();
        QTemporaryDir folder;
        const QString existing = folder.filePath(QStringLiteral("stara faktura ż.pdf"));
        {
            // The inner block closes the file before its inode is read and before the job looks at
            // it, so the old content is on disk by then.
            QFile file(existing);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("stara treść");
        }
        // Taken once before both answers: after No the inode has to be the same, after Yes a
        // different one.
        const ino_t oldInode = InodeOf(existing);
        ASSERT_NE(oldInode, 0u);
        const QString question = QString::fromUtf8(c.question).arg(existing);

        QStringList asked;
        bool openAfterNo = false;
        WhenFileDialogShows([&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(existing);
            // The answer has to be armed before accept() is called, because accept() brings up the
            // question and does not return until it has been answered.
            AnswerNextBox(QMessageBox::No, asked,
                          QStringLiteral("pdf_overwrite_question_") + QLatin1String(c.code));
            static_cast<QDialog*>(dialog)->accept();
            // Read before the dialog is rejected below, so it tells whether the dialog itself
            // stayed open after No. By the time the save returns, the dialog is closed in any
            // case.
            openAfterNo = dialog->isVisible();
            dialog->reject();
        });
        TPDFParams params;
        InitPDFParams(params);
        params.AskForFile = true;
        params.FileName = "bez zmian";
        // The dialog ended in a cancel, so the job answers false. The file, its inode, the name in
        // `params` and the folder's list are then all checked to be as before.
        EXPECT_FALSE(SaveDocumentToPDF(*print_, PagesMarkup(1), "", params, false));
        EXPECT_EQ(asked, QStringList{question});
        EXPECT_TRUE(openAfterNo);
        EXPECT_EQ(ReadAll(existing), "stara treść");
        EXPECT_EQ(InodeOf(existing), oldInode);
        EXPECT_EQ(params.FileName, "bez zmian");
        EXPECT_EQ(FilesIn(folder.path()), QStringList{QStringLiteral("stara faktura ż.pdf")});

        asked.clear();
        WhenFileDialogShows([&](QFileDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(existing);
            AnswerNextBox(QMessageBox::Yes, asked, QStringLiteral("pdf_overwrite_yes"));
            static_cast<QDialog*>(dialog)->accept();
        });
        // `params` is used again with AskForFile still set, so the dialog comes up a second time.
        // This time the chosen name has to end up in FileName.
        ASSERT_TRUE(SaveDocumentToPDF(*print_, PagesMarkup(1), "", params, false));
        EXPECT_EQ(asked, QStringList{question});
        EXPECT_EQ(params.FileName, existing.toUtf8().toStdString());
        // Each PDF file opens with these five characters, so the old text is gone from the start
        // of the file. The text extraction below then shows that the new document is complete
        // enough to read.
        EXPECT_EQ(ReadAll(existing).substr(0, 5), "%PDF-");
        EXPECT_TRUE(RunTool(QStringLiteral("pdftotext"), {existing, QStringLiteral("-")})
                        .contains(QStringLiteral("Zażółć gęślą jaźń")));
        EXPECT_NE(InodeOf(existing), oldInode);
        EXPECT_EQ(FilesIn(folder.path()), QStringList{QStringLiteral("stara faktura ż.pdf")});

        // A new name asks nothing.
        asked.clear();
        const QString fresh = folder.filePath(QStringLiteral("nowa.pdf"));
        WhenFileDialogShows([&](QFileDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(fresh);
            static_cast<QDialog*>(dialog)->accept();
        });
        ASSERT_TRUE(SaveDocumentToPDF(*print_, PagesMarkup(1), "", params, false));
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(PdfInfo(fresh, QStringLiteral("Pages")), QStringLiteral("1"));
    }
}

TEST_F(RenderJobs, CancelFromTheProgressWindowLeavesNoFile) {
    const std::string file = dir_.filePath(QStringLiteral("x.pdf")).toStdString();
    for (const bool images : {false, true}) {
        boxes_.shown.clear();
        // Cancels on the second of three pages, when one page is already behind the job and one is
        // still to come. A partly written file would show in the folder's list below.
        CancelOnPage(*print_, 2);
        TPDFParams params;
        InitPDFParams(params);
        params.ImageMode = images;
        // At 50 dots per inch an A4 page image measures about 413 by 583 dots, which keeps the
        // image pass small. Without image mode the pages are not turned into pictures.
        params.Resolution = 50;
        EXPECT_FALSE(SaveDocumentToPDF(*print_, PagesMarkup(3), file, params, true));
        EXPECT_TRUE(FilesIn(dir_.path()).isEmpty()) << FilesIn(dir_.path()).join(' ').toStdString();
        EXPECT_FALSE(FindKeptWindow("TPreviewProgressWnd")->isVisible());
        EXPECT_FALSE(print_->JobRunning());
        // The user is told that no file was written, and which.
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_EQ(boxes_.shown[0],
                  "Saving the PDF document was cancelled: the file " + file + " was not written.");
    }
}

// Cancel is heard while the pages are still being laid out, before the first
// page is drawn: the job stops there, an older file of the name stays as it
// was, staged or not, and the user is told.
TEST_F(RenderJobs, CancelWhileThePagesAreLaidOutLeavesTheOldFileAndSaysSo) {
    const QString file = dir_.filePath(QStringLiteral("rejestr.pdf"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stary plik");
    }
    for (const bool staged : {false, true}) {
        boxes_.shown.clear();
        std::vector<int> pagesSeen;
        // Each call is recorded, not just the one that cancels. Page 0 is reported while the pages
        // are laid out, so the cancel falls before page 1 is drawn.
        print_->SetJobPageObserver([&](int page, int) {
            pagesSeen.push_back(page);
            if (page != 0)
                return;
            auto* progress =
                qobject_cast<TPreviewProgressWnd*>(FindKeptWindow("TPreviewProgressWnd"));
            ASSERT_NE(progress, nullptr);
            ASSERT_TRUE(progress->isVisible());
            QTest::mouseClick(progress->BCancel, Qt::LeftButton);
        });
        TPDFParams params;
        InitPDFParams(params);
        params.Staged = staged;
        EXPECT_FALSE(SaveDocumentToPDF(*print_, PagesMarkup(40), file.toStdString(), params, true));
        // Exactly one entry, 0: the job did not report another step of the layout after the
        // cancel, nor did it begin to draw any of the 40 pages.
        EXPECT_EQ(pagesSeen, std::vector<int>{0});
        EXPECT_EQ(ReadAll(file), "stary plik");
        EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("rejestr.pdf")});
        // A staged job hands back the name of its temporary file here, so after a cancel the field
        // has to be empty: there is nothing for the caller to move into place.
        EXPECT_TRUE(params.StagedFile.empty());
        EXPECT_FALSE(FindKeptWindow("TPreviewProgressWnd")->isVisible());
        EXPECT_FALSE(print_->JobRunning());
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_NE(boxes_.shown[0].find("was cancelled"), std::string::npos) << boxes_.shown[0];
    }
}

// A cancelled PDF job says so whenever Cancel comes: as the job starts
// (before the markup is read), while the pages are laid out, while they are
// drawn. The message comes only once the job's document and pages are given
// back, so the memory of a large report is not held while it waits.
TEST_F(RenderJobs, ACancelledPdfAlwaysSaysSoOnceItsMemoryIsGivenBack) {
    // The document is made large on purpose: pages still held when the message appears would stand
    // out against the limit checked below.
    const std::string markup = PagesMarkup(1500);
    const std::string file = dir_.filePath(QStringLiteral("raport.pdf")).toStdString();
    struct Case {
        const char* when;
        int page;  // the page whose callback cancels; -1 as the job starts
    };
    for (const Case c :
         {Case{"as the job starts", -1}, Case{"laying out", 0}, Case{"drawing", 2}}) {
        SCOPED_TRACE(c.when);
        boxes_.shown.clear();
        if (c.page >= 0) {
            CancelOnPage(*print_, c.page);
        } else {
            // Removes the observer of any earlier case, so that in this one the click can come
            // from the posted call alone.
            print_->SetJobPageObserver({});
            // The first events let through after the progress window shows.
            QTimer::singleShot(0, qApp, [] {
                if (auto* progress =
                        qobject_cast<TPreviewProgressWnd*>(FindKeptWindow("TPreviewProgressWnd")))
                    QTest::mouseClick(progress->BCancel, Qt::LeftButton);
            });
        }
        TPDFParams params;
        InitPDFParams(params);
        const TAllocationMeter meter;
        int64_t heldAtMessage = -1;
        // The hook runs while the message is being shown, which is the moment that counts.
        // Measuring after the job returned would say nothing about memory held while the user
        // reads the message.
        boxes_.onShow = [&] { heldAtMessage = meter.HeldBytes(); };
        EXPECT_FALSE(SaveDocumentToPDF(*print_, markup, file, params, true));
        // The hook refers to `meter` and `heldAtMessage`, which end with this pass of the loop, so
        // it has to be taken off before then.
        boxes_.onShow = {};
        print_->SetJobPageObserver({});
        EXPECT_TRUE(FilesIn(dir_.path()).isEmpty());
        EXPECT_EQ(boxes_.shown,
                  std::vector<std::string>{"Saving the PDF document was cancelled: the file " +
                                           file + " was not written."});
        if (TAllocationMeter::Available()) {
            // The limit is 512 × 1024 = 524288 bytes. Some memory may still be in use, but not a
            // laid-out report of 1500 pages. The check is made just where the meter can measure.
            EXPECT_LT(heldAtMessage, int64_t{512} << 10)
                << "held " << heldAtMessage << " of a peak of " << meter.PeakBytes();
        }
    }
}

// A PDF that cannot be written (its folder is gone) says so in the
// interface's language, naming the file and what happened (its folder is
// missing), with the system's own text after it; staged beside the target
// or written in place alike.
TEST_F(RenderJobs, APdfThatCannotBeWrittenSaysSoInTheInterfacesLanguage) {
    const std::string file = dir_.filePath(QStringLiteral("brak/faktura.pdf")).toStdString();
    struct Case {
        int language;
        const char* code;
        const char* said;
    };
    const Case cases[] = {
        {translation::kLangPolish, "pl",
         "Nie udało się zapisać dokumentu PDF w pliku %1. Katalog pliku %1 nie istnieje. "
         "Szczegóły techniczne: "},
        {translation::kLangEnglish, "en",
         "The PDF document could not be saved in the file %1. The folder of the file %1 does "
         "not exist. Technical details: "},
    };
    for (const Case& c : cases) {
        translation::GUILanguages().FindByCode(c.language)->Load();
        // arg() replaces each occurrence of %1 with the same value, so both places in the sentence
        // name the file.
        const std::string said =
            QString::fromUtf8(c.said).arg(QString::fromStdString(file)).toStdString();
        for (const bool staged : {false, true}) {
            SCOPED_TRACE(std::string(c.code) + (staged ? " staged" : " in place"));
            TPDFParams params;
            InitPDFParams(params);
            params.Staged = staged;
            std::string text;
            // The job function reports a file failure by throwing, unlike the document output,
            // which shows a box and answers false. If nothing were thrown, `text` would stay empty
            // and the comparison below would fail.
            try {
                SaveDocumentToPDF(*print_, PagesMarkup(1), file, params, false);
            } catch (const std::exception& error) {
                text = error.what();
            }
            EXPECT_TRUE(text.starts_with(said)) << text;
            // The system's own words follow the fixed part and may differ between systems, so the
            // check asks that something follows, not what.
            EXPECT_GT(text.size(), said.size()) << text;
            // The service has to count the job as ended even when it left by an exception, or each
            // later job on it would be refused.
            EXPECT_FALSE(print_->JobRunning());
        }
    }
}

// A full disk that refuses every write.
class TFullDisk : public files::TFileCalls {
  public:
    // Answers as the system's write does on a full disk: -1 with the reason in errno. The other
    // file calls are inherited, so a file may still be created, and the job has to remove it.
    ssize_t Write(int, const void*, size_t) override {
        ++refused;
        errno = ENOSPC;
        return -1;
    }
    int refused = 0;
};

// Two outputs side by side, one writing on a full disk: each writes its PDF
// files through the file calls it was made with, in place or staged.
TEST_F(RenderJobs, EachOutputWritesThroughItsOwnFileCalls) {
    // Held by a shared pointer so that the test can read the counter while the output uses the
    // same object.
    auto fullDisk = std::make_shared<TFullDisk>();
    const std::shared_ptr<TDocumentOutput> full = MakeLayoutDocumentOutput({}, fullDisk);
    const std::shared_ptr<TDocumentOutput> system = MakeLayoutDocumentOutput({});
    for (const bool staged : {false, true}) {
        SCOPED_TRACE(staged ? "staged" : "in place");
        const std::string name = staged ? "staged" : "in place";
        const std::string refused =
            dir_.filePath(QString::fromStdString(name + " full.pdf")).toStdString();
        const std::string written =
            dir_.filePath(QString::fromStdString(name + ".pdf")).toStdString();
        TPDFParams params;
        InitPDFParams(params);
        params.Staged = staged;
        boxes_.shown.clear();
        // The counter runs on through both passes, so each pass compares it with its value just
        // before the save.
        const int before = fullDisk->refused;
        EXPECT_FALSE(
            full->SaveDocumentToPDF(MarkupLinesOf(PagesMarkup(1)), refused, params, false));
        EXPECT_GT(fullDisk->refused, before);
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_NE(boxes_.shown[0].find("No space left on device"), std::string::npos)
            << boxes_.shown[0];
        EXPECT_FALSE(QFile::exists(QString::fromStdString(refused)));

        const int refusedSoFar = fullDisk->refused;
        EXPECT_TRUE(
            system->SaveDocumentToPDF(MarkupLinesOf(PagesMarkup(1)), written, params, false));
        // An unchanged counter shows that the second output did not reach the disk through the
        // first one's file calls.
        EXPECT_EQ(fullDisk->refused, refusedSoFar);
        // A staged save leaves the PDF under a temporary name, given back in StagedFile, and does
        // not put it at the target itself. In place, the target is the file to open.
        const std::string file = staged ? params.StagedFile : written;
        EXPECT_EQ(PdfInfo(QString::fromStdString(file), QStringLiteral("Pages")),
                  QStringLiteral("1"));
    }
}

TEST_F(RenderJobs, MarkupErrorsEndEveryJobWithTheEnginesMessage) {
    const std::string file = dir_.filePath(QStringLiteral("zly.pdf")).toStdString();
    TPDFParams params;
    InitPDFParams(params);
    QPrinter& printer = printer_;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The printer writes into the same folder, so a print job that got as far as output would
    // leave a file there and fail the check for an empty folder.
    printer.setOutputFileName(dir_.filePath(QStringLiteral("druk.pdf")));
    EXPECT_FALSE(SaveDocumentToPDF(*print_, BrokenMarkup(), file, params, true));
    EXPECT_FALSE(PrintDocument(*print_, BrokenMarkup(), true));
    EXPECT_EQ(PreviewDocument(*print_, BrokenMarkup(), true), kPreviewClosed);
    // One message for each of the three jobs. Each has to name "blink", so the engine's own
    // wording reaches the user whichever job was asked for.
    ASSERT_EQ(boxes_.shown.size(), 3u);
    for (const std::string& text : boxes_.shown)
        EXPECT_NE(text.find("blink"), std::string::npos) << text;
    EXPECT_TRUE(FilesIn(dir_.path()).isEmpty()) << FilesIn(dir_.path()).join(' ').toStdString();
    EXPECT_FALSE(FindKeptWindow("TPreviewProgressWnd")->isVisible());
}

// A printer that prints into a PDF file stands in for a real one.
TEST_F(RenderJobs, PrintGoesToTheProgramsPrinterAndCancelAborts) {
    const QString file = dir_.filePath(QStringLiteral("druk.pdf"));
    QPrinter& printer = printer_;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFromTo(0, 0);
    ASSERT_TRUE(PrintDocument(*print_, MarkupLinesOf(PagesMarkup(3)), true));
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Title")), QStringLiteral("Lista FV 1/2012"));
    EXPECT_EQ(printer.docName(), QStringLiteral("Lista FV 1/2012"));

    const QString cancelled = dir_.filePath(QStringLiteral("anulowany.pdf"));
    printer.setOutputFileName(cancelled);
    // Set just before the second print, so the first one runs to its end with no cancel.
    CancelOnPage(*print_, 2);
    EXPECT_FALSE(PrintDocument(*print_, PagesMarkup(3), true));
    EXPECT_FALSE(QFile::exists(cancelled));
    // A cancelled print says nothing, unlike a cancelled PDF, which tells the user that the file
    // was not written.
    EXPECT_TRUE(boxes_.shown.empty());
}

namespace {

// A print system whose one queue is in a chosen condition.
class TFixedPrintSystem : public TPrintSystem {
  public:
    explicit TFixedPrintSystem(TPrinterCondition condition) : condition_(condition) {}
    TPrinterCondition Condition(const QPrinter&, QString& name) const override {
        // The name is filled in whatever the condition. It is the one the messages show, so they
        // are not tied to the name of the test's real printer object.
        name = QStringLiteral("Biuro HP");
        return condition_;
    }

  private:
    TPrinterCondition condition_;
};

}  // namespace

// The system's queues as the program asks them: a printer name the system
// does not have is missing, whatever print system runs.
TEST_F(RenderJobs, APrinterTheSystemDoesNotHaveIsMissing) {
    EXPECT_EQ(QueueCondition(QStringLiteral("Zelmora-no-such-printer")),
              TPrinterCondition::Missing);
    EXPECT_EQ(QueueCondition(QString()), TPrinterCondition::Missing);
}

// A printer removed since it was chosen gets nothing, and Print says which
// printer and why; a paused one takes the job, and Print says that it holds
// it; a printer that cannot take the job is named with its reason.
TEST_F(RenderJobs, PrintSaysWhenThePrinterIsGonePausedOrRefuses) {
    const QString file = dir_.filePath(QStringLiteral("druk.pdf"));
    QPrinter& printer = printer_;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setFromTo(0, 0);

    const TFixedPrintSystem missing(TPrinterCondition::Missing);
    // The service is a temporary that lives until the end of the full expression, so it outlasts
    // the job. The print system is passed by pointer and has to outlive the service, which is why
    // it is a named variable.
    EXPECT_FALSE(PrintDocument(*MakePrintService(true, &missing), PagesMarkup(1), true));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0],
              "The document was not handed to the printer “Biuro HP”: the system no longer has "
              "this printer (it may have been removed). Nothing was printed. Choose another "
              "printer and print again.");

    const TFixedPrintSystem paused(TPrinterCondition::Paused);
    // A paused printer is no refusal: the answer is true and the page is written. The message is
    // additional, and it is the second in the list because the boxes are not cleared between the
    // steps.
    EXPECT_TRUE(PrintDocument(*MakePrintService(true, &paused), PagesMarkup(1), true));
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("1"));
    ASSERT_EQ(boxes_.shown.size(), 2u);
    EXPECT_EQ(boxes_.shown[1],
              "The document was handed to the printer “Biuro HP”, which is paused: the job waits "
              "in its queue and prints only once the printer is resumed.");

    // The system's own: a printer into a file that cannot be written.
    const QString unwritable = dir_.filePath(QStringLiteral("no/such/folder/druk.pdf"));
    // A printer that writes into a file goes by the file's path in the message. The folder does
    // not exist, so the job cannot even start.
    printer.setOutputFileName(unwritable);
    EXPECT_FALSE(PrintDocument(*print_, PagesMarkup(1), true));
    ASSERT_EQ(boxes_.shown.size(), 3u);
    EXPECT_EQ(boxes_.shown[2], "The document was not handed to the printer “" +
                                   unwritable.toStdString() +
                                   "”: The printer could not start the print job.");
    EXPECT_FALSE(FindKeptWindow("TPreviewProgressWnd")->isVisible());
}

// The layer's output prints a payment document with the script it was made
// with; made without one, it says that they cannot be printed.
TEST_F(RenderJobs, TheLayersOutputPrintsAPaymentDocumentWithTheScriptItWasGiven) {
    const QString file = dir_.filePath(QStringLiteral("kp.pdf"));
    QPrinter& printer = printer_;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setFromTo(0, 0);
    TPaymentReceipt voucher;
    const TBasicDataObject* written = nullptr;
    // The script lays the document out with the settings the printing
    // window handed, never another run's.
    // So does the server the document's currency is read from.
    const TMySettings own;
    // Addresses are recorded and not contents, so the checks below would notice a copy, or another
    // object with equal values, being handed on.
    const TMySettings* handed = nullptr;
    TRefusingServer server;
    Network::TRequestServer* handedServer = nullptr;
    const std::shared_ptr<TDocumentOutput> output = MakeLayoutDocumentOutput(
        [&](const TPrinterPage&, Network::TRequestServer& toRead, const TMySettings& settings,
            const TBasicDataObject& document, TMarkupLines& markup) {
            written = &document;
            handed = &settings;
            handedServer = &toRead;
            // Two pages come from the script itself. Finding 2 in the printed file shows that this
            // markup was printed.
            markup = {PagesMarkup(2)};
        },
        nullptr, print_);
    EXPECT_TRUE(output->PrintPaymentDocument(voucher, own, server));
    EXPECT_EQ(written, &voucher);
    EXPECT_EQ(handed, &own);
    EXPECT_EQ(handedServer, &server);
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_TRUE(boxes_.shown.empty());

    EXPECT_FALSE(MakeLayoutDocumentOutput({})->PrintPaymentDocument(voucher, own, server));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0],
              "Printing of payment documents is not available in this version of the program.");
}

TEST_F(RenderJobs, WithoutAPrinterPreviewAndPdfWorkOnA4AndPrintSaysWhy) {
    print_ = MakePrintService(false);
    EXPECT_FALSE(print_->HasPrinter());
    double width = 0, height = 0;
    GetPrintablePageDimensionsMm(print_->Sheet(), width, height);
    EXPECT_EQ(width, 210);
    EXPECT_EQ(height, 297);
    EXPECT_TRUE(IsPaperA4(print_->Sheet()));
    // Without a printer the sheet is A4, yet the A5 check passes as well, so documents meant for
    // either paper are not held back.
    EXPECT_TRUE(IsPaperA5(print_->Sheet()));

    TPDFParams params;
    // These three values differ from what is expected after the call, so the checks show that the
    // call overwrites what was there: 72 becomes 300 and both flags become false.
    params.Resolution = 72;
    params.ImageMode = true;
    params.AskForFile = true;
    InitPDFParamsFromPrinter(*print_, params);
    EXPECT_FALSE(params.Landscape);
    EXPECT_EQ(params.PageWidthMm, 210);
    EXPECT_EQ(params.PageHeightMm, 297);
    EXPECT_EQ(params.Resolution, 300);
    EXPECT_FALSE(params.ImageMode);
    EXPECT_FALSE(params.AskForFile);
    const QString file = dir_.filePath(QStringLiteral("a4.pdf"));
    ASSERT_TRUE(SaveDocumentToPDF(*print_, PagesMarkup(1), file.toStdString(), params, false));
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));

    printer_.setOutputFileName(dir_.filePath(QStringLiteral("druk.pdf")));
    EXPECT_FALSE(PrintDocument(*print_, PagesMarkup(1), true));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0],
              "No printer is installed. Install a printer to print; preview and PDF work without "
              "one.");
    // The printer was given "druk.pdf" to write into. With just the PDF in the folder, the refused
    // print has not touched the printer.
    EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("a4.pdf")});
}

TEST_F(RenderJobs, LandscapePrinterGivesLandscapePdfParams) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setResolution(300);
    printer_.setPageSize(QPageSize(QPageSize::A5));
    printer_.setPageOrientation(QPageLayout::Landscape);
    TPDFParams params;
    InitPDFParamsFromPrinter(*print_, params);
    // The size stays that of the upright sheet, the short side as the width, and the turn is told
    // by the flag alone.
    EXPECT_TRUE(params.Landscape);
    EXPECT_EQ(params.PageWidthMm, 147);  // 148 mm reported a hair short at 300 dpi
    // 210 mm at 300 dots per inch is 2480.3 dots. The 2480 whole dots are 209.97 mm, and without
    // the fraction that is 209.
    EXPECT_EQ(params.PageHeightMm, 209);
    printer_.setPageOrientation(QPageLayout::Portrait);
    printer_.setPageSize(QPageSize(QPageSize::A4));
}

// A document that turns the paper (a register lying sideways) does so for
// its own print job: the list printed after it through the same seam is laid
// out on the printer's upright page, and comes out upright.
TEST_F(RenderJobs, APrintOnATurnedSheetLeavesTheNextListUpright) {
    QPrinter& printer = printer_;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFromTo(0, 0);
    TDocumentOutput* output = TestSession().DocumentOutput();
    ASSERT_NE(output, nullptr);
    std::string turned = PagesMarkup(1, "Rejestr sprzeda\xC5\xBCy VAT");
    const std::size_t page = turned.find("<page ");
    ASSERT_NE(page, std::string::npos);
    // Replaces the whole page element. The length runs from its start through the closing "/>",
    // where 2 is the length of that ending.
    turned.replace(page, turned.find("/>", page) + 2 - page,
                   "<page autodimensions=\"off\" width=\"297mm\" height=\"210mm\" "
                   "padding=\"10mm\" fontface=\"Arial\" fontsize=\"8\"/>");
    // The table's page as it is before anything was turned, taken through the same output, to
    // compare with the page given out after the turned print.
    TTableScriptParams before;
    before.Kind = tsDocRender;
    output->InitTableScriptParams(before);
    ASSERT_LT(before.PageWidthMm, before.PageHeightMm);
    const QString registerFile = dir_.filePath(QStringLiteral("rejestr.pdf"));
    printer.setOutputFileName(registerFile);
    ASSERT_TRUE(output->PrintDocument(MarkupLinesOf(turned), false));
    EXPECT_EQ(PdfInfo(registerFile, QStringLiteral("Page size")),
              QStringLiteral("842 x 595 pts (A4)"));

    TTableScriptParams list;
    list.Kind = tsDocRender;
    output->InitTableScriptParams(list);
    EXPECT_EQ(list.PageWidthMm, before.PageWidthMm);
    EXPECT_EQ(list.PageHeightMm, before.PageHeightMm);
    // Checks the printer itself as well as the page handed to the list: the turn must not stay
    // behind in its layout.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    const QString listFile = dir_.filePath(QStringLiteral("kontrahenci.pdf"));
    printer.setOutputFileName(listFile);
    ASSERT_TRUE(output->PrintDocument(MarkupLinesOf(PagesMarkup(1)), false));
    EXPECT_EQ(PdfInfo(listFile, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(RenderJobs, AJobStartedInsideARunningJobReturnsAtOnce) {
    const QString outer = dir_.filePath(QStringLiteral("zewnetrzny.pdf"));
    const QString inner = dir_.filePath(QStringLiteral("wewnetrzny.pdf"));
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(dir_.filePath(QStringLiteral("druk.pdf")));
    int calls = 0;
    // Both begin as true, so the false expected below has to come from the inner calls and cannot
    // be left over from the start.
    bool innerPdf = true, innerPrint = true;
    int innerPreview = 0;
    print_->SetJobPageObserver([&](int page, int) {
        if (page != 2)
            return;
        ++calls;
        EXPECT_TRUE(print_->JobRunning());
        // The inner save gets parameters of its own, because a save writes results back into them
        // and the outer job is still using its own set.
        TPDFParams params;
        innerPdf = SaveDocumentToPDF(*print_, PagesMarkup(1), inner.toStdString(), params, true);
        innerPrint = PrintDocument(*print_, PagesMarkup(1), true);
        innerPreview = PreviewDocument(*print_, PagesMarkup(1), true);
        // The running job's progress window is still up.
        EXPECT_TRUE(FindKeptWindow("TPreviewProgressWnd")->isVisible());
    });
    TPDFParams params;
    ASSERT_TRUE(SaveDocumentToPDF(*print_, PagesMarkup(3), outer.toStdString(), params, true));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(innerPdf);
    EXPECT_FALSE(innerPrint);
    EXPECT_EQ(innerPreview, kPreviewClosed);
    EXPECT_EQ(PdfInfo(outer, QStringLiteral("Pages")), QStringLiteral("3"));
    // Neither the inner PDF nor "druk.pdf" exists, so the refused jobs wrote nothing. The refusal
    // also brings no message, as the check for boxes shows.
    EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("zewnetrzny.pdf")});
    EXPECT_FALSE(print_->JobRunning());
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(RenderJobs, TheProgressWindowShowsTheJobsTexts) {
    TPreviewProgressWnd* progress = KeptWindow<TPreviewProgressWnd>("TPreviewProgressWnd");
    struct Case {
        // A pointer to a member function, so the table can name which setter to call. All three
        // run on the same window, and each has to replace the title and text left by the one
        // before.
        void (TPreviewProgressWnd::*setter)();
        const char* caption;
        const char* message;
    };
    const Case cases[] = {
        {&TPreviewProgressWnd::SetForPreview, "Preview", "Generating document preview..."},
        {&TPreviewProgressWnd::SetForPrinting, "Printing", "Generating print data..."},
        {&TPreviewProgressWnd::SetForPDF, "PDF document", "Generating PDF document..."},
    };
    for (const Case& c : cases) {
        (progress->*c.setter)();
        EXPECT_EQ(progress->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(progress->LMessage->text(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(progress->BCancel->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(progress->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(progress->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(progress->windowModality(), Qt::ApplicationModal);
    progress->show();
    EXPECT_TRUE(progress->Continue());
    SaveScreenshot(progress, QStringLiteral("preview_progress"));
    // Escape counts as Cancel: Continue() turns false and the window hides itself.
    QTest::keyClick(progress, Qt::Key_Escape);
    EXPECT_FALSE(progress->Continue());
    EXPECT_FALSE(progress->isVisible());
    // Showing the window again takes back the earlier cancel, so a window kept from a cancelled
    // job can serve the next one.
    progress->show();
    EXPECT_TRUE(progress->Continue());
    progress->hide();
}

TEST_F(RenderJobs, TheSeamIsRegisteredAndAnswersWithoutThrowing) {
    TDocumentOutput* output = TestSession().DocumentOutput();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->Printer(), &printer_);
    // Registered without a print service, one with a printer of its own.
    RegisterLayoutWindows(TestSession());
    // The output is asked for again each time, because registering replaces the one the session
    // gives out.
    EXPECT_NE(TestSession().DocumentOutput()->Printer(), nullptr);
    EXPECT_NE(TestSession().DocumentOutput()->Printer(), &printer_);
    // Registers with the fixture's service again, so the rest of the test runs on it. The pointer
    // fetched before the two registrations is not used any more and is fetched anew.
    RegisterLayoutWindows(TestSession(), nullptr, print_);
    output = TestSession().DocumentOutput();
    // A failure of the file is shown and answered false.
    TPDFParams params;
    EXPECT_FALSE(output->SaveDocumentToPDF(MarkupLinesOf(PagesMarkup(1)),
                                           dir_.filePath("brak/folderu/x.pdf").toStdString(),
                                           params, false));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_NE(boxes_.shown[0].find("brak/folderu"), std::string::npos) << boxes_.shown[0];
    // A widget that is no preview window.
    QWidget other;
    EXPECT_EQ(output->PreviewDocument(MarkupLinesOf(PagesMarkup(1)), false, &other),
              kPreviewClosed);
    EXPECT_EQ(boxes_.shown.size(), 2u);
}

TEST_F(RenderJobs, SigningErrorsCarryTheirTexts) {
    struct Case {
        int code;
        const char* text;
    };
    // Each text of a file names its file: the PDF or the certificate.
    const Case cases[] = {
        {2, "The PDF file /a/fv.pdf to sign was not found."},
        {5, "The certificate file /a/firma.p12 was not found."},
        {7, "The password does not open the certificate file /a/firma.p12."},
        {8,
         "The file /a/firma.p12 is no certificate file for signing: signing takes a PKCS#12 "
         "file (usually .pfx or .p12) that holds the certificate with its private key. "
         "Choose such a file."},
        {10, "The signed PDF file /a/fv.pdf could not be written."},
        {12, "The signature field name was blank."},
        {1, "Undetermined error while signing PDF file."},
        {15, "Undetermined error while signing PDF file."},
        {-4, "Undetermined error while signing PDF file."},
    };
    // Codes 2 and 10 name the PDF, codes 5, 7 and 8 the certificate file. The codes 1, 15 and -4
    // share the general text, which shows that an unknown number, even a negative one, still gets
    // a message.
    for (const Case& c : cases)
        EXPECT_EQ(SignPDFErrorText(c.code, 0, "/a/firma.p12", "/a/fv.pdf"), c.text) << c.code;
    // 2025-03-01 12:00 UTC: the same day in any European time zone.
    EXPECT_EQ(SignPDFErrorText(13, 1740830400),
              "The certificate expired on 2025-03-01; the document was not signed.");
    EXPECT_EQ(SignPDFErrorText(14, 1740830400),
              "The certificate is not valid until 2025-03-01; the document was not signed.");

    TPDFSignatureParams params;
    params.InputFile = dir_.filePath(QStringLiteral("brak.pdf")).toStdString();
    // Input and output are the same path, as when a document is signed in place.
    params.OutputFile = params.InputFile;
    params.FieldName = kDigitalSignatureFieldName;
    params.CertificateFile = pdftest::TestCertificates().Modern;
    params.CertificatePassword = pdftest::kPassword;
    try {
        SignPDF(params);
        // Reached only if SignPDF returns, so a silent success is reported too. An exception of
        // another type is not caught here and fails the test by itself.
        ADD_FAILURE() << "signing a missing file succeeded";
    } catch (const ESignPDFError& e) {
        EXPECT_EQ(e.what(), "The PDF file " + params.InputFile + " to sign was not found.");
    }
}

// A certificate outside its dates signs nothing and says which date it is.
TEST_F(RenderJobs, SigningWithACertificateOutsideItsDatesIsRefused) {
    const struct {
        std::string certificate;
        const char* text;
    } cases[] = {
        {pdftest::TestCertificates().Expired,
         "The certificate expired on 2025-03-01; the document was not signed."},
        {pdftest::TestCertificates().NotYetValid,
         "The certificate is not valid until 2040-01-01; the document was not signed."},
    };
    const QString file = dir_.filePath(QStringLiteral("faktura.pdf"));
    TPDFParams pdfParams;
    ASSERT_TRUE(SaveDocumentToPDF(*print_, PagesMarkup(1), file.toStdString(), pdfParams, false));
    // Both refusals run on the same file, so one copy of its bytes serves for both comparisons.
    // Since the output path is the input path, a failed signing that wrote anything would show
    // here.
    const std::string before = pdftest::ReadBytes(file.toStdString());
    for (const auto& c : cases) {
        TPDFSignatureParams params;
        params.InputFile = file.toStdString();
        params.OutputFile = file.toStdString();
        params.FieldName = kDigitalSignatureFieldName;
        params.CertificateFile = c.certificate;
        params.CertificatePassword = pdftest::kPassword;
        try {
            SignPDF(params);
            ADD_FAILURE() << "signed with " << c.certificate;
        } catch (const ESignPDFError& e) {
            // Both sides are C strings, and comparing them with EXPECT_EQ would compare the
            // pointers and not the text.
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_EQ(pdftest::ReadBytes(file.toStdString()), before) << c.certificate;
        EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("faktura.pdf")});
    }
}

TEST_F(RenderJobs, SigningInPlaceLeavesOneValidSignedFile) {
    const QString file = dir_.filePath(QStringLiteral("podpisany.pdf"));
    TPDFParams pdfParams;
    ASSERT_TRUE(SaveDocumentToPDF(*print_, PagesMarkup(2), file.toStdString(), pdfParams, false));
    TPDFSignatureParams params;
    params.InputFile = file.toStdString();
    params.OutputFile = file.toStdString();
    params.FieldName = kDigitalSignatureFieldName;
    params.CertificateFile = pdftest::TestCertificates().Modern;
    params.CertificatePassword = pdftest::kPassword;
    params.Reason = "Faktura";
    params.Location = "Poznań";
    SignPDF(params);
    EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("podpisany.pdf")});
    const std::string report = pdftest::CheckSignatures(file.toStdString());
    EXPECT_NE(report.find("Signature Validation: Signature is Valid."), std::string::npos)
        << report;
    EXPECT_NE(report.find("Certificate Validation: Certificate is Trusted."), std::string::npos)
        << report;
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("2"));

    // The file already carries the first signature. Just the password changes, so the refusal has
    // to come from that, and the folder must still hold the one file afterwards.
    params.CertificatePassword = "złe hasło";
    try {
        SignPDF(params);
        ADD_FAILURE() << "a wrong password signed";
    } catch (const ESignPDFError& e) {
        EXPECT_EQ(e.what(), "The password does not open the certificate file " +
                                params.CertificateFile + ".");
    }
    EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("podpisany.pdf")});
}

// A certificate file is looked at without its password, before one is
// asked: only a PKCS#12 file passes; anything else is told naming the file,
// in the interface's language.
TEST_F(RenderJobs, ACertificateFileThatCannotSignIsToldNamingItBeforeAnyPassword) {
    const pdftest::TTestCertificates& certs = pdftest::TestCertificates();
    const std::string text = dir_.filePath(QStringLiteral("notatki.txt")).toStdString();
    std::ofstream(text) << "to nie jest certyfikat";
    const std::string empty = dir_.filePath(QStringLiteral("pusty.p12")).toStdString();
    // Opening the stream is what creates the file. Nothing is written to it, so it stays at zero
    // bytes.
    std::ofstream(empty).flush();
    const std::string missing = dir_.filePath(QStringLiteral("brak.p12")).toStdString();
    const std::string folder = dir_.path().toStdString();
    const std::string notSigning =
        " is no certificate file for signing: signing takes a PKCS#12 file (usually .pfx or "
        ".p12) that holds the certificate with its private key. Choose such a file.";
    const struct {
        std::string file;
        std::string told;
    } cases[] = {
        {certs.Modern, ""},
        {certs.Legacy, ""},
        // Its faults are the password's and the key's, found when signing.
        {certs.NoKey, ""},
        {certs.CaCertificate, "The file " + certs.CaCertificate + notSigning},
        {text, "The file " + text + notSigning},
        {empty, "The file " + empty + notSigning},
        {missing, "The file or folder " + missing + " does not exist."},
        {folder, folder + " is not a regular file but a folder. The program reads only regular "
                          "files and did not open it."},
    };
    // An empty answer means that the file may go on to the password question. The file without a
    // private key passes too, because that cannot be seen without opening it.
    for (const auto& c : cases)
        EXPECT_EQ(CertificateFileProblem(c.file), c.told) << c.file;
    // The program's output looks at it the same way.
    ASSERT_NE(TestSession().DocumentOutput(), nullptr);
    EXPECT_EQ(TestSession().DocumentOutput()->SigningCertificateProblem(text),
              "The file " + text + notSigning);
}

}  // namespace
