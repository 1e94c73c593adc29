#pragma once

// TCurrencyWnd: the modal editor of one currency of the currency table
// (section CURRENCYWND). The names, the sign, the rate and the rate date are
// edited; the ISO code and the denominator are shown read-only and never
// taken from their edits. The złoty (id 1) keeps its names and sign, and has
// no rate: its rate group is hidden. Every other currency must have a rate
// that reads as a number above 0, stored rounded to four places.
//
// Callers set StoredId, call SetMode(1) and run the window modally; Accepted
// means the currency was saved (its seven edited columns) and the data file
// written (a failed write only warns). Cancel, Esc and the close box write
// nothing. One kept instance ("TCurrencyWnd"). GUI thread only.

#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/services_window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCurrency;
class TTDateFrame;

class TCurrencyWnd : public TObjectBaseWnd, public TServicesWindow {
    Q_OBJECT

  public:
    // `services`: those of its maker, which OK writes the data file through.
    explicit TCurrencyWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // The base's mode, then the currency (loaded in mode 1 for a stored id;
    // throws EDatabaseError when it is not stored) into the edits; BSave
    // enabled exactly for a writable currency.
    void SetMode(int mode) override;
    // Refuses (ErrorInvalidRate, focus to ECurrentRate, false) a rate that is
    // not a number above 0 unless the currency is the złoty; else writes the
    // edits into the currency, saves it in mode 1 and writes the data file.
    bool SaveObject(bool accepting) override;
    // OK closes only after a successful save; every other result discards
    // the edit and closes.
    void done(int result) override;

    TCurrency* Currency = nullptr;  // the current object; owned by the base

    QGroupBox* GBGeneral = nullptr;
    QLabel* LNamePL = nullptr;
    QLineEdit* ENamePL = nullptr;
    QLabel* LNameEN = nullptr;
    QLineEdit* ENameEN = nullptr;
    QLabel* LISO = nullptr;
    QLineEdit* EISO = nullptr;
    QLabel* LSign = nullptr;
    QLineEdit* ESign = nullptr;
    QGroupBox* GBGrammar = nullptr;
    QLabel* LNamePLPlural24 = nullptr;
    QLineEdit* ENamePLPlural24 = nullptr;
    QLabel* LNamePLPlural59 = nullptr;
    QLineEdit* ENamePLPlural59 = nullptr;
    QGroupBox* GBExchangeRate = nullptr;
    QLabel* LCurrentRate = nullptr;
    QLineEdit* ECurrentRate = nullptr;
    QLabel* LDenominator = nullptr;
    QLineEdit* EDenominator = nullptr;
    QLabel* LRateDate = nullptr;
    TTDateFrame* RateDateFrame = nullptr;
    QPushButton* BSave = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool IsZloty() const;
};
