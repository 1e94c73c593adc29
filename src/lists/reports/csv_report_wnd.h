#pragma once

// The CSV report dialog (section CSVREPORTWND): range and columns on the
// first page, the file and the CSV format on the second. It has no title.
// Every choice stays in the one kept instance between showings. GUI thread
// only.

#include <array>

#include "lists/reports/export_report_wnd.h"

class QComboBox;
class QTabWidget;

class TCsvReportWnd : public TFileReportWnd, public TCsvReportDialog {
    Q_OBJECT

  public:
    explicit TCsvReportWnd(QWidget* parent = nullptr);

    // No title: the text is ignored, an empty one returned.
    QString GetTitle() const override { return {}; }
    void SetTitle(const QString& /*title*/) override {}

    // Tab, ';' or ','; else the byte the chosen character set writes for
    // EOther's character, ',' when it writes none (CheckBeforeSave refuses
    // that choice).
    char GetSeparator() const override;
    // Refuses an "Other" separator that is empty or that the chosen
    // character set cannot write as one byte, with a message.
    bool CheckBeforeSave() override;
    // '.' for "kropka", else ','.
    char GetDecimalSeparator() const override;
    // The chosen one of the 24 formats, in lower case ("dd-mm-yyyy").
    std::string GetDateFormat() const override;
    // The code number of the chosen character set; 12 (UTF-8) for the last
    // entry and for none.
    uint8_t GetCharset() const override;
    bool GetHeading() const override;

    // The formats as offered (year as "RRRR"/"RR") and as handed out.
    static const std::array<const char*, 24>& DateFormats();
    // The code numbers of the 27 character-set entries.
    static const std::array<uint8_t, 27>& CharsetNumbers();

    QTabWidget* PageControl = nullptr;
    QWidget* TSReport = nullptr;
    QWidget* TSCSV = nullptr;
    QGroupBox* GBFormat = nullptr;
    QRadioButton* RBTabulator = nullptr;
    QRadioButton* RBSemicolon = nullptr;
    QRadioButton* RBComma = nullptr;
    QRadioButton* RBOther = nullptr;
    QLineEdit* EOther = nullptr;
    QComboBox* CBDecimalSeparator = nullptr;
    QComboBox* CBDateFormat = nullptr;
    QComboBox* CBCharset = nullptr;
    QCheckBox* CBIncludeHeadingRow = nullptr;

  protected:
    // Always opens on the range and column page.
    void showEvent(QShowEvent* event) override;
};
