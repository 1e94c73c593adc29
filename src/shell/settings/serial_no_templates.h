#pragma once

// Numbering templates: per document kind the prefix, suffix and minimum width
// of the running number that the database's numbering builds new numbers
// from. Prefix and suffix may hold the date placeholders the numbering
// replaces ("#RRRR#", "#MM#", ...). The settings object owns one container.

#include <string>
#include <vector>

#include "framework/core/common_container.h"
#include "model/document_kind.h"

// The kinds numbered from a template, in the order the numbering-templates
// window lists them and the settings keep their templates: every kind but
// the remittance form.
std::vector<TDocumentKind> NumberedKinds();
// The prefix of a numbered kind's template in new settings ("FV/" for VAT
// and VAT MP invoices, which so share one series); null for a kind that is
// not numbered from a template.
const char* DefaultSerialPrefix(TDocumentKind kind);

class TSerialNoTemplate {
  public:
    TSerialNoTemplate() = default;
    TSerialNoTemplate(const TSerialNoTemplate& other) = default;
    TSerialNoTemplate& operator=(const TSerialNoTemplate& other) = default;
    virtual ~TSerialNoTemplate() = default;

    // Takes kind, suffix, prefix and width of the other template.
    void Copy(const TSerialNoTemplate& other) { *this = other; }

    int DocumentType = 0;  // the stored number of a document kind
    std::string Suffix;    // UTF-8
    std::string Prefix;    // UTF-8
    int Width = 0;         // minimum digits of the running number; 0 none
};

// An owning, ordered list of templates.
class TSerialNoTemplates : public CommonContainer<TSerialNoTemplate> {
  public:
    using CommonContainer<TSerialNoTemplate>::Add;

    // The template at the index, null outside the list.
    virtual TSerialNoTemplate* getPointer(int index) const;
    // The first template, in list order, of that kind; null when none.
    virtual TSerialNoTemplate* FindByType(int documentType) const;

    // The kinds numbered in one series with `documentType`, in list order,
    // that kind included: those whose templates have the same prefix and
    // suffix, so that their numbers read alike (the VAT and the VAT MP
    // invoice both print "FV/..." by default). Only the kind itself when it
    // has no template.
    std::vector<int> KindsSharingSeries(int documentType) const;

    // Appends a new template with these values; returns 0.
    int Add(int documentType, const std::string& prefix, const std::string& suffix, int width);
    // Empties this list (destroying its templates), then appends a copy of
    // each of the other's templates in order. `other` must not be this list.
    void Copy(const TSerialNoTemplates& other);
};
