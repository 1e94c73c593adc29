// The editable grid in nmGrid with 1,000 rows of 10 columns: filling it (with
// AutoArrange off, then one Arrange) and painting it; a key that moves the
// selection; one character typed into the in-place editor. Each step
// includes the repaint it causes. Runs on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

#include "framework/core/clock.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"

namespace {

// Each benchmark builds its own TBenchGrid, a shown window holding one grid, and fills it through
// Fill. Keys reach the grid or its cell editor as events sent directly, so they are handled before
// Key returns. The repaint that follows paints at once instead of waiting for the event loop,
// which brings the painting into the timed span. The fixture makes widgets, so main creates the
// application object before it runs the benchmarks.
constexpr int kRows = 1000;
constexpr int kColumns = 10;

struct TBenchGrid {
    TBenchGrid() : Window(std::make_unique<QWidget>()) {
        auto* layout = new QVBoxLayout(Window.get());
        Grid = new TSmartListView(Clock, Window.get());
        Grid->SetNavigationMode(nmGrid);
        layout->addWidget(Grid);
        // The order must match the values Fill stores: column 3 takes a double, 4, 6 and 7 a
        // currency, 5 an integer, the others text.
        const TDataType types[kColumns] = {dtStr, dtStr,  dtStr,  dtFloat, dtCurr,
                                           dtInt, dtCurr, dtCurr, dtStr,   dtStr};
        for (TDataType type : types) {
            TSmartListColumn* column = Grid->Columns->Add();
            column->SetDataType(type);
            column->SetWidth(90);
        }
        Window->resize(960, 600);
        Window->show();
        // The grid can take the keyboard focus only in an active window; the events of showing it
        // are handled here, before any timing.
        QApplication::setActiveWindow(Window.get());
        QApplication::processEvents();
    }

    // Adds kRows rows to those already there, so a repeated fill needs a Clear first. Row 100, for
    // example, gets "PKWiU 10.3" and the quantity 3.0.
    void Fill() {
        Grid->BeginUpdate();
        Grid->AutoArrange = false;
        for (int r = 0; r < kRows; ++r) {
            TSmartListItem* item = Grid->Items->Add();
            item->SetValues(0, QString("Towar numer %1").arg(r));
            item->SetValues(1, QString("PKWiU 10.%1").arg(r % 97));
            item->SetValues(2, QString("szt."));
            item->SetValues(3, 1.0 + r % 7);
            item->SetValues(4, TSmartListCurrency{1234500 + r});
            item->SetValues(5, int32_t{23});
            item->SetValues(6, TSmartListCurrency{2345600 + r});
            item->SetValues(7, TSmartListCurrency{3456700 + r});
            item->SetValues(8, QString("uwagi"));
            item->SetValues(9, QString("%1").arg(r));
        }
        Grid->AutoArrange = true;
        Grid->Arrange();
        Grid->EndUpdate();
    }

    void Key(QWidget* target, int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }

    // Declared before Window, so it exists when the grid is made and outlives it: the window owns
    // the grid as its child and deletes it.
    const TProgramClock Clock;
    std::unique_ptr<QWidget> Window;
    TSmartListView* Grid;
};

void BM_FillThousandRows(benchmark::State& state) {
    TBenchGrid bench;
    for (auto _ : state) {
        // Emptying the grid is kept out of the figure, and each fill starts from no rows.
        state.PauseTiming();
        bench.Grid->Clear();
        QApplication::processEvents();  // the old rows' widgets go
        state.ResumeTiming();
        bench.Fill();
        bench.Window->repaint();
    }
}
BENCHMARK(BM_FillThousandRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_KeyMovesSelection(benchmark::State& state) {
    TBenchGrid bench;
    bench.Fill();
    bench.Grid->SetFocus();
    // Starting at row 500 and alternating Down and Up keeps the selection away from both ends, so
    // each key has a row to move to.
    bench.Grid->Items->Select(bench.Grid->Items->GetItems(kRows / 2), 0);
    bool down = true;
    for (auto _ : state) {
        bench.Key(bench.Grid, down ? Qt::Key_Down : Qt::Key_Up);
        bench.Window->repaint();
        down = !down;
    }
}
BENCHMARK(BM_KeyMovesSelection)->Unit(benchmark::kMicrosecond);

void BM_KeyMovesSelectionPageDown(benchmark::State& state) {
    TBenchGrid bench;
    bench.Fill();
    bench.Grid->SetFocus();
    bool down = true;
    for (auto _ : state) {
        // Two keys are sent before the one repaint, so the time of an iteration covers both.
        bench.Key(bench.Grid, Qt::Key_PageDown);
        bench.Key(bench.Grid, down ? Qt::Key_PageDown : Qt::Key_PageUp);
        bench.Window->repaint();
        down = !down;
    }
}
BENCHMARK(BM_KeyMovesSelectionPageDown)->Unit(benchmark::kMicrosecond);

void BM_TypeOneCharacter(benchmark::State& state) {
    TBenchGrid bench;
    bench.Fill();
    int changes = 0;
    bench.Grid->OnValueChanged = [&](TSmartListView*, TSmartListItem*, int) { ++changes; };
    bench.Grid->SetFocus();
    bench.Grid->Items->Select(bench.Grid->Items->GetItems(kRows / 2), 4);
    bench.Grid->Items->GetSelectedCell()->StartEditing();
    // The editor exists once editing has started; the pointer is used through the whole loop,
    // which sends no key meant to end the edit.
    auto* editor = dynamic_cast<QLineEdit*>(bench.Grid->Items->GetSelectedCell()->Editor());
    bool type = true;
    for (auto _ : state) {
        if (type) {
            bench.Key(editor, Qt::Key_5, QStringLiteral("5"));
        } else {
            bench.Key(editor, Qt::Key_Backspace);
        }
        bench.Window->repaint();
        // A digit and a Backspace take turns, so the text does not grow with the number of
        // iterations.
        type = !type;
    }
    // Guards against timing keys that never reach the cell's value: without a single change
    // reported, the result is marked as an error.
    if (changes == 0) {
        state.SkipWithError("typing stored nothing");
    }
}
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Set before QApplication is constructed, which is when Qt picks its platform; a value
        // already in the environment is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
