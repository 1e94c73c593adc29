#pragma once

// A grid in a shown, active window of its own, for the window tests.

#include <QApplication>
#include <QHeaderView>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"

// The moment the grid's clock stands at unless a test says another:
// 2025-12-09 12:00.
inline constexpr TDateTime kGridMoment = 46000.5;

class TGridWindow {
  public:
    // `moment`: where the clock the grid is made with stands.
    explicit TGridWindow(TNavigationMode mode, QSize size = QSize(420, 220),
                         TDateTime moment = kGridMoment)
        : Clock(moment), Window(std::make_unique<QWidget>()) {
        Window->setObjectName("GridHost");
        auto* layout = new QVBoxLayout(Window.get());
        layout->setContentsMargins(4, 4, 4, 4);
        Grid = new TSmartListView(Clock, Window.get());
        Grid->SetNavigationMode(mode);
        layout->addWidget(Grid);
        Outside = new QWidget(Window.get());
        Outside->setFocusPolicy(Qt::StrongFocus);
        Outside->setFixedHeight(10);
        layout->addWidget(Outside);
        Window->resize(size);
        Window->show();
        QApplication::setActiveWindow(Window.get());
        Exposed = QTest::qWaitForWindowExposed(Window.get());
    }

    // Adds a column of the type with the given width and caption.
    TSmartListColumn* AddColumn(TDataType type, int width = 80, const QString& caption = {}) {
        TSmartListColumn* column = Grid->Columns->Add();
        column->SetDataType(type);
        column->SetWidth(width);
        column->SetCaption(caption);
        return column;
    }

    // Adds `count` rows; row r, column c holds the text "r:c" in text columns.
    void AddTextRows(int count) {
        for (int r = 0; r < count; ++r) {
            TSmartListItem* item = Grid->Items->Add();
            for (int c = 0; c < Grid->Columns->GetCount(); ++c) {
                if (Grid->Columns->GetColumns(c)->GetDataType() == dtStr) {
                    item->SetValues(c, QString("%1:%2").arg(r).arg(c));
                }
            }
        }
    }

    TSmartListItem* Row(int index) const { return Grid->Items->GetItems(index); }
    TSmartListCell* Cell(int row, int column) const { return Row(row)->GetCell(column); }
    TSmartListCell* Selected() const { return Grid->Items->GetSelectedCell(); }
    QLineEdit* Editor(int row, int column) const {
        return dynamic_cast<QLineEdit*>(Cell(row, column)->Editor());
    }
    // The middle of the cell in its row bar's coordinates.
    QPoint CellCenter(int row, int column) const {
        TSmartListCell* cell = Cell(row, column);
        return QPoint(cell->Left + cell->Column()->GetWidth() / 2, Row(row)->GetHeight() / 2);
    }

    const TFixedClock Clock;
    std::unique_ptr<QWidget> Window;
    TSmartListView* Grid;
    QWidget* Outside;
    bool Exposed = false;
};
