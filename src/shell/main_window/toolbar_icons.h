#pragma once

// The toolbar pictures of the main window, drawn here at any size so they
// stay sharp on both toolbars and every screen.

#include <QIcon>

enum class TToolbarIcon {
    NewDocument,
    Invoices,
    OtherDocuments,
    NewOtherDocument,
    SalesRegister,
    Customers,
    Products,
    Currencies,
    Backup,
    Exchange,
    Settings,
    About,
    Calculators,
};

// The picture of a command; scales to the size it is drawn at.
QIcon ToolbarIcon(TToolbarIcon kind);
