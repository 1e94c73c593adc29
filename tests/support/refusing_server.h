#pragma once

// A request server for code that must ask none: every request throws
// std::logic_error naming what was asked, so a test whose code under test
// reaches the database fails instead of reading whatever server stands
// nearby. Handed where a server is required but none is read (a script that
// writes the page frame alone).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/network/request_server.h"

class TRefusingServer : public Network::TRequestServer {
  public:
    void Process(const std::vector<std::string>&, std::string&) override { Refuse("a request"); }
    void ExecuteQuery(TQueryRequest&) override { Refuse("a query"); }
    void LoadObject(TBasicDataObject*) override { Refuse("a load"); }
    uint64_t ChangeStamp() const override { return 0; }

  private:
    [[noreturn]] static void Refuse(const char* what) {
        throw std::logic_error(std::string(what) + " reached a server that answers none");
    }
};

// One for a whole test binary: it keeps nothing a test could leave behind.
inline TRefusingServer& RefusingServer() {
    static TRefusingServer server;
    return server;
}
