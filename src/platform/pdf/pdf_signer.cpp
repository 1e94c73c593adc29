#include "platform/pdf/pdf_signer.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <set>

#include "platform/files/file_bounds.h"
#include "platform/files/regular_file.h"
#include "platform/pdf/atomic_file.h"
#include "platform/pdf/pdf_object.h"
#include "platform/pdf/pdf_reader.h"
#include "platform/pdf/pdf_text.h"
#include "platform/pdf/signing_identity.h"

namespace pdf {

namespace {

// Room for the DER signature: a chain of a few RSA-4096 certificates fits
// several times over.
constexpr std::size_t kSignatureSpace = 16384;
// "0 offset offset length" with ten digits each fits; the rest is spaces.
constexpr std::size_t kByteRangeWidth = 40;
// Widget flags: print (4) and locked (128).
constexpr int kWidgetFlags = 132;

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

int ReadInput(const std::string& path, std::string& bytes) {
    files::TPathKind kind = files::TPathKind::Regular;
    if (files::ReadRegularFile(path, files::kPdfToSignMaxBytes, bytes, kind))
        return kSignOk;
    if (kind == files::TPathKind::Regular && errno == EFBIG)
        return kSignInputTooLarge;
    if (kind == files::TPathKind::Missing && (errno == ENOENT || errno == ENOTDIR))
        return kSignInputNotFound;
    return kSignInputUnreadable;
}

int IdentityError(TIdentityResult result) {
    switch (result) {
        case TIdentityResult::Ok:
            return kSignOk;
        case TIdentityResult::FileNotFound:
            return kSignCertificateNotFound;
        case TIdentityResult::NotRegularFile:
            return kSignCertificateNotRegularFile;
        case TIdentityResult::Invalid:
            return kSignCertificateInvalid;
        case TIdentityResult::WrongPassword:
            return kSignCertificatePassword;
        case TIdentityResult::UnknownFormat:
            return kSignCertificateFormat;
        case TIdentityResult::TooLarge:
            return kSignCertificateTooLarge;
        case TIdentityResult::NoPrivateKey:
            return kSignNoPrivateKey;
    }
    return kSignFailed;
}

// The objects an update adds or replaces, by number, as "n g obj ... endobj".
class TUpdateObjects {
  public:
    explicit TUpdateObjects(const TPdfReader& reader) : reader_(reader) {}

    void Replace(long num, const TPdfValue& value) {
        objects_[num] = {reader_.Generation(num), Serialize(value)};
    }
    void Add(long num, std::string body) { objects_[num] = {0, std::move(body)}; }

    // Appends the objects to out, which will stand at base in the file, and
    // then the cross-reference section that lists them.
    void Write(std::string& out, std::size_t base, std::size_t& bodyStart, long addedNum) const {
        std::map<long, std::size_t> offsets;
        for (const auto& [num, object] : objects_) {
            offsets[num] = base + out.size();
            const std::string head =
                std::to_string(num) + ' ' + std::to_string(object.first) + " obj\n";
            if (num == addedNum)
                bodyStart = out.size() + head.size();
            out += head + object.second + "\nendobj\n";
        }
        xrefOffset_ = base + out.size();
        out += "xref\n";
        for (auto it = objects_.begin(); it != objects_.end();) {
            auto end = it;
            long count = 0;
            while (end != objects_.end() && end->first == it->first + count) {
                ++end;
                ++count;
            }
            out += std::to_string(it->first) + ' ' + std::to_string(count) + '\n';
            for (; it != end; ++it) {
                char entry[32];
                std::snprintf(entry, sizeof entry, "%010zu %05ld n\r\n", offsets[it->first],
                              it->second.first);
                out += entry;
            }
        }
    }
    std::size_t XrefOffset() const { return xrefOffset_; }

  private:
    const TPdfReader& reader_;
    std::map<long, std::pair<long, std::string>> objects_;
    mutable std::size_t xrefOffset_ = 0;
};

// The names of the form's top-level fields, to keep the new one apart.
std::set<std::string> FieldNames(const TPdfReader& reader, const TPdfValue& fields) {
    std::set<std::string> names;
    for (const TPdfValue& item : fields.Items) {
        const TPdfValue field = reader.Resolve(item);
        if (const TPdfValue* t = field.Find("/T"); t && t->Kind == TPdfKind::String)
            names.insert(DecodeTextString(t->Raw));
    }
    return names;
}

// Two fields of one name would be one field to a reader; a second signature
// under the usual name gets a number instead.
std::string UniqueName(const std::string& name, const std::set<std::string>& taken) {
    std::string candidate = name;
    for (int n = 2; taken.count(candidate); ++n)
        candidate = name + ' ' + std::to_string(n);
    return candidate;
}

struct TPlannedUpdate {
    std::string Tail;                // everything appended after the input
    std::size_t ContentsStart = 0;   // in Tail: the "<" of the signature placeholder
    std::size_t ByteRangeStart = 0;  // in Tail: the first character inside "[...]"
};

// Lays out the update: signature dictionary, widget, form, the catalog and
// first page (or its annotation array) rewritten, cross-references and
// trailer. Throws EPdfUnreadable for structures it cannot extend.
TPlannedUpdate PlanUpdate(std::string_view input, const TPdfReader& reader,
                          const TSignFileParams& params, std::time_t when) {
    TUpdateObjects objects(reader);
    long next = reader.NextObjectNumber();
    const long sigNum = next++;
    const long widgetNum = next++;
    const TPdfValue widgetRef = TPdfValue::MakeRef(widgetNum, 0);

    // The first page lists the widget among its annotations.
    const TPdfObjectRef pageRef = reader.FirstPage();
    TPdfValue page = reader.Object(pageRef.Num);
    const TPdfValue* annots = page.Find("/Annots");
    if (annots && annots->Kind == TPdfKind::Ref) {
        TPdfValue list = reader.Object(annots->RefNum);
        if (list.Kind != TPdfKind::Array)
            throw EPdfUnreadable("/Annots is not an array");
        list.Items.push_back(widgetRef);
        objects.Replace(annots->RefNum, list);
    } else {
        TPdfValue list =
            annots && annots->Kind == TPdfKind::Array ? *annots : TPdfValue::MakeArray();
        list.Items.push_back(widgetRef);
        page.Set("/Annots", list);
        objects.Replace(pageRef.Num, page);
    }

    // The catalog's form lists the field and says the file holds signatures
    // and must only be appended to.
    const TPdfObjectRef rootRef = reader.Root();
    TPdfValue catalog = reader.Object(rootRef.Num);
    const TPdfValue* formEntry = catalog.Find("/AcroForm");
    TPdfValue form = formEntry ? reader.Resolve(*formEntry) : TPdfValue::MakeDict();
    if (form.Kind != TPdfKind::Dict)
        throw EPdfUnreadable("/AcroForm is not a dictionary");
    TPdfValue fields = TPdfValue::MakeArray();
    if (const TPdfValue* f = form.Find("/Fields")) {
        fields = reader.Resolve(*f);
        if (fields.Kind != TPdfKind::Array)
            throw EPdfUnreadable("/Fields is not an array");
    }
    const std::string fieldName = UniqueName(params.FieldName, FieldNames(reader, fields));
    fields.Items.push_back(widgetRef);
    form.Set("/Fields", fields);
    form.Set("/SigFlags", TPdfValue::MakeToken(TPdfKind::Number, "3"));
    if (formEntry && formEntry->Kind == TPdfKind::Ref) {
        objects.Replace(formEntry->RefNum, form);
    } else if (formEntry) {
        catalog.Set("/AcroForm", form);
        objects.Replace(rootRef.Num, catalog);
    } else {
        const long formNum = next++;
        objects.Add(formNum, Serialize(form));
        catalog.Set("/AcroForm", TPdfValue::MakeRef(formNum, 0));
        objects.Replace(rootRef.Num, catalog);
    }

    objects.Add(widgetNum, "<< /Type /Annot /Subtype /Widget /FT /Sig /F " +
                               std::to_string(kWidgetFlags) + " /Rect [0 0 0 0] /T " +
                               EncodeTextString(fieldName) + " /V " + std::to_string(sigNum) +
                               " 0 R /P " + std::to_string(pageRef.Num) + ' ' +
                               std::to_string(pageRef.Gen) + " R >>");

    const std::string byteRangeHead =
        "<< /Type /Sig /Filter /Adobe.PPKLite "
        "/SubFilter /adbe.pkcs7.detached /ByteRange [";
    std::string sig = byteRangeHead + std::string(kByteRangeWidth, ' ') + "] /Contents <" +
                      std::string(2 * kSignatureSpace, '0') + "> /M " + FormatPdfDateLocal(when);
    const std::pair<const char*, const std::string*> texts[] = {
        {" /Reason ", &params.Reason},
        {" /Location ", &params.Location},
        {" /ContactInfo ", &params.ContactInfo}};
    for (const auto& [key, text] : texts) {
        if (!text->empty())
            sig += key + EncodeTextString(*text);
    }
    sig += " >>";
    objects.Add(sigNum, sig);

    TPlannedUpdate plan;
    // The original ends exactly where it ended; an end of line keeps our first
    // object off its "%%EOF" line.
    if (!input.empty() && input.back() != '\n' && input.back() != '\r')
        plan.Tail = "\n";
    std::size_t sigBody = 0;
    objects.Write(plan.Tail, input.size(), sigBody, sigNum);
    plan.ByteRangeStart = sigBody + byteRangeHead.size();
    plan.ContentsStart = plan.Tail.find('<', plan.ByteRangeStart + kByteRangeWidth);

    TPdfValue trailer = reader.Trailer();
    trailer.Erase("/Prev");
    trailer.Erase("/XRefStm");
    trailer.Set("/Size", TPdfValue::MakeToken(TPdfKind::Number, std::to_string(next)));
    trailer.Set("/Prev",
                TPdfValue::MakeToken(TPdfKind::Number, std::to_string(reader.StartXref())));
    plan.Tail += "trailer\n" + Serialize(trailer) + "\nstartxref\n" +
                 std::to_string(objects.XrefOffset()) + "\n%%EOF\n";
    return plan;
}

}  // namespace

int SignFile(const TSignFileParams& params, std::time_t* certificateLimit) {
    if (IsBlank(params.FieldName))
        return kSignFieldNameBlank;
    // One moment for the signature's date and for the certificate's check.
    const std::time_t when = params.SigningTime != 0 ? params.SigningTime : std::time(nullptr);

    std::string input;
    if (const int read = ReadInput(params.InputFile, input); read != kSignOk)
        return read;
    TPlannedUpdate plan;
    try {
        const TPdfReader reader(input);
        plan = PlanUpdate(input, reader, params, when);
    } catch (const EPdfEncrypted&) {
        return kSignInputEncrypted;
    } catch (const EPdfUnreadable&) {
        return kSignInputUnreadable;
    }

    TSigningIdentity identity;
    if (const TIdentityResult loaded =
            LoadPkcs12(params.CertificateFile, params.CertificatePassword, identity);
        loaded != TIdentityResult::Ok)
        return IdentityError(loaded);
    // A signature made outside the certificate's dates would not verify; the
    // user must learn that now, not from the recipient.
    std::time_t notBefore = 0;
    std::time_t notAfter = 0;
    if (!CertificateValidity(identity, notBefore, notAfter))
        return kSignCertificateInvalid;
    if (when > notAfter || when < notBefore) {
        if (certificateLimit)
            *certificateLimit = when > notAfter ? notAfter : notBefore;
        return when > notAfter ? kSignCertificateExpired : kSignCertificateNotYetValid;
    }

    // The signature covers the whole file except the hex placeholder itself.
    const std::size_t hexStart = input.size() + plan.ContentsStart;
    const std::size_t hexEnd = hexStart + 2 * kSignatureSpace + 2;
    const std::size_t total = input.size() + plan.Tail.size();
    std::string byteRange = "0 " + std::to_string(hexStart) + ' ' + std::to_string(hexEnd) + ' ' +
                            std::to_string(total - hexEnd);
    if (byteRange.size() > kByteRangeWidth)
        return kSignFailed;
    byteRange.resize(kByteRangeWidth, ' ');
    plan.Tail.replace(plan.ByteRangeStart, kByteRangeWidth, byteRange);

    const std::string_view tail = plan.Tail;
    const std::string der =
        SignDetached(identity, {input, tail.substr(0, plan.ContentsStart),
                                tail.substr(plan.ContentsStart + 2 * kSignatureSpace + 2)});
    if (der.empty() || der.size() > kSignatureSpace)
        return kSignFailed;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < der.size(); ++i) {
        const auto byte = static_cast<unsigned char>(der[i]);
        plan.Tail[plan.ContentsStart + 1 + 2 * i] = kHex[byte >> 4];
        plan.Tail[plan.ContentsStart + 2 + 2 * i] = kHex[byte & 0xF];
    }

    std::string error;
    if (!WriteFileAtomically(params.OutputFile, {input, plan.Tail}, error,
                             files::TNewFileAccess::Shared))
        return kSignOutputNotWritten;
    return kSignOk;
}

}  // namespace pdf
