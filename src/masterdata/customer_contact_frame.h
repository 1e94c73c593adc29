#pragma once

// TCustomerContactFrame: the contact page of the customer window: phone,
// fax, e-mail, web site and remarks of a TCustomer it does not own. Texts:
// section CUSTOMERCONTACTFRAME through the including window's section. GUI
// thread only.

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TCustomer;

namespace Ui {
class CustomerContactFrame;
}

class TCustomerContactFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TCustomerContactFrame(QWidget* parent = nullptr);
    ~TCustomerContactFrame() override;

    TCustomer* Customer = nullptr;  // not owned

    // Shows fields 425 to 428 and 438 of Customer; nothing without one.
    virtual void LoadFromCustomer();
    // Writes the five fields back, each trimmed; nothing without a Customer.
    virtual void StoreToCustomer();

    // Components (from customer_contact_frame.ui).
    QLineEdit* EPhone = nullptr;
    QLineEdit* EFax = nullptr;
    QLineEdit* EEmail = nullptr;
    QLineEdit* EWebsite = nullptr;
    QPlainTextEdit* MRemarks = nullptr;
    QLabel* LContactNote = nullptr;

  private:
    std::unique_ptr<Ui::CustomerContactFrame> FUi;
};
