#pragma once

// TObjectBaseWnd: the base of every window that edits one business object
// (the document editors, the customer, product and currency windows, the
// payment window). It holds the edited object and the editing mode, defines
// the protocol its subclasses fill in (save, validate, write the document's
// page markup), and carries out once for all editors printing, preview,
// saving as PDF with an optional digital signature, and sending that PDF by
// e-mail. Texts: section OBJECTBASEWND, which the editors' sections include.
//
// Like every editor it is made once and reused: a caller sets the stored id
// (mode 1) or the given object (mode 2), calls SetMode, and shows the window
// modally over its own window (ShowModalOver).
//
// Output goes through the document-output and e-mail seams
// (services/document_output.h, services/email_service.h); while the seam an
// operation needs is not registered, the operation shows
// OBJECTBASEWND/ErrorNoOutput and changes nothing.
//
// GUI thread only. The operations let the data layer's exceptions
// (EDatabaseError) pass to their caller; DoPDF puts the window and its
// temporary file right on every way out.

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/objects/basic_data_object.h"
#include "shell/services/document_output.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/unsaved_changes.h"

class QAbstractButton;
class QMenu;
class TEmailSender;

class TObjectBaseWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    // Mode 0, no objects, ids 0, flags clear.
    explicit TObjectBaseWnd(QWidget* parent = nullptr);
    ~TObjectBaseWnd() override;

    // Mode 1: a fresh object of TypeId made through the object factory
    // (the previous one freed) becomes the new and the current object, with
    // the stored id as its id (0: an unsaved object; a subclass loads a
    // stored one). Any other mode: the given object becomes current. Clears
    // the printed flag. Subclasses call this first. Throws std::logic_error
    // when the factory builds no object of TypeId.
    virtual void SetMode(int mode);

    // Saves the current object (`accepting` is true from Accept, false from
    // printing); true on success. The base saves nothing: false.
    virtual bool SaveObject(bool accepting);
    // How many saves of this editor changed stored objects besides the
    // edited one and its own parts (another document replaced, another
    // document's values taken over), counted over the editor's life: a list
    // that shows a row per stored object re-reads the edited object's row
    // alone after a run that left the count as it was. No value: not
    // counted, every row is re-read. The base counts nothing.
    virtual std::optional<uint64_t> SavesChangingOthers() const { return std::nullopt; }
    // Checks the fields before output; the base answers false.
    virtual bool ValidateObject(bool accepting);
    // SaveObject(true).
    virtual bool Accept();
    // Tells the engine that the edit of a stored object was
    // abandoned (the engine keeps the object as it is); true.
    virtual bool Discard();
    // Enables or disables the controls inside `container`: group boxes,
    // frames, tab pages and other containers are walked, not changed; every
    // other control gets the value.
    virtual void EnableControls(QWidget* container, bool enabled);
    // Appends the document's page markup, laid out on `sheet` (the sheet of
    // the output it goes to); the base writes nothing.
    virtual void BuildDocument(const TPrinterPage& sheet, TMarkupLines& markup);

    // Prints the document. With saveFirst it is saved first (a failed save
    // stops) and, with reopen, edited afterwards as the stored object
    // (SetMode(1)); without it, it must validate. Sets the printed flag.
    virtual void Print(bool saveFirst, bool reopen);
    // Validates and shows the document in the preview window; when the user
    // prints from there, Print(saveFirst, reopen). Never saves by itself.
    virtual void Preview(bool saveFirst, bool reopen);
    // Writes the document as a PDF file (asking where, unless e-mailing),
    // signs it when asked and either opens it or sends it by e-mail. A
    // cancelled window, a failed save or validation stops quietly; with
    // e-mail most failures bring the send-e-mail window back with the
    // user's entries.
    virtual void DoPDF(bool saveFirst, bool reopen, bool imageMode, bool sign, bool email);
    // Whether PDF output can run here: always, it is built in.
    virtual bool CanDoPDF(bool email);
    // The printer set-up dialog for the printer that printing uses.
    virtual void PrinterSetup();
    // Pops `menu` up at the screen position of `control`'s top-left corner.
    virtual void PopupAtControl(QWidget* control, QMenu* menu);

    // Hooks for the subclasses; the base does nothing.
    // Refreshes the controls from the object.
    virtual void UpdateView(bool full);
    // Fills the send-e-mail window before its first showing in a DoPDF.
    virtual void PrepareEmail();
    // Fills the sender's account and further sending data.
    virtual void FillEmail(TEmailSender& sender);
    // After the send-e-mail window returned OK (an editor stores the
    // recipient's address here).
    virtual void EmailAccepted();
    // After the PDF file was written.
    virtual void PdfSaved();

    // Runs the window modally as a child of `owner`'s window; the result.
    int ShowModalOver(QWidget* owner);

    // What the window's controls held when it was last shown (each showing
    // remembers them); a close that would drop changes asks first
    // (shell/toolkit/unsaved_changes.h).
    TShownValues ShownValues;
    // The button SetSaveButton named; null when none.
    QAbstractButton* SaveButton() const;

  protected:
    // Sets the save button's tooltip (OBJECTBASEWND/SaveKeysHint) each time
    // the window is shown, in the language of the moment.
    bool event(QEvent* event) override;
    // The button that saves the edited object: Ctrl+S, Ctrl+Return and
    // Ctrl+Enter (also on the keypad) anywhere in the window press it while
    // it is shown and enabled, and its tooltip names those keys. The focus goes to the
    // button first, as a click would take it, so the control being edited
    // (a field, a grid cell) commits what was typed; it comes back when the
    // window stays open.
    void SetSaveButton(QAbstractButton* button);

  public:
    int Mode = 0;
    // The object being edited (the new one in mode 1, the given one else).
    TBasicDataObject* CurrentObject = nullptr;
    // Made by mode 1, owned by the window.
    std::unique_ptr<TBasicDataObject> NewObject;
    // Set by the caller before mode 2; owned by the caller.
    TBasicDataObject* GivenObject = nullptr;
    // The object type the window edits; each subclass sets it.
    uint32_t TypeId = 0;
    // The id of the object in the store (0: not stored); set by the caller
    // before mode 1, by a subclass after it inserted a new object.
    uint32_t StoredId = 0;
    // The document left the program (printed or saved as PDF) since the
    // last mode change.
    bool Printed = false;
    // The default PDF file name (UTF-8), set by subclasses before DoPDF.
    std::string DocumentFileName;

  private:
    void SaveByKey();
    QPointer<QAbstractButton> FSaveButton;

    // Before output: with saveFirst the object is saved and, with reopen,
    // edited afterwards as the stored one (SetMode(1)); without it, it must
    // validate. False when the save or the validation failed.
    bool PrepareForOutput(bool saveFirst, bool reopen);
};
