#include "shell/toolkit/object_base_wnd.h"
#include "database/run_database.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QProgressBar>
#include <QScrollArea>
#include <QShortcut>
#include <QWindow>
#include <cstdio>
#include <stdexcept>

#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/temp_file.h"
#include "framework/core/wait_cursor.h"
#include "framework/objects/object_factory.h"
#include "model/new_document_dates.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/services/email_service.h"
#include "shell/services/error_reasons.h"
#include "shell/services/pdf_availability.h"
#include "shell/services/run_session.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/file_opener.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/progress_wnd.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/text_input_limits.h"
#include "shell/toolkit/typed_number_field.h"

namespace {

constexpr const char* kObjectBaseSection = "OBJECTBASEWND";

void ShowNoOutput() {
    ErrorMsg(GLS_LngStrW(kObjectBaseSection, "ErrorNoOutput"));
}

// A control in its own right: it is enabled or disabled as a whole, even
// when Qt builds it of child widgets (a spin box's edit, a memo's scroll
// bars).
bool IsControl(const QWidget* widget) {
    if (qobject_cast<const QScrollArea*>(widget) != nullptr)
        return false;
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(widget) != nullptr ||
           qobject_cast<const QAbstractSlider*>(widget) != nullptr ||
           qobject_cast<const QCalendarWidget*>(widget) != nullptr ||
           qobject_cast<const QProgressBar*>(widget) != nullptr ||
           qobject_cast<const QLabel*>(widget) != nullptr;
}

QList<QWidget*> ChildWidgets(QWidget* container) {
    QList<QWidget*> children;
    if (auto* scroll = qobject_cast<QScrollArea*>(container)) {
        if (scroll->widget() != nullptr)
            children.append(scroll->widget());
        return children;
    }
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            children.append(child);
    }
    return children;
}

// Case-insensitive comparison of two file names (UTF-8).
bool SameFileNameIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The PDF file of one pass of DoPDF: a temporary one is removed on every way
// out of the pass, a chosen one stays.
class TPdfFile {
  public:
    TPdfFile() = default;
    ~TPdfFile() { RemoveTemporary(); }
    TPdfFile(const TPdfFile&) = delete;
    TPdfFile& operator=(const TPdfFile&) = delete;

    void SetChosen(std::string path) {
        RemoveTemporary();
        Path = std::move(path);
    }
    // False when no temporary file could be made.
    bool MakeTemporary() {
        RemoveTemporary();
        Path = TempFileName("");
        FTemporary = !Path.empty();
        return FTemporary;
    }
    void RemoveTemporary() {
        if (FTemporary)
            std::remove(Path.c_str());
        FTemporary = false;
        RemoveStaged();
    }
    bool Temporary() const { return FTemporary; }
    // The new file written beside the chosen one, still to be signed: it is
    // removed on every way out unless it replaced the chosen file.
    void SetStaged(std::string path) {
        RemoveStaged();
        Staged = std::move(path);
    }
    void RemoveStaged() {
        if (!Staged.empty())
            std::remove(Staged.c_str());
        Staged.clear();
    }
    // Renames the staged file over the chosen one and syncs the folder, in
    // `fileSystem`; throws EFileError, the chosen file then as it was (but
    // for a failing folder sync).
    void ReplaceChosenByStaged(TFileSystem& fileSystem) {
        // A PDF is made for others: a new one gets what the umask allows.
        fileSystem.SetReplacementPermissions(Staged, Path, files::TNewFileAccess::Shared);
        fileSystem.Rename(Staged, Path);
        Staged.clear();
        const size_t slash = Path.rfind('/');
        fileSystem.SyncFolder(slash == std::string::npos ? "." : Path.substr(0, slash + 1));
    }
    std::string Path;
    std::string Staged;

  private:
    bool FTemporary = false;
};

// Disables a window for its lifetime and shows a progress window over it;
// both are put back however the scope is left. The window is modal (an
// editor), so a window shown after it is blocked and stacked beneath it:
// the progress window is modal too and tied to it, so that it stays on top
// and its abort button takes clicks and keys.
class TSendingScope {
  public:
    TSendingScope(QWidget* window, TProgressWnd* progress) : FWindow(window), FProgress(progress) {
        FWindow->setEnabled(false);
        FProgress->Reset();
        FProgress->setWindowModality(Qt::ApplicationModal);
        FProgress->winId();
        if (QWindow* handle = FProgress->windowHandle())
            handle->setTransientParent(FWindow->window()->windowHandle());
        FProgress->show();
    }
    ~TSendingScope() {
        if (!FWindow->isEnabled())
            FWindow->setEnabled(true);
        if (FProgress->isVisible())
            FProgress->hide();
        if (QWindow* handle = FProgress->windowHandle())
            handle->setTransientParent(nullptr);
        FProgress->setWindowModality(Qt::NonModal);
    }
    TSendingScope(const TSendingScope&) = delete;
    TSendingScope& operator=(const TSendingScope&) = delete;

  private:
    QWidget* FWindow;
    TProgressWnd* FProgress;
};

}  // namespace

TObjectBaseWnd::TObjectBaseWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("ObjectBaseWnd");
}

TObjectBaseWnd::~TObjectBaseWnd() = default;

void TObjectBaseWnd::SetMode(int mode) {
    // Nothing typed is longer than the store keeps (a frame may have set a
    // longer limit for its own long-text lines).
    LimitTextInputs(this);
    Mode = mode;
    if (mode == 1) {
        CurrentObject = nullptr;
        NewObject.reset();
        NewObject = CreateDataObject(TypeId, false);
        if (!NewObject)
            throw std::logic_error("no class is registered for the edited object type " +
                                   std::to_string(TypeId));
        SetNewDocumentDates(*NewObject, ServicesOfWindow(*this).Clock.Day());
        NewObject->Id = StoredId;
        CurrentObject = NewObject.get();
    } else {
        CurrentObject = GivenObject;
    }
    Printed = false;
}

bool TObjectBaseWnd::SaveObject(bool) {
    return false;
}

bool TObjectBaseWnd::ValidateObject(bool) {
    return false;
}

bool TObjectBaseWnd::Accept() {
    // A number a field refuses is refused there before anything is kept.
    return NumberFieldsAccepted(this) && SaveObject(true);
}

bool TObjectBaseWnd::Discard() {
    if (CurrentObject != nullptr && StoredId != 0)
        CurrentObject->Discard(ServicesOfWindow(*this).Database.Client());
    return true;
}

void TObjectBaseWnd::EnableControls(QWidget* container, bool enabled) {
    if (container == nullptr)
        return;
    for (QWidget* child : ChildWidgets(container)) {
        if (!IsControl(child) && !ChildWidgets(child).isEmpty())
            EnableControls(child, enabled);
        else
            child->setEnabled(enabled);
    }
}

void TObjectBaseWnd::BuildDocument(const TPrinterPage&, TMarkupLines&) {}

void TObjectBaseWnd::Print(bool saveFirst, bool reopen) {
    TDocumentOutput* output = ServicesOfWindow(*this).Session.DocumentOutput();
    if (output == nullptr) {
        ShowNoOutput();
        return;
    }
    if (!PrepareForOutput(saveFirst, reopen))
        return;
    TMarkupLines markup;
    BuildDocument(output->Sheet(), markup);
    output->PrintDocument(markup, true);
    // The document may have reached the printer even when printing reports
    // a failure later on.
    Printed = true;
}

void TObjectBaseWnd::Preview(bool saveFirst, bool reopen) {
    TDocumentOutput* output = ServicesOfWindow(*this).Session.DocumentOutput();
    if (output == nullptr) {
        ShowNoOutput();
        return;
    }
    if (!NumberFieldsAccepted(this) || !ValidateObject(false))
        return;
    TMarkupLines markup;
    BuildDocument(output->Sheet(), markup);
    if (output->PreviewDocument(markup, true, nullptr) == 1)
        Print(saveFirst, reopen);
}

bool TObjectBaseWnd::PrepareForOutput(bool saveFirst, bool reopen) {
    if (!NumberFieldsAccepted(this))
        return false;
    if (!saveFirst)
        return ValidateObject(false);
    if (!SaveObject(false))
        return false;
    if (reopen)
        SetMode(1);
    return true;
}

bool TObjectBaseWnd::CanDoPDF(bool) {
    return CanRunQuickPDF();
}

void TObjectBaseWnd::DoPDF(bool saveFirst, bool reopen, bool imageMode, bool sign, bool email) {
    // Output, e-mail and the remembered secrets of this window's run.
    const TApplicationServices& services = ServicesOfWindow(*this);
    TRunSession& session = services.Session;
    TDocumentOutput* output = session.DocumentOutput();
    TEmailService* mail = session.EmailService();
    if (output == nullptr || ((email || sign) && mail == nullptr)) {
        ShowNoOutput();
        return;
    }
    if (!CanDoPDF(email))
        return;

    // Later passes (back in the send-e-mail window after a failure) skip
    // preparing the window and saving the object again.
    bool retry = false;
    while (true) {
        TSendEmailValues values;
        bool signThisPass = sign;
        if (email) {
            if (!retry)
                PrepareEmail();
            if (!mail->ShowSendEmailWindow(this))
                return;
            values = mail->GetSendEmailValues();
            signThisPass = values.SignEnabled && values.Sign;
            EmailAccepted();
        }
        if (!retry) {
            TWaitCursor wait;
            if (!PrepareForOutput(saveFirst, reopen))
                return;
        }
        retry = true;

        TSignatureOptions signature;
        if (signThisPass) {
            if (!mail->AskSignatureOptions(this, signature)) {
                if (email)
                    continue;
                return;
            }
            if (signature.CertificateFile.empty())
                return;
        }

        TPdfFile pdf;
        {
            TWaitCursor wait;
            TMarkupLines markup;
            BuildDocument(output->Sheet(), markup);
            TPDFParams params;
            output->InitPDFParamsFromPrinter(params);
            params.ImageMode = imageMode;
            params.AskForFile = !email;
            if (!email) {
                pdf.SetChosen(DocumentFileName);
            } else if (values.StoreAttachment) {
                pdf.SetChosen(values.AttachmentPath);
            } else if (!pdf.MakeTemporary()) {
                ErrorMsg(GLS_LngStrW(kObjectBaseSection, "ErrorTempFile"));
                return;
            }
            // A file of the user's to be signed is replaced only by the
            // signed file: a refused signature leaves it as it was.
            params.Staged = signThisPass && !pdf.Temporary();
            if (!output->SaveDocumentToPDF(markup, pdf.Path, params, true)) {
                if (email)
                    continue;
                return;
            }
            // The save dialog decides the file when it was asked.
            if (!email && !params.FileName.empty())
                pdf.Path = params.FileName;
            if (params.Staged)
                pdf.SetStaged(params.StagedFile);
        }
        if (pdf.Staged.empty()) {
            Printed = true;
            PdfSaved();
        }

        if (signThisPass) {
            if (!SameFileNameIgnoringCase(signature.CertificateFile, session.PDFCertificateFile()))
                WipeSecret(session.PDFCertificatePassword());
            // A file that cannot sign is told, naming it, before its
            // password is asked.
            if (const std::string problem =
                    output->SigningCertificateProblem(signature.CertificateFile);
                !problem.empty()) {
                ErrorMsg(QString::fromStdString(problem));
                if (email)
                    continue;
                return;
            }
            std::string password = session.PDFCertificatePassword();
            if (password.empty() && !mail->AskCertificatePassword(this, password)) {
                if (email)
                    continue;
                return;
            }
            const std::string& signedFile = pdf.Staged.empty() ? pdf.Path : pdf.Staged;
            TPDFSignatureParams params;
            params.InputFile = signedFile;
            params.OutputFile = signedFile;
            params.FieldName = kDigitalSignatureFieldName;
            params.CertificateFile = signature.CertificateFile;
            params.CertificatePassword = password;
            params.Reason = signature.Reason;
            params.Location = signature.Location;
            params.Contact = signature.Contact;
            WipeSecret(password);
            try {
                TWaitCursor wait;
                output->SignPDF(params);
            } catch (const std::exception& e) {
                WipeSecret(params.CertificatePassword);
                ErrorMsg(QString::fromStdString(ReasonOfError(e)));
                if (email)
                    continue;
                return;
            }
            session.PDFCertificatePassword() = params.CertificatePassword;
            session.PDFCertificateFile() = signature.CertificateFile;
            WipeSecret(params.CertificatePassword);
            if (!pdf.Staged.empty()) {
                try {
                    pdf.ReplaceChosenByStaged(services.Files);
                } catch (const std::exception& e) {
                    ErrorMsg(QString::fromStdString(ReasonOfError(e)));
                    if (email)
                        continue;
                    return;
                }
                Printed = true;
                PdfSaved();
            }
        }

        if (!email) {
            OpenSavedFile(QString::fromStdString(pdf.Path));
            return;
        }

        bool cancelled = false;
        {
            std::unique_ptr<TEmailSender> sender = mail->MakeSender();
            sender->Recipient = values.Recipient;
            sender->Subject = values.Subject;
            sender->Content = values.Content;
            sender->FontFace = values.FontFace;
            sender->FontSize = values.FontSize;
            sender->Priority = values.Priority;
            sender->ReturnReceipt = values.ReturnReceipt;
            WipeSecret(sender->Password);
            sender->AttachmentPaths = {pdf.Path};
            FillEmail(*sender);
            const TRememberedSmtpAccount& remembered = session.SmtpAccount();
            if (sender->Password.empty() && !remembered.Password.empty() &&
                remembered.Login == sender->Login && remembered.Host == sender->Host)
                sender->Password = remembered.Password;
            if (sender->Password.empty() && !mail->AskSMTPPassword(this, sender->Password))
                cancelled = true;
            if (!cancelled) {
                auto* progress = KeptWindow<TSendEmailProgressWnd>("TSendEmailProgressWnd");
                TSendingScope sending(this, progress);
                try {
                    sender->Send(*progress);
                    TRememberedSmtpAccount& account = session.SmtpAccount();
                    account.Password = sender->Password;
                    account.Login = sender->Login;
                    account.Host = sender->Host;
                } catch (const std::exception& e) {
                    ErrorMsg(QString::fromStdString(ReasonOfError(e)));
                    cancelled = true;
                }
            }
        }
        if (!cancelled)
            return;
    }
}

void TObjectBaseWnd::PrinterSetup() {
    TDocumentOutput* output = ServicesOfWindow(*this).Session.DocumentOutput();
    if (output == nullptr) {
        ShowNoOutput();
        return;
    }
    QPrintDialog dialog(output->Printer(), this);
    dialog.exec();
}

void TObjectBaseWnd::PopupAtControl(QWidget* control, QMenu* menu) {
    if (control == nullptr || menu == nullptr)
        return;
    menu->popup(control->mapToGlobal(QPoint(0, 0)));
}

void TObjectBaseWnd::UpdateView(bool) {}
void TObjectBaseWnd::PrepareEmail() {}
void TObjectBaseWnd::FillEmail(TEmailSender&) {}
void TObjectBaseWnd::EmailAccepted() {}
void TObjectBaseWnd::PdfSaved() {}

int TObjectBaseWnd::ShowModalOver(QWidget* owner) {
    return ExecOver(*this, owner);
}

void TObjectBaseWnd::SetSaveButton(QAbstractButton* button) {
    FSaveButton = button;
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_Return),
          QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &TObjectBaseWnd::SaveByKey);
    }
}

void TObjectBaseWnd::SaveByKey() {
    QAbstractButton* button = FSaveButton;
    if (button == nullptr || !button->isVisible() || !button->isEnabled())
        return;
    QPointer<QWidget> previous = focusWidget();
    // Leaving the edited control commits it, as a click on the button does;
    // a refusal on the way out keeps the focus where it was and saves
    // nothing.
    button->setFocus(Qt::ShortcutFocusReason);
    if (focusWidget() != button || !button->isVisible() || !button->isEnabled())
        return;
    QPointer<QAbstractButton> pressed = button;
    button->click();
    if (isVisible() && pressed != nullptr && focusWidget() == pressed && previous != nullptr &&
        previous != pressed && previous->isVisible() && previous->isEnabled())
        previous->setFocus(Qt::ShortcutFocusReason);
}

QAbstractButton* TObjectBaseWnd::SaveButton() const {
    return FSaveButton;
}

bool TObjectBaseWnd::event(QEvent* event) {
    if (event->type() == QEvent::Show && FSaveButton != nullptr)
        FSaveButton->setToolTip(
            QString::fromStdU16String(GLS_LngStrW(kObjectBaseSection, "SaveKeysHint")));
    const bool handled = QDialog::event(event);
    // After the window's own showing: what its controls hold as it comes.
    if (event->type() == QEvent::Show)
        ShownValues.Remember(this);
    return handled;
}
