/*
 * Sets up the inherited value window as a bank account editor that refuses an empty text.
 */
#include "lists/account_wnd.h"

#include <QLineEdit>

TAccountWnd::TAccountWnd(QWidget* parent) : TValueWnd(parent) {
    setObjectName("AccountWnd");
    setWindowTitle("Numer konta bankowego");
    EAccount = EValue;
    EAccount->setObjectName("EAccount");
    SetAllowEmpty(false);
    resize(403, 75);
}
