/*
 * Builds six invoices of two kinds, dated 2019 to 2026, saves them through the application's data
 * layer and copies the resulting data file to /tmp/zdemo/zm.dat. The only assertion here is that
 * the save succeeds, so the copied file is the real product.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor_fixture.h"
#include "shell/services/application_services.h"

namespace {

class DemoData : public EditorTest {};

TEST_F(DemoData, Write) {
    struct Doc {
        const char16_t* number;
        uint32_t kind;
        const char* date;
    };
    const Doc docs[] = {{u"FV/1/2019", 1, "2019-05-10"}, {u"FV/1/2023", 1, "2023-02-11"},
                        {u"FV/1/2026", 1, "2026-03-01"}, {u"MP/1/2026", 2, "2026-03-02"},
                        {u"MP/2/2026", 2, "2026-03-03"}, {u"MP/3/2026", 2, "2026-03-04"}};
    for (const Doc& d : docs) {
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(d.number);
        invoice->GetData()->Kind = d.kind;
        invoice->GetData()->IssueDate = ISOTextToDate(d.date);
        invoice->GetData()->GetRecipient()->VatId = u"740-001-45-44";
        invoice->CreateWithChildren(std::nullopt, std::nullopt);
    }
    // The copy needs a finished save: on failure ASSERT leaves the test before an earlier zm.dat
    // is overwritten.
    ASSERT_TRUE(SaveData(true));
    std::filesystem::create_directories("/tmp/zdemo");
    std::filesystem::copy_file(MyApp()->GetDataDirectory() + MyApp()->GetDataFileName(),
                               "/tmp/zdemo/zm.dat",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
