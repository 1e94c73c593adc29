#pragma once

// The printout of a remittance form (kind 13), the Polish bank slip that is
// both a transfer order and a cash deposit slip. On plain paper the page
// carries two slips of 150 x 106 mm one above the other about the middle of
// the sheet (for the payee's bank and for the payer's bank), framed by dotted
// cut lines; on a form bought ready-printed it carries only the fill-in
// layer, placed by two offsets from the settings. Captions and the amount in
// words are Polish; the amount's number form follows the document's
// language.
//
// Use: construct, set Document, ApplySettings(the printing window's settings),
// optionally set
// PrintOnForm, Make, render.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/money.h"
#include "framework/core/wide_string.h"
#include "layout/payment_document_script.h"

class TRemittanceForm;

class TRemittanceFormScript : public TPaymentDocScript {
  public:
    // Print-on-form preset on, font face Arial; the base's margins and line
    // spacing stay; the page is laid out on `sheet`, the currency read from
    // `server` (neither owned).
    TRemittanceFormScript(const TPrinterPage& sheet, Network::TRequestServer& server);

    // The base's settings, then RemittancePrintOnForm, RemittanceTop and
    // RemittanceLeft.
    void ApplySettings(const TMySettings& settings);

    // Prepare; when it answers false `output` stays as it was. Otherwise
    // clears `output` and writes the page into it with the document's
    // language active, the GUI language active again afterwards, also when
    // something throws. Throws std::logic_error without a document or with
    // a document that lacks a part it reads.
    void Make(TMarkupLines& output) override;
    // The slip's own page frame: the XML declaration, document, head with
    // the title, a page of the printer's size with no padding, Arial 2 mm,
    // grey border, and the opening body tag (six lines). Throws
    // std::logic_error when Script is null.
    void GenerateHeader() override;

    // The characters "0" to "9" of `text` in their order; everything else is
    // dropped.
    static std::string DigitsOnly(const WideString& text);

    const TRemittanceForm* Document = nullptr;  // not owned
    bool PrintOnForm = true;
    int FormTop = 2;   // mm, offset of a prepared form
    int FormLeft = 7;  // mm

    // Set by WriteBody from the page size, in mm.
    int Middle = 0;
    int UpperEdge = 0;
    int LowerEdge = 0;
    int SlipLeft = 0;
    int SlipRight = 0;

  protected:
    // False when the printer's sheet is smaller than A4 (no message here);
    // otherwise sets the title ("Przelew", with the agreement in brackets
    // when it is not blank) and answers true.
    virtual bool Prepare();
    // The slip edges, the slip for the payee's bank at the upper edge, on
    // plain paper the slip for the payer's bank at the middle, the cut lines.
    virtual void WriteBody();
    // One slip (0 for the payee's bank, 1 for the payer's) whose box's top
    // is `top` mm on plain paper: its box, the filled template and, unless
    // the form goes to a postal service, the cross in the "W" (transfer) or
    // "P" (cash) square. On a prepared form `top` is not used.
    virtual void WriteSlip(int top, int slip);
    // On plain paper three dotted lines across the page at the upper edge,
    // the middle and the lower edge, and two down it at the slip's sides;
    // nothing on a prepared form.
    virtual void WriteCutLines();
};

// A text field of the slip: its rows of boxes and the width its text may
// take in each, in mm. The payee's and the payer's name and address take
// two rows each, as does the title.
struct TSlipTextField {
    int rows = 1;
    double widthMm = 0.0;
};
inline constexpr TSlipTextField kPartyOnSlip{2, 131.0};
inline constexpr TSlipTextField kTitleOnSlip{2, 131.0};
// The amount in words of a cash deposit: one row.
inline constexpr TSlipTextField kAmountWordsOnSlip{1, 126.0};

// The boxes of an account number: the 26 digits of a Polish account.
inline constexpr size_t kSlipAccountDigits = 26;

// The least size, in points, at which the slip writes a text into its boxes:
// what still reads. A text needs a smaller one when it does not fit.
inline constexpr double kLeastSlipTextPt = 5.0;

// A typed text as the slip's rows take it (markup).
std::string SlipRowText(const WideString& text);

// How `text` fits `field` at the least size: whether it does, and about how
// many characters more it would take (when it fits) or it must lose (when
// not); nothing without fonts to measure with.
struct TSlipFieldRoom {
    bool fits = true;
    int characters = 0;
};
std::optional<TSlipFieldRoom> SlipFieldRoom(const WideString& text, TSlipTextField field);

// The amount in Polish words as a cash deposit's slip writes it (markup),
// the currency named from `server`'s currencies, and whether that fits its
// row at the least size; nothing without fonts.
std::string SlipAmountWords(Network::TRequestServer& server, Money amount, uint32_t currency);
std::optional<bool> SlipAmountWordsFit(Network::TRequestServer& server, Money amount,
                                       uint32_t currency);

// The two slip templates as their lines joined by CR LF, read from the
// program's resources on first use and kept: the blank form with every
// printed element, and the layer of values alone. A template the program
// lacks is empty.
const std::string& GetBlankFormTemplate();
const std::string& GetFillInTemplate();
// The resource's lines (split at LF, CR LF or CR); an empty list when the
// program has no resource of that name.
std::vector<std::string> LoadTemplateResource(const std::string& name);

// The placeholders of `text`, written "#NAME#" in any letter case, replaced
// by their values in one pass from the start; `values` maps upper-case
// names to their values. A value put in is never scanned again, and a
// "#...#" whose name is not in `values` stays as it is.
std::string FillPlaceholders(const std::string& text,
                             const std::unordered_map<std::string, std::string>& values);
