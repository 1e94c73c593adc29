/*
 * Answers posted requests against the storage. Process parses the lines into FParams, looks the
 * action up in FActions and runs its handler, which reads the parameters, calls FStorage and
 * appends to the buffer FReply points to. A coded error thrown on the way cuts the buffer back to
 * where the request began and becomes a FAIL reply. FParams and FReply are shared by the handlers
 * and writers, so these work only while Process runs. ExecuteQuery and LoadObject go straight to
 * the storage, write no reply and report a refusal as EDatabaseError.
 */
#include "framework/storage/server_core.h"

#include <array>
#include <optional>
#include <stdexcept>

#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/network/database_error.h"
#include "framework/network/query_request.h"
#include "framework/network/reply.h"
#include "framework/network/request_keys.h"
#include "framework/network/text_lines.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_property.h"
#include "framework/storage/coded_error.h"
#include "framework/storage/storage_core.h"
#include "platform/translation/lookup.h"

namespace Network {

namespace {

using Dbstorage::ECodedError;
namespace DbError = Dbstorage::DbError;

// The position is the code less one: code 7 is entry 6, ERROR_INVALID_REQUEST, and code 13 is
// entry 12, ERROR_UNKNOWN_ACTION_TYPE. The order is therefore part of the protocol, and a new key
// may only go at the end, with the array's size raised to match.
constexpr std::array<std::string_view, 25> kErrorKeys = {
    "ERROR_USER_NOT_LOGGED",
    "ERROR_SESSION_EXPIRED",
    "ERROR_AUTH_FAILED",
    "ERROR_DBSERVER_DOWN",
    "ERROR_DBQUERY_FAILED",
    "ERROR_OBJECT_IN_USE",
    "ERROR_INVALID_REQUEST",
    "ERROR_ALREADY_LOGGED",
    "ERROR_INSUFFICIENT_PRIVILEGES",
    "ERROR_EMPTY_QUERY_RESULT",
    "ERROR_UNKNOWN_COLUMN_IN_QUERY",
    "ERROR_UNKNOWN_OBJECT_TYPE",
    "ERROR_UNKNOWN_ACTION_TYPE",
    "ERROR_OBJECT_DOESNT_EXIST",
    "ERROR_OPERATION_FORBIDDEN",
    "ERROR_INCOMPATIBLE_CLIENT",
    "ERROR_UNDERPRIVILEGED_LOGIN",
    "ERROR_LOGIN_ALREADY_EXISTS",
    "ERROR_USER_SELF_DELETION",
    "ERROR_USER_SELF_REVOCATION",
    "ERROR_USER_SELF_DEACTIVATION",
    "ERROR_QUERY_DOESNT_EXIST",
    "ERROR_DUPLICATED_OBJECT",
    "ERROR_CSV_LACKS_REQUIRED_COLUMNS",
    "ERROR_CSV_INVALID_COLUMN_COUNT",
};

// Every line break as CR LF: a lone LF gets a CR before it, a lone CR an LF
// after it.
std::string LineBreaksAsCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR is written as a full break at once and an LF right behind it is skipped, so an
        // existing CR LF stays one break. LF CR has no such pairing and gives two breaks.
        if (text[i] == '\r') {
            out += kCrLf;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            out += kCrLf;
        } else {
            out += text[i];
        }
    }
    return out;
}

// UTF-8 text made safe inside a double-quoted attribute value.
std::string AttributeText(const std::string& utf8) {
    // The entity filter works on wide text, hence the way there and back.
    return UnicodeToUTF8_2(FilterEntitiesIn_2(UTF8ToUnicode_2(utf8)));
}

bool IsTextColumn(const std::string& typeCode) {
    // The query result carries its column types as decimal text, so the code is converted before
    // it is compared.
    const int type = SafeStrToInt(typeCode);
    return type == kTypeVarchar || type == kTypeText;
}

}  // namespace

std::string_view DbErrorKey(uint32_t code) {
    // The test for 0 has to come before the subtraction below: code is unsigned, and 0 - 1 would
    // wrap to a huge index.
    if (code < 1 || code > kErrorKeys.size())
        return {};
    return kErrorKeys[code - 1];
}

std::string SelectResultXml(const TQueryRequest& result) {
    std::string xml = "<select>\r\n<columns>\r\n";
    const size_t columns = result.IdList.size();
    // TypeList and CaptionList run parallel to IdList. The checked at() throws std::out_of_range
    // when either is shorter, which also keeps the unchecked TypeList[c] in the record loop within
    // bounds.
    for (size_t c = 0; c < columns; ++c) {
        xml += "<column symbol=\"" + result.IdList[c] + "\" type=\"" + result.TypeList.at(c) +
               "\" alias=\"" + result.CaptionList.at(c) + "\" />\r\n";
    }
    xml += "</columns>\r\n";
    // Without columns the loop below would step by 0 and never end, so such a result gets no
    // records at all.
    if (columns > 0) {
        // ValueList is flat, row after row. With 3 columns and 7 values, rows start at 0 and 3;
        // the next would need 6 + 3 = 9 values, so the seventh value is left out.
        for (size_t start = 0; start + columns <= result.ValueList.size(); start += columns) {
            xml += "<record>";
            for (size_t c = 0; c < columns; ++c) {
                // Written as they are: nothing in the program reads this
                // answer, and the values are already UTF-8.
                const std::string value(result.ValueList[start + c]);
                xml += "<fld value=\"" +
                       (IsTextColumn(result.TypeList[c]) ? LineBreaksAsCrLf(value) : value) +
                       "\" />";
            }
            xml += "</record>\r\n";
        }
    }
    return xml + "</select>";
}

std::string ObjectXml(const TBasicDataObject& object) {
    std::string xml = "<object>\r\n<record>\r\n";
    for (int32_t i = 0; i < object.GetPropertyCount(); ++i) {
        const TObjectProperty* property = object.GetPropertyAt(i);
        // A column is named by its field id, the same number that DoCreateObject and DoSaveObject
        // expect as the key of the value.
        xml += "<fld column=\"" + std::to_string(property->GetFieldId()) + "\" value=\"" +
               AttributeText(property->GetUTF8Text()) + "\" />\r\n";
    }
    return xml + "</record>\r\n</object>";
}

TDBServerCore::TDBServerCore(Dbstorage::TDBStorageCore& storage) : FStorage(storage) {
    // The table holds pointers to virtual members, so a call through it reaches the override of a
    // derived server. That is also why the pure DoExtendedAction can be entered here: it is looked
    // up when called, not now.
    SetActionHandler(Action::kSelect, &TDBServerCore::DoSelect);
    SetActionHandler(Action::kCreate, &TDBServerCore::DoCreateObject);
    SetActionHandler(Action::kSave, &TDBServerCore::DoSaveObject);
    SetActionHandler(Action::kGetObject, &TDBServerCore::DoGetObject);
    SetActionHandler(Action::kDiscard, &TDBServerCore::DoDeleteObject);
    SetActionHandler(Action::kDeleteObjects, &TDBServerCore::DoDeleteObjects);
    SetActionHandler(Action::kObjectExists, &TDBServerCore::DoObjectExists);
    SetActionHandler(Action::kCount, &TDBServerCore::DoCountObjects);
    SetActionHandler(Action::kImportCsv, &TDBServerCore::DoImportCsv);
    SetActionHandler(Action::kCsvColumns, &TDBServerCore::DoGetCsvColumns);
    SetActionHandler(Action::kExtended, &TDBServerCore::DoExtendedAction);
}

TDBServerCore::~TDBServerCore() = default;

// An action has at most one handler; setting another replaces the first.
void TDBServerCore::SetActionHandler(int32_t action, THandler handler) {
    if (handler == nullptr)
        FActions.erase(action);
    else
        FActions[action] = handler;
}

void TDBServerCore::Process(const std::vector<std::string>& requestLines, std::string& reply) {
    // A handler that waits in an event loop (the rate download) can let a
    // request of a timer in; that one leaves the request being answered as
    // it found it.
    struct TOuterRequest {
        // The members are initialized in the order they are declared, and params tests reply, so
        // reply must stay ahead of it.
        TDBServerCore& server;
        std::string* reply = server.FReply;
        // FReply is set only while a request is being answered, so a non-null pointer here means a
        // nested call. Only then are the outer parameters copied, which has to happen before Parse
        // below overwrites them.
        std::optional<TPostArray> params =
            reply != nullptr ? std::optional<TPostArray>(server.FParams) : std::nullopt;
        // Runs on every way out, also when an exception other than ECodedError leaves Process.
        // After an outermost request FReply is null again, so a late write is caught by Reply().
        ~TOuterRequest() {
            server.FReply = reply;
            if (params)
                server.FParams = std::move(*params);
        }
    } outer{*this};

    FParams.Parse(requestLines);
    FReply = &reply;
    // The caller's buffer may already hold bytes. If it held 40 and the handler added 100 before
    // refusing, the cut goes back to 40, not to 0.
    const size_t start = reply.size();
    bool changes = false;
    try {
        // Inside the try block, so that a missing action is answered with FAIL 7 like any other
        // refusal.
        RequireKeys({Keys::kAction});
        const int32_t action = FParams.GetInteger(Keys::kAction);
        const auto handler = FActions.find(action);
        if (handler == FActions.end())
            throw ECodedError(DbError::kUnknownActionType);
        // Some services change stored objects in place (the currencies'
        // defaults), which the storage cannot see: the request itself
        // counts as the change, and also once it is done, for what read in
        // between.
        changes = RequestMayChangeData(action);
        if (changes)
            FStorage.NoteChange();
        (this->*handler->second)();
        if (changes)
            FStorage.NoteChange();
    } catch (const ECodedError& error) {
        // A refused request of a kind that changes may have changed part of
        // what it was to change.
        if (changes)
            FStorage.NoteChange();
        // A refusal replaces whatever the handler had begun to answer.
        reply.resize(start);
        // FReply still points to the buffer here, because outer lives until the function returns.
        WriteFail(error.Code(), error.Text());
    }
}

template <class F>
void TDBServerCore::ConvertCodedError(F run) const {
    // These callers wait for no reply, so the refusal has to reach them as an exception. The
    // error's own text wins; an empty one is replaced by the text of its code.
    try {
        run();
    } catch (const ECodedError& error) {
        throw EDatabaseError(!error.Text().empty() ? error.Text()
                                                   : UnicodeToUTF8_2(GetErrorText(error.Code())));
    }
}

void TDBServerCore::ExecuteQuery(TQueryRequest& request) {
    ConvertCodedError([&] { FStorage.RunQuery(request); });
}

bool TDBServerCore::RequestMayChangeData(int32_t action) const {
    return ActionMayChangeData(action);
}

std::vector<int32_t> TDBServerCore::Actions() const {
    // FActions is a std::map, so the walk yields the actions in ascending order without a sort.
    std::vector<int32_t> actions;
    for (const auto& [action, handler] : FActions)
        actions.push_back(action);
    return actions;
}

uint64_t TDBServerCore::ChangeStamp() const {
    return FStorage.ChangeStamp();
}

void TDBServerCore::LoadObject(TBasicDataObject* object) {
    // The pointer is dereferenced unchecked, so it must not be null.
    ConvertCodedError([&] { FStorage.Load(*object); });
}

WideString TDBServerCore::GetErrorText(uint32_t code) const {
    // Codes without a key, such as 0 or 26, are left to the derived server.
    const std::string_view key = DbErrorKey(code);
    if (key.empty())
        return GetCustomErrorText(code);
    return UTF8ToUnicode_2(GLS_LngStr("DBSERVER", key));
}

void TDBServerCore::RequireKeys(std::initializer_list<std::string_view> keys) const {
    // Tests presence alone; what the values hold is up to the handler. Handlers call this before
    // they touch the storage, so an incomplete request changes nothing.
    for (std::string_view key : keys) {
        if (!FParams.Has(key))
            throw ECodedError(DbError::kInvalidRequest);
    }
}

std::unique_ptr<TBasicDataObject> TDBServerCore::CreateRequestObject() const {
    // A code that no class answers would otherwise leave the handler without
    // an object to work on.
    std::unique_ptr<TBasicDataObject> object =
        CreateDataObject(static_cast<uint32_t>(FParams.GetInteger(Keys::kObjectType)), true);
    // Callers have already required the object type key. A null result means its code has no
    // class, and the refusal spares every handler its own null check.
    if (object == nullptr)
        throw ECodedError(DbError::kUnknownObjectType);
    return object;
}

// --- Reply writers ---

std::string& TDBServerCore::Reply() {
    // A std::logic_error is not a coded error, so Process does not turn it into a FAIL reply.
    if (FReply == nullptr)
        throw std::logic_error("a reply is written outside of a request");
    return *FReply;
}

void TDBServerCore::WriteFail(uint32_t code) {
    TReplyWriter(Reply()).WriteFail(code, GetErrorText(code));
}

void TDBServerCore::WriteFail(uint32_t code, const std::string& text) {
    // Process passes whatever text the refusal carried, so the empty case must fall back to the
    // code's own text here.
    if (text.empty())
        WriteFail(code);
    else
        TReplyWriter(Reply()).WriteFail(code, UTF8ToUnicode_2(text));
}

void TDBServerCore::WriteText(const WideString& text) {
    TReplyWriter(Reply()).WriteText(text);
}

void TDBServerCore::WriteText(std::string_view utf8) {
    TReplyWriter(Reply()).WriteText(utf8);
}

void TDBServerCore::WriteXml(const WideString& text) {
    TReplyWriter(Reply()).WriteXml(text);
}

void TDBServerCore::WriteXml(std::string_view utf8) {
    TReplyWriter(Reply()).WriteXml(utf8);
}

void TDBServerCore::WriteOK() {
    TReplyWriter(Reply()).WriteOK();
}

void TDBServerCore::WriteYes() {
    TReplyWriter(Reply()).WriteYes();
}

void TDBServerCore::WriteNo() {
    TReplyWriter(Reply()).WriteNo();
}

void TDBServerCore::WriteNull() {
    TReplyWriter(Reply()).WriteNull();
}

void TDBServerCore::WriteRaw(std::string_view bytes) {
    TReplyWriter(Reply()).WriteRaw(bytes);
}

// --- Object actions ---

void TDBServerCore::DoSelect() {
    RequireKeys({Keys::kQuery});
    TQueryRequest request;
    request.Kind = FParams.GetInteger(Keys::kQuery);
    // A request that does not state the order is sorted ascending; a stated 0 means descending.
    request.Ascending =
        FParams.Has(Keys::kAscending) ? FParams.GetInteger(Keys::kAscending) != 0 : true;
    // Query parameters come under the keys "0", "1", "2" and so on, and the first gap ends the
    // list: with "0", "1" and "3" sent, two are taken.
    for (int32_t i = 0;; ++i) {
        const std::string key = std::to_string(i);
        if (!FParams.Has(key))
            break;
        request.Params.push_back(FParams.GetString(key));
    }
    FStorage.RunQuery(request);
    // The explicit std::string_view picks the writer for bytes that already are UTF-8.
    WriteXml(std::string_view(SelectResultXml(request)));
}

void TDBServerCore::DoGetObject() {
    RequireKeys({Keys::kObjectType, Keys::kId});
    std::unique_ptr<TBasicDataObject> object = CreateRequestObject();
    // Load gets its class and id from the object it is to fill, so the id must be set first.
    object->Id = static_cast<uint32_t>(FParams.GetInteger(Keys::kId));
    FStorage.Load(*object);
    WriteXml(std::string_view(ObjectXml(*object)));
}

void TDBServerCore::DoCreateObject() {
    RequireKeys({Keys::kObjectType});
    std::unique_ptr<TBasicDataObject> object = CreateRequestObject();
    for (int32_t i = 0; i < object->GetPropertyCount(); ++i) {
        TObjectProperty* property = object->GetPropertyAt(i);
        const std::string key = std::to_string(property->GetFieldId());
        // A create carries every value: a missing one would store a default
        // the user never saw.
        RequireKeys({key});
        property->SetUTF8Text(FParams.GetString(key));
    }
    // Both keys are needed; with one of them alone the duplicate check is skipped and the object
    // is inserted.
    if (FParams.Has(Keys::kDuplicates) && FParams.Has(Keys::kDuplicationParam)) {
        TSmartColsRange changed;
        if (FParams.Has(Keys::kDuplicationColumns)) {
            std::vector<uint32_t> columns;
            SplitToUIntVector(u';', FParams.GetWideString(Keys::kDuplicationColumns), columns);
            for (uint32_t column : columns)
                changed.Include(column);
        } else {
            changed.Include(0);
        }
        object->ChangedColumns = changed;
        const uint32_t merged = FStorage.ResolveDuplicates(
            *object, TDuplicateCheck{FParams.GetInteger(Keys::kDuplicates),
                                     FParams.GetInteger(Keys::kDuplicationParam)});
        // A nonzero id ends the request: the client is given that id, and neither Insert nor
        // AddToDirectory runs.
        if (merged != 0) {
            WriteText("id=" + ObjectIdText(merged));
            return;
        }
    }
    FStorage.Insert(*object);
    if (FParams.Has(Keys::kSaveToDictionary) && FParams.Has(Keys::kDictSaveParam))
        FStorage.AddToDirectory(*object, FParams.GetInteger(Keys::kDictSaveParam));
    // The id is read from the object only after Insert, not taken from the request, which need not
    // send one.
    WriteText("id=" + ObjectIdText(object->Id));
}

void TDBServerCore::DoSaveObject() {
    RequireKeys({Keys::kObjectType, Keys::kId});
    std::unique_ptr<TBasicDataObject> object = CreateRequestObject();
    // Only the values sent reach the stored copy.
    TSmartColsRange changed;
    for (int32_t i = 0; i < object->GetPropertyCount(); ++i) {
        TObjectProperty* property = object->GetPropertyAt(i);
        const std::string key = std::to_string(property->GetFieldId());
        // Unlike a create, a save may leave fields out; these keep the model's value in this
        // object and stay out of ChangedColumns.
        if (!FParams.Has(key))
            continue;
        changed.Include(property->GetFieldId());
        property->SetText(FParams.GetWideString(key));
    }
    // ChangedColumns and Id must both be set before the storage calls below, which receive nothing
    // but the object to tell them what to save and where.
    object->ChangedColumns = changed;
    object->Id = static_cast<uint32_t>(FParams.GetInteger(Keys::kId));
    if (FParams.Has(Keys::kDuplicates) && FParams.Has(Keys::kDuplicationParam)) {
        // The returned id is not used: unlike a create, a save goes on to Update and answers OK.
        FStorage.ResolveDuplicates(*object,
                                   TDuplicateCheck{FParams.GetInteger(Keys::kDuplicates),
                                                   FParams.GetInteger(Keys::kDuplicationParam)});
    }
    FStorage.Update(*object);
    WriteOK();
}

void TDBServerCore::DoDeleteObjects() {
    RequireKeys({Keys::kObjectType, Keys::kId});
    const int32_t type = FParams.GetInteger(Keys::kObjectType);
    std::vector<uint32_t> ids;
    SplitToUIntVector(u';', FParams.GetWideString(Keys::kId), ids);
    // Ids such as "12;15;20" are deleted one by one. If the storage refuses 15, the reply is FAIL,
    // 12 stays deleted and 20 is not tried.
    for (uint32_t id : ids)
        FStorage.Delete(type, id);
    WriteOK();
}

void TDBServerCore::DoObjectExists() {
    RequireKeys({Keys::kObjectType, Keys::kId});
    const bool exists = FStorage.Exists(FParams.GetInteger(Keys::kObjectType),
                                        static_cast<uint32_t>(FParams.GetInteger(Keys::kId)));
    if (exists)
        WriteYes();
    else
        WriteNo();
}

void TDBServerCore::DoCountObjects() {
    RequireKeys({Keys::kObjectType});
    const int32_t type = FParams.GetInteger(Keys::kObjectType);
    // The optional parameter selects the storage's narrower count; without it the whole store of
    // the type is counted.
    const int32_t count =
        FParams.Has(Keys::kDictSaveParam)
            ? FStorage.CountObjects(type, FParams.GetInteger(Keys::kDictSaveParam))
            : FStorage.Count(type);
    WriteText(IntToAnsiText(count));
}

void TDBServerCore::DoDeleteObject() {
    // Abandoning an edit removes nothing: objects go only through action 8.
    RequireKeys({Keys::kObjectType, Keys::kId});
    // The storage is not touched, yet both keys are still required, so an incomplete request gets
    // FAIL 7 instead of OK.
    WriteOK();
}

void TDBServerCore::OnCsvImportRowStart(TBasicDataObject*, const std::vector<uint32_t>&,
                                        const std::vector<std::string>&, const TCsvImportFormat&) {}

// Leaves text, handled and doubt as the import passed them, so an override has to set only what it
// wants changed.
void TDBServerCore::OnCsvImportValue(TBasicDataObject*, uint32_t, std::string&,
                                     const TCsvImportFormat&, bool&, std::string&) {}

void TDBServerCore::OnCsvImportValueSet(TBasicDataObject*, uint32_t) {}

bool TDBServerCore::OnCsvImportRowDone(TBasicDataObject*, const std::vector<uint32_t>&) {
    // False tells the import that no value of the row had to be chosen.
    return false;
}

}  // namespace Network
