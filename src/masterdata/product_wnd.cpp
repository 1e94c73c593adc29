#include "masterdata/product_wnd.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>

#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "framework/core/display_numbers.h"
#include "framework/objects/object_type_codes.h"
#include "masterdata/dictionary_object_store.h"
#include "model/amount_text.h"
#include "model/number_fields.h"
#include "model/product.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/text_input_limits.h"
#include "shell/toolkit/typed_number_field.h"
#include "shell/toolkit/typed_value_field.h"
#include "ui_product_wnd.h"

namespace {

const QColor kMaroon(128, 0, 0);
const QColor kNavy(0, 0, 128);

void SetTextColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Text, colour);
    control->setPalette(palette);
}

bool IsEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

TProductWnd::TProductWnd(const TApplicationServices& services, QWidget* parent)
    : TObjectBaseWnd(parent), TServicesWindow(services), FUi(std::make_unique<Ui::ProductWnd>()) {
    // The section of the window's texts; the base named the window after
    // itself.
    setObjectName("ProductWnd");
    FUi->setupUi(this);
    TypeId = ObjectType::kProduct;
    EName = FUi->EName;
    // The name is a long text; the other lines are short texts.
    LimitTextInput(EName, TextLimits::kLongText);
    ESymbol = FUi->ESymbol;
    CBTaxRate = FUi->CBTaxRate;
    ENetPrice = FUi->ENetPrice;
    EGrossPrice = FUi->EGrossPrice;
    CBUnitType = FUi->CBUnitType;
    EDiscount = FUi->EDiscount;
    SetNumberField(EDiscount, kDiscountField);
    SetTaxRateField(CBTaxRate);
    BSave = FUi->BSave;
    BCancel = FUi->BCancel;
    LRemark = FUi->LRemark;
    // Typed rates and units are taken as typed, never completed to an item.
    CBTaxRate->setCompleter(nullptr);
    CBUnitType->setCompleter(nullptr);

    for (QLineEdit* price : {ENetPrice, EGrossPrice}) {
        SetNumberField(price, kProductPriceField);
        price->installEventFilter(this);
        // Left for a box or another window (Escape's question whether to
        // discard the changes), a price that does not read waits for the
        // save's refusal: one box at a time.
        connect(price, &QLineEdit::editingFinished, this, [this, price] {
            if (!price->isModified())
                return;
            if (FocusLeftForAnotherWindow(price) && !FieldReads(price))
                return;
            Recalc(price);
        });
    }
    CBTaxRate->installEventFilter(this);
    connect(CBTaxRate, &QComboBox::activated, this, [this] { Recalc(CBTaxRate); });
    connect(BSave, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    SetSaveButton(BSave);
    connect(BCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TProductWnd::~TProductWnd() = default;

void TProductWnd::OnShellLoaded() {
    const std::u16string caption = GLS_LngStrW(TProductWnd::kTextSection, "ProductDataWnd");
    if (!caption.empty())
        setWindowTitle(FromWide(caption));
}

void TProductWnd::SetMode(int mode) {
    TObjectBaseWnd::SetMode(mode);
    Product = dynamic_cast<TProduct*>(CurrentObject);
    if (Product == nullptr)
        return;
    if (mode == 1 && StoredId != 0)
        Product->LoadFrom(Services().Database.Server(), 0);
    if (Product->Id == 0) {
        Product->Unit = textconv::Utf8ToUtf16(Services().Settings.Unit);
        Product->TaxRate = Services().Settings.TaxRate;
    }
    EName->setText(FromWide(Product->Name.GetValue()));
    ESymbol->setText(FromWide(Product->StatSymbol.GetValue()));
    CBTaxRate->setCurrentIndex(-1);
    ShowFieldNumber(CBTaxRate->lineEdit(), Product->TaxRate.GetValue());
    ShowPrices();
    CBUnitType->setCurrentIndex(-1);
    CBUnitType->setEditText(FromWide(Product->Unit.GetValue()));
    // A stored discount of more places than the field takes (imported) is
    // shown whole and kept as it is while the field is left alone.
    ShowFieldNumber(EDiscount, Product->Discount.GetValue());
    UpdatePriceColours();
}

void TProductWnd::ShowPrices() {
    const int decimals = Product->PriceDecimals.GetValue();
    ShowAmount(ENetPrice, CurrencyToText(Product->NetPrice.GetValue(), decimals),
               Product->NetPrice.GetValue());
    ShowAmount(EGrossPrice, CurrencyToText(Product->GrossPrice.GetValue(), decimals),
               Product->GrossPrice.GetValue());
}

void TProductWnd::UpdatePriceColours() {
    const uint32_t basis = Product != nullptr ? Product->CalcBy.GetValue() : kBasisNone;
    SetTextColour(ENetPrice, basis == kBasisNet ? kMaroon : kNavy);
    SetTextColour(EGrossPrice, basis == kBasisGross ? kMaroon : kNavy);
}

bool TProductWnd::RecalcPrices(QWidget* sender) {
    if (Product == nullptr)
        return true;
    if (sender == ENetPrice || sender == EGrossPrice) {
        auto* edit = static_cast<QLineEdit*>(sender);
        QLineEdit* other = edit == ENetPrice ? EGrossPrice : ENetPrice;
        // A price of more places, below 0 or that is no number is refused
        // here, never rewritten rounded or without its sign.
        if (!TypedNumberAccepted(edit))
            return false;
        if (!FieldGiven(edit)) {
            // A price cleared is not given: the other one is the base.
            // Neither price given: nothing to compute (a save refuses it).
            if (!TypedNumberAccepted(other))
                return false;
            if (!FieldGiven(other))
                return true;
            Product->CalcBy = edit == ENetPrice ? kBasisGross : kBasisNet;
            TakePrice(other);
        } else {
            Product->CalcBy = edit == ENetPrice ? kBasisNet : kBasisGross;
            TakePrice(edit);
        }
    } else if (sender == CBTaxRate) {
        if (!TaxRateAccepted(CBTaxRate))
            return false;
        Product->TaxRate = FieldNumber(CBTaxRate->lineEdit());
        ShowFieldNumber(CBTaxRate->lineEdit(), Product->TaxRate.GetValue());
    } else {
        return true;
    }
    Product->ComputeOtherPrice();
    ShowPrices();
    UpdatePriceColours();
    return true;
}

void TProductWnd::TakePrice(const QLineEdit* edit) {
    const Money price = FieldAmount(edit);
    // A typed price keeps the places it was typed with (more than two: four).
    if (!ShowsProgramText(edit))
        Product->PriceDecimals = static_cast<uint8_t>(
            ReadFieldNumber(ToUtf8(edit->text()), kProductPriceField).TypedDecimals > 2 ? 4 : 2);
    if (edit == ENetPrice)
        Product->NetPrice = price;
    else
        Product->GrossPrice = price;
}

bool TProductWnd::Recalc(QWidget* sender) {
    try {
        return RecalcPrices(sender);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

bool TProductWnd::SaveObject(bool) {
    if (Product == nullptr)
        return false;
    if (EName->text().trimmed().isEmpty()) {
        ErrorAboutField(
            QString::fromStdU16String(GLS_LngStrW(TProductWnd::kTextSection, "ErrorNoProductName")),
            EName);
        return false;
    }
    // Every typed number reads, or the window stays open on the refused one.
    if (!TypedNumberAccepted(ENetPrice) || !TypedNumberAccepted(EGrossPrice) ||
        !TaxRateAccepted(CBTaxRate) || !TypedNumberAccepted(EDiscount))
        return false;
    // A price left empty follows from the other one; a product without
    // either has no price the user gave.
    if (!FieldGiven(ENetPrice) && !FieldGiven(EGrossPrice))
        return RefuseNumber(ENetPrice, NumberRefusalText(std::string(), TTypedNumberFault::Empty,
                                                         kProductPriceField));
    Product->Name = TrimmedWide(EName->text());
    Product->StatSymbol = TrimmedWide(ESymbol->text());
    Product->Unit = TrimmedWide(CBUnitType->currentText());
    Product->TaxRate = FieldNumber(CBTaxRate->lineEdit());
    Product->Discount = FieldNumber(EDiscount);
    // The prices as the edits show them, and the base price what the user
    // confirmed last; an empty one is computed from the other.
    if (!FieldGiven(ENetPrice) || !FieldGiven(EGrossPrice)) {
        const bool netGiven = FieldGiven(ENetPrice);
        Product->CalcBy = netGiven ? kBasisNet : kBasisGross;
        TakePrice(netGiven ? ENetPrice : EGrossPrice);
        Product->ComputeOtherPrice();
    } else {
        TakePrice(ENetPrice);
        TakePrice(EGrossPrice);
    }
    // The question names the stored products a Yes would delete; No leaves
    // the cursor in the name that made them the same.
    const auto prompt = [this](const std::vector<std::unique_ptr<TBasicDataObject>>& stored) {
        std::u16string names;
        for (const auto& object : stored)
            if (const auto* product = dynamic_cast<const TProduct*>(object.get()))
                names += (names.empty() ? u"" : u"; ") + GLS_LngStrW(TProductWnd::kTextSection,
                                                                     "DuplicateName",
                                                                     product->Name.GetValue());
        return TReplaceQuestion{
            GLS_LngStrW(TProductWnd::kTextSection, "DuplicateOverwritePrompt", names), EName};
    };
    if (Mode == 1 && !StoreInDictionary(Services().Database.Client(), *Product, StoredId,
                                        Dbstorage::QueryKind::kProductPick, prompt))
        return false;
    return true;
}

void TProductWnd::showEvent(QShowEvent* event) {
    TObjectBaseWnd::showEvent(event);
    EName->setFocus(Qt::ActiveWindowFocusReason);
}

void TProductWnd::done(int result) {
    if (MayCloseEditor(*this, result))
        TObjectBaseWnd::done(result);
}

bool TProductWnd::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    const bool price = watched == ENetPrice || watched == EGrossPrice;
    if (control != nullptr && (price || watched == CBTaxRate)) {
        if (IsEnterKey(event)) {
            // Enter saves, as in every other field, with the other price
            // computed from the one typed; a refused number keeps the
            // window open on it.
            if (Recalc(control) && BSave->isEnabled())
                BSave->click();
            return true;
        }
        if (price && event->type() == QEvent::FocusIn)
            static_cast<QLineEdit*>(control)->setModified(false);
        // Leaving the rate always recomputes; opening its own list does not
        // leave it, nor does another window (a box) coming to the front.
        if (watched == CBTaxRate && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            Recalc(control);
    }
    return TObjectBaseWnd::eventFilter(watched, event);
}
