#pragma once

// The questions the document editors ask before a document is replaced or
// an edit is lost: whether to replace the stored documents that bear the
// number of the document being saved, and whether to save the changes of an
// editor that is being closed. GUI thread only.

class TBasicDocument;
class QString;

// Asks, with the texts of `section` ("ReplacePrompt" and one
// "ReplacedDocument" line per document), whether the stored documents of
// the document's kind that bear its number are to be replaced by it; each
// is named by kind, number, date of issue and buyer. No is the default and
// Escape answers it. True when no other document of the kind bears the
// number (`replace` false) or the user chose to replace them (`replace`
// true); false when he declined. Documents of other kinds never count: each
// kind numbers in a series of its own. Throws what the requests throw.
bool AskToReplaceDocumentsWithNumber(const char* section, const TBasicDocument& document,
                                     bool& replace);

// The Save / Discard / Cancel question of a changed editor, with the texts
// of section EDITORCLOSE: kIdYes to save, kIdNo to discard the changes,
// kIdCancel (the default, also Escape) to go on editing.
int AskToSaveEditorChanges();
