// The products of a saved document going into the products list, and the
// questions before a save changes a stored customer or product.

#include <QStringList>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "editors/invoice_base_wnd.h"
#include "framework/core/display_numbers.h"
#include "masterdata/currency_select_wnd.h"
#include "model/amount_text.h"
#include "model/base_document.h"
#include "model/currency.h"
#include "model/product.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/message_boxes.h"

namespace {

// The ISO code of a currency of the list; empty for an id it lacks.
QString IsoCode(Network::TRequestServer& server, uint32_t id) {
    const TCurrency* currency = CurrencyById(server, id);
    return currency != nullptr ? QString::fromStdU16String(currency->IsoCode.GetValue())
                               : QString();
}

// How a product's value reads in the question: prices with the product's
// decimals and the currency of the products list, the rate as the grid
// shows it, texts on one line.
QString ProductValueText(Network::TRequestServer& server, const TProduct& product,
                         const TObjectProperty& property) {
    if (&property == &product.NetPrice || &property == &product.GrossPrice) {
        const Money price = static_cast<const TCurrencyProperty&>(property).GetValue();
        const QString iso = IsoCode(server, kHomeCurrencyId);
        return QString::fromStdString(
                   CurrencyToText(price, product.PriceDecimals.GetValue() == 4 ? 4 : 2)) +
               (iso.isEmpty() ? QString() : " " + iso);
    }
    if (&property == &product.TaxRate)
        return QString::fromStdString(TaxRateToText(product.TaxRate.GetValue(), true, true));
    if (&property == &product.Discount)
        return QString::fromStdString(RateToPercentText(product.Discount.GetValue())) + "%";
    return TInvoiceBaseWnd::ShownValue(property);
}

}  // namespace

bool TInvoiceBaseWnd::StoredChangesAllowed(const QString& text, const QString& update,
                                           const QString& keep) {
    const TBasicInvoice* document = GetDocument();
    const std::pair<int32_t, uint32_t> key =
        document != nullptr ? std::make_pair(static_cast<int32_t>(document->TypeId), document->Id)
                            : std::make_pair(int32_t{0}, uint32_t{0});
    std::set<QString>& kept = FKeptStoredEntries[key];
    // Saving or sending the same document again asks nothing new: the user
    // chose already, and keeping is what he chose.
    if (kept.count(text) != 0)
        return false;
    if (AskChoice(text, kMbIconQuestion, update, keep) == kIdYes)
        return true;
    kept.insert(text);
    return false;
}

void TInvoiceBaseWnd::SaveProductToList(TProduct& copy, const TSmartColsRange& takeOver) {
    // The products list keeps its prices in the home currency. The prices of
    // a document in another currency are no prices of the list: they stay
    // out of it (a rate of the day would make them a price the user never
    // set), and the stored product keeps its own.
    const TBasicDocument* document = GetDocument();
    const uint32_t currency =
        document != nullptr ? document->GetData()->Currency.GetValue() : kHomeCurrencyId;
    const bool foreignPrices = currency != 0 && currency != kHomeCurrencyId;
    Network::TRequestServer& server = Services().Database.Server();
    std::vector<uint32_t> ids;
    Services().Storage.FindDuplicates(copy, TDuplicateCheck{3, 1}, ids);
    if (ids.empty()) {
        if (foreignPrices) {
            copy.NetPrice = 0;
            copy.GrossPrice = 0;
            copy.CalcBy = kBasisNone;
        }
        copy.ComputeOtherPrice();
        copy.CreateWithChildren(Services().Database.Client(), TDuplicateCheck{3, 1}, 0);
        return;
    }
    // A stored product takes only what the user changed in the document;
    // a line left as it came from the list changes nothing there.
    if (takeOver.IsEmpty())
        return;
    copy.SetChangedColumns(takeOver);
    // Each stored product as the save would leave it, with the columns that
    // change and the lines that name them.
    std::vector<std::unique_ptr<TProduct>> updates;
    QStringList changes;
    bool ask = false;
    bool pricesLeftOut = false;
    for (uint32_t id : ids) {
        TProduct stored;
        stored.Id = id;
        stored.LoadFrom(server, 0);
        auto merged = std::make_unique<TProduct>();
        merged->CopyValues(stored, false, true);
        merged->CopyValues(copy, true, true);
        if (foreignPrices) {
            pricesLeftOut = pricesLeftOut ||
                            merged->NetPrice.GetValue() != stored.NetPrice.GetValue() ||
                            merged->GrossPrice.GetValue() != stored.GrossPrice.GetValue();
            merged->NetPrice = stored.NetPrice.GetValue();
            merged->GrossPrice = stored.GrossPrice.GetValue();
            merged->CalcBy = stored.CalcBy.GetValue();
            merged->PriceDecimals = stored.PriceDecimals.GetValue();
        } else {
            // A receipt carries no rate: its gross price gives the net price
            // at the stored rate, never at the rate the line happened to hold.
            merged->ComputeOtherPrice();
        }
        TSmartColsRange changed;
        QStringList lines;
        for (int32_t i = 0; i < stored.GetPropertyCount(); ++i) {
            const TObjectProperty& before = *stored.GetPropertyAt(i);
            const auto field = static_cast<int32_t>(before.GetFieldId());
            const TObjectProperty* after = merged->GetProperty(field);
            // Texts that read alike are the same name, unit or symbol.
            if (after == nullptr || after->GetText() == before.GetText() ||
                (dynamic_cast<const TStringProperty*>(&before) != nullptr &&
                 SeenValue(*after) == SeenValue(before)))
                continue;
            changed.Include(before.GetFieldId());
            // The basis and the decimals show in the prices.
            if (&before == &stored.CalcBy || &before == &stored.PriceDecimals)
                continue;
            // The discount of a line of a document discounted per product is
            // the product's own by the user's choice of discount type.
            if (&before != &stored.Discount)
                ask = true;
            const std::u16string caption = Services().Storage.FieldCaption(field);
            lines << Text("ProductChangeLine")
                         .arg(QString::fromStdU16String(caption),
                              ProductValueText(server, stored, before),
                              ProductValueText(server, *merged, *after));
        }
        if (changed.IsEmpty())
            continue;
        if (!lines.isEmpty())
            changes << Text("ProductChanged").arg(ProductValueText(server, stored, stored.Name)) +
                           "\n" + lines.join("\n");
        merged->Id = id;
        merged->IsNew = false;
        merged->SetChangedColumns(changed);
        updates.push_back(std::move(merged));
    }
    if (updates.empty())
        return;
    const QString leftOut = pricesLeftOut ? "\n\n" + Text("ProductPricesLeftOut")
                                                         .arg(IsoCode(server, currency),
                                                              IsoCode(server, kHomeCurrencyId))
                                          : QString();
    if (ask && !StoredChangesAllowed(Text("ProductChangesPrompt") + "\n\n" + changes.join("\n\n") +
                                         leftOut + "\n\n" + Text("ProductChangesQuestion"),
                                     Text("UpdateStoredProduct"), Text("KeepStoredProduct")))
        return;
    for (const std::unique_ptr<TProduct>& merged : updates)
        merged->SaveWithChildren(Services().Database.Client(), true, std::nullopt);
}
