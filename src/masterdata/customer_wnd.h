#pragma once

// TCustomerWnd: the modal editor of one customer of the customer dictionary.
// Two pages: the customer frame (name, address, tax identifiers, account,
// identity document, discount) and the contact frame. Saving checks the
// name and the tax identifiers, writes the controls into the customer and,
// in mode 1, creates or saves it in the dictionary (replacing a duplicate
// only when the user says so), then writes the data file.
//
// Callers set StoredId (0 for a new customer), call SetMode(1) and run the
// window modally; Accepted means the customer was stored and StoredId holds
// its id. Cancel, Esc and the close box write nothing. One instance, kept by
// the window registry ("TCustomerWnd"). Texts: section CUSTOMERWND. GUI
// thread only.

#include <memory>
#include <string>
#include <vector>

#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/services_window.h"

class QPushButton;
class TBasicDataObject;
class QTabWidget;
class TCustomer;
class TCustomerContactFrame;
class TCustomerFrame;

class TCustomerWnd : public TObjectBaseWnd, public TServicesWindow {
    Q_OBJECT

  public:
    // `services`: those of its maker, which OK writes the data file through.
    explicit TCustomerWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // The base's mode, then the customer (loaded in mode 1 for a stored id;
    // throws EDatabaseError when it is not stored) shown in both frames;
    // BSave enabled exactly for a writable customer.
    void SetMode(int mode) override;
    // Validates, stores the frames into the customer and, in mode 1, writes
    // it to the dictionary; then writes the data file (a failed write only
    // warns). False, with the window's values kept, when a check or the
    // store was refused.
    bool SaveObject(bool accepting) override;
    // The question before `edited` replaces the stored customers that count
    // as the same: each named, with what made it the same (its VAT ID, its
    // PESEL or its name).
    static std::u16string ReplacePrompt(
        const TCustomer& edited, const std::vector<std::unique_ptr<TBasicDataObject>>& stored);
    // What makes `stored` the same customer as `edited`.
    enum class TSameBy { VatId, Pesel, Name };
    static TSameBy SameBy(const TCustomer& edited, const TCustomer& stored);

    TCustomer* Customer = nullptr;  // the current object; owned by the base

    QTabWidget* PGC = nullptr;
    QWidget* TSBasic = nullptr;
    QWidget* TBContact = nullptr;
    TCustomerFrame* CustomerFrame = nullptr;
    TCustomerContactFrame* CustomerContactFrame = nullptr;
    QPushButton* BSave = nullptr;
    QPushButton* BCancel = nullptr;

    // OK closes only after a successful save; every other result discards
    // the edit and closes. A failure is shown and keeps the window open.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
};
