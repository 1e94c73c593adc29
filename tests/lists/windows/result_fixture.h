#pragma once

// What the window tests of the result list share: the real request server
// over an empty storage (English GUI texts), customers and products stored
// through the database client the way their windows store them, Polish number
// separators, and results built by hand for the column types that no stored
// list holds.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <clocale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/app_server_fixture.h"
#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/core/number_conventions.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/list_filter.h"
#include "lists/select_result_frame.h"
#include "model/customer.h"
#include "model/product.h"
#include "platform/translation/lookup.h"
#include "polish_separators.h"
#include "shell/toolkit/interface_locale.h"
#include "support/test_database.h"

struct TCustomerInput {
    std::u16string Name;
    std::u16string Address;
    std::string IdDate = "1899-12-30";  // the null date
    double Discount = 0;
};

struct TProductInput {
    std::u16string Name;
    std::u16string Symbol;
    std::string Net;
    std::string Gross;
    double Rate = 23;
};

class ResultFrameTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        SetNumberConventions(&FPolish);
        // Texts sort as a Polish interface sorts them, by its locale's
        // collation; the desktop's (the process's) locale plays no part.
        TInterfaceConventions polish = InterfaceConventions();
        polish.Locale = QLocale(QLocale::Polish, QLocale::Poland);
        SetInterfaceConventions(polish);
        // The frame's rows come from the test's own database.
        Query.SetServer(server);
        Query.Result = std::make_unique<TSelectResult>();
        // Every test chooses its own sort.
        Query.SetOrderMode(TSelectQuery::kOrderNone);
        Frame = std::make_unique<TSelectResultFrame>();
        Frame->resize(900, 400);
        Frame->Query = &Query;
    }
    void TearDown() override { Frame.reset(); }

    static uint32_t StoreCustomer(const TCustomerInput& input) {
        TCustomer customer;
        customer.Name = input.Name;
        customer.Address = input.Address;
        customer.GetProperty(435)->SetUTF8Text(input.IdDate);
        customer.Discount = input.Discount;
        return customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                           std::optional<int32_t>(0));
    }
    // One more directory entry naming a stored customer: it is listed twice.
    static void ListCustomerAgain(uint32_t id) {
        TCustomersDirItem entry;
        entry.CustomerId = id;
        entry.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    static void StoreProduct(const TProductInput& input) {
        TProduct product;
        product.Name = input.Name;
        product.StatSymbol = input.Symbol;
        product.Unit = u"szt.";
        product.NetPrice = RoundToMoney(CanonicalTextToFloat(input.Net));
        product.GrossPrice = RoundToMoney(CanonicalTextToFloat(input.Gross));
        product.TaxRate = input.Rate;
        product.PriceDecimals = 2;
        product.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                   std::optional<int32_t>(0));
    }

    // The column's first filter of any kind; null when none.
    TListFilter* FilterOf(uint32_t fieldId) const {
        for (TListFilter* filter : Frame->Filters.Items) {
            if (filter->FieldId == fieldId)
                return filter;
        }
        return nullptr;
    }

    // Runs a catalogue kind through the real server and shows it.
    void ShowKind(int32_t kind) {
        Query.SetQuery(kind);
        Query.Run();
        Frame->ShowResult();
    }

    // A result made by hand: per column its field id, type and caption, then
    // the rows' canonical cells. The query keeps no sort.
    void ShowTable(const std::vector<uint32_t>& ids, const std::vector<uint32_t>& types,
                   const std::vector<std::u16string>& captions,
                   const std::vector<std::vector<std::string>>& rows) {
        auto result = std::make_unique<TSelectResult>();
        result->ColumnIds = ids;
        result->ColumnTypes = types;
        result->ColumnAliases = captions;
        for (const std::vector<std::string>& row : rows) {
            TSelectRecord* record = result->AddRecord();
            for (const std::string& cell : row)
                record->AddField(UTF8ToUnicode_2(cell));
        }
        Query.Result = std::move(result);
        Query.SetOrderMode(TSelectQuery::kOrderNone);
        Frame->ShowResult();
    }

    // The texts the list shows in a column, row by row.
    std::vector<std::string> ColumnTexts(int column) const {
        std::vector<std::string> texts;
        QAbstractItemModel* model = Frame->List->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.push_back(model->index(row, column).data().toString().toStdString());
        return texts;
    }
    // The list column of a field id; -1 when not shown.
    int ListColumn(uint32_t fieldId) const {
        for (size_t c = 0; c < Frame->ColumnFieldIds.size(); ++c) {
            if (Frame->ColumnFieldIds[c] == fieldId)
                return static_cast<int>(c);
        }
        return -1;
    }
    std::string Cell(int row, uint32_t fieldId) const {
        return Frame->List->model()
            ->index(row, ListColumn(fieldId))
            .data()
            .toString()
            .toStdString();
    }

    TSelectQuery Query;
    std::unique_ptr<TSelectResultFrame> Frame;

  private:
    TPolishSeparators FPolish;
};
