/*
 * Builds a row of output buttons and passes their clicks on as signals, leaving the work to
 * whoever connects them. TParts decides once, in the constructor, which optional controls exist
 * and where the free space goes. Controls are made without texts; SetTexts labels them afterwards
 * by object name, so these names serve as text keys too. The PDF button alone has no signal of its
 * own: it opens a menu whose entries have theirs.
 */
#include "editors/output_buttons_frame.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <vector>

#include "shell/toolkit/named_controls.h"

TOutputButtonsFrame::TOutputButtonsFrame(QWidget* parent, const TParts& parts) : QWidget(parent) {
    setObjectName("ActionPanel");
    if (parts.FixedHeight > 0)
        setFixedHeight(parts.FixedHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 8);
    // The stretch takes up the spare width: placed first it pushes the whole row right, placed
    // after BPreview it splits the row in two.
    if (!parts.PrinterAtLeft)
        row->addStretch(1);
    BPrinter = MakeButton(this, "BPrinter");
    BPreview = MakeButton(this, "BPreview");
    if (parts.Extras)
        BExtras = MakeButton(this, "BExtras");
    BPrint = MakeButton(this, "BPrint");
    BPDF = MakeButton(this, "BPDF");
    BSave = MakeButton(this, parts.SaveName);
    BCancel = MakeButton(this, "BCancel");
    // This one list sets both the order on screen and the Tab order, so a new button needs its
    // place only here. BExtras is entered only when it was made.
    std::vector<QPushButton*> buttons{BPrinter, BPreview};
    if (BExtras != nullptr)
        buttons.push_back(BExtras);
    buttons.insert(buttons.end(), {BPrint, BPDF, BSave, BCancel});
    for (QPushButton* button : buttons) {
        row->addWidget(button);
        if (parts.PrinterAtLeft && button == BPreview)
            row->addStretch(1);
    }
    // Links each button to the one before it: seven buttons give six links, and without BExtras
    // BPreview leads straight to BPrint.
    for (size_t i = 1; i < buttons.size(); ++i)
        QWidget::setTabOrder(buttons[i - 1], buttons[i]);

    PdfMenu = new QMenu(this);
    PdfMenu->setObjectName("PdfMenu");
    popSaveAsPdf = PdfMenu->addAction(QString());
    popSaveAsPdf->setObjectName("popSaveAsPdf");
    popSaveAsSignedPdf = PdfMenu->addAction(QString());
    popSaveAsSignedPdf->setObjectName("popSaveAsSignedPdf");
    // Without this part popEmail stays null, which SetTexts allows for.
    if (parts.Email) {
        PdfMenu->addSeparator();
        popEmail = PdfMenu->addAction(QString());
        popEmail->setObjectName("popEmail");
        connect(popEmail, &QAction::triggered, this, &TOutputButtonsFrame::EmailChosen);
    }

    connect(BPrinter, &QPushButton::clicked, this, &TOutputButtonsFrame::PrinterClicked);
    connect(BPreview, &QPushButton::clicked, this, &TOutputButtonsFrame::PreviewClicked);
    if (BExtras != nullptr)
        connect(BExtras, &QPushButton::clicked, this, &TOutputButtonsFrame::ExtrasClicked);
    connect(BPrint, &QPushButton::clicked, this, &TOutputButtonsFrame::PrintClicked);
    // The menu opens over the button, where the user's eyes are.
    connect(BPDF, &QPushButton::clicked, this,
            [this] { PdfMenu->popup(BPDF->mapToGlobal(QPoint(0, 0))); });
    connect(popSaveAsPdf, &QAction::triggered, this, &TOutputButtonsFrame::SavePdfChosen);
    connect(popSaveAsSignedPdf, &QAction::triggered, this,
            &TOutputButtonsFrame::SaveSignedPdfChosen);
    connect(BSave, &QPushButton::clicked, this, &TOutputButtonsFrame::SaveClicked);
    connect(BCancel, &QPushButton::clicked, this, &TOutputButtonsFrame::CancelClicked);
}

// May be called again for another language. The name handed to `text` lives in a temporary that
// ends with the call, so `text` must not keep the pointer.
void TOutputButtonsFrame::SetTexts(const std::function<QString(const char*)>& text) {
    for (QPushButton* button : {BPrinter, BPreview, BExtras, BPrint, BPDF, BSave, BCancel}) {
        if (button != nullptr)
            button->setText(text(button->objectName().toLatin1().constData()));
    }
    for (QAction* action : {popSaveAsPdf, popSaveAsSignedPdf, popEmail}) {
        if (action != nullptr)
            action->setText(text(action->objectName().toLatin1().constData()));
    }
    // No null test is needed, as these three are made whatever the parts say.
    for (QPushButton* button : {BPreview, BPrint, BPDF})
        button->setToolTip(text("BOutputHint"));
}
