#pragma once

// The exceptions of the earlier-data readers.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A structural error in an earlier data stream: a field cut short by the end
// of the stream, a version id outside the known list, a code outside its
// range. The readers raise it with an empty message.
class ELegacy_InvalidStreamFormat : public std::runtime_error {
  public:
    explicit ELegacy_InvalidStreamFormat(const std::string& message = {})
        : std::runtime_error(message) {}
};

// A whole-file format error; no reader raises it yet.
class ELegacy_InvalidFileFormat : public ELegacy_InvalidStreamFormat {
  public:
    using ELegacy_InvalidStreamFormat::ELegacy_InvalidStreamFormat;
};

// A number text that stays malformed after cleaning (a lone minus sign), or
// whose amount lies beyond the range of Money.
class ELegacy_ConvertError : public std::invalid_argument {
  public:
    explicit ELegacy_ConvertError(const std::string& message) : std::invalid_argument(message) {}
};

// The fields whose number an earlier record may hold as infinity or NaN.
enum class TLegacyNumberField { TaxRate, Quantity, FundPercent };

// A number of an earlier record that is infinite or not a number.
class ELegacy_NotANumber : public ELegacy_InvalidStreamFormat {
  public:
    ELegacy_NotANumber(TLegacyNumberField field, const std::string& message)
        : ELegacy_InvalidStreamFormat(message), Field(field) {}
    TLegacyNumberField Field;
};

// An amount or exchange rate of an earlier record that money cannot hold.
class ELegacy_BadAmount : public ELegacy_InvalidStreamFormat {
  public:
    using ELegacy_InvalidStreamFormat::ELegacy_InvalidStreamFormat;
};

// The earlier files, each one part of the database.
enum class TLegacyFilePart { Currencies, Products, Customers, Documents };

// One record of an earlier file that cannot be converted. The conversion
// leaves such a record out, keeps the error in its report and goes on;
// what() is an English text for logs and developers; the user's message is
// built in the interface language from the fields.
class ELegacy_RecordError : public std::runtime_error {
  public:
    enum class TProblem {
        Damaged,      // cut short, or a code outside its range
        NotANumber,   // Field is infinite or not a number
        BadAmount,    // an amount or rate beyond the range of money
        Unsupported,  // a kind of record no current object is made of
        // The file is damaged at this record: it and every record after it,
        // to LastRecordNumber, could not be read.
        Unread,
        // A document's link to an attached payment document (the record
        // LinkedRecord) is damaged; the document was converted without it.
        BrokenLink,
        Other,  // anything else; Detail says what (in English, for logs)
        // The document (or, with AttachedNumber, a payment document attached
        // to it) had no valid date of issue and was given DateSet, taken
        // from DateSource: converted, so that its lists show it.
        DateSet,
        // Amounts the document derives lie beyond the largest the program
        // keeps: converted, its lists and registers show it without them
        // until its lines are corrected.
        AmountsBeyond,
    };

    // Where a date set by the conversion comes from.
    enum class TDateSource {
        SaleDate,         // the document's own date of sale
        EarlierDocument,  // the issue date of the document converted before it
        LaterDocument,    // the issue date of the next dated document of the file
        ParentDocument,   // the issue date of the document it is attached to
        ConversionDay,    // no document of the file has a date
    };

    ELegacy_RecordError(const std::string& what, std::string fileName, TLegacyFilePart part,
                        int recordNumber, std::string documentNumber, TProblem problem,
                        TLegacyNumberField field, std::string detail)
        : std::runtime_error(what),
          FileName(std::move(fileName)),
          Part(part),
          RecordNumber(recordNumber),
          DocumentNumber(std::move(documentNumber)),
          Problem(problem),
          Field(field),
          Detail(std::move(detail)) {}

    std::string FileName;  // the file's name, without its folder; empty in a backup
    TLegacyFilePart Part;
    int RecordNumber;            // the record's position in the file, from 1
    std::string DocumentNumber;  // the number a document bears; may be empty
    TProblem Problem;
    TLegacyNumberField Field;  // for NotANumber
    std::string Detail;        // the cause's own message; may be empty
    int LastRecordNumber = 0;  // for Unread: the last record the file announces
    int LinkedRecord = 0;      // for BrokenLink: the record the link names, from 1
    // The name a customer or product record bears, as its list showed it;
    // empty for a record that could not be read.
    std::string RecordName;
    // For DateSet: the date given, where it comes from, and the number of
    // the attached payment document it was given to (empty: the document).
    double DateSet = 0;
    TDateSource DateSource = TDateSource::ConversionDay;
    std::string AttachedNumber;
    // The numbers of the payment documents attached to a document left out,
    // which go with it.
    std::vector<std::string> Attached;
};
