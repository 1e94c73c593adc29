#pragma once

// TSerialNoFrame: the number field of the document editors. It shows a
// document's stored number or, for a new document, proposes one by the
// numbering mode of the settings (SERIALS/SerialNoMode: 0 nothing, 1 the
// last number of the kind in grey, 2 the number of the kind's numbering
// template in navy), and for duplicates offers a search button that picks
// the stored document the edited one duplicates. Whatever the field holds,
// grey or not, is what the editor stores. Texts: section SERIALNOFRAME.
// GUI thread only.

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "framework/core/canonical_text.h"
#include "model/document_types.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/focus_chain.h"

class QLineEdit;
class QToolButton;
class TBasicDocument;

// A stored or final number.
inline const QColor kNumberNavy{0, 0, 128};
// A number only proposed from the last stored one.
inline const QColor kNumberGrey{128, 128, 128};

class TSerialNoFrame : public QWidget, public TBaseForm, public TFieldFrame {
    Q_OBJECT

  public:
    // Called with the kind and id of the document picked by the search.
    using TPickEvent = std::function<void(int kind, uint32_t id)>;

    explicit TSerialNoFrame(QWidget* parent = nullptr);

    // The number field named for screen readers after its label.
    void SetFieldName(const QString& name) override;

    // The field's text, trimmed.
    virtual QString GetText() const;
    // The search button shown or hidden by SearchVisible, the field filling
    // the rest.
    virtual void UpdateLayout();
    virtual void SetSearchVisible(bool visible);
    // A duplicate's or a stored document's own number (navy); for a new
    // document, or when `previousKind` is given and differs from the kind,
    // the proposal of the numbering mode. Then the search kinds become the
    // document's kind. `date` is not used (the proposal takes the
    // document's date of issue). A proposal the database refuses (the
    // numbering can go no further under its template) leaves the field
    // empty, never with a number that may be in use, and the refusal is
    // shown in an error box. Throws what else the numbering request throws;
    // the field is then left empty too.
    virtual void ShowNumber(const TBasicDocument& document, int previousKind, TDateTime date);
    // After the user changed the document's date of issue (or, with
    // `previousKind`, its kind): a number the user typed into the field
    // since it was last filled stays as typed; an empty field or a proposal
    // is proposed again as ShowNumber does.
    virtual void ProposeAgain(const TBasicDocument& document, int previousKind);

    // The search button's tooltip from SERIALNOFRAME.
    void OnShellLoaded() override;

    // The user typed: navy and Typed, unless the frame fills the field
    // itself.
    void ESerialNoChange();
    // A key went up in the field: the automatic-numbering hint, while the
    // search button is hidden.
    void ESerialNoKeyUp();
    // With a pick event: the document pick window for the search kinds; on
    // OK the event gets the first selected row's kind and id. Errors are
    // shown.
    void SBSearchClick();

    bool SearchVisible = false;
    // Set while the frame writes the field itself.
    bool Filling = false;
    // The user typed into the field since the frame last filled it.
    bool Typed = false;
    TPickEvent OnPick;
    TDocumentTypes SearchKinds;

    QLineEdit* ESerialNo = nullptr;
    QToolButton* SBSearch = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void SetColor(const QColor& color);
    // Writes the field under the filling flag.
    void Fill(const QString& text, const QColor& color);
    // The number the kind's template gives for the date, or an empty field
    // and the refusal shown.
    void FillProposal(int kind, TDateTime issued);
};
