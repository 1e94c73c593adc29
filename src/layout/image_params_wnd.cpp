/*
 * Edits one picture record through a modal dialog whose state is the loaded picture, the current
 * use and the form's fields. A load call sets the use first, then reads the file, then lays the
 * record's stored values over the defaults worked out from the pixels. Edits of the file, the
 * sizes and the slider run through the handlers connected in the constructor, which keep the
 * preview and the paired sizes in step. Closing with OK checks the fields, and the save calls then
 * copy them into the record the caller gives.
 */
#include "layout/image_params_wnd.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "framework/core/my_application.h"
#include "layout/picture_faults.h"
#include "platform/geometry/rect_geometry.h"
#include "platform/translation/lookup.h"
#include "shell/settings_window/page_support.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/file_filters.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/typed_number_field.h"
#include "ui_image_params_wnd.h"

namespace {
constexpr int kLargestSize = 1000;  // mm

// Says why the picture in `path` cannot be used: a missing file, its size
// when it is too large to decode, or a file that holds no picture.
void ShowPictureFault(const QString& path) {
    ErrorMsg(PictureFaultText(path, imaging::DiagnosePicture(path)));
}

// The printed size in whole mm of `pixels` printed at `dpi`.
int MillimetresAt(int pixels, int dpi) {
    // Adding 0.5 before floor rounds to the nearest mm: 600 pixels give 50.8, so 51, at 300 dpi
    // and 25.4, so 25, at 600 dpi. A tiny picture can come out as 0, which OK then refuses.
    return static_cast<int>(std::floor(pixels / static_cast<double>(dpi) * 25.4 + 0.5));
}

QString ChoosePictureFile(QWidget* parent, const QString& start) {
    return QFileDialog::getOpenFileName(parent, QString(), start,
                                        JoinedFileFilters({TFileKind::Picture, TFileKind::All}));
}

}  // namespace

TImageParamsWnd::TImageParamsWnd(QWidget* parent)
    : QDialog(parent),
      TBaseForm(this),
      FChooseFile(ChoosePictureFile),
      FUi(std::make_unique<Ui::ImageParamsWnd>()) {
    FUi->setupUi(this);
    setObjectName("ImageParamsWnd");
    setModal(true);
    FUi->CBSkipOnCopies->hide();  // no use of the dialog offers it
    FUi->EWidth->setKeyboardTracking(true);
    FUi->EHeight->setKeyboardTracking(true);
    // A size beyond is refused where it is typed (OK), never cut to it.
    FUi->EWidth->setRange(0, kLargestSize);
    // The range also limits the values set from code: 12000 pixels at 300 dpi are 1016 mm, and the
    // field takes 1000.
    FUi->EHeight->setRange(0, kLargestSize);

    connect(FUi->BBrowse, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { Browse(); }); });
    connect(FUi->EFile, &QLineEdit::editingFinished, this, [this] {
        RunGuarded([this] {
            // The signal also comes when the field merely loses the focus. Loading only after a
            // real edit keeps such a visit from resetting the sizes to those at 300 dpi.
            if (FUi->EFile->isModified()) {
                FUi->EFile->setModified(false);
                ChooseFile(FUi->EFile->text());
            }
        });
    });
    connect(FUi->EWidth, &QSpinBox::valueChanged, this, [this] { SizeEdited(true); });
    connect(FUi->EHeight, &QSpinBox::valueChanged, this, [this] { SizeEdited(false); });
    connect(FUi->B300dpi, &QPushButton::clicked, this, [this] { SetSizesAt(300); });
    connect(FUi->B600dpi, &QPushButton::clicked, this, [this] { SetSizesAt(600); });
    connect(FUi->TBQuality, &QSlider::valueChanged, this, [this] { UpdatePreview(); });
    connect(FUi->BOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(FUi->BCancel, &QPushButton::clicked, this, [this] { done(2); });
    // The fields get a defined state before any record is loaded: the logo's caption and, without
    // a picture, disabled size and quality controls.
    SetUse(iuLogo);
    UpdateControls();
}

TImageParamsWnd::~TImageParamsWnd() = default;

// Setting the same use again makes the caption be read anew from the language texts.
void TImageParamsWnd::OnShellLoaded() {
    SetUse(FUse);
}

void TImageParamsWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Taken when the dialog appears, so the values loaded before that are what `done` compares
    // with when it asks about unsaved changes.
    FShownControls.Remember(this);
}

// Every way of closing passes here. The question about unsaved changes comes first, then any
// result but 1 leaves as 2, and only OK goes through the field checks; each failed check returns
// with the dialog still open.
void TImageParamsWnd::done(int result) {
    if (!MayCloseWithoutSaving(*this, result, FShownControls, FUi->BOK))
        return;
    // Escape and the title bar's button reject with 0: that is Cancel too.
    if (result != 1) {
        QDialog::done(2);
        return;
    }
    if (!NumberFieldsAccepted(this))
        return;
    // Sizes are demanded only where they are used: without a picture, or for the page background,
    // 0 is accepted.
    const bool sized = HasPicture() && FUse != iuPageBcg;
    if (sized && (FUi->EWidth->value() < 1 || FUi->EHeight->value() < 1)) {
        ErrorAboutField(Text("ErrorZeroSize"),
                        FUi->EWidth->value() < 1 ? FUi->EWidth : FUi->EHeight);
        return;
    }
    QDialog::done(1);
}

void TImageParamsWnd::SetUse(TImageUse use) {
    FUse = use;
    // Indexed by the enum's value, so the order must follow TImageUse.
    static const char* const kCaptions[] = {"Logo", "Footer", "Facsimile", "PageBcg"};
    setWindowTitle(Text(kCaptions[use]));
    FUi->GBPrinting->setVisible(use == iuLogo || use == iuPageBcg);
}

QPixmap TImageParamsWnd::PreviewPixmap() const {
    return FUi->IPreview->pixmap();
}

// The old picture is dropped before the new one is read, so a failed read leaves none behind. A
// blank name means no picture and counts as success. Sizes start from the pixels at 300 dpi, and
// the message comes last, when the dialog already shows the new state.
bool TImageParamsWnd::ChooseFile(const QString& name) {
    FUi->IPreview->clear();
    FUi->EFile->setText(name);
    FUi->EFile->setModified(false);
    FPicture = imaging::TPicture();
    bool loaded = true;
    if (!name.trimmed().isEmpty()) {
        FPicture = imaging::TPicture::FromFile(name.trimmed());
        loaded = !FPicture.IsNull();
    }
    {
        // With the signals let through, setting the width would make SizeEdited rewrite the
        // height, and the other way round.
        const QSignalBlocker widthBlocker(FUi->EWidth);
        const QSignalBlocker heightBlocker(FUi->EHeight);
        const bool sized = HasPicture() && FUse != iuPageBcg;
        FUi->EWidth->setValue(sized ? MillimetresAt(FPicture.Width(), 300) : 0);
        FUi->EHeight->setValue(sized ? MillimetresAt(FPicture.Height(), 300) : 0);
    }
    UpdateControls();
    UpdatePreview();
    if (!loaded)
        ShowPictureFault(name.trimmed());
    return loaded;
}

void TImageParamsWnd::Browse() {
    const QString current = FUi->EFile->text().trimmed();
    // Starts in the folder of the current picture, or in the application's directory when the
    // field is blank.
    const QString start = current.isEmpty() ? QString::fromStdString(MyApp()->GetDirectory())
                                            : QFileInfo(current).absolutePath();
    const QString chosen = FChooseFile(this, start);
    if (chosen.isEmpty())
        return;
    // An unreadable choice keeps the picture shown before.
    const imaging::TPicture probe = imaging::TPicture::FromFile(chosen);
    if (probe.IsNull()) {
        ShowPictureFault(chosen);
        return;
    }
    ChooseFile(chosen);
}

void TImageParamsWnd::SetSizesAt(int dpi) {
    if (!HasPicture())
        return;
    // Both sides come from the pixels directly; the blockers keep SizeEdited from deriving one
    // from the other's rounded value.
    const QSignalBlocker widthBlocker(FUi->EWidth);
    const QSignalBlocker heightBlocker(FUi->EHeight);
    FUi->EWidth->setValue(MillimetresAt(FPicture.Width(), dpi));
    FUi->EHeight->setValue(MillimetresAt(FPicture.Height(), dpi));
}

// Writing the other field emits its own change signal, which calls back here. The flag stops that:
// a 600 x 400 picture at width 100 gets height 67, and without the flag 67 would send the width on
// to 101.
void TImageParamsWnd::SizeEdited(bool width) {
    if (FUpdatingSize)
        return;
    FUpdatingSize = true;
    QSpinBox* edited = width ? FUi->EWidth : FUi->EHeight;
    QSpinBox* other = width ? FUi->EHeight : FUi->EWidth;
    const bool keep = HasPicture() && FUi->CBProportional->isChecked();
    // A size of 0 is refused by OK, never made 1 here.
    const int number = edited->value();
    if (keep) {
        const int thisSide = width ? FPicture.Width() : FPicture.Height();
        const int otherSide = width ? FPicture.Height() : FPicture.Width();
        other->setValue(
            static_cast<int>(std::floor(number * static_cast<double>(otherSide) / thisSide + 0.5)));
    }
    FUpdatingSize = false;
}

void TImageParamsWnd::UpdateControls() {
    const bool picture = HasPicture();
    // The page background has no printed size of its own, so its size controls stay disabled even
    // with a picture loaded.
    const bool sized = picture && FUse != iuPageBcg;
    for (QWidget* control :
         std::initializer_list<QWidget*>{FUi->LWidth, FUi->EWidth, FUi->LHeight, FUi->EHeight,
                                         FUi->B300dpi, FUi->B600dpi, FUi->CBProportional})
        control->setEnabled(sized);
    for (QWidget* control : std::initializer_list<QWidget*>{FUi->LScaling, FUi->LQuality,
                                                            FUi->TBQuality, FUi->LEfficiency})
        control->setEnabled(picture);
    FUi->CBPrint->setEnabled(picture);
    FUi->CBSkipOnCopies->setEnabled(picture);
}

void TImageParamsWnd::UpdatePreview() {
    if (!HasPicture()) {
        FUi->IPreview->clear();
        return;
    }
    // Before the dialog has been laid out the label may have no area yet; its minimum size then
    // stands in.
    const QSize area = FUi->IPreview->contentsRect().size().isEmpty()
                           ? FUi->IPreview->minimumSize()
                           : FUi->IPreview->contentsRect().size();
    geometry::TRect fitted{0, 0, FPicture.Width(), FPicture.Height()};
    geometry::FitRectangleIntoArea(area.width(), area.height(), fitted, true);
    imaging::TPicture scaled = FPicture;
    // A very long or very flat picture could be fitted to a side of 0 pixels, so each side keeps
    // at least 1. The slider's 0 end asks for the quality scaling, as in LoadImage.
    scaled.Resample(std::max(1, geometry::RectWidth(fitted)),
                    std::max(1, geometry::RectHeight(fitted)), FUi->TBQuality->value() == 0);
    QPixmap pixmap(area);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    scaled.Draw(painter, QPointF(fitted.left, fitted.top));
    // The painter must let go of the pixmap before the label receives it.
    painter.end();
    FUi->IPreview->setPixmap(pixmap);
}

void TImageParamsWnd::LoadImage(const TDocumentImage& image) {
    // Must come first, because it overwrites both sizes with those at 300 dpi; the record's own
    // sizes then replace them. They are set even when the file could not be read, so the record's
    // sizes are not lost.
    ChooseFile(QString::fromStdString(image.FileName));
    const QSignalBlocker widthBlocker(FUi->EWidth);
    const QSignalBlocker heightBlocker(FUi->EHeight);
    const QSignalBlocker sliderBlocker(FUi->TBQuality);
    if (FUse != iuPageBcg) {
        FUi->EWidth->setValue(std::clamp(image.Width, 0, kLargestSize));
        FUi->EHeight->setValue(std::clamp(image.Height, 0, kLargestSize));
    }
    FUi->CBProportional->setChecked(FUse != iuPageBcg && image.Proportional);
    // Stored 0 asks for speed, anything else for quality.
    FUi->TBQuality->setValue(image.Quality != 0 ? 0 : 1);
    UpdatePreview();
}

void TImageParamsWnd::SaveImage(TDocumentImage& image) const {
    image.FileName = FUi->EFile->text().trimmed().toStdString();
    const bool background = FUse == iuPageBcg;
    image.Width = background ? 0 : FUi->EWidth->value();
    image.Height = background ? 0 : FUi->EHeight->value();
    image.Proportional = !background && FUi->CBProportional->isChecked();
    // The reverse of LoadImage's mapping. Any stored value other than 0 comes back as 1.
    image.Quality = FUi->TBQuality->value() == 0 ? 1 : 0;
}

void TImageParamsWnd::LoadSettings(const TDocItemFrameLogoSettings& logo) {
    // The use goes first, since LoadImage decides by it whether the sizes and proportions apply.
    SetUse(iuLogo);
    LoadImage(logo.Image);
    FUi->CBPrint->setChecked(logo.PrintLogo);
}

void TImageParamsWnd::LoadSettings(const TDocItemFramePageBcgSettings& background) {
    SetUse(iuPageBcg);
    LoadImage(background.Image);
    FUi->CBPrint->setChecked(background.Print);
}

void TImageParamsWnd::LoadSettings(TImageUse use, const TDocumentImage& image) {
    SetUse(use);
    LoadImage(image);
}

void TImageParamsWnd::SaveSettings(TDocItemFrameLogoSettings& logo) const {
    SaveImage(logo.Image);
    // The logo's copies switch is cleared on saving, unlike in the overload for the footer picture
    // and the facsimile.
    logo.Image.SkipOnCopies = false;
    logo.PrintLogo = FUi->CBPrint->isChecked();
}

void TImageParamsWnd::SaveSettings(TDocItemFramePageBcgSettings& background) const {
    SaveImage(background.Image);
    background.Image.SkipOnCopies = false;
    background.Print = FUi->CBPrint->isChecked();
}

void TImageParamsWnd::SaveSettings(TDocumentImage& image) const {
    const bool skip = image.SkipOnCopies;
    SaveImage(image);
    image.SkipOnCopies = skip;
}
