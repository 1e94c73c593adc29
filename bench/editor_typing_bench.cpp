// Typing into the invoice editor's item grid and saving the invoice with the
// document register open, as a user does it: the register of all kinds on
// all dates is shown (offscreen) over a synthetic database of N documents,
// its VAT invoice opened in the real editor from the register, and in the
// editor keys go where the focus is, one key event at a time:
//
// - the first line's net price typed over ("1234,56", then Return),
// - its product name typed over ("Towar nowy", then Return),
// - a price the grid refuses ("1,23456") and Return on it, the refusal box
//   answered, then the correction typed,
// - the agreement typed and Save clicked (the focus first goes to the
//   button, as a click takes it): from the click until the editor is closed
//   and the register brought up to date with its events handled.
//
// Each key and each save is timed in CPU time of the thread; run under
// valgrind's callgrind (--instr-atstart=no) the same spans are counted in
// instructions, each dumped under its own name (bench/callgrind_spans.py
// adds them up). Prints the medians per key and per save, microseconds.
//
//   bench_editor_typing [documents] [runs] [lines]
//
// (default 10000 documents, 5 runs); with `lines` the invoice edited is a
// new one of that many lines stored first (else a stored one of five).

#include <time.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "editors/products_grid_frame.h"
#include "framework/core/clock.h"
#include "framework/core/my_application.h"
#include "framework/objects/object_type_codes.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"
#include "lists/select_result_frame.h"
#include "model/regular_invoice.h"
#include "platform/translation/language_registry.h"
#include "register_window.h"
#include "registers/invoices_list_wnd.h"
#include "shell/settings/my_settings.h"
#include "support/scratch_application.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "synthetic_database.h"

namespace {

constexpr int kPolish = 0x0415;

double ThreadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The spans measured, by name: CPU microseconds of each.
std::map<std::string, std::vector<double>> gSpans;
// False during the first run, which warms the caches and makes the windows:
// nothing is counted then.
bool gCounting = false;

void StartCounting() {
    if (!gCounting)
        return;
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
}

void StopCounting(const char* name) {
    if (!gCounting)
        return;
    CALLGRIND_DUMP_STATS_AT(name);
    CALLGRIND_STOP_INSTRUMENTATION;
}

// Times `work` in CPU time and, under callgrind, counts its instructions in
// a dump of its own named `name`.
template <typename F>
void Span(const char* name, F work) {
    StartCounting();
    const double start = ThreadCpuMicroseconds();
    work();
    const double used = ThreadCpuMicroseconds() - start;
    StopCounting(name);
    if (gCounting)
        gSpans[name].push_back(used);
}

// Answers every message box after it is shown, from the box's own event
// loop: a question with Yes, any other box with its default button.
class TBoxAnswerer : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                ++Boxes;
                if (qEnvironmentVariableIsSet("ZELMORA_BENCH_BOXES"))
                    std::fprintf(stderr, "box: %s\n", box->text().toUtf8().constData());
                QMetaObject::invokeMethod(
                    box,
                    [box] {
                        // Yes to the question about the synthetic
                        // invoice's blank seller, as a user who goes on.
                        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                            yes->click();
                        else if (QAbstractButton* button = box->defaultButton())
                            button->click();
                        else
                            box->accept();
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }
    int Boxes = 0;
};

// One key pressed and released where the focus is, and what it caused.
void Key(int key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr && QApplication::activeModalWidget() != nullptr) {
        // A box closed and left no window active: the window under it is
        // active again, as a window manager makes it.
        QApplication::setActiveWindow(QApplication::activeModalWidget());
        QApplication::processEvents();
        target = QApplication::focusWidget();
    }
    if (target == nullptr) {
        std::fprintf(stderr, "no window has the focus for a key\n");
        std::exit(1);
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (QWidget* now = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(now, &release);
    }
    QApplication::processEvents();
}

void TypeChar(QChar c) {
    const int key = c.isDigit()       ? Qt::Key_0 + c.digitValue()
                    : c == QChar(',') ? Qt::Key_Comma
                    : c == QChar(' ') ? Qt::Key_Space
                    : c.isLetter()    ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                                      : 0;
    Key(key, QString(c));
}

// The cell of the grid's first row in `column` selected and its edit
// started (Enter), its text wholly selected.
void StartEditing(TProductsGridFrame& grid, int column) {
    TSmartListItem* row = grid.List->Items->GetItems(0);
    grid.List->setFocus();
    grid.List->Items->Select(row, column);
    Key(Qt::Key_Return);
}

// Types `text` over the cell, each key its own span, then Return in a span
// of its own.
void TypeOver(TProductsGridFrame& grid, int column, const QString& text, const char* keySpan,
              const char* returnSpan) {
    StartEditing(grid, column);
    for (QChar c : text)
        Span(keySpan, [c] { TypeChar(c); });
    Span(returnSpan, [] { Key(Qt::Key_Return); });
}

// Inside the editor, run modally from the register: the keys, then the
// save, whose span `saveStart` opens and the caller closes once the
// register is up to date.
void WorkInEditor(int run, bool& saveStarted, double& saveStart) {
    QWidget* editor = QApplication::activeModalWidget();
    // Posted before the editor ran: once it is shown, again.
    if (editor == nullptr || !editor->isVisible()) {
        QMetaObject::invokeMethod(
            qApp, [run, &saveStarted, &saveStart] { WorkInEditor(run, saveStarted, saveStart); },
            Qt::QueuedConnection);
        return;
    }
    // The grid frame has no meta-object of its own: found by its class.
    TProductsGridFrame* grid = nullptr;
    if (editor != nullptr)
        for (QWidget* child : editor->findChildren<QWidget*>())
            if (grid == nullptr)
                grid = dynamic_cast<TProductsGridFrame*>(child);
    auto* agreement = editor != nullptr ? editor->findChild<QLineEdit*>("EAgreement") : nullptr;
    auto* save = editor != nullptr ? editor->findChild<QAbstractButton*>("BSave") : nullptr;
    if (grid == nullptr || agreement == nullptr || save == nullptr ||
        grid->List->Items->GetCount() == 0) {
        std::fprintf(stderr, "the editor, its grid, agreement or Save button not found\n");
        std::exit(1);
    }
    // Keys go to the active window's focus, as the window system sends them.
    QApplication::setActiveWindow(editor);
    QApplication::processEvents();
    TypeOver(*grid, grid->ColNetPrice, "1234,56", "price: a key", "price: Return");
    TypeOver(*grid, grid->ColName, "Towar nowy", "name: a key", "name: Return");
    // A price the grid refuses; Return brings the refusal.
    StartEditing(*grid, grid->ColNetPrice);
    for (QChar c : QString("1,23456"))
        TypeChar(c);
    Span("refused price: Return", [] { Key(Qt::Key_Return); });
    // The correction typed at once (a cell that no longer edits starts
    // editing with the first key).
    for (QChar c : QString("250"))
        TypeChar(c);
    Key(Qt::Key_Return);
    // The agreement typed, then Save clicked: the focus goes to the button
    // as a click takes it.
    agreement->setFocus();
    agreement->selectAll();
    for (QChar c : QString("Umowa %1").arg(run))
        TypeChar(c);
    StartCounting();
    saveStarted = true;
    saveStart = ThreadCpuMicroseconds();
    save->setFocus(Qt::MouseFocusReason);
    save->click();
    if (editor->isVisible()) {
        std::fprintf(stderr, "the editor did not close on Save\n");
        std::exit(1);
    }
}

void Print(const char* name, const char* per) {
    std::vector<double>& values = gSpans[name];
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    std::printf("  %-28s %10.1f us %s (median of %zu, %0.1f to %0.1f)\n", name,
                values[values.size() / 2], per, values.size(), values.front(), values.back());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int documents = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const int lines = argc > 3 ? std::atoi(argv[3]) : 0;
    QApplication app(argc, argv);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zelmora-editor-typing-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    TScratchApplication application(folder.string());
    SetMyApp(&application);
    TMySettings settings;
    settings.GridNavigationHint = false;
    settings.AutonumberingHint = false;
    settings.NIPChangesHint = false;
    settings.SerialNoTemplatesHint = false;
    settings.Type = 0;  // the register of all kinds
    SetSettings(&settings);
    Dbstorage::TDBStorage& storage = PrepareBenchmarkStorage();
    // Kept windows that time pauses read it to the process's end.
    static const TSystemSteadyClock steady;
    RegisterAllWindows(TestSession(), steady);
    translation::LoadEmbeddedGUILanguages();
    if (translation::TLanguageRecord* polish = translation::GUILanguages().FindByCode(kPolish))
        polish->Load();
    FillSyntheticDatabase(storage, documents);

    uint32_t id = 0;
    if (lines > 0) {
        TRegularInvoice invoice;
        BuildSyntheticInvoice(invoice, documents + 1, lines);
        id = invoice.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }

    TBoxAnswerer answerer;
    app.installEventFilter(&answerer);
    TInvoicesListWnd window(TestWindowServices());
    ShowListOnAllDates(window);
    QApplication::processEvents();
    window.RunQuery();
    window.ShowQueryResult();
    QApplication::processEvents();
    TSelectResultFrame& frame = *window.SelectResultFrame;
    const Dbstorage::TGlobalContainer* invoices = storage.GetStore(ObjectType::kRegularInvoice);
    if (id == 0)
        id = invoices->IdAt(invoices->Count() / 2);

    for (int run = 0; run <= runs; ++run) {
        frame.SelectId(id);
        bool saveStarted = false;
        double saveStart = 0;
        QMetaObject::invokeMethod(
            &window, [run, &saveStarted, &saveStart] { WorkInEditor(run, saveStarted, saveStart); },
            Qt::QueuedConnection);
        window.OpenSelected();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!saveStarted) {
            std::fprintf(stderr, "the editor did not save\n");
            return 1;
        }
        const double used = ThreadCpuMicroseconds() - saveStart;
        StopCounting("save with the register open");
        if (gCounting)
            gSpans["save with the register open"].push_back(used);
        gCounting = true;
    }
    // Each save stored what was typed.
    TRegularInvoice stored;
    stored.Id = id;
    stored.LoadFrom(TestDatabase().Server(), 0);
    const std::u16string agreement = stored.GetData()->Agreement.GetValue();
    if (agreement != QString("Umowa %1").arg(runs).toStdU16String()) {
        std::fprintf(stderr, "the saves did not store the agreement typed\n");
        return 1;
    }
    std::printf(
        "editor typing, %d documents, a %d-line invoice, %d runs, thread CPU time (boxes "
        "answered: %d)\n",
        documents, lines > 0 ? lines : 5, runs, answerer.Boxes);
    Print("price: a key", "a key");
    Print("price: Return", "");
    Print("name: a key", "a key");
    Print("name: Return", "");
    Print("refused price: Return", "");
    Print("save with the register open", "");
    std::filesystem::remove_all(folder);
    return 0;
}
