#include "layout/doc_item_frm.h"

#include <QButtonGroup>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>

#include "layout/block_dialogs.h"
#include "layout/image_params_wnd.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/color_shading.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/window_translation.h"

namespace {

constexpr const char* kDocItemSection = "DOCITEMFRAME";
constexpr int kButtonSize = 18;
constexpr int kOffPercent = 80;  // how much a block that does not print is lightened

const char* CaptionKey(TDocItem kind) {
    switch (kind) {
        case diHeader:
            return "Header";
        case diIssuer:
            return "Issuer";
        case diRecipient:
            return "Recipient";
        case diDateLocation:
            return "DateLocation";
        case diLogo:
            return "Logo";
        case diProducts:
            return "Products";
        case diIssuerSignature:
            return "IssuerSignature";
        case diRecipientSignature:
            return "RecipientSignature";
        case diFooter:
            return "Footer";
        default:
            return nullptr;
    }
}

// Three lines of text aligned left, in the middle or right.
QIcon AlignmentIcon(Qt::Alignment alignment) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    const int widths[] = {10, 6, 8};
    for (int line = 0; line < 3; ++line) {
        const int width = widths[line];
        int left = 1;
        if (alignment == Qt::AlignHCenter)
            left = 1 + (10 - width) / 2;
        else if (alignment == Qt::AlignRight)
            left = 11 - width;
        painter.drawLine(left, 2 + line * 4, left + width - 1, 2 + line * 4);
    }
    return QIcon(pixmap);
}

QToolButton* NewToolButton(QWidget* owner, const char* name) {
    auto* button = new QToolButton(owner);
    button->setObjectName(name);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

TDocItemFrm::TDocItemFrm(QWidget* parent) : QFrame(parent) {
    LCaption = new QLabel(this);
    LCaption->setObjectName("LCaption");
    LCaption->setAlignment(Qt::AlignCenter);
    LCaption->setWordWrap(true);
    // The block itself takes the mouse on its caption.
    LCaption->setAttribute(Qt::WA_TransparentForMouseEvents);

    SBLeftJustify = NewToolButton(this, "SBLeftJustify");
    SBCenter = NewToolButton(this, "SBCenter");
    SBRightJustify = NewToolButton(this, "SBRightJustify");
    SBLeftJustify->setIcon(AlignmentIcon(Qt::AlignLeft));
    SBCenter->setIcon(AlignmentIcon(Qt::AlignHCenter));
    SBRightJustify->setIcon(AlignmentIcon(Qt::AlignRight));
    auto* group = new QButtonGroup(this);
    for (QToolButton* button : {SBLeftJustify, SBCenter, SBRightJustify}) {
        button->setCheckable(true);
        group->addButton(button);
    }
    SBCenter->setChecked(true);
    SBSettings = NewToolButton(this, "SBSettings");
    SBSettings->setText(QStringLiteral("\u2026"));
    SBExpandLeft = NewToolButton(this, "SBExpandLeft");
    SBExpandLeft->setArrowType(Qt::LeftArrow);
    SBExpandRight = NewToolButton(this, "SBExpandRight");
    SBExpandRight->setArrowType(Qt::RightArrow);
    SBShrinkLeft = NewToolButton(this, "SBShrinkLeft");
    SBShrinkLeft->setArrowType(Qt::LeftArrow);
    SBShrinkRight = NewToolButton(this, "SBShrinkRight");
    SBShrinkRight->setArrowType(Qt::RightArrow);

    // The block takes the focus by Tab and by a click; the arrows move it.
    // Tab goes on to the alignment chosen (the arrows choose another there)
    // and to the block's other buttons.
    setFocusPolicy(Qt::StrongFocus);
    MarkAsStopOfItsOwn(this);

    connect(SBExpandLeft, &QToolButton::clicked, this, [this] { SizeChange(disExpandLeft); });
    connect(SBExpandRight, &QToolButton::clicked, this, [this] { SizeChange(disExpandRight); });
    connect(SBShrinkRight, &QToolButton::clicked, this, [this] { SizeChange(disShrinkRight); });
    connect(SBShrinkLeft, &QToolButton::clicked, this, [this] { SizeChange(disShrinkLeft); });
    connect(SBSettings, &QToolButton::clicked, this, [this] {
        try {
            EditSettings();
        } catch (...) {
            ShowCurrentException();
        }
    });
    SetItemType(diNone);
}

void TDocItemFrm::SetItemType(TDocItem kind) {
    FKind = kind;
    const bool fixed = kind == diNone || kind == diProducts || kind == diFooter;
    setCursor(fixed ? Qt::ArrowCursor : Qt::PointingHandCursor);
    RefreshCaption();
    const bool aligned = kind != diProducts;
    SBLeftJustify->setVisible(aligned);
    SBCenter->setVisible(aligned);
    SBRightJustify->setVisible(aligned);
    SBSettings->setVisible(kind == diLogo || kind == diIssuerSignature ||
                           kind == diRecipientSignature || kind == diFooter);
    UpdateWidthButtons();
    PlaceButtons();
}

void TDocItemFrm::RefreshCaption() {
    const char* key = CaptionKey(FKind);
    LCaption->setText(key == nullptr
                          ? QString()
                          : QString::fromStdU16String(GLS_LngLinesW(kDocItemSection, key, u"\n")));
    const std::pair<QToolButton*, const char*> hints[] = {
        {SBLeftJustify, "HintLeft"},      {SBCenter, "HintCenter"},
        {SBRightJustify, "HintRight"},    {SBSettings, "HintSettings"},
        {SBExpandLeft, "HintExpandLeft"}, {SBExpandRight, "HintExpandRight"},
        {SBShrinkLeft, "HintShrinkLeft"}, {SBShrinkRight, "HintShrinkRight"},
    };
    for (const auto& [button, hint] : hints)
        button->setToolTip(QString::fromStdU16String(GLS_LngStrW(kDocItemSection, hint)));
    // The keys that move it, where the mouse rests on the block.
    const bool fixed = FKind == diNone || FKind == diProducts || FKind == diFooter;
    setToolTip(fixed ? QString()
                     : QString::fromStdU16String(GLS_LngStrW(kDocItemSection, "HintKeys")));
}

void TDocItemFrm::SetBgColor(TColor color) {
    FBgColor = color;
    update();
}

void TDocItemFrm::SetTextColor(TColor color) {
    FTextColor = color;
    QPalette palette = LCaption->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(color));
    LCaption->setPalette(palette);
}

void TDocItemFrm::SetTextAlignment(uint8_t alignment) {
    switch (alignment) {
        case kAlignLeft:
            SBLeftJustify->setChecked(true);
            break;
        case kAlignRight:
            SBRightJustify->setChecked(true);
            break;
        default:
            SBCenter->setChecked(true);
            break;
    }
}

uint8_t TDocItemFrm::GetTextAlignment() const {
    if (SBLeftJustify->isChecked())
        return kAlignLeft;
    if (SBRightJustify->isChecked())
        return kAlignRight;
    return kAlignCenter;
}

void TDocItemFrm::SetBoundLeft(bool bound) {
    FBoundLeft = bound;
    UpdateWidthButtons();
}

void TDocItemFrm::SetBoundRight(bool bound) {
    FBoundRight = bound;
    UpdateWidthButtons();
}

void TDocItemFrm::UpdateWidthButtons() {
    SBExpandLeft->setVisible(!FBoundLeft);
    SBExpandRight->setVisible(!FBoundRight);
    const bool shrinkable = FBoundLeft && FBoundRight && FKind != diProducts && FKind != diFooter;
    SBShrinkLeft->setVisible(shrinkable);
    SBShrinkRight->setVisible(shrinkable);
}

void TDocItemFrm::PlaceButtons() {
    const int w = kButtonSize;
    const int n = SBSettings->isVisibleTo(this) ? 4 : 3;
    const int a = static_cast<int>(std::floor((width() - n * w - 2) / 2.0 + 0.5));
    const int y = height() - w - 3;
    SBLeftJustify->move(a - 1, y);
    SBCenter->move(a + w, y);
    SBRightJustify->move(a + 2 * w + 1, y);
    SBSettings->move(a + 3 * w + 1, y);
    const int middle = (height() - w) / 2;
    // The left edge carries "widen to the left" or "keep the right half", the
    // right edge "widen to the right" or "keep the left half".
    SBExpandLeft->move(3, middle);
    SBShrinkRight->move(3, middle);
    SBExpandRight->move(width() - w - 3, middle);
    SBShrinkLeft->move(width() - w - 3, middle);
    const int captionBottom = SBLeftJustify->isVisibleTo(this) ? y - 2 : height() - 4;
    LCaption->setGeometry(w + 6, 4, std::max(0, width() - 2 * w - 12),
                          std::max(0, captionBottom - 4));
}

void TDocItemFrm::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    PlaceButtons();
}

QColor TDocItemFrm::FillColor() const {
    return ColorToQColor(FOn ? FBgColor : LightenColor(FBgColor, kOffPercent));
}

void TDocItemFrm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, ColorToQColor(FBgColor));
    painter.fillRect(all.adjusted(1, 1, -1, -1), Qt::white);
    painter.fillRect(all.adjusted(2, 2, -2, -2), FillColor());
    if (hasFocus()) {
        // The focus: a dotted frame in the text's colour inside the block.
        QPen pen(ColorToQColor(FTextColor));
        pen.setStyle(Qt::DotLine);
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawRect(all.adjusted(4, 4, -5, -5));
    }
}

void TDocItemFrm::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    update();
}

void TDocItemFrm::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    update();
}

bool TDocItemFrm::ArrowKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if (modifiers == Qt::ShiftModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        if (FOnWidthKey) {
            try {
                FOnWidthKey(key == Qt::Key_Left, this);
            } catch (...) {
                ShowCurrentException();
            }
        }
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    TDocItemMove move = dimUp;
    switch (key) {
        case Qt::Key_Up:
            move = dimUp;
            break;
        case Qt::Key_Down:
            move = dimDown;
            break;
        case Qt::Key_Left:
            move = dimLeft;
            break;
        case Qt::Key_Right:
            move = dimRight;
            break;
        default:
            return false;
    }
    if (FOnMove) {
        try {
            FOnMove(move, this);
        } catch (...) {
            ShowCurrentException();
        }
    }
    return true;
}

void TDocItemFrm::keyPressEvent(QKeyEvent* event) {
    if (ArrowKey(*event)) {
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TDocItemFrm::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || FLimits.right <= FLimits.left ||
        FLimits.bottom <= FLimits.top) {
        QFrame::mousePressEvent(event);
        return;
    }
    raise();
    FDragging = true;
    FGrabPoint = event->position().toPoint();
}

void TDocItemFrm::mouseMoveEvent(QMouseEvent* event) {
    if (!FDragging) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    const QPoint mouse = mapToParent(event->position().toPoint());
    QPoint wanted = mouse - FGrabPoint;
    QPoint held = wanted;
    held.setX(std::max(held.x(), FLimits.left));
    held.setY(std::max(held.y(), FLimits.top));
    held.setX(std::min(held.x(), FLimits.right - width()));
    held.setY(std::min(held.y(), FLimits.bottom - height()));
    move(held);
    if (held != wanted)
        QCursor::setPos(mapToGlobal(FGrabPoint));
}

void TDocItemFrm::mouseReleaseEvent(QMouseEvent* event) {
    if (!FDragging || event->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    FDragging = false;
    if (FOnDrop) {
        try {
            FOnDrop(x(), y(), this);
        } catch (...) {
            ShowCurrentException();
        }
    }
}

void TDocItemFrm::SizeChange(TDocItemSizeChange change) {
    if (!FOnSizeChange)
        return;
    try {
        FOnSizeChange(change, this);
    } catch (...) {
        ShowCurrentException();
    }
}

void TDocItemFrm::LoadSettings(const TMySettings& settings) {
    switch (FKind) {
        case diLogo:
            LoadRecord(settings, FLogo);
            FOn = FLogo.PrintLogo;
            break;
        case diIssuerSignature:
            LoadRecord(settings, FIssSign);
            FOn = FIssSign.PrintSignature;
            break;
        case diRecipientSignature:
            LoadRecord(settings, FRecSign);
            FOn = FRecSign.PrintSignature;
            break;
        case diFooter:
            LoadRecord(settings, FFooter);
            FOn = FFooter.PrintFooter;
            break;
        default:
            FOn = true;
            break;
    }
    update();
}

void TDocItemFrm::SaveSettings(TMySettings& settings) const {
    switch (FKind) {
        case diLogo:
            SaveRecord(FLogo, settings);
            break;
        case diIssuerSignature:
            SaveRecord(FIssSign, settings);
            break;
        case diRecipientSignature:
            SaveRecord(FRecSign, settings);
            break;
        case diFooter:
            SaveRecord(FFooter, settings);
            break;
        default:
            break;
    }
}

void TDocItemFrm::EditSettings() {
    QWidget* owner = window();
    switch (FKind) {
        case diLogo: {
            TImageParamsWnd dialog(owner);
            GLS_UpdateMe(&dialog);
            dialog.LoadSettings(FLogo);
            if (dialog.exec() != 1)
                return;
            dialog.SaveSettings(FLogo);
            FOn = FLogo.PrintLogo;
            break;
        }
        case diIssuerSignature: {
            TIssSignWnd dialog(owner);
            GLS_UpdateMe(&dialog);
            dialog.SetData(FIssSign);
            if (dialog.exec() != 1)
                return;
            FIssSign = dialog.GetData();
            FOn = FIssSign.PrintSignature;
            break;
        }
        case diRecipientSignature: {
            TRecSignWnd dialog(owner);
            GLS_UpdateMe(&dialog);
            dialog.SetData(FRecSign.PrintSignature);
            if (dialog.exec() != 1)
                return;
            FRecSign.PrintSignature = dialog.GetData();
            FOn = FRecSign.PrintSignature;
            break;
        }
        case diFooter: {
            TAdFooterWnd dialog(owner);
            GLS_UpdateMe(&dialog);
            dialog.SetData(FFooter);
            if (dialog.exec() != 1)
                return;
            FFooter = dialog.GetData();
            FOn = FFooter.PrintFooter;
            break;
        }
        default:
            return;
    }
    update();
}
