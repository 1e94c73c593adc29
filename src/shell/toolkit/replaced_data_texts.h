#pragma once

// How the questions before data are replaced whole (shell/services/
// replaced_data.h) name a document and a moment on screen: in the interface
// language and its date formats. GUI thread only.

#include <QString>

#include "framework/core/canonical_text.h"
#include "shell/services/replaced_data.h"

// "Faktura VAT FV 2/2025, 12-03-2025": the kind's name in the interface
// language, the number, the issue date in the interface's date format.
QString DocumentLine(const TDocumentName& document);

// A moment in the interface language's date and time format, as every
// date and time on screen.
QString DateTimeText(TDateTime time);
