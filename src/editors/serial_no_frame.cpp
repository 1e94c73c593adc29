/*
 * Shows a document's number in a line edit and, for a new document, asks for one as the numbering
 * mode in the settings says. ShowNumber chooses the text and Fill puts it in, sets its colour and
 * clears Typed; a change made by the user sets Typed instead. The Filling flag, raised while
 * ShowNumber runs, tells the two apart. ProposeAgain relies on Typed so as not to overwrite a
 * number the user entered. The search button looks among the kinds in SearchKinds and hands the
 * picked document to OnPick.
 */
#include "editors/serial_no_frame.h"
#include "database/run_database.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "editors/document_pick.h"
#include "editors/invoice_base_wnd.h"
#include "framework/core/canonical_text.h"
#include "framework/network/database_error.h"
#include "model/base_document.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/info/hints.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/services_window.h"

namespace {

// Sets a flag for a scope and clears it however the scope is left.
class TFlagScope {
  public:
    explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
    // Scopes on the same flag must not be nested: the inner one would clear it while the outer is
    // still open.
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

  private:
    bool& FFlag;
};

}  // namespace

void TSerialNoFrame::SetFieldName(const QString& name) {
    ESerialNo->setAccessibleName(name);
}

TSerialNoFrame::TSerialNoFrame(QWidget* parent) : QWidget(parent), TBaseForm(this) {
    setObjectName("SerialNoFrame");
    // The frame takes the Tab focus itself and passes it to the line edit in focusInEvent.
    setFocusPolicy(Qt::TabFocus);
    // 169 x 31 at 120 pixels per inch.
    setMinimumHeight(25);
    // At 96 pixels per inch 169 becomes 169 * 96 / 120 = 135.2 and 31 becomes 24.8, rounded to 135
    // and 25.
    resize(135, 25);
    ESerialNo = new QLineEdit(this);
    ESerialNo->setObjectName("ESerialNo");
    SBSearch = new QToolButton(this);
    SBSearch->setObjectName("SBSearch");
    SBSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ESerialNo->installEventFilter(this);
    // textChanged also fires for setText, which is why ESerialNoChange needs the Filling flag.
    connect(ESerialNo, &QLineEdit::textChanged, this, [this] { ESerialNoChange(); });
    connect(SBSearch, &QToolButton::clicked, this,
            [this] { RunShowingErrors([this] { SBSearchClick(); }); });
    SetColor(kNumberNavy);
    UpdateLayout();
    OnShellLoaded();
}

void TSerialNoFrame::OnShellLoaded() {
    SBSearch->setToolTip(QString::fromStdU16String(GLS_LngStrW("SERIALNOFRAME", "SBSearch")));
}

QString TSerialNoFrame::GetText() const {
    return ESerialNo->text().trimmed();
}

void TSerialNoFrame::UpdateLayout() {
    const int height = this->height();
    SBSearch->setVisible(SearchVisible);
    if (SearchVisible) {
        // The button is a square at the right edge, with a gap of 3 before it. At 135 x 25 it
        // starts at x = 110 and the edit is 107 wide.
        SBSearch->setGeometry(width() - height, 0, height, height);
        ESerialNo->setGeometry(0, 0, width() - height - 3, height);
    } else {
        ESerialNo->setGeometry(0, 0, width(), height);
    }
}

void TSerialNoFrame::SetSearchVisible(bool visible) {
    SearchVisible = visible;
    UpdateLayout();
}

void TSerialNoFrame::ShowNumber(const TBasicDocument& document, int previousKind, TDateTime) {
    const TBasicDocumentData* data = document.GetData();
    if (data == nullptr)
        return;
    TFlagScope filling(Filling);
    // A change of kind calls for a new number even for a stored document: with Id 12, previousKind
    // 3 and kind 5 the branch for new numbers is taken. A previousKind of 0 switches the
    // comparison off, and the stored number is shown.
    const int kind = static_cast<int>(data->Kind.GetValue());
    const QString stored = FromWide(data->Number.GetValue());
    if (data->Duplicate.GetValue()) {
        // Tested before the Id, so a duplicate not yet stored keeps its own number and no request
        // is made.
        Fill(stored, kNumberNavy);
    } else if (document.Id == 0 || (previousKind != 0 && previousKind != kind)) {
        // The field never keeps what it showed before, also when a request
        // fails: in an editor used for one document after another that is
        // a number in use.
        Fill(QString(), kNumberNavy);
        const TApplicationServices& services = ServicesOfWindow(*this);
        switch (services.Settings.SerialNoMode) {
            case 1:
                // Grey marks a number fetched automatically. A failed request is not caught here
                // but passes to the caller, unlike the database errors in mode 2.
                Fill(QString::fromStdString(
                         RequestAutoSerialNo(services.Database.Client(), services.Settings, kind)),
                     kNumberGrey);
                break;
            case 2:
                FillProposal(kind, data->IssueDate.GetValue());
                break;
            default:
                Fill(QString(), kNumberNavy);
                break;
        }
    } else {
        Fill(stored, kNumberNavy);
    }
    // The search is narrowed to the document's present kind; without the clearing, earlier kinds
    // would stay in the set.
    SearchKinds.Clear();
    SearchKinds.Include(static_cast<uint32_t>(kind));
}

// Catches database errors only; anything else passes to the caller. ShowNumber has already emptied
// the field, so after the message it is blank and ready for typing.
void TSerialNoFrame::FillProposal(int kind, TDateTime issued) {
    try {
        const TApplicationServices& services = ServicesOfWindow(*this);
        Fill(QString::fromStdString(ProposeTemplateSerialNo(services.Database.Client(),
                                                            services.Settings, kind, issued)),
             kNumberNavy);
    } catch (const Network::EDatabaseError& error) {
        // The document can still be made with a number typed in.
        ErrorMsg(QString::fromUtf8(error.what()));
    }
}

void TSerialNoFrame::ESerialNoChange() {
    if (!Filling) {
        // Editing a grey automatic number makes it the user's own, so it turns navy.
        SetColor(kNumberNavy);
        Typed = true;
    }
}

void TSerialNoFrame::ProposeAgain(const TBasicDocument& document, int previousKind) {
    // Text the user entered is kept. Once the user has emptied the field, a new proposal may fill
    // it again, although Typed is still set.
    if (Typed && !GetText().isEmpty())
        return;
    // The date passed is ignored; the proposal uses the document's date of issue, so the caller
    // must store a changed date first.
    ShowNumber(document, previousKind, kNullDate);
}

void TSerialNoFrame::ESerialNoKeyUp() {
    if (!SearchVisible)
        OfferAutonumberingHint(ServicesOfWindow(*this).Settings, this);
}

void TSerialNoFrame::SBSearchClick() {
    // With nobody to take the pick, the search is not opened at all.
    if (!OnPick)
        return;
    TPickedDocument picked;
    if (PickStoredDocument(SearchKinds, kNullDate, *this, picked))
        OnPick(picked.Kind, picked.Id);
}

bool TSerialNoFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ESerialNo && event->type() == QEvent::KeyRelease)
        RunShowingErrors([this] { ESerialNoKeyUp(); });
    // The key release is only observed: the base's result is returned, so the line edit still
    // receives the event.
    return QWidget::eventFilter(watched, event);
}

void TSerialNoFrame::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Passing the reason on lets the line edit treat a Tab as its own and select its text.
    if (ESerialNo->isEnabled())
        ESerialNo->setFocus(event->reason());
}

void TSerialNoFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateLayout();
}

void TSerialNoFrame::SetColor(const QColor& color) {
    QPalette palette = ESerialNo->palette();
    palette.setColor(QPalette::Text, color);
    ESerialNo->setPalette(palette);
}

void TSerialNoFrame::Fill(const QString& text, const QColor& color) {
    // setText may run ESerialNoChange at once, and outside ShowNumber that would set navy and
    // Typed. The colour and the flag are therefore set after it.
    ESerialNo->setText(text);
    SetColor(color);
    Typed = false;
}
