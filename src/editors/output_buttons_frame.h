#pragma once

// The row of buttons at the foot of a document editor: printer set-up,
// preview, the invoice's payments, print, the PDF menu (save, save signed,
// send by e-mail), then save and cancel. The frame lays the row out, names
// and labels its controls and pops up its PDF menu; what a button does is
// the editor's, which connects the frame's signals. GUI thread only.

#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QPushButton;

class TOutputButtonsFrame : public QWidget {
    Q_OBJECT

  public:
    // What the row holds and how it stands.
    struct TParts {
        // The object name, and so the text key, of the save button.
        const char* SaveName = "BSave";
        // The payments button (BExtras) between the preview and print.
        bool Extras = false;
        // Sending by e-mail at the end of the PDF menu.
        bool Email = false;
        // Printer set-up and preview at the left edge and the others at the
        // right; otherwise the whole row stands at the right.
        bool PrinterAtLeft = false;
        // A fixed height of the row in pixels; 0 leaves it to the layout.
        int FixedHeight = 0;
    };

    // The frame is named "ActionPanel"; its buttons are its children, in
    // the Tab order of the row.
    TOutputButtonsFrame(QWidget* parent, const TParts& parts);

    // Labels the controls with the texts `text` gives by control name, and
    // gives the preview, print and PDF buttons the tool tip "BOutputHint"
    // (they store the document first).
    void SetTexts(const std::function<QString(const char*)>& text);

    QPushButton* BPrinter = nullptr;
    QPushButton* BPreview = nullptr;
    QPushButton* BExtras = nullptr;  // null without the payments button
    QPushButton* BPrint = nullptr;
    QPushButton* BPDF = nullptr;
    QPushButton* BSave = nullptr;
    QPushButton* BCancel = nullptr;
    QMenu* PdfMenu = nullptr;
    QAction* popSaveAsPdf = nullptr;
    QAction* popSaveAsSignedPdf = nullptr;
    QAction* popEmail = nullptr;  // null without sending by e-mail

  signals:
    void PrinterClicked();
    void PreviewClicked();
    void ExtrasClicked();
    void PrintClicked();
    void SavePdfChosen();
    void SaveSignedPdfChosen();
    void EmailChosen();
    void SaveClicked();
    void CancelClicked();
};
