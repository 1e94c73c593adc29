#pragma once

// The question the document editors ask before a save replaces stored
// documents: whether to replace those that bear the number of the document
// being saved. GUI thread only.

class TBasicDocument;
class TFieldPlace;
class TMySettings;
namespace Network {
class TDatabaseClient;
}

// Asks, with the texts of `section` ("ReplacePrompt" and one
// "ReplacedDocument" line per document), whether the stored documents of
// the document's kind that bear its number are to be replaced by it; each
// is named by kind, number, date of issue and buyer, followed by what is
// deleted with it: its cash vouchers and remittance forms ("ReplacedSlips":
// how many, each by kind and number) and its payments ("ReplacedPayments":
// how many, and their sum). No is the default and Escape answers it; then
// the cursor goes to `number` (the document's number field). True when no
// other document of the kind bears the number (`replace` false) or the user chose to replace them
// (`replace` true); false when he declined. Documents of other kinds never count: each kind numbers
// in a series of its own. The stored documents are asked of `client`, by the numbering of
// `settings` (the editor's). Throws what the requests throw.
bool AskToReplaceDocumentsWithNumber(Network::TDatabaseClient& client, const TMySettings& settings,
                                     const char* section, const TBasicDocument& document,
                                     bool& replace, const TFieldPlace& number);
