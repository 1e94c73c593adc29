#pragma once

// Reads the structure of a PDF file held in memory: its cross-reference
// tables (following /Prev through earlier incremental updates), its trailer
// and single objects. Only classic cross-reference tables are read; the
// program writes nothing else.

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/pdf/pdf_object.h"

namespace pdf {

// Thrown when a file cannot be used: not PDF, damaged, or of a kind we do not
// update (cross-reference streams).
class EPdfUnreadable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Thrown when the file is encrypted.
class EPdfEncrypted : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TPdfObjectRef {
    long Num = 0;
    long Gen = 0;
};

class TPdfReader {
  public:
    // Reads the cross-reference chain of data, which must outlive the reader.
    // Throws EPdfUnreadable or EPdfEncrypted.
    explicit TPdfReader(std::string_view data);

    // The newest trailer dictionary.
    const TPdfValue& Trailer() const { return trailer_; }
    // Offset of the newest cross-reference section (the /Prev of an update).
    std::size_t StartXref() const { return startXref_; }
    // One more than the highest object number in use.
    long NextObjectNumber() const { return nextObject_; }
    // The generation under which object num is in use; throws EPdfUnreadable when it is not.
    long Generation(long num) const;

    // The value of object num; throws EPdfUnreadable when it is missing,
    // damaged or a stream.
    TPdfValue Object(long num) const;
    // Follows a reference to its object's value; other values come back as they are.
    TPdfValue Resolve(const TPdfValue& value) const;
    // The first page of the document (depth-first through the page tree).
    TPdfObjectRef FirstPage() const;
    // The document catalog.
    TPdfObjectRef Root() const;

  private:
    struct TEntry {
        std::size_t Offset = 0;
        long Gen = 0;
    };
    void ReadSection(std::size_t offset, bool newest);
    bool FindFirstPage(const TPdfValue& node, long num, int depth, TPdfObjectRef& page) const;

    std::string_view data_;
    std::map<long, TEntry> entries_;
    TPdfValue trailer_;
    std::size_t startXref_ = 0;
    long nextObject_ = 1;
    long prev_ = -1;  // /Prev of the section read last, -1 for none
};

}  // namespace pdf
