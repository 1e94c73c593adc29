#pragma once

// TBaseForm: what every window of the program adds to its Qt base. A window
// class derives from its Qt base first (QMainWindow for the main window,
// QDialog for dialogs, editors and list windows, QWidget for frames and
// settings pages) and from TBaseForm second, handing its own address to the
// TBaseForm constructor:
//
//     class TSettingsWnd : public QDialog, public TBaseForm {
//       public:
//         explicit TSettingsWnd(QWidget* parent = nullptr)
//             : QDialog(parent), TBaseForm(this) { setObjectName("SettingsWnd"); ... }
//         void OnShellLoaded() override { ... }
//     };
//
// The objectName of a window is its component name (the class name without
// the leading "T"); window translation finds the window's texts by it.
//
// Every TBaseForm is entered in a process-wide register of live forms when it
// is constructed and leaves it when it is destroyed. That register is "the
// application's windows" for whoever walks them: the language-load listener
// (OnBeforeShellLoad, OnShellLoaded) and the window manager (OnBeforeXDIChange,
// OnXDIChanged). GUI thread only.
//
// The hooks are called from the event loop's commands; an exception thrown by
// one reaches the exception boundary of the application (gui_application.h).

#include <QString>
#include <initializer_list>
#include <vector>

class QWidget;

class TBaseForm {
  public:
    // `self` is the window's own widget (the Qt base of the derived class).
    explicit TBaseForm(QWidget* self);
    virtual ~TBaseForm();
    TBaseForm(const TBaseForm&) = delete;
    TBaseForm& operator=(const TBaseForm&) = delete;

    // The window's widget.
    QWidget* Widget() const { return FWidget; }

    // The text of `key` in `section` of the GUI language file; empty when the
    // language lacks the key. A window class names its section once and
    // reads its own texts through it, as
    //     static constexpr const char* kTextSection = "SETTINGSWND";
    //     static QString Text(const char* key) { return SectionText(kTextSection, key); }

    // so that a base class and its subclass each read their own section.
    static QString SectionText(const char* section, const char* key);
    // The same with the text's "%s" filled by `arguments` in order (nine at
    // most).
    static QString SectionText(const char* section, const char* key,
                               std::initializer_list<QString> arguments);

    // Before a GUI language is loaded into the translation's shell 0.
    virtual void OnBeforeShellLoad() {}
    // After a GUI language was loaded and the window was translated: set here
    // the texts that automatic translation by control names cannot set.
    virtual void OnShellLoaded() {}
    // Before and after the window manager switches (or first sets) the view
    // mode.
    virtual void OnBeforeXDIChange() {}
    virtual void OnXDIChanged() {}
    // Brings the window to the user: a minimised or maximised window (or the
    // MDI sub-window that holds it) goes back to its normal size, and it is
    // raised and activated.
    virtual void MakeActive();

  private:
    QWidget* FWidget;
};

// The live forms in the order they were made. A copy: hooks called while
// walking it may destroy forms, so check with IsLiveForm before each call.
std::vector<TBaseForm*> LiveForms();
bool IsLiveForm(const TBaseForm* form);

// Calls `hook` on every form that is live at the time of the call and still
// live when its turn comes, in the order the forms were made.
void ForEachLiveForm(void (TBaseForm::*hook)());
