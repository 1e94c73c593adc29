/*
 * Edits the prefix, suffix and padding width of each document kind's numbers on a working copy of
 * the settings' templates. Edits in the controls go into FWorking at once, through StoreTemplate
 * or PaddingStepped, and refresh the example; SaveToSettings copies the result back. showEvent
 * takes the backup that done restores for any result but Accepted. FLoading is raised while
 * ShowTemplate fills the controls, so that their signals do not write half-loaded values into the
 * template.
 */
#include "editors/seq_no_templates_wnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <exception>
#include <iterator>
#include <vector>

#include "database/run_database.h"
#include "framework/core/clock.h"
#include "framework/core/wait_cursor.h"
#include "model/document_kind.h"
#include "platform/translation/lookup.h"
#include "shell/services/document_service_requests.h"
#include "shell/settings/my_settings.h"
#include "shell/settings/serial_no_templates.h"
#include "shell/settings_window/page_support.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/typed_number_field.h"
#include "ui_seq_no_templates_wnd.h"

TSeqNoTemplatesWnd::TSeqNoTemplatesWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent),
      TBaseForm(this),
      TServicesWindow(services),
      FUi(std::make_unique<Ui::SeqNoTemplatesWnd>()) {
    FUi->setupUi(this);
    const std::vector<TDocumentKind> kinds = NumberedKinds();
    // Captions and kinds are matched by position, so the translated list must keep the order of
    // NumberedKinds. The item data carries the stored kind, by which SelectedTemplate finds the
    // template.
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i)
        FUi->CBDocumentType->addItem(
            QString::fromStdU16String(GLS_GetListItemW2("SEQNOTEMPLATESWND", "CBDocumentType", i)),
            static_cast<int>(StoredKind(kinds[static_cast<size_t>(i)])));
    // Qt selects the first item added to an empty combo box. Undoing that before the signal is
    // connected leaves the first selection to showEvent, after the backup is taken.
    FUi->CBDocumentType->setCurrentIndex(-1);
    connect(FUi->CBDocumentType, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { ShowTemplate(); }); });
    // textEdited is emitted for the user's typing but not for setText; toggled and valueChanged
    // below also fire on changes made by code, hence their FLoading tests.
    connect(FUi->EPrefix, &QLineEdit::textEdited, this, [this] { TemplateEdited(); });
    connect(FUi->ESuffix, &QLineEdit::textEdited, this, [this] { TemplateEdited(); });
    connect(FUi->CBLPadding, &QCheckBox::toggled, this, [this] {
        if (FLoading)
            return;
        RunGuarded([this] {
            StoreTemplate();
            UpdatePaddingControls();
        });
    });
    connect(FUi->ELPadding, &QSpinBox::valueChanged, this,
            [this](int position) { PaddingStepped(position); });
    connect(FUi->BOK, &QPushButton::clicked, this, [this] {
        if (!NumberFieldsAccepted(this))
            return;
        RunGuarded([this] { StoreTemplate(); });
        // accept ends in done with Accepted, so the working copy keeps the edits.
        accept();
    });
    connect(FUi->BCancel, &QPushButton::clicked, this, &QDialog::reject);
    LoadFromSettings();
}

TSeqNoTemplatesWnd::~TSeqNoTemplatesWnd() = default;

void TSeqNoTemplatesWnd::Backup() {
    FBackup.Copy(FWorking);
}

void TSeqNoTemplatesWnd::Revert() {
    FWorking.Copy(FBackup);
}

TSerialNoTemplate* TSeqNoTemplatesWnd::SelectedTemplate() const {
    const int index = FUi->CBDocumentType->currentIndex();
    if (index < 0)
        return nullptr;
    return FWorking.FindByType(FUi->CBDocumentType->itemData(index).toInt());
}

void TSeqNoTemplatesWnd::ShowTemplate() {
    const TSerialNoTemplate* item = SelectedTemplate();
    if (item == nullptr)
        return;
    FLoading = true;
    // Lowers the flag even if filling throws; otherwise later edits would be ignored. The explicit
    // reset further down comes sooner, before the example is requested.
    struct TDone {
        bool& flag;
        ~TDone() { flag = false; }
    } done{FLoading};
    FUi->EPrefix->setText(QString::fromStdString(item->Prefix));
    FUi->ESuffix->setText(QString::fromStdString(item->Suffix));
    // A width of 0 means no padding and is not put into the spin box, which keeps its last count.
    // If that is 5, ticking the switch stores 5.
    if (item->Width > 0)
        FUi->ELPadding->setValue(item->Width);
    FUi->CBLPadding->setChecked(item->Width != 0);
    FLoading = false;
    UpdatePaddingControls();
    UpdateExample();
}

void TSeqNoTemplatesWnd::StoreTemplate() {
    TSerialNoTemplate* item = SelectedTemplate();
    if (item == nullptr)
        return;
    item->Prefix = FUi->EPrefix->text().toStdString();
    item->Suffix = FUi->ESuffix->text().toStdString();
    // With the switch on and a count of 4 the width is 4; with it off the width is 0, although the
    // box still shows 4.
    item->Width = FUi->CBLPadding->isChecked() ? FUi->ELPadding->value() : 0;
    UpdateExample();
}

void TSeqNoTemplatesWnd::UpdateExample() {
    const TSerialNoTemplate* item = SelectedTemplate();
    if (item == nullptr)
        return;
    // Cleared before the request, so that a throw cannot leave an old number beside the new prefix
    // and suffix.
    FUi->EExample->clear();
    std::string number;
    {
        TWaitCursor wait;
        // The kinds sharing the series come from the working copy, so edits not yet saved to the
        // settings count in the example.
        number =
            RequestTemplateSerialNo(Services().Database.Client(), item->DocumentType,
                                    Services().Clock.Moment(), item->Prefix, item->Suffix,
                                    item->Width, FWorking.KindsSharingSeries(item->DocumentType));
    }
    FUi->EExample->setText(QString::fromStdString(number));
}

void TSeqNoTemplatesWnd::UpdatePaddingControls() {
    const bool padded = FUi->CBLPadding->isChecked();
    FUi->ELPadding->setEnabled(padded);
    FUi->LMinNumbers->setEnabled(padded);
}

void TSeqNoTemplatesWnd::LoadFromSettings() {
    FWorking.Copy(*Services().Settings.SerialNoTemplates);
}

void TSeqNoTemplatesWnd::SaveToSettings() {
    Services().Settings.SerialNoTemplates->Copy(FWorking);
}

void TSeqNoTemplatesWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RunGuarded([this] {
        Backup();
        // A change of index shows the template through the signal. When a kind is already selected
        // no signal would come, so ShowTemplate is called directly.
        if (FUi->CBDocumentType->currentIndex() < 0)
            FUi->CBDocumentType->setCurrentIndex(0);  // shows the template
        else
            ShowTemplate();
    });
    // Comes after the controls are filled, so that the remembered values are those the user starts
    // from.
    FShown.Remember(this);
}

void TSeqNoTemplatesWnd::done(int result) {
    // A refusal leaves the window open with the working copy as edited; nothing has been reverted
    // yet.
    if (!MayCloseWithoutSaving(*this, result, FShown, FUi->BOK))
        return;
    // Reverts before QDialog::done, which emits finished, so that whoever listens to it finds the
    // restored list.
    if (result != QDialog::Accepted)
        RunGuarded([this] { Revert(); });
    QDialog::done(result);
}

void TSeqNoTemplatesWnd::TemplateEdited() {
    if (FLoading)
        return;
    RunGuarded([this] { StoreTemplate(); });
}

void TSeqNoTemplatesWnd::PaddingStepped(int position) {
    if (FLoading)
        return;
    // Writes the width alone, from the signal's value. With the switch off nothing is stored and
    // the template's width stays as it is.
    RunGuarded([this, position] {
        if (TSerialNoTemplate* item = SelectedTemplate();
            item != nullptr && FUi->CBLPadding->isChecked()) {
            item->Width = position;
            UpdateExample();
        }
    });
}
