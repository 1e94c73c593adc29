// The customers and products lists over 50,000 entries of each directory:
// the query (for products with the price cells formatted), showing the rows,
// a local sort by name each way, and a filter change (customers: one key
// typed into the address filter; products: one name ticked in the name
// filter). Each figure is the median of several runs, in milliseconds.
//
//   bench_dictionary_lists [entries] [runs]      (default 50000 7)
//
// With --open, the customers list alone opened over a large directory as
// the program opens it (the query, then the rows shown), with the resident
// size before and after and the peak while it opened; then a sort by name
// and one key typed into the address filter:
//
//   bench_dictionary_lists --open [customers] [runs]   (default 100000 3)
//   bench_dictionary_lists --open-file FILE [runs]     (a data file's customers)
//
// With --pick-list, the customers list opened with its header filters and
// the pick list of the name column's filter opened (the click on the funnel
// to the list shown) and closed several times: the time of each opening,
// the resident size before the first, the peak while the lists were open
// and what is held once the last one is closed:
//
//   bench_dictionary_lists --pick-list [customers] [runs]      (default 100000 3)
//   bench_dictionary_lists --pick-list-file FILE [runs]
//
// With --make-customers, a data file of that many directory customers (and
// nothing else) for the real program:
//
//   bench_dictionary_lists --make-customers FILE customers

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "database/run_database.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/objects/select_query.h"
#include "key_events.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/pick/products_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "model/product.h"
#include "pick_list_openings.h"
#include "process_memory.h"
#include "registers/customers_list_wnd.h"
#include "registers/products_list_wnd.h"
#include "shell/toolkit/interface_locale.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "synthetic_database.h"
#include "synthetic_result.h"

namespace {

constexpr uint32_t kCustomerName = 422;
constexpr uint32_t kProductName = 462;

std::u16string Text(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Products of the directory, as the product window stores them; every fourth
// with four price decimals.
void StoreDirectoryProducts(int count) {
    for (int i = 1; i <= count; ++i) {
        TProduct product;
        product.Name = u"Towar " + Text(std::to_string(i));
        product.Unit = i % 4 == 0 ? u"kg" : u"szt.";
        product.TaxRate = i % 3 == 0 ? 0.08 : 0.23;
        product.CalcBy = kBasisNet;
        product.PriceDecimals = i % 4 == 0 ? 4 : 2;
        product.NetPrice = static_cast<int64_t>(100 + i % 100'000) * 100;
        product.ComputeOtherPrice();
        product.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                   std::optional<int32_t>(0));
    }
}

struct TListFigures {
    TFigure query, format, show, sortUp, sortDown, filter;
    int rows = 0, filtered = 0;
};

// One run over a fresh list window; `filter` changes the filter once.
template <typename TWindow>
void Run(TListFigures& figures, uint32_t nameField, bool formatPrices,
         const std::function<void(TWindow&)>& filter) {
    TWindow window(TestWindowServices());
    window.show();
    QApplication::processEvents();
    Ms(figures.query, [&] { window.RunQuery(); });
    if (formatPrices)
        Ms(figures.format, [&] { FormatProductPriceCells(*window.Query); });
    Ms(figures.show, [&] {
        window.ShowQueryResult();
        QApplication::processEvents();
    });
    figures.rows = window.SelectResultFrame->GetRowCount();
    Ms(figures.sortUp, [&] {
        window.SelectResultFrame->SortByColumn(nameField);
        QApplication::processEvents();
    });
    Ms(figures.sortDown, [&] {
        window.SelectResultFrame->SortByColumn(nameField);
        QApplication::processEvents();
    });
    Ms(figures.filter, [&] { filter(window); });
    figures.filtered = window.SelectResultFrame->GetRowCount();
}

void Print(const char* title, const TListFigures& f, const char* filterText) {
    std::printf("  %s\n", title);
    std::printf("    the query                                %8.2f %8.2f\n", Median(f.query.Wall),
                Median(f.query.Cpu));
    if (!f.format.Wall.empty())
        std::printf("      of it the price cells formatted        %8.2f %8.2f\n",
                    Median(f.format.Wall), Median(f.format.Cpu));
    std::printf("    show the rows (%6d)                   %8.2f %8.2f   < 300\n", f.rows,
                Median(f.show.Wall), Median(f.show.Cpu));
    std::printf("    sort by name, ascending                  %8.2f %8.2f   < 300\n",
                Median(f.sortUp.Wall), Median(f.sortUp.Cpu));
    std::printf("    sort by name, descending                 %8.2f %8.2f   < 300\n",
                Median(f.sortDown.Wall), Median(f.sortDown.Cpu));
    std::printf("    %s (%6d left) %8.2f %8.2f   < 100\n", filterText, f.filtered,
                Median(f.filter.Wall), Median(f.filter.Cpu));
}

struct TOpenFigures {
    TFigure query, show, open, sortUp, filter;
    int rows = 0, filtered = 0;
    // kB, of the first opening: the resident size before, the peak while
    // opening and the size with the rows shown
    long before = 0, peak = 0, shown = 0;
    size_t cellBytes = 0;
};

// The customers list opened once in a fresh window, as the program opens
// it: the query, then the rows shown.
void OpenCustomers(TOpenFigures& figures) {
    TCustomersListWnd window(TestWindowServices());
    window.show();
    QApplication::processEvents();
    const bool first = figures.query.Wall.empty();
    if (first)
        figures.before = StatusKb("VmRSS");
    ResetPeak();
    Ms(figures.query, [&] { window.RunQuery(); });
    Ms(figures.show, [&] {
        window.ShowQueryResult();
        QApplication::processEvents();
    });
    const size_t k = figures.query.Wall.size() - 1;
    figures.open.Wall.push_back(figures.query.Wall[k] + figures.show.Wall[k]);
    figures.open.Cpu.push_back(figures.query.Cpu[k] + figures.show.Cpu[k]);
    if (first) {
        figures.peak = StatusKb("VmHWM");
        figures.shown = StatusKb("VmRSS");
    }
    TSelectResultFrame& frame = *window.SelectResultFrame;
    figures.rows = frame.GetRowCount();
    if (frame.Query != nullptr && frame.Query->Result != nullptr)
        figures.cellBytes = frame.Query->Result->CellBytes();
    Ms(figures.sortUp, [&] {
        frame.SortByColumn(kCustomerName);
        QApplication::processEvents();
    });
    TListFilterWnd* address = window.AddressFilter->GetFilterWnd();
    address->SetActive(true);
    Ms(figures.filter, [&] { TypeKey(address->CBDictionary->lineEdit(), u'7'); });
    figures.filtered = frame.GetRowCount();
}

// `file` names a data file loaded instead of the generated customers.
int OpenLarge(int customers, int runs, const char* file) {
    const long empty = StatusKb("VmRSS");
    if (file != nullptr)
        PrepareBenchmarkStorage().LoadFromFile(RealFileSystem(), file);
    else
        StoreDirectoryCustomers(customers);
    const long database = StatusKb("VmRSS");
    TOpenFigures figures;
    for (int run = 0; run < runs; ++run)
        OpenCustomers(figures);
    if (file != nullptr)
        std::printf("customers list opened, the customers of %s, median of %d runs (ms)\n", file,
                    runs);
    else
        std::printf("customers list opened, %d customers, median of %d runs (ms)\n", customers,
                    runs);
    std::printf("                                                 wall      cpu\n");
    const auto line = [](const char* what, const TFigure& figure) {
        std::printf("  %-40s %8.2f %8.2f\n", what, Median(figure.Wall), Median(figure.Cpu));
    };
    line("the query", figures.query);
    std::printf("  show the rows (%d)\n", figures.rows);
    line("", figures.show);
    line("opened: the query and the rows shown", figures.open);
    line("sort by name, ascending", figures.sortUp);
    std::printf("  address filter, key \"7\" (%d left)\n", figures.filtered);
    line("", figures.filter);
    std::printf("  resident MB: empty storage %ld, with the customers %ld\n", empty / 1024,
                database / 1024);
    std::printf("  first opening: before %ld, peak while opening %ld (+%ld), shown %ld (+%ld)\n",
                figures.before / 1024, figures.peak / 1024, (figures.peak - figures.before) / 1024,
                figures.shown / 1024, (figures.shown - figures.before) / 1024);
    std::printf("  the result's cells: %.1f MB\n",
                static_cast<double>(figures.cellBytes) / 1048576.0);
    return 0;
}

// The name column's pick list opened `runs` times over the customers list.
int OpenPickList(int customers, int runs, const char* file) {
    if (file != nullptr)
        PrepareBenchmarkStorage().LoadFromFile(RealFileSystem(), file);
    else
        StoreDirectoryCustomers(customers);
    TCustomersListWnd window(TestWindowServices());
    window.SelectResultFrame->HeaderFiltersEnabled = true;
    window.show();
    QApplication::processEvents();
    window.RunQuery();
    window.ShowQueryResult();
    QApplication::processEvents();
    return MeasurePickListOpenings(*window.SelectResultFrame, kCustomerName, runs, "name");
}

// Names sort as a Polish interface sorts them, whatever the desktop; the
// storage the lists read is made ready.
void PrepareListsPolish() {
    TInterfaceConventions polish;
    polish.Locale = QLocale(QLocale::Polish, QLocale::Poland);
    SetInterfaceConventions(polish);
    PrepareBenchmarkStorage();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::string(argv[1]) == "--open") {
        const int customers = argc > 2 ? std::atoi(argv[2]) : 100000;
        const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
        QApplication app(argc, argv);
        PrepareListsPolish();
        return OpenLarge(customers, runs, nullptr);
    }
    if (argc > 3 && std::string(argv[1]) == "--make-customers") {
        QApplication app(argc, argv);
        PrepareListsPolish();
        StoreDirectoryCustomers(std::atoi(argv[3]));
        PrepareBenchmarkStorage().SaveToFile(RealFileSystem(), argv[2], false, Now());
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--pick-list") {
        const int customers = argc > 2 ? std::atoi(argv[2]) : 100000;
        const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
        QApplication app(argc, argv);
        PrepareListsPolish();
        return OpenPickList(customers, runs, nullptr);
    }
    if (argc > 2 && std::string(argv[1]) == "--pick-list-file") {
        const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
        QApplication app(argc, argv);
        PrepareListsPolish();
        return OpenPickList(0, runs, argv[2]);
    }
    if (argc > 2 && std::string(argv[1]) == "--open-file") {
        const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
        QApplication app(argc, argv);
        PrepareListsPolish();
        return OpenLarge(0, runs, argv[2]);
    }
    const int entries = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    QApplication app(argc, argv);
    PrepareListsPolish();
    StoreDirectoryCustomers(entries);
    StoreDirectoryProducts(entries);

    TListFigures customers, products;
    for (int run = 0; run < runs; ++run) {
        Run<TCustomersListWnd>(customers, kCustomerName, false, [](TCustomersListWnd& window) {
            TListFilterWnd* address = window.AddressFilter->GetFilterWnd();
            address->SetActive(true);
            // "7" keeps the addresses holding a 7.
            TypeKey(address->CBDictionary->lineEdit(), u'7');
        });
        Run<TProductsListWnd>(products, kProductName, true, [](TProductsListWnd& window) {
            TListMultifilterWnd* name = window.NameFilter->GetFilterWnd();
            name->SetActive(true);
            name->SetValue(u"Towar 77");
            QApplication::processEvents();
        });
    }
    std::printf("dictionary lists, %d entries each, median of %d runs (ms)\n", entries, runs);
    std::printf("                                                 wall      cpu   target\n");
    Print("customers list", customers, "address filter, key \"7\"    ");
    Print("products list", products, "name filter, one name ticked");
    return 0;
}
