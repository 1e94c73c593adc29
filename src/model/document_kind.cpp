/*
 * Sorts document kinds into the object types that store them and into yes-or-no groups. Each
 * function is a switch that names every kind and has no default, so a compiler can warn when a new
 * kind is left out of one. The return after each switch is reached only by a value that is none of
 * the named kinds, such as an unknown number cast from storage. The functions share no state and
 * can be called in any order.
 */
#include "model/document_kind.h"

#include "framework/objects/object_type_codes.h"

// Several kinds can share one type, so the result can't be turned back into a kind: kDocKP and
// kDocKW both give kPaymentReceipt. An unknown value gives 0.
uint32_t DocumentKindToTypeId(TDocumentKind kind) {
    switch (kind) {
        case kDocVat:
        case kDocVatMp:
        case kDocProForma:
        case kDocInternal:
            return ObjectType::kRegularInvoice;
        case kDocVatRR:
            return ObjectType::kRRInvoice;
        case kDocCorrectionNote:
            return ObjectType::kCrtNote;
        case kDocCorrectionInvoice:
            return ObjectType::kCrtInvoice;
        case kDocReceipt:
            return ObjectType::kReceipt;
        case kDocMargin:
            return ObjectType::kMarginInvoice;
        case kDocDailyReport:
            return ObjectType::kDailyReport;
        case kDocKP:
        case kDocKW:
            return ObjectType::kPaymentReceipt;
        case kDocRemittance:
            return ObjectType::kRemittanceForm;
    }
    return 0;
}

// For the named kinds this is the exact opposite of IsPaymentDocKind, but an unknown value gets
// false from both, so one can't stand in for the negation of the other.
bool IsInvoiceKind(TDocumentKind kind) {
    switch (kind) {
        case kDocVat:
        case kDocVatMp:
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocDailyReport:
            return true;
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return false;
    }
    return false;
}

bool IsPaymentDocKind(TDocumentKind kind) {
    switch (kind) {
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return true;
        case kDocVat:
        case kDocVatMp:
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocDailyReport:
            return false;
    }
    return false;
}

// Unlike the other tests here, this one excludes two kinds and accepts the rest, so an unknown
// value gives true.
bool IsNotNoteOrDailyKind(TDocumentKind kind) {
    switch (kind) {
        case kDocCorrectionNote:
        case kDocDailyReport:
            return false;
        case kDocVat:
        case kDocVatMp:
        case kDocVatRR:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return true;
    }
    return true;
}

bool IsPricedGross(TDocumentKind kind) {
    switch (kind) {
        case kDocReceipt:
        case kDocMargin:
            return true;
        case kDocVat:
        case kDocVatMp:
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocInternal:
        case kDocDailyReport:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return false;
    }
    return false;
}

// Narrower than IsRegularInvoiceKind: kDocProForma and kDocInternal pass that test but not this
// one. A correction invoice also gives false.
bool CanBeCorrected(TDocumentKind kind) {
    switch (kind) {
        case kDocVat:
        case kDocVatMp:
            return true;
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocDailyReport:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return false;
    }
    return false;
}

// True for exactly the kinds that DocumentKindToTypeId maps to kRegularInvoice, so a change to
// either list needs the same change in the other to keep them matched.
bool IsRegularInvoiceKind(TDocumentKind kind) {
    switch (kind) {
        case kDocVat:
        case kDocVatMp:
        case kDocProForma:
        case kDocInternal:
            return true;
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocReceipt:
        case kDocMargin:
        case kDocDailyReport:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return false;
    }
    return false;
}
