/*
 * Lets the user pick orientation, paper size and resolution for a PDF document. The values live in
 * Landscape, PaperWidthMm, PaperHeightMm and Resolution, which the caller sets before showing: the
 * show event copies them into the controls, and OK copies the controls back before closing with 1.
 * Cancelling leaves them as they were. The combo boxes are filled in table order, so a combo index
 * is also a table index.
 */
#include "lists/reports/pdf_export_params_wnd.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Positions in the tables below, not sizes: Papers()[2] is A4 and Resolutions()[2] is 600.
// Reordering or inserting entries means adjusting these two.
constexpr int kA4 = 2;
constexpr int kDpi600 = 2;

}  // namespace

// Sizes are in millimetres, width first, all upright. Orientation is kept apart in Landscape, so
// width and height are not swapped for a landscape page.
const std::array<TPdfExportParamsWnd::TPaper, 7>& TPdfExportParamsWnd::Papers() {
    static const std::array<TPaper, 7> papers = {{{"A2", 420, 594},
                                                  {"A3", 297, 420},
                                                  {"A4", 210, 297},
                                                  {"A5", 148, 210},
                                                  {"A6", 105, 148},
                                                  {"Legal", 216, 356},
                                                  {"Letter", 216, 279}}};
    return papers;
}

const std::array<int, 3>& TPdfExportParamsWnd::Resolutions() {
    static const std::array<int, 3> resolutions = {150, 300, 600};
    return resolutions;
}

TPdfExportParamsWnd::TPdfExportParamsWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("PdfExportParamsWnd");
    setWindowTitle(QString::fromUtf8("Ustawienia dokumentu PDF"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    GBPage = new QGroupBox(QString::fromUtf8("Strona:"), this);
    GBPage->setObjectName("GBPage");
    LLayout = new QLabel(QString::fromUtf8("Układ:"), GBPage);
    LLayout->setObjectName("LLayout");
    RBPortrait = new QRadioButton(QString::fromUtf8("Pionowy"), GBPage);
    RBPortrait->setObjectName("RBPortrait");
    RBPortrait->setChecked(true);
    RBLandscape = new QRadioButton(QString::fromUtf8("Poziomy"), GBPage);
    RBLandscape->setObjectName("RBLandscape");
    LFormat = new QLabel(QString::fromUtf8("Format:"), GBPage);
    LFormat->setObjectName("LFormat");
    CBFormat = new QComboBox(GBPage);
    CBFormat->setObjectName("CBFormat");
    for (const TPaper& paper : Papers())
        CBFormat->addItem(QString::fromLatin1(paper.Name));
    LLayout->setBuddy(RBPortrait);
    LFormat->setBuddy(CBFormat);
    auto* page = new QGridLayout(GBPage);
    page->addWidget(LLayout, 0, 0);
    page->addWidget(RBPortrait, 0, 1);
    page->addWidget(RBLandscape, 0, 2);
    page->addWidget(LFormat, 1, 0);
    page->addWidget(CBFormat, 1, 1, 1, 2);

    GBResolution = new QGroupBox(QString::fromUtf8("Rozdzielczość:"), this);
    GBResolution->setObjectName("GBResolution");
    CBResolution = new QComboBox(GBResolution);
    CBResolution->setObjectName("CBResolution");
    // Items must keep the table's order and number, since BOKClick turns the chosen index straight
    // back into a table entry.
    for (int dpi : Resolutions())
        CBResolution->addItem(QString::number(dpi));
    Label1 = new QLabel("DPI", GBResolution);
    Label1->setObjectName("Label1");
    auto* resolution = new QHBoxLayout(GBResolution);
    resolution->addWidget(CBResolution);
    resolution->addWidget(Label1);
    resolution->addStretch(1);

    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(GBPage);
    main->addWidget(GBResolution);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    // Closes without touching the value fields, so the caller still holds the earlier settings.
    connect(BCancel, &QPushButton::clicked, this, [this] { done(2); });
}

// Loads the controls from the fields at every showing, which also discards edits left over from a
// cancelled one.
void TPdfExportParamsWnd::showEvent(QShowEvent* event) {
    (Landscape ? RBLandscape : RBPortrait)->setChecked(true);
    // A4 stands unless both measures match an entry: 148 by 210 selects index 3, A5, while 210 by
    // 148 matches nothing and shows A4.
    int paper = kA4;
    for (size_t i = 0; i < Papers().size(); ++i) {
        if (Papers()[i].WidthMm == PaperWidthMm && Papers()[i].HeightMm == PaperHeightMm)
            paper = static_cast<int>(i);
    }
    CBFormat->setCurrentIndex(paper);
    // An unlisted resolution falls back in the same way: 300 selects index 1, but 200 leaves 600
    // selected.
    int dpi = kDpi600;
    for (size_t i = 0; i < Resolutions().size(); ++i) {
        if (Resolutions()[i] == Resolution)
            dpi = static_cast<int>(i);
    }
    CBResolution->setCurrentIndex(dpi);
    QDialog::showEvent(event);
}

void TPdfExportParamsWnd::BOKClick() {
    Landscape = !RBPortrait->isChecked();
    const int paper = CBFormat->currentIndex();
    // A combo box without a selection reports index -1, which would be far out of range once cast
    // to size_t. The check comes first, and A4's 210 by 297 is stored instead.
    const bool paperChosen = paper >= 0 && paper < static_cast<int>(Papers().size());
    PaperWidthMm = paperChosen ? Papers()[static_cast<size_t>(paper)].WidthMm : 210;
    PaperHeightMm = paperChosen ? Papers()[static_cast<size_t>(paper)].HeightMm : 297;
    // Same guard as for the paper, with 600 as the fallback.
    const int dpi = CBResolution->currentIndex();
    Resolution = dpi >= 0 && dpi < static_cast<int>(Resolutions().size())
                     ? Resolutions()[static_cast<size_t>(dpi)]
                     : 600;
    // Comes last, so the fields are complete by the time the modal loop ends and the caller reads
    // them.
    done(1);
}
