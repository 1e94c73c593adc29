/*
 * Counts and names what a database holds, compares two such summaries, and writes a backup under a
 * name not yet in use. SummaryOf walks the document stores and reads each document's kind, number
 * and date through the link to its data part. DocumentsThatGo matches two of those lists by kind
 * and normalised number, so both summaries must be made with the document list. BackupFolder picks
 * the place, CopyOfDataFileName the name, and KeepCopyOfData checks that name again before it
 * writes. RemoveCopyLeftovers searches the same candidate folders.
 */
#include "shell/services/replaced_data.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "database/csv_exchange.h"
#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_property.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/typed_properties.h"
#include "framework/storage/global_container.h"
#include "model/base_document.h"
#include "platform/files/atomic_file.h"
#include "platform/textconv/case_mapping.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/run_session.h"

namespace {

using namespace ObjectType;

// The stores of the documents a user sees: the sales documents of the
// all-documents list, then the cash vouchers and remittance forms of the
// payment-document list.
constexpr std::array<TObjectTypeCode, 9> kDocumentStores = {
    kRegularInvoice, kReceipt,    kMarginInvoice,  kDailyReport,    kCrtNote,
    kRRInvoice,      kCrtInvoice, kPaymentReceipt, kRemittanceForm,
};

// The fields of a document's data part that name it.
constexpr int32_t kKindField = 92;
constexpr int32_t kNumberField = 93;
constexpr int32_t kIssueDateField = 94;

// A database without a store of this type counts as zero, so SummaryOf can add up the stores
// without asking which of them exist.
int64_t CountOf(const Dbstorage::TDBStorage& storage, TObjectTypeCode type) {
    const Dbstorage::TGlobalContainer* store = storage.GetStore(type);
    return store == nullptr ? 0 : store->Count();
}

// The entries of the list of `type` (customers, products) as its window
// shows them: the directory's entries whose object is there. The store
// itself also holds the copies kept inside documents.
int64_t ListedCountOf(const Dbstorage::TDBStorage& storage, uint16_t type) {
    const Dbstorage::TGlobalContainer* store = storage.GetStore(type);
    // A store that names 0 as its directory has no list of its own, and the result is then 0
    // rather than the store's size.
    if (store == nullptr || store->DirectoryStore() == 0)
        return 0;
    const Dbstorage::TGlobalContainer* directory = storage.GetStore(store->DirectoryStore());
    if (directory == nullptr)
        return 0;
    std::unique_ptr<TBasicDataObject> scratch;
    int64_t count = 0;
    for (int32_t i = 0; i < directory->Count(); ++i) {
        const TBasicDataObject* entry = directory->PeekAt(i, scratch);
        if (entry == nullptr || entry->GetPropertyCount() == 0)
            continue;
        // The first property of a directory entry holds the id of its object. An id the store no
        // longer holds is not counted: five entries, two of them without their object, give 3.
        const auto id = static_cast<uint32_t>(SafeStrToInt(entry->GetPropertyAt(0)->GetUTF8Text()));
        if (store->Contains(id))
            ++count;
    }
    return count;
}

// The store of the data parts of documents of `type`: the type of the part
// its objects link through kDocumentDataLink; 0 when it has none.
TObjectTypeCode DataStoreOf(TObjectTypeCode type) {
    // The object is built only to look at its children; nothing is loaded into it or stored.
    const std::unique_ptr<TBasicDataObject> document = CreateDataObject(type, false);
    if (document == nullptr)
        return 0;
    for (int32_t i = 0; i < document->GetChildCount(); ++i) {
        const TBasicDataObject* child = document->GetChildAt(i);
        if (child->LinkColumn == kDocumentDataLink && !child->IsObjectList())
            return child->TypeId;
    }
    return 0;
}

// Null both when the object has no such field and when the field is of another property class, so
// callers test one pointer.
template <class TProperty>
const TProperty* PropertyOf(const TBasicDataObject& object, int32_t field) {
    return dynamic_cast<const TProperty*>(object.GetProperty(field));
}

// The documents of the store of `type`, each named by its data part.
void ListDocuments(const Dbstorage::TDBStorage& storage, TObjectTypeCode type,
                   std::vector<TDocumentName>& list) {
    const Dbstorage::TGlobalContainer* store = storage.GetStore(type);
    if (store == nullptr || store->Count() == 0)
        return;
    const Dbstorage::TGlobalContainer* dataStore = storage.GetStore(DataStoreOf(type));
    std::unique_ptr<TBasicDataObject> scratch;
    // A second scratch object, because the link read from the document is still in use while its
    // data part is looked up.
    std::unique_ptr<TBasicDataObject> dataScratch;
    for (int32_t i = 0; i < store->Count(); ++i) {
        // What cannot be read keeps its default: kind kDocVat, an empty number, date 0. The entry
        // is added all the same, so the list grows by one for each object the store counts.
        TDocumentName name;
        const TBasicDataObject* document = store->PeekAt(i, scratch);
        const auto* link = document == nullptr
                               ? nullptr
                               : PropertyOf<TUnsignedIntegerProperty>(*document, kDocumentDataLink);
        const TBasicDataObject* data = link == nullptr || dataStore == nullptr
                                           ? nullptr
                                           : dataStore->Peek(link->GetValue(), dataScratch);
        if (data != nullptr) {
            if (const auto* kind = PropertyOf<TUnsignedIntegerProperty>(*data, kKindField)) {
                // A stored kind that DocumentKindOf does not know leaves the default kind in
                // place.
                if (const std::optional<TDocumentKind> known = DocumentKindOf(kind->GetValue()))
                    name.Kind = *known;
            }
            if (const TObjectProperty* number = data->GetProperty(kNumberField))
                name.Number = number->GetText();
            if (const auto* date = PropertyOf<TDateProperty>(*data, kIssueDateField))
                name.IssueDate = date->GetValue();
        }
        list.push_back(std::move(name));
    }
}

// The key two documents share when they are the same document to a user.
std::pair<TDocumentKind, std::u16string> KeyOf(const TDocumentName& document) {
    // Works on a copy, so the number shown to the user keeps its case and blanks. " FV/7 " and
    // "fv/7" give one key within a kind; blanks inside a number still count.
    std::u16string number = document.Number;
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    // The end is trimmed first: a number of nothing but blanks is then already empty, and the
    // erase below gets an empty range.
    while (!number.empty() && blank(number.back()))
        number.pop_back();
    const auto first = std::find_if_not(number.begin(), number.end(), blank);
    number.erase(number.begin(), first);
    return {document.Kind, textconv::LowerCaseUtf16(number)};
}

// `name` when no file has it, else the first of name-2.bck, name-3.bck,
// ... (name without its ".bck") that none has. A name that cannot be looked
// at (an unreadable folder) is taken: the write then fails and says why.
std::string FreeName(const std::string& name) {
    const std::string stem = name.ends_with(".bck") ? name.substr(0, name.size() - 4) : name;
    std::string free = name;
    // The first pass tests `name` itself; n is the suffix of the candidate after it. With copy.bck
    // and copy-2.bck present, the pass with n = 4 finds copy-3.bck free.
    for (int n = 2; n < 10000; ++n) {
        std::error_code error;
        // symlink_status looks at the link and not at its target, so a link that leads nowhere
        // still counts as a name in use.
        const std::filesystem::file_type type = std::filesystem::symlink_status(free, error).type();
        if (error || type == std::filesystem::file_type::not_found)
            break;
        free = stem + "-" + std::to_string(n) + ".bck";
    }
    return free;
}

}  // namespace

// Opens the internal count to other files, so their figures and those of SummaryOf follow one
// rule.
int64_t ListedCount(const Dbstorage::TDBStorage& storage, uint16_t type) {
    return ListedCountOf(storage, type);
}

// The counts come from the stores' sizes in either case. The documents themselves are read only
// for the list, which costs a look at each one and at its data part.
TDataSummary SummaryOf(const Dbstorage::TDBStorage& storage, bool listDocuments) {
    TDataSummary summary;
    for (const TObjectTypeCode type : kDocumentStores) {
        summary.Documents += CountOf(storage, type);
        if (listDocuments)
            ListDocuments(storage, type, summary.DocumentList);
    }
    summary.Customers = ListedCountOf(storage, kCustomer);
    summary.Products = ListedCountOf(storage, kProduct);
    return summary;
}

// Equal keys fall together: when `after` holds one document of a key, no document of `now` with
// that key is reported. An `after` made without its list makes every document of `now` seem lost.
std::vector<TDocumentName> DocumentsThatGo(const TDataSummary& now, const TDataSummary& after) {
    std::set<std::pair<TDocumentKind, std::u16string>> kept;
    for (const TDocumentName& document : after.DocumentList)
        kept.insert(KeyOf(document));
    std::vector<TDocumentName> gone;
    for (const TDocumentName& document : now.DocumentList) {
        if (!kept.contains(KeyOf(document)))
            gone.push_back(document);
    }
    return gone;
}

QString ShortenedList(const std::vector<QString>& lines, size_t shown, const char* section,
                      const char* moreKey) {
    shown = std::max<size_t>(shown, 2);
    // The closing line takes one of the `shown` places: 13 lines with `shown` at 5 give 4 lines
    // and "9 more", while 5 lines are given in full. It stands for at least two lines.
    const size_t listed = lines.size() > shown ? shown - 1 : lines.size();
    QString text;
    for (size_t i = 0; i < listed; ++i)
        text += (i == 0 ? "" : "\n") + QString::fromUtf8("– ") + lines[i];
    if (listed < lines.size()) {
        text +=
            '\n' + QString::fromStdU16String(GLS_LngStrW(
                       section, moreKey, QString::number(lines.size() - listed).toStdU16String()));
    }
    return text;
}

QString BackupFolder(const TApplicationServices& services) {
    // The slash added here is needed by the prefix test below as well as by callers that append a
    // file name.
    const QString data =
        QDir::cleanPath(QString::fromStdString(services.Application.GetDataDirectory())) + '/';
    if (!services.Session.DataFolderWriteFailed())
        return data;
    const QString candidates[] = {
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath(),
        QFileInfo(QDir::cleanPath(data)).path()};
    for (const QString& candidate : candidates) {
        if (candidate.isEmpty() || !QFileInfo(candidate).isDir())
            continue;
        const QString folder = QDir::cleanPath(candidate) + '/';
        // With a slash on both sides whole folder names are compared: beside data/, the folder
        // data2/ is not mistaken for one inside it.
        if (!folder.startsWith(data))
            return folder;
    }
    // No candidate outside the data folder exists, so that folder is given after all and callers
    // always get a path.
    return data;
}

int RemoveCopyLeftovers(const TApplicationServices& services) {
    const QString data =
        QDir::cleanPath(QString::fromStdString(services.Application.GetDataDirectory()));
    // A set, since the data folder can itself be one of the candidates; equal paths are then
    // searched once.
    std::set<std::string> folders = {data.toStdString()};
    // The candidates are searched whether or not a write failed in this run: the leftover may stem
    // from an earlier run in which one did.
    for (const QString& candidate :
         {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath(),
          QFileInfo(data).path()}) {
        if (!candidate.isEmpty())
            folders.insert(QDir::cleanPath(candidate).toStdString());
    }
    int removed = 0;
    for (const std::string& folder : folders) {
        std::error_code error;
        // With the error code in place of exceptions, a folder that cannot be opened skips the
        // loop, and a failing increment ends this folder only.
        std::filesystem::directory_iterator entries(folder, error);
        for (; !error && entries != std::filesystem::directory_iterator();
             entries.increment(error)) {
            const std::string name = entries->path().filename().string();
            std::error_code kindError;
            // All these tests must pass. The temporary name spares finished backups, the prefix
            // spares other temporary files, and links and folders are left alone.
            if (!name.starts_with(kCopyOfDataPrefix) || !files::IsTemporaryFile(name) ||
                entries->is_symlink(kindError) || !entries->is_regular_file(kindError))
                continue;
            try {
                services.Files.Remove(entries->path().string());
                ++removed;
            } catch (const std::exception&) {
                // Left for the next start; nothing depends on it.
            }
        }
    }
    return removed;
}

// Only picks a name and creates no file. The label should begin with kCopyOfDataPrefix, or
// RemoveCopyLeftovers will not recognise what an interrupted write leaves. In the pattern, nn is
// the minutes, as mm is the month.
std::string CopyOfDataFileName(const TApplicationServices& services, const std::string& label) {
    return FreeName(
        BackupFolder(services).toStdString() + label + " " +
        Dataexchange::FormatDateTimePattern(services.Clock.Moment(), "yyyymmdd hhnnss") + ".bck");
}

std::string KeepCopyOfData(const TApplicationServices& services,
                           const Dbstorage::TDBStorage& storage, const std::string& name) {
    // The path may differ from `name`, so a caller that tells the user where the copy went must
    // use the returned one.
    const std::string path = FreeName(name);
    storage.SaveToFile(services.Files, path, false, services.Clock.Moment());
    return path;
}

// Reads the header alone, not the data. Zero covers a missing file and an unreadable one alike, so
// callers cannot tell the two apart.
TDateTime DataFileSaveTime(const TApplicationServices& services) {
    try {
        Dbstorage::TArchiveInformation information;
        services.Storage.ReadHeaderFromFile(services.Files, DataFilePath(services.Application),
                                            information);
        return information.SaveTime;
    } catch (const std::exception&) {
        // No data file, or none this version reads: no time to compare.
        return 0;
    }
}
