/*
 * Turns the position of a drop-down item into a stored option code and back. The base frame holds
 * a table of codes beside the combo: item i shows text i of a language list and stands for code i
 * of the table. Each derived frame supplies mainly its names, its table and the code for an empty
 * selection, and some then take their texts from another window's section. Since texts and codes
 * meet only by position, a table and its language list must keep the same order and length.
 */
#include "editors/option_frames.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <optional>
#include <utility>
#include <vector>

#include "editors/editor_icons.h"
#include "editors/invoice_mode_windows.h"
#include "model/document_kind.h"
#include "platform/translation/lookup.h"
#include "shell/services/sale_documents.h"
#include "shell/settings_window/page_support.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/dialog_support.h"

namespace {

// The section is put in upper case here, so a frame can pass its object name as it stands:
// "PaymentModeFrame" is looked up as "PAYMENTMODEFRAME".
QString ItemText(const QString& section, const QString& key, int index) {
    const std::u16string text =
        GLS_GetListItemW2(section.toUpper().toStdString(), key.toStdString(), index);
    return QString::fromStdU16String(text);
}

// The option values: the stored numbers of the kinds in `kinds`, after `first` when given.
std::vector<int> OptionKindValues(const std::vector<TDocumentKind>& kinds,
                                  std::optional<int> first = std::nullopt) {
    std::vector<int> values;
    if (first)
        values.push_back(*first);
    for (const TDocumentKind kind : kinds)
        values.push_back(static_cast<int>(StoredKind(kind)));
    return values;
}

}  // namespace

// The loop reads FValues and not `values`, which has been moved from by then. The selection is
// cleared before the signals are connected, so building the list runs no handler.
TOptionComboFrame::TOptionComboFrame(const QString& name, const QString& comboName,
                                     std::vector<int> values, int noneValue, QWidget* parent)
    : QWidget(parent), FValues(std::move(values)), FNoneValue(noneValue) {
    setObjectName(name);
    FCombo = new QComboBox(this);
    FCombo->setObjectName(comboName);
    for (size_t i = 0; i < FValues.size(); ++i)
        FCombo->addItem(ItemText(name, comboName, static_cast<int>(i)));
    // A list is made with nothing chosen; the owner sets its value.
    FCombo->setCurrentIndex(-1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FCombo, 1);
    // Focus given to the frame lands in the combo, so a dialog can treat the frame as a single
    // control.
    setFocusProxy(FCombo);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(FCombo, &QComboBox::activated, this, [this] { emit Changed(); });
    // This signal follows a change of index, from code or from the user, while activated above
    // also comes when the user picks the item already selected.
    connect(FCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (FOnChange)
            RunGuarded(FOnChange);
    });
}

// Works by position on the items already there and adds none, so the selection and the codes are
// not disturbed.
void TOptionComboFrame::LoadItemsFrom(const char* section) {
    for (int i = 0; i < FCombo->count(); ++i)
        FCombo->setItemText(i, ItemText(section, FCombo->objectName(), i));
}

// With the table {1, 3, 2, 0}, index 1 answers 3; index -1, an empty selection, answers
// FNoneValue.
int TOptionComboFrame::GetValue() const {
    const int index = FCombo->currentIndex();
    if (index < 0 || index >= static_cast<int>(FValues.size()))
        return FNoneValue;
    return FValues[static_cast<size_t>(index)];
}

// A code outside the table is ignored without notice, so a caller that needs to know must ask
// IndexOfValue first. Selecting the item already shown does not run the handler.
void TOptionComboFrame::SetValue(int value) {
    const int index = IndexOfValue(value);
    if (index >= 0)
        FCombo->setCurrentIndex(index);
}

// There is one handler at a time: a new one replaces the last, and an empty one turns the call
// off.
void TOptionComboFrame::SetOnChange(std::function<void()> handler) {
    FOnChange = std::move(handler);
}

int TOptionComboFrame::IndexOfValue(int value) const {
    for (size_t i = 0; i < FValues.size(); ++i)
        if (FValues[i] == value)
            return static_cast<int>(i);
    return -1;
}

TTerritorialityFrame::TTerritorialityFrame(QWidget* parent)
    : TOptionComboFrame("TerritorialityFrame", "CBTerritoriality", {0, 1, 2}, 0, parent) {}

// 7 is also the code of the last item, so GetValue alone does not tell that item from an empty
// selection.
TPaymentModeFrame::TPaymentModeFrame(QWidget* parent)
    : TOptionComboFrame("PaymentModeFrame", "CBPaymentMode", {0, 1, 2, 3, 4, 5, 6, 7}, 7, parent) {}

TDiscountTypeFrame::TDiscountTypeFrame(QWidget* parent)
    : TOptionComboFrame("DiscountTypeFrame", "CBDiscountType", {1, 3, 2, 0}, 0, parent) {}

TVatRRFundFrame::TVatRRFundFrame(QWidget* parent)
    : TVatRRFundFrame("VatRRFundFrame", {100, 0, 1, 2, 3, 4, 5, 6, 7, 8}, parent) {}

// The combo's name, and so the text key, is shared by both fund frames; the frame's name selects
// the section, which lets their lists differ in length.
TVatRRFundFrame::TVatRRFundFrame(const QString& name, std::vector<int> values, QWidget* parent)
    : TOptionComboFrame(name, "CBVatRRFund", std::move(values), 100, parent) {}

// 100 has no item here: SetValue(100) leaves the selection alone, and GetValue answers 100 only
// while nothing is selected.
TVatRRFundFrame2::TVatRRFundFrame2(QWidget* parent)
    : TVatRRFundFrame("VatRRFundFrame2", {0, 1, 2, 3, 4, 5, 6, 7, 8}, parent) {}

// The table is computed from the kinds' order, so the language list has to follow that same order.
TDocumentTypeFrame::TDocumentTypeFrame(QWidget* parent)
    : TOptionComboFrame("DocumentTypeFrame", "CBDocumentType",
                        OptionKindValues(KindsInPlaceOrder(DefaultSaleKindPlace)), 0, parent) {}

TRRPrintedByFrame::TRRPrintedByFrame(QWidget* parent)
    : TOptionComboFrame("RRPrintedByFrame", "CBRRPrintedBy", {0, 1}, 0, parent) {}

TSerialNoModeFrame::TSerialNoModeFrame(QWidget* parent)
    : TOptionComboFrame("SerialNoModeFrame", "CBSerialNoMode", {0, 1, 2}, 0, parent) {}

TPaymentTimingFrame::TPaymentTimingFrame(QWidget* parent)
    : TOptionComboFrame("PaymentTimingFrame", "CBPaymentTiming", {0, 1, 2, 3}, 0, parent) {
    // A translation of the items puts "date" back; the date stays shown.
    connect(FCombo->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft) {
                if (topLeft.row() == 0)
                    ShowDate();
            });
}

void TPaymentTimingFrame::SetDate(TDateTime date) {
    FDate = date;
    ShowDate();
}

void TPaymentTimingFrame::ShowDate() {
    if (FDate == 0.0)
        return;
    const QString text = FormatShortDate(DateTimeToQDate(FDate));
    // Setting the text raises dataChanged for row 0, which calls ShowDate again; the comparison
    // ends that second call.
    if (FCombo->itemText(0) != text)
        FCombo->setItemText(0, text);
}

// 7 is not among the codes, so it marks an empty selection without doubt.
TInvoiceModeFrame::TInvoiceModeFrame(QWidget* parent)
    : TOptionComboFrame("InvoiceModeFrame", "CBInvoiceMode", {1, 2, 3}, 7, parent) {
    SBHint = new QToolButton(this);
    SBHint->setObjectName("SBHint");
    SBHint->setIcon(EditorIcon(TEditorIcon::Hint));
    SBHint->setAutoRaise(true);
    layout()->addWidget(SBHint);
    connect(SBHint, &QToolButton::clicked, this, [this] { RunGuarded([this] { ShowInfo(); }); });
}

void TInvoiceModeFrame::ShowInfo() {
    ExecOver(*InvoiceModeInfoWnd(), this);
}

TCurrencyRecalcModeFrame::TCurrencyRecalcModeFrame(QWidget* parent)
    : TOptionComboFrame("CurrencyRecalcModeFrame", "CBCurrencyRecalcMode", {1, 2, 3}, 0, parent) {}

TRemittanceTypeFrame::TRemittanceTypeFrame(QWidget* parent)
    : TOptionComboFrame("RemittanceTypeFrame", "CBRemittanceType", {1, 0}, 0, parent) {
    // Replaces the texts that the base constructor looked up under the frame's own name.
    LoadItemsFrom("SETTINGSPAGESLIPS");
}

TRemittancePurposeFrame::TRemittancePurposeFrame(QWidget* parent)
    : TOptionComboFrame("RemittancePurposeFrame", "CBRemittancePurpose", {0, 1}, 0, parent) {
    LoadItemsFrom("SETTINGSPAGESLIPS");
}

TRemittancePaymentModeFrame::TRemittancePaymentModeFrame(QWidget* parent)
    : TOptionComboFrame("RemittancePaymentModeFrame", "CBRemittancePaymentMode", {1, 0}, 0,
                        parent) {
    LoadItemsFrom("SETTINGSPAGESLIPS");
}

// The payment kinds share place 0 and the others get -1, which keeps them out. With the leading 0
// the table is {0, 11, 12, 13}; an empty selection also answers 0, the code of "All".
TPaymentDocumentTypeFrame::TPaymentDocumentTypeFrame(QWidget* parent)
    : TOptionComboFrame("PaymentDocumentTypeFrame", "CBDocumentType",
                        OptionKindValues(KindsInPlaceOrder([](TDocumentKind kind) {
                                             return IsPaymentDocKind(kind) ? 0 : -1;
                                         }),
                                         0),
                        0, parent) {
    LoadItemsFrom("SLIPSLISTWND");
}
