#pragma once

// The receiving half of the request protocol: parses each posted request,
// dispatches on its "action" to one handler, and appends exactly one reply
// (reply.h) to the caller's buffer. The generic object actions live here; the
// application's server derives from it and adds action 51 and the texts of
// its own error codes.
//
// Refusals: a handler (or anything it calls) throws Dbstorage::ECodedError;
// Process drops whatever the handler had appended and answers the FAIL reply
// with the code's text from section DBSERVER. What the storage changed before
// the refusal stays changed. Every other exception passes out of Process
// unchanged. The two direct paths (ExecuteQuery, LoadObject) turn a coded
// error into EDatabaseError with the same text.
//
// One thread. The parsed request is a member; a request posted while a
// handler runs (from an event loop the handler waits in) is answered in
// full and leaves the outer request as it was.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/wide_string.h"
#include "framework/network/post_array.h"
#include "framework/network/request_keys.h"
#include "framework/network/request_server.h"
#include "framework/storage/csv_import_format.h"

namespace Dbstorage {
class TDBStorageCore;
}

namespace Network {

// The key of an error code 1..25 in section DBSERVER; empty for other codes.
std::string_view DbErrorKey(uint32_t code);

class TDBServerCore : public TRequestServer {
  public:
    // The server works on `storage`, which must outlive it.
    explicit TDBServerCore(Dbstorage::TDBStorageCore& storage);
    ~TDBServerCore() override;
    TDBServerCore(const TDBServerCore&) = delete;
    TDBServerCore& operator=(const TDBServerCore&) = delete;

    // No "action": FAIL 7; an action without a handler (0 for a value with no
    // digit): FAIL 13.
    void Process(const std::vector<std::string>& requestLines, std::string& reply) override;
    void ExecuteQuery(TQueryRequest& request) override;
    void LoadObject(TBasicDataObject* object) override;
    uint64_t ChangeStamp() const override;

    // Whether the request being parsed, of `action`, may change stored
    // data: ActionMayChangeData, and a server of services tells of theirs.
    // Such a request renews the storage's change stamp before and after it
    // runs (also when it is refused): whoever keeps what the storage holds
    // (a copy, the data file) learns so from the stamp.
    virtual bool RequestMayChangeData(int32_t action) const;
    // The actions this server answers, ascending.
    std::vector<int32_t> Actions() const;

    // The text of an error code: codes 1..25 from section DBSERVER of the
    // active GUI language, others from GetCustomErrorText.
    virtual WideString GetErrorText(uint32_t code) const;
    virtual WideString GetCustomErrorText(uint32_t code) const = 0;

    // --- What handlers, also those of the application's services, use ---

    // The request being answered.
    const TPostArray& Params() const { return FParams; }
    Dbstorage::TDBStorageCore& Storage() const { return FStorage; }

    // Throws ECodedError 7 when one of the keys is missing.
    void RequireKeys(std::initializer_list<std::string_view> keys) const;
    // A new object of the request's "objecttype", built without its parts.
    // Throws ECodedError 12 when no class is registered for the code.
    std::unique_ptr<TBasicDataObject> CreateRequestObject() const;

    // The reply writers; each answers the current request once. The
    // std::string_view forms take bytes that already are UTF-8.
    void WriteFail(uint32_t code);
    // The code with the refusal's own text; an empty text gives the code's.
    void WriteFail(uint32_t code, const std::string& text);
    void WriteText(const WideString& text);
    void WriteText(std::string_view utf8);
    void WriteXml(const WideString& text);
    void WriteXml(std::string_view utf8);
    void WriteOK();
    void WriteYes();
    void WriteNo();
    void WriteNull();
    void WriteRaw(std::string_view bytes);

  protected:
    using THandler = void (TDBServerCore::*)();
    // Makes `action` run `handler` (a virtual operation is called virtually);
    // a null handler takes the action out of the table.
    void SetActionHandler(int32_t action, THandler handler);

    // The object actions.
    virtual void DoSelect();
    virtual void DoGetObject();
    virtual void DoCreateObject();
    virtual void DoSaveObject();
    virtual void DoDeleteObjects();
    virtual void DoObjectExists();
    virtual void DoCountObjects();
    virtual void DoDeleteObject();
    // Action 51.
    virtual void DoExtendedAction() = 0;
    // Action 15 (csv_import.cpp): replaces what the directory of the
    // "objecttype" store lists by the objects read from the rows of
    // "csvdata" ("columns" names the field of each value; optional
    // "csvfieldseparator", "csvdecimalseparator", "csvdateformat",
    // "csvincludesheaders") and answers how many were added. Of rows the
    // class counts as the same only the last is kept. Refusals, all before
    // the store changes: 7 a key missing or a separator beyond ASCII, 5 no
    // store, 15 a store without a directory store, 24 a key field missing
    // from "columns", 25 a row with another number of values, 7 no row at
    // all (an empty text, a heading alone, blank lines). A text cell that
    // starts with "'" followed by what a spreadsheet takes for a formula
    // loses that "'" (textconv::CsvUnguardCell). The text is read a record
    // at a time into a TCsvImportRun (csv_import_run.h), which keeps the
    // rows apart from the store until the last one was read.
    virtual void DoImportCsv();
    // Action 16: the key fields of the "objecttype" store, ascending and
    // joined by ";", or "OK" when it has none; 5 for no store.
    virtual void DoGetCsvColumns();

    // Hooks of a CSV import into a store, called per row: after the row's
    // object is built, before and after each value, after the last value.
    // Nothing here. OnCsvImportValue may refuse the cell by throwing
    // ECsvCellRefused, or keep a value it doubts (a number whose check
    // digits do not match) and put into `doubt` what it doubts, naming the
    // value: the import names such cells before anything is replaced.
    virtual void OnCsvImportRowStart(TBasicDataObject* object, const std::vector<uint32_t>& columns,
                                     const std::vector<std::string>& values,
                                     const TCsvImportFormat& format);
    virtual void OnCsvImportValue(TBasicDataObject* object, uint32_t fieldId, std::string& text,
                                  const TCsvImportFormat& format, bool& handled,
                                  std::string& doubt);
    virtual void OnCsvImportValueSet(TBasicDataObject* object, uint32_t fieldId);
    // True when the row holds a value the file does not state and the hook
    // had to choose (the import names such rows). May refuse the row by
    // throwing ECsvCellRefused naming the field it blames.
    virtual bool OnCsvImportRowDone(TBasicDataObject* object, const std::vector<uint32_t>& columns);

  private:
    // An import's rows are built through the hooks above.
    friend class TCsvImportRun;

    // One value of an imported row: the hooks, then the text in the
    // property's canonical form (dates by the pattern, numbers with ".").
    // What the hook doubts about the value it kept (a number whose check
    // digits do not match), naming it; empty when nothing.
    std::string ImportCsvValue(TBasicDataObject* object, uint32_t fieldId, std::string text,
                               const TCsvImportFormat& format);
    std::string& Reply();
    template <class F>
    void ConvertCodedError(F run) const;

    Dbstorage::TDBStorageCore& FStorage;
    TPostArray FParams;
    std::string* FReply = nullptr;
    std::map<int32_t, THandler> FActions;
};

// The select answer of a query's result lists: a "<select>" document with
// one "<column>" line per column and one "<record>" line per complete row,
// each line ended by CR LF but the last. Line breaks of type 6 and 10 values
// become CR LF; captions and values are written as they are, unescaped.
std::string SelectResultXml(const TQueryRequest& result);

// The object answer: one "<fld>" line per property, in declaration order,
// values through the entity filter; no line break after "</object>".
std::string ObjectXml(const TBasicDataObject& object);

}  // namespace Network
