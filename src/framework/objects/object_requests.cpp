// The request side of TBasicDataObject: what an object sends to the database
// engine and how it reads the answers.

#include <charconv>

#include "framework/core/ascii_text.h"
#include "framework/core/canonical_text.h"
#include "framework/network/database_client.h"
#include "framework/network/reply.h"
#include "framework/network/request_keys.h"
#include "framework/network/request_server.h"
#include "framework/objects/basic_data_object.h"

namespace {

namespace Keys = Network::Keys;

constexpr int32_t kActionCreate = 4;
constexpr int32_t kActionSave = 5;
constexpr int32_t kActionDiscard = 7;
constexpr int32_t kActionDelete = 8;

WideString Number(int64_t value) {
    return AsciiToWide(std::to_string(value));
}

WideString IdValue(uint32_t id) {
    return AsciiToWide(ObjectIdText(id));
}

// The client has one request that is used again for every action: Clear drops what the previous
// one held, and the returned reference points into the client. Finish and post a request before
// anything else starts one on the same client, or its entries are lost.
Network::TRequest& StartRequest(Network::TDatabaseClient& client, int32_t action,
                                TObjectTypeCode typeCode) {
    Network::TRequest& request = client.Request();
    request.Clear();
    request.Add(Keys::kAction, Number(action));
    request.Add(Keys::kObjectType, Number(typeCode));
    return request;
}

void AddDuplicateCheck(Network::TRequest& request, const TDuplicateCheck& check) {
    request.Add(Keys::kDuplicates, Number(check.Mode));
    request.Add(Keys::kDuplicationParam, Number(check.Param));
}

// The id of a create answer: the whole text after the first "=" of the first
// line must be a decimal number that fits 32 bits (a negative one stands for
// the same bits, as ObjectIdText writes them).
uint32_t ReadCreatedId(const std::vector<std::string>& lines) {
    // An empty answer and a first line without "=" both leave npos here and end in the throw
    // below.
    const size_t eq = lines.empty() ? std::string::npos : lines.front().find('=');
    if (eq != std::string::npos) {
        const std::string_view text = std::string_view(lines.front()).substr(eq + 1);
        int64_t value = 0;
        // from_chars stops at the first character that is no digit, so the comparison with the end
        // of the text rejects "id=12x". "id=-1" gives -1, which the cast turns into 4294967295;
        // "id=4294967296" is one past the range and throws.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size() && !text.empty() &&
            text.front() != '+' && value >= INT32_MIN && value <= UINT32_MAX)
            return static_cast<uint32_t>(value);
    }
    throw Network::EDatabaseError(std::string(Network::kMalformedReplyText));
}

}  // namespace

// Fills the client's request without posting it. Unlike a save, it sends every field
// GetFieldValues yields, changed or not; ChangedColumns only decides which columns the duplicate
// check names.
void TBasicDataObject::BuildCreateRequest(Network::TDatabaseClient& client,
                                          const std::optional<TDuplicateCheck>& duplicates,
                                          const std::optional<int32_t>& dictionaryParam) {
    Network::TRequest& request = StartRequest(client, kActionCreate, TypeId);
    if (duplicates) {
        AddDuplicateCheck(request, *duplicates);
        // Column 0 in ChangedColumns stands for all columns. With 3 and 7 changed, only the
        // properties of those field ids are listed, in property order; with 0 present, every
        // property is.
        const bool all = ChangedColumns.Contains(0);
        std::vector<uint32_t> columns;
        for (int32_t i = 0; i < GetPropertyCount(); ++i) {
            const TObjectProperty* property = GetPropertyAt(i);
            if (all || ChangedColumns.Contains(property->GetFieldId()))
                columns.push_back(property->GetFieldId());
        }
        request.Add(Keys::kDuplicationColumns, JoinUIntVector(columns, u';'));
    }
    if (dictionaryParam) {
        request.Add(Keys::kSaveToDictionary, WideString());
        request.Add(Keys::kDictSaveParam, Number(*dictionaryParam));
    }
    std::vector<TDBField> fields;
    GetFieldValues(fields);
    for (const TDBField& field : fields)
        request.Add(std::to_string(field.Column), field.Value);
}

// Fills the client's request without posting it. The id and type go out even when no column passes
// the filter below.
void TBasicDataObject::BuildSaveRequest(Network::TDatabaseClient& client, bool dismiss,
                                        const std::optional<TDuplicateCheck>& duplicates) {
    Network::TRequest& request = StartRequest(client, kActionSave, TypeId);
    request.Add(Keys::kId, IdValue(Id));
    if (duplicates)
        AddDuplicateCheck(request, *duplicates);
    if (dismiss)
        request.Add(Keys::kDismiss, WideString());
    // As in a create, 0 marks every column as changed, but ExcludedColumns wins over it: with 0
    // changed and 5 excluded, everything except column 5 is sent.
    const bool all = ChangedColumns.Contains(0);
    std::vector<TDBField> fields;
    GetFieldValues(fields);
    for (const TDBField& field : fields) {
        const uint32_t column = static_cast<uint32_t>(field.Column);
        if ((all || ChangedColumns.Contains(column)) && !ExcludedColumns.Contains(column))
            request.Add(std::to_string(field.Column), field.Value);
    }
}

// Creates the tree from the bottom up: single children first, since this object's record carries
// their ids, then the object itself, then its object lists, when Id is already set. Transient is
// checked for single children only, not for this object or its lists.
uint32_t TBasicDataObject::CreateWithChildren(Network::TDatabaseClient& client,
                                              const std::optional<TDuplicateCheck>& duplicates,
                                              const std::optional<int32_t>& dictionaryParam) {
    // A transient child is not created, and its link property keeps the value it has.
    for (TBasicDataObject* child : Children.Items()) {
        if (child->IsObjectList() || child->Transient)
            continue;
        // The recursion posts through the same client request, so it must be over before
        // BuildCreateRequest starts this object's own. The duplicate check and the dictionary
        // parameter apply to the top object alone.
        const uint32_t childId = child->CreateWithChildren(client, std::nullopt, std::nullopt);
        LinkProperty(*child).SetUTF8Text(ObjectIdText(childId));
    }
    BuildCreateRequest(client, duplicates, dictionaryParam);
    std::vector<std::string> answer;
    client.PostToStrings(answer);
    // Id changes only after the answer has been parsed; a malformed answer throws and leaves the
    // old one.
    Id = ReadCreatedId(answer);
    for (TBasicDataObject* child : Children.Items()) {
        if (child->IsObjectList())
            child->CreateWithChildren(client, std::nullopt, std::nullopt);
    }
    return Id;
}

// Goes from the top down, the reverse of a create: the children already have ids, so the object is
// posted first, then its single children, then its lists. A transient object stops here, and
// nothing below it is saved.
void TBasicDataObject::SaveWithChildren(Network::TDatabaseClient& client, bool dismiss,
                                        const std::optional<TDuplicateCheck>& duplicates) {
    if (Transient)
        return;
    BuildSaveRequest(client, dismiss, duplicates);
    client.PostText();
    for (TBasicDataObject* child : Children.Items()) {
        if (child->IsObjectList() || child->Transient)
            continue;
        // The link property decides which record the child is saved to, so it overwrites the
        // child's Id before the child's request is built.
        child->Id = static_cast<uint32_t>(SafeStrToInt(LinkProperty(*child).GetUTF8Text()));
        // Children are saved with dismiss set, whatever the caller passed for this object, and
        // without a duplicate check.
        child->SaveWithChildren(client, true, std::nullopt);
    }
    for (TBasicDataObject* child : Children.Items()) {
        if (child->IsObjectList())
            child->SaveWithChildren(client, true, std::nullopt);
    }
}

// The object is loaded before its children because their ids are read from its link properties. A
// list gets no id here, transient children are loaded too, and mode is only handed down.
void TBasicDataObject::LoadFrom(Network::TRequestServer& server, int32_t mode) {
    server.LoadObject(this);
    for (TBasicDataObject* child : Children.Items()) {
        if (!child->IsObjectList())
            child->Id = static_cast<uint32_t>(SafeStrToInt(LinkProperty(*child).GetUTF8Text()));
        child->LoadFrom(server, mode);
    }
}

// Walks the whole tree, lists included, and stops at transient objects. Each child is discarded
// under the Id it holds at that moment; the link properties are not read again as they are in a
// save.
void TBasicDataObject::Discard(Network::TDatabaseClient& client) {
    if (Transient)
        return;
    StartRequest(client, kActionDiscard, TypeId).Add(Keys::kId, IdValue(Id));
    client.PostText();
    for (TBasicDataObject* child : Children.Items())
        child->Discard(client);
}

// Posts a request for this object only; the children get none from here.
void TBasicDataObject::Delete(Network::TDatabaseClient& client) {
    if (Transient)
        return;
    StartRequest(client, kActionDelete, TypeId).Add(Keys::kId, IdValue(Id));
    client.PostText();
}

// Deletes a whole set with one request, the ids joined by ";". They share a single type code, so
// they must all be of one type. An empty vector still posts a request.
void TBasicDataObject::DeleteObjects(Network::TDatabaseClient& client, TObjectTypeCode typeCode,
                                     const std::vector<uint32_t>& ids) {
    StartRequest(client, kActionDelete, typeCode).Add(Keys::kId, JoinUIntVector(ids, u';'));
    client.PostText();
}
