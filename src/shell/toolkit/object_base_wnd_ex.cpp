/*
 * Carries one edit from loading to storing. SetMode prepares the object and has UpdateView refresh
 * the controls; both buttons and Escape then end in done, which runs Accept (and through it
 * SaveObject) or Discard before the window may close. An exception while storing becomes an error
 * box and a false result, so the window stays open, while one thrown by loading passes through
 * SetMode to the caller.
 */
#include "shell/toolkit/object_base_wnd_ex.h"
#include "database/run_database.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <optional>

#include "platform/translation/lookup.h"
#include "shell/services/error_reasons.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/unsaved_changes.h"

namespace {

// Runs `action`; an exception is shown in an error box and answers false.
template <typename TAction>
bool ShowingErrors(TAction action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromStdString(ReasonOfError(e)));
        return false;
    }
}

}  // namespace

TObjectBaseWndEx::TObjectBaseWndEx(QWidget* parent) : TObjectBaseWnd(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    Body = new QWidget(this);
    Body->setObjectName("Body");
    layout->addWidget(Body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BSave = new QPushButton(this);
    BSave->setObjectName("BSave");
    // Enter in a one-line field saves, as in every window that edits.
    BSave->setDefault(true);
    BCancel = new QPushButton(this);
    BCancel->setObjectName("BCancel");
    buttons->addWidget(BSave);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);
    connect(BSave, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    SetSaveButton(BSave);
    // Escape reaches QDialog::reject, which ends in done(Rejected) too.
    connect(BCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // During construction this runs this class's version even when a subclass is being built, and
    // it needs both buttons to exist already.
    OnShellLoaded();
}

void TObjectBaseWndEx::OnShellLoaded() {
    BSave->setText(Text("BSave"));
    BCancel->setText(Text("BCancel"));
}

void TObjectBaseWndEx::SetMode(int mode) {
    TObjectBaseWnd::SetMode(mode);
    if (CurrentObject == nullptr)
        return;
    // With id 0 the fresh object stays as the base made it. When loading throws, neither the
    // caption nor the view is updated.
    if (mode == 1 && StoredId != 0)
        CurrentObject->LoadFrom(ServicesOfWindow(*this).Database.Server(), 2);
    UpdateCaption();
    UpdateView(true);
}

void TObjectBaseWndEx::UpdateCaption() {
    setWindowTitle(StandardCaption);
}

bool TObjectBaseWndEx::SaveObject(bool) {
    // The base validation answers false, so a subclass that does not override it can never save.
    if (!ValidateObject(true))
        return false;
    if ((Mode != 1 && Mode != 3) || CurrentObject == nullptr)
        return true;
    return ShowingErrors([this] {
        if (StoredId != 0) {
            CurrentObject->MarkAllChanged();
            CurrentObject->SaveWithChildren(ServicesOfWindow(*this).Database.Client(), true,
                                            std::nullopt);
        } else {
            // The id is assigned only once the insert has returned: after a failure it is still 0
            // and the next save inserts again, after a success the next save updates.
            StoredId = CurrentObject->CreateWithChildren(ServicesOfWindow(*this).Database.Client(),
                                                         std::nullopt, std::nullopt);
        }
    });
}

void TObjectBaseWndEx::done(int result) {
    // Changes typed are not dropped without a question.
    if (!MayCloseWithoutSaving(*this, result, ShownValues, SaveButton()))
        return;
    bool close = false;
    // An exception leaves close false. SaveObject catches its own storing errors and returns
    // false, so such a failure is not shown a second time here.
    ShowingErrors([&] { close = result == QDialog::Accepted ? Accept() : Discard(); });
    if (close)
        TObjectBaseWnd::done(result);
}
