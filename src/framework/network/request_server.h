#pragma once

// What the database client and the object model need of the request server in
// the same process. The server core implements it; the run's database owns
// one, which its client posts to; a test hands a small server of its own to
// the client or reader it tests.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

class TBasicDataObject;
struct TQueryRequest;

namespace Network {

class TRequestServer {
  public:
    virtual ~TRequestServer() = default;

    // Answers one request, given as its name=value lines, by appending exactly
    // one reply (body, CR LF, check line) to `reply`. Refusals are FAIL
    // replies; any other exception passes out unchanged.
    virtual void Process(const std::vector<std::string>& requestLines, std::string& reply) = 0;

    // Runs a catalogue query without request text and fills the request's
    // result lists. Throws EDatabaseError with the error's text when the query
    // fails with a database error code.
    virtual void ExecuteQuery(TQueryRequest& request) = 0;

    // Copies the stored values of the object's type code and id into the
    // object (its link columns included; its children are left alone). Throws
    // EDatabaseError when the type has no store or the store no such id.
    virtual void LoadObject(TBasicDataObject* object) = 0;

    // A stamp (framework/core/change_stamp.h) of the stored data this
    // server answers from, renewed whenever that data may have changed.
    virtual uint64_t ChangeStamp() const = 0;

    // The copy of type T that a reader above keeps of the stored data this
    // server answers from (the currency list, the dictionary of currency
    // codes), made (T{}) on first use. The copies go with the server: a
    // server of another run or test starts without this one's. A reader
    // still checks ChangeStamp before it trusts what its copy holds. Safe
    // to call from any thread; what T holds keeps its own rules.
    template <class T>
    T& StoredDataCopy() {
        const std::lock_guard<std::mutex> lock(FCopiesMaking);
        std::shared_ptr<void>& copy = FCopies[std::type_index(typeid(T))];
        if (!copy)
            copy = std::make_shared<T>();
        return *static_cast<T*>(copy.get());
    }

  private:
    std::mutex FCopiesMaking;
    std::map<std::type_index, std::shared_ptr<void>> FCopies;
};

// Whether a request of the action may change stored data: every action but
// those that only read (select, get, exists, count, the CSV columns) and the
// discard of an edit, which changes nothing.
bool ActionMayChangeData(int32_t action);

}  // namespace Network
