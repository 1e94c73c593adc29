#pragma once

// The services that make new sale documents (kinds 1 to 10): a new document
// filled with the defaults of the settings, the seller's data and
// optionally a customer and products; a correction invoice made from a
// stored invoice; clones and duplicates of stored documents, optionally with
// their payment documents. Each prepares the document, shows the editor of
// its kind modally (through the services' TDocumentEditing) and reports what
// the editor stored; the editors save. What a service reads of the run (the
// settings, the clock, the editors) it is handed: the services of the run,
// or only the settings where those are all it reads.
//
// Every document object made here is owned by the service and freed on
// every way out. Database errors (Network::EDatabaseError) and an editor
// nobody registered (EWindowNotRegistered) pass to the caller. GUI thread
// only.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "model/document_kind.h"
#include "shell/settings/serial_no_templates.h"

class QWidget;
class TMySettings;
struct TApplicationServices;
class TBasicDocument;
class TBasicInvoice;
class TCrtInvoice;
class TCrtInvoiceRecord;
class TCustomer;
class TGrossPricedRecord;
class TProduct;

namespace Dbstorage {
class TDBStorage;
}  // namespace Dbstorage
namespace Network {
class TDatabaseClient;
}  // namespace Network
class TRegInvoiceRecordBase;

// Products to put on a new document's lines, in this order.
using TProductSelection = std::vector<const TProduct*>;

// The numbering template of the kind from the settings; an empty one (no
// prefix, no suffix, no minimum width) when the settings hold none.
TSerialNoTemplate SerialNoTemplateOf(const TMySettings& settings, int kind);
// Whether `number` is one the kind's template (SerialNoTemplateOf) makes for
// the date `before` (its expanded prefix, digits, its expanded suffix, as
// `storage` expands and matches them) and not one it makes for `after`: a
// change of the date that takes the number's period (the year, month or day
// the template writes) away from the document's. False for a template that
// writes no date. `expected` gets how the numbers of `after` read, the
// running number as "…" ("FV/…/01/2027").
bool NumberLeftInOtherPeriod(const Dbstorage::TDBStorage& storage, const TMySettings& settings,
                             int kind, const std::string& number, TDateTime before, TDateTime after,
                             std::string& expected);
// The number the kind's template (SerialNoTemplateOf) gives for the date,
// as the database of `client` answers it (RequestTemplateSerialNo). Throws
// what the request throws.
std::string ProposeTemplateSerialNo(Network::TDatabaseClient& client, const TMySettings& settings,
                                    int kind, TDateTime date);

// The place of a kind among the default kinds of new sale documents that the
// settings offer (the settings' Type; the new-document command of the default
// kind carries Ctrl+F); -1 for a kind that cannot be the default.
int DefaultSaleKindPlace(TDocumentKind kind);

// Makes a document of `kind` (1 to 10; any other: 0, nothing made), marks
// it a duplicate when asked, fills it (InitSaleDocument, the customer as
// recipient unless kind 10, the payment terms of the settings, one line per
// product or one empty line; a correcting note gets no lines and the seller
// as the corrected purchaser) and shows its editor over `parent`. The id the
// editor stored it under, 0 when it did not; `kind` becomes the document's
// kind after editing.
uint32_t NewSaleDocument(const TApplicationServices& services, int& kind, bool duplicate,
                         const TCustomer* customer, const TProductSelection* products,
                         QWidget* parent);

// The party from the settings' default seller (DEFAULT_SELLER): name,
// address, tax id, PESEL, contacts, default bank account and identity
// document, empty values included; with `keepTaxIds` a tax id and a PESEL
// the party already has stay (CompleteSellerTaxIds).
void FillSellerFromSettings(const TMySettings& settings, TCustomer& party, bool keepTaxIds);
// The settings' seller tax id and PESEL (trimmed) into the party where its
// own is blank; everything else stays.
void CompleteSellerTaxIds(const TMySettings& settings, TCustomer& party);

// The language a new document of `kind` is printed in, the one rule every
// way of making a document follows: the language of the document it is made
// from (a voucher or slip of its invoice, a correction of its invoice);
// without one the settings' default document language, except that an RR
// invoice and a daily report are always Polish (0).
uint32_t NewDocumentLanguage(const TMySettings& settings, TDocumentKind kind,
                             const TBasicDocument* source);

// Fills a new document (field 92 set) with the defaults: language, dates (the
// clock's moment),
// place, discount, the seller as issuer, currency and rate, printed-by,
// payment-information flag and calculation mode. Throws std::logic_error
// for a document without its parts.
void InitSaleDocument(const TApplicationServices& services, TBasicInvoice& document);

// A new line of kinds 1, 2, 3, 6, 8, 10: quantity 1, a copy of the product
// or the default rate (RR rate on kind 3) and unit, the price basis the
// document's calculation mode asks for, the other price computed.
void InitInvoiceRecord(const TMySettings& settings, TRegInvoiceRecordBase& line,
                       const TProduct* product, const TBasicInvoice& document);
// The same for receipts and margin invoices, which have no calculation
// mode: a product without a basis gets gross.
void InitReceiptRecord(const TMySettings& settings, TGrossPricedRecord& line,
                       const TProduct* product);
void InitMarginInvoiceRecord(const TMySettings& settings, TGrossPricedRecord& line,
                             const TProduct* product);
// A new correction line: the prompting title, both states with quantity 1
// and a copy of the product (the line named after it) or the defaults, the
// basis of `invoice`'s calculation mode; both states' amounts recomputed
// when the line already belongs to a correction invoice, and then a
// discounted before state keeps its prices after the discount.
void InitCrtInvoiceRecord(const TMySettings& settings, TCrtInvoiceRecord& line,
                          const TProduct* product, const TCrtInvoice* invoice);

// Loads the stored regular invoice `invoiceId`, fills a correction invoice
// from it (with `toZero` every after quantity 0; the seller's tax id and
// PESEL the invoice lacks from the settings, CompleteSellerTaxIds) and shows
// the correction editor. The editor's stored id afterwards (0: nothing saved).
uint32_t NewCrtInvoice(const TApplicationServices& services, uint32_t invoiceId, bool toZero,
                       QWidget* parent);

// Loads the stored document (type, id) and runs CloneSaleDocument on it; 0
// when the type is no sale document.
uint32_t CloneDocument(const TApplicationServices& services, uint32_t typeId, uint32_t id,
                       int& kind, bool duplicate, bool withAttached, QWidget* parent);
// A copy of `source` as a new document: a duplicate keeps number and dates
// (duplicate flag and date set), a clone loses its number and is dated now;
// both keep the source's seller, completed by CompleteSellerTaxIds;
// payments never come along, payment documents only `withAttached`. With
// `withAttached` automatic numbering must be on (else an error box and 0);
// when the source has payment documents, the user is asked, and on Yes the
// copy with fresh numbers and its payment documents is stored at once (and
// the data file written) before the editor opens it. The copy's id, 0 when
// nothing was stored; `kind` becomes the copy's kind once a copy was made.
uint32_t CloneSaleDocument(const TApplicationServices& services, const TBasicInvoice& source,
                           int& kind, bool duplicate, bool withAttached, QWidget* parent);
