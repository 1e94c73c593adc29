#pragma once

// What a document keeps of the settings it is made under. A printout states
// some settings as the document's own words rather than as its look: the
// place of issue, the margin scheme a margin invoice names, and whether a
// payment term counted in days, weeks or months prints as such or as its due
// date. A document takes them from the settings when it is made; every
// print, PDF and e-mail of it then says the same, whatever the settings say
// later. A document saved before it kept the scheme or the term's form
// (both 0 there) prints them as today's settings say, as it did then; the
// place of issue every document has kept since the first data format.
//
// Every other setting a printout reads is its look and follows today's
// settings: fonts, colours, spacing and margins, the block grid and its
// alignments, the logo, the signature fields and the facsimile, the
// advertising footer, the copies and their captions, the remittance slip's
// paper and offsets, and the list reports' page settings.

#include "framework/core/wide_string.h"

class TBasicInvoice;
class TMySettings;

// The settings' place of issue, margin scheme (margin invoices) and form of
// the payment term into the document. Throws std::logic_error for a document
// without its data parts.
void KeepSettingsContent(TBasicInvoice& document, const TMySettings& settings);

// The margin scheme a margin invoice's printout names (TMarginScheme): the
// invoice's own, else `settingsScheme`; 0 for another kind without a scheme
// of its own.
int PrintedMarginScheme(const TBasicInvoice& document, int settingsScheme);

// Whether the printout states a term counted in days, weeks or months as its
// due date: as the document keeps it, else as `settingsAsDate` says.
bool PrintedTermAsDueDate(const TBasicInvoice& document, bool settingsAsDate);
