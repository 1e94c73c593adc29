#pragma once

// What an operation that replaces data whole (a restore from a backup, an
// import that replaces a table) tells before it does so, and the copy it
// keeps of what it replaces: what the data hold (counts, the documents by
// kind and number), which documents the replacement would lose, and a
// backup of the data as they are, written under a name of its own into the
// folder where backups go. GUI thread only.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/canonical_text.h"
#include "model/document_kind.h"

struct TApplicationServices;
namespace Dbstorage {
class TDBStorage;
}

// A document as a user names it.
struct TDocumentName {
    TDocumentKind Kind = kDocVat;
    std::u16string Number;
    TDateTime IssueDate = 0;
};

// What a database holds, as the windows count it: the documents of the
// all-documents and payment-document lists (a cash voucher or remittance
// form attached to an invoice counts as a document of its own), and the
// entries of the customer and product lists (not the copies kept inside
// documents).
struct TDataSummary {
    int64_t Documents = 0;
    int64_t Customers = 0;
    int64_t Products = 0;
    // Every document, store by store in the order of the lists, each in the
    // order of its store; only when asked for (SummaryOf).
    std::vector<TDocumentName> DocumentList;
};

// The entries of the list of objects of `type` (customers, products) as its
// window shows them: the directory's entries whose object is there; 0 for a
// type without a directory.
int64_t ListedCount(const Dbstorage::TDBStorage& storage, uint16_t type);

// What `storage` holds; the document list too when `listDocuments` is set.
// A document whose data part is missing is counted and listed without a
// number. Never throws but for memory.
TDataSummary SummaryOf(const Dbstorage::TDBStorage& storage, bool listDocuments);

// The documents of `now` that `after` does not hold: none of its documents
// is of the same kind and bears the same number (letter case and blanks
// around it aside). In the order of `now`.
std::vector<TDocumentName> DocumentsThatGo(const TDataSummary& now, const TDataSummary& after);

// The lines one below another, each led by a dash; when there are more
// than `shown` of them, the first `shown` - 1 and then `moreKey` of section
// `section` with the number left out ("…and 12 more"). `shown` is at
// least 2.
QString ShortenedList(const std::vector<QString>& lines, size_t shown, const char* section,
                      const char* moreKey);

// Where backups go by default, ending in a slash: the data folder, beside
// the data file (the program's own folder may not be writable). After a
// write into the data folder failed in the services' session, the disk or
// folder that failed would fail the backup too: a folder outside it then,
// the user's documents, else the home folder, else the folder above.
QString BackupFolder(const TApplicationServices& services);

// How the name of every copy of the data an operation keeps before it
// replaces them begins ("backup before restore", "backup before import").
inline constexpr std::string_view kCopyOfDataPrefix = "backup before ";

// Removes, through the services' file system, what writes of such copies
// cut short (a kill, a power loss) left in the folders BackupFolder may
// give: temporary files of the atomic writes (files::IsTemporaryFile) whose
// names begin with kCopyOfDataPrefix, nothing else. Only while no such
// write can be under way (the start-up). How many it removed; a folder
// that cannot be read or a file that cannot be removed is passed over.
int RemoveCopyLeftovers(const TApplicationServices& services);

// The file KeepCopyOfData would write at this moment: BackupFolder(),
// then `label`, a space and the clock's moment as "yyyymmdd hhnnss", ".bck";
// with "-2", "-3", ... before ".bck" while a file of that name exists.
std::string CopyOfDataFileName(const TApplicationServices& services, const std::string& label);

// Writes the whole of `storage` (plain, as the backup window writes an
// unpacked backup) to `name` (as CopyOfDataFileName gave it, a question
// having named it) and returns the path written: `name`, or, when a file of
// that name appeared meanwhile, the same with "-2", "-3", ... before
// ".bck", written through the services' file system and stamped with the
// moment of their clock. A backup the backup window restores. Never
// replaces a file. Throws what TDBStorageCore::SaveToFile throws
// (EFileError), nothing then written.
std::string KeepCopyOfData(const TApplicationServices& services,
                           const Dbstorage::TDBStorage& storage, const std::string& name);

// The save time the header of the data file of the services' storage gives:
// when the data were last written. 0 when there is no data file or it
// cannot be read.
TDateTime DataFileSaveTime(const TApplicationServices& services);
