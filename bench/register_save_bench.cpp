// What the register costs after one document was saved, on a data file of
// the program (bench_data_layer --make-file), offscreen, the register on all
// kinds and all dates: each run changes one stored VAT invoice (its number)
// and saves it whole as its editor does, writes the data file atomically into a
// scratch folder as the editor's save does, and brings the register up to
// date both ways: the row of that document re-read alone (what the register
// does now after its editor saved the opened document) and the whole list
// read again (what it did before, and still does after a run that changed
// other documents too). Each figure is the median of the runs, wall clock and
// CPU milliseconds.
//
//   bench_register_save FILE [runs]   (default 7 runs)

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "lists/select_result_frame.h"
#include "model/regular_invoice.h"
#include "register_window.h"
#include "registers/document_list_fields.h"
#include "registers/invoices_list_wnd.h"
#include "shell/settings/my_settings.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "synthetic_database.h"
#include "synthetic_result.h"

namespace {

// The stored VAT invoice of the id, its number changed, saved whole.
void ChangeInvoice(uint32_t id, int run) {
    TRegularInvoice invoice;
    invoice.Id = id;
    invoice.LoadFrom(TestDatabase().Server(), 0);
    invoice.GetData()->Number = u"Changed " + std::u16string(1, static_cast<char16_t>(u'A' + run));
    invoice.MarkAllChanged();
    invoice.SaveWithChildren(TestDatabase().Client(), true, std::nullopt);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_register_save FILE [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    QApplication app(argc, argv);
    Dbstorage::TDBStorage& storage = PrepareBenchmarkStorage();
    storage.LoadFromFile(RealFileSystem(), argv[1]);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zelmora-register-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string dataFile = (folder / "zm.dat").string();

    Settings().Type = 0;  // all kinds
    TInvoicesListWnd window(TestWindowServices());
    TFigure query, show;
    MeasureQueryAndShow(window, query, show);
    TSelectResultFrame& frame = *window.SelectResultFrame;
    const int rows = frame.GetRowCount();
    // A VAT invoice in the middle of the store.
    const Dbstorage::TGlobalContainer* invoices = storage.GetStore(ObjectType::kRegularInvoice);
    const uint32_t id = invoices->IdAt(invoices->Count() / 2);
    const TObjectKey key{ObjectType::kRegularInvoice, id};

    TFigure store, write, rowAlone, whole;
    bool reread = true;
    for (int run = 0; run < runs; ++run) {
        Ms(store, [&] { ChangeInvoice(id, 2 * run); });
        Ms(write, [&] { storage.SaveToFile(RealFileSystem(), dataFile, false, Now()); });
        frame.SelectId(id);
        Ms(rowAlone, [&] {
            reread &= frame.RefreshRows({key}, kObjectTypeField);
            QApplication::processEvents();
        });
        ChangeInvoice(id, 2 * run + 1);
        Ms(whole, [&] {
            frame.Refresh();
            QApplication::processEvents();
        });
    }
    std::filesystem::remove_all(folder);

    PrintFiguresHeading("document register, one document saved", 0, rows, runs);
    PrintFigure("store the document (client)", store, "");
    PrintFigure("write the data file (atomic)", write, "");
    PrintFigure("register: its row re-read alone", rowAlone, "");
    PrintFigure("register: the whole list read again", whole, "");
    if (!reread)
        std::printf("  the row was NOT re-read alone in some run\n");
    return 0;
}
