/*
 * Builds a row with a combo of copy captions and a spin box for the number of copies, and keeps
 * the two in step. The combo's index is itself the variant, so the order of the list texts must
 * match the variant numbers. User choices and the setters all end in UpdateLayout, which decides
 * whether the count is visible and enabled.
 */
#include "editors/copy_headers_frame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include "platform/translation/lookup.h"
#include "shell/settings_window/page_support.h"
#include "shell/toolkit/number_spin_box.h"

namespace {

constexpr int kVariantCount = 7;
constexpr int kOriginalAndCopies = 0;
constexpr int kMaxCopies = 100;

}  // namespace

TCopyHeadersFrame::TCopyHeadersFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("CopyHeadersFrame");
    LPrint = new QLabel(this);
    LPrint->setObjectName("LPrint");
    LPrint->setText(QString::fromStdU16String(GLS_LngStrW("COPYHEADERSFRAME", "LPrint")));
    CBCopies = new QComboBox(this);
    CBCopies->setObjectName("CBCopies");
    for (int i = 0; i < kVariantCount; ++i)
        CBCopies->addItem(
            QString::fromStdU16String(GLS_GetListItemW2("COPYHEADERSFRAME", "CBCopies", i)));
    // Adding the first item to an empty QComboBox selects it, so the selection is cleared after
    // the loop.
    CBCopies->setCurrentIndex(-1);
    LCopyCount = new QLabel(this);
    LCopyCount->setObjectName("LCopyCount");
    LCopyCount->setText(QString::fromStdU16String(GLS_LngStrW("COPYHEADERSFRAME", "LCopyCount")));
    ECopyCount = new TNumberSpinBox(this);
    ECopyCount->setObjectName("ECopyCount");
    // The range also clamps SetCopyCount: 0 becomes 1 and 250 becomes 100.
    ECopyCount->setRange(1, kMaxCopies);
    ECopyCount->setValue(1);
    LPrint->setBuddy(CBCopies);
    LCopyCount->setBuddy(ECopyCount);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LPrint);
    layout->addWidget(CBCopies, 1);
    layout->addWidget(LCopyCount);
    layout->addWidget(ECopyCount);
    setFocusProxy(CBCopies);
    // Qt passes the policy on to the focus proxy, so the combo takes focus by Tab or click but not
    // by the wheel.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The activated signal comes only from the user, not from setCurrentIndex, so SetValue calls
    // UpdateLayout itself.
    connect(CBCopies, &QComboBox::activated, this,
            [this] { RunGuarded([this] { UpdateLayout(); }); });
    UpdateLayout();
}

int TCopyHeadersFrame::GetValue() const {
    const int index = CBCopies->currentIndex();
    return index >= 0 && index < kVariantCount ? index : 0;
}

void TCopyHeadersFrame::SetValue(int value) {
    if (value >= 0 && value < kVariantCount)
        CBCopies->setCurrentIndex(value);
    UpdateLayout();
}

int TCopyHeadersFrame::GetCopyCount() const {
    return ECopyCount->value();
}

void TCopyHeadersFrame::SetCopyCount(int count) {
    ECopyCount->setValue(count);
    UpdateLayout();
}

void TCopyHeadersFrame::SetCountVisible(bool visible) {
    FCountShown = visible;
    UpdateLayout();
}

void TCopyHeadersFrame::UpdateLayout() {
    // Hidden widgets give their room to the combo through the layout.
    LCopyCount->setVisible(FCountShown);
    ECopyCount->setVisible(FCountShown);
    // Reads the index, not GetValue, which turns -1 into 0: with nothing selected the count stays
    // disabled.
    const bool counted = CBCopies->currentIndex() == kOriginalAndCopies;
    LCopyCount->setEnabled(counted);
    ECopyCount->setEnabled(counted);
}
