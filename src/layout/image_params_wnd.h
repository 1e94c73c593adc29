#pragma once

// TImageParamsWnd ("Graphics"): one picture of printed documents (the logo,
// the footer picture, the issuer's facsimile or the page background): its
// file with a preview, its printed size in mm (1 to 1000, optionally kept in
// the picture's proportions), the scaling quality and, for the logo and the
// page background, whether it prints. Made for one use by whoever opens it;
// load a record, exec, and save into the record only after OK (result 1;
// Cancel and every other way of closing answer 2). GUI thread only.

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

#include "layout/designer_records.h"
#include "platform/imaging/picture.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/unsaved_changes.h"

namespace Ui {
class ImageParamsWnd;
}

enum TImageUse { iuLogo, iuFooter, iuFacsimile, iuPageBcg };

class TImageParamsWnd : public QDialog, public TBaseForm {
  public:
    // Its texts: section IMAGEPARAMSWND of the language file.
    static constexpr const char* kTextSection = "IMAGEPARAMSWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    explicit TImageParamsWnd(QWidget* parent = nullptr);
    ~TImageParamsWnd() override;

    // Each sets the use (caption, printing group, size fields) and shows the
    // record's picture; an unreadable file is reported (ErrorFileRead) and
    // leaves the dialog without a picture.
    void LoadSettings(const TDocItemFrameLogoSettings& logo);
    void LoadSettings(const TDocItemFramePageBcgSettings& background);
    // For the footer picture and the facsimile (`use` iuFooter or iuFacsimile).
    void LoadSettings(TImageUse use, const TDocumentImage& image);
    // File name, sizes, proportions and quality into the record; the logo and
    // the background also take "Print on documents". The image's copies
    // switch belongs to the caller's dialog and is kept.
    void SaveSettings(TDocItemFrameLogoSettings& logo) const;
    void SaveSettings(TDocItemFramePageBcgSettings& background) const;
    void SaveSettings(TDocumentImage& image) const;

    TImageUse GetUse() const { return FUse; }
    // Whether a picture is loaded now.
    bool HasPicture() const { return !FPicture.IsNull(); }
    // The preview as shown. Tests only: they check the picture the user sees.
    QPixmap PreviewPixmap() const;

    // Asks for a picture file, starting in `start`; empty when cancelled.
    // Tests replace it.
    std::function<QString(QWidget* parent, const QString& start)> FChooseFile;

    void OnShellLoaded() override;
    void done(int result) override;

    std::unique_ptr<Ui::ImageParamsWnd> FUi;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void SetUse(TImageUse use);
    // Shows `name` and loads its picture; false (with the message shown) when
    // a non-blank name cannot be read.
    bool ChooseFile(const QString& name);
    void Browse();
    void SetSizesAt(int dpi);
    void SizeEdited(bool width);
    void UpdateControls();
    void UpdatePreview();
    void LoadImage(const TDocumentImage& image);
    void SaveImage(TDocumentImage& image) const;

    TImageUse FUse = iuLogo;
    imaging::TPicture FPicture;
    bool FUpdatingSize = false;  // one size field is writing the other
    TShownValues FShownControls;
};
