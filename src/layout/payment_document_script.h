#pragma once

// The base of the scripts of payment documents (cash vouchers and remittance
// forms): the print settings both share and the advertising footer line the
// cash voucher prints under each of its halves. Captions of payment
// documents are fixed Polish texts; only dates and numbers follow the
// document's language.

#include <string>

#include "layout/doc_renderer_script_base.h"
#include "shell/settings/document_layout.h"

class TMySettings;

class TPaymentDocScript : public TDocRendererScriptBase {
  public:
    using TDocRendererScriptBase::TDocRendererScriptBase;

    // Copies the block alignments, the footer settings (PrintAdFooter,
    // AdFooterAsImage, AdFooter) and the GUI language. A subclass's
    // ApplySettings calls this first.
    void ApplySettings(const TMySettings& settings);

    // Appends the text footer in a box between the side margins whose top is
    // `topMm` below the sheet's top: the box, the footer text in the small
    // font aligned as the footer block (no alignment attribute for a stored
    // code that names none), the box's end (three lines). Appends
    // nothing when the footer is off or is a picture: payment documents never
    // print the picture footer. Throws std::logic_error when Script is null.
    virtual void WriteAdFooter(int topMm);
    // The footer's text element at `fontSize` pt, aligned as the footer
    // block; written whatever the footer settings.
    std::string AdFooterText(int fontSize) const;

    bool PrintAdFooter = false;
    bool AdFooterAsImage = false;
    std::string AdFooter;  // UTF-8
    TItemAlignment Alignments{};
    // The user's GUI language, active again after Make wrote the document in
    // its own; -1 (none given): the language last loaded.
    int GUILanguage = -1;

  protected:
    // Appends one markup line to Script; throws std::logic_error when Script
    // is null.
    void AppendMarkup(std::string line);

    // A length in millimetres as markup writes it: "15mm", "-0.5mm".
    static std::string Mm(int value);
    static std::string Mm(double value);
};
