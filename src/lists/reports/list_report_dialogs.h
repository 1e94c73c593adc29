#pragma once

// What the list windows need of the program's five list-report dialogs
// (print, HTML, CSV, spreadsheet XML, PDF). The dialogs live in a layer above
// the lists: each registers its one kept window with the window registry
// under its class name (kPrintReportWndClass, ...) and implements the
// interface of its kind beside QDialog. A list window hands a dialog its
// title, its query result and its hidden columns, runs it modally, and on OK
// reads the user's choices. GUI thread only.

#include <QString>
#include <cstdint>
#include <string>

#include "lists/field_id_set.h"

class QWidget;
class TMySettings;
class TSelectResult;

// The registry's class names of the five dialogs.
inline constexpr const char* kPrintReportWndClass = "TPrintReportWnd";
inline constexpr const char* kHtmlReportWndClass = "THtmlReportWnd";
inline constexpr const char* kCsvReportWndClass = "TCsvReportWnd";
inline constexpr const char* kXlsReportWndClass = "TXlsReportWnd";
inline constexpr const char* kPdfReportWndClass = "TPdfReportWnd";
// The registry's class name of the window in which PDF reports are previewed.
inline constexpr const char* kPdfPreviewWndClass = "TPdfPreviewWnd";

class TListReportDialog {
  public:
    virtual ~TListReportDialog() = default;

    // What the dialog offers: the title shown in its title box, the result
    // whose columns become its column check boxes (not owned; valid while
    // the dialog runs), and the columns it must never offer.
    virtual void SetReportTitle(const QString& title) = 0;
    virtual void SetResult(const TSelectResult* result) = 0;
    virtual void SetHiddenColumns(const TFieldIdSet& hidden) = 0;
    // The settings its page format is read from and stored into: those of
    // the list that runs it, which outlive the run. A dialog without a page
    // format ignores them.
    virtual void SetReportSettings(TMySettings& /*settings*/) {}
    // Runs the dialog modally over `owner`'s window; 1 (OK) when the user
    // confirmed, any other value when not.
    virtual int RunModal(QWidget* owner) = 0;

    // The user's choices after OK.
    virtual QString GetReportTitle() const = 0;
    virtual bool GetSelectedOnly() const = 0;
    // The chosen columns as a set, as a count, and the field id of the n-th
    // chosen column in check-box order (0 outside 0..count-1).
    virtual TFieldIdSet GetChosenColumns() const = 0;
    virtual int GetChosenCount() const = 0;
    virtual uint32_t GetChosenFieldId(int n) const = 0;
    // The target file (UTF-8; empty for printing) and whether it is opened
    // after saving (false for printing).
    virtual std::string GetFileName() const = 0;
    virtual bool GetOpenAfterSaving() const = 0;
};

class TPrintReportDialog : public virtual TListReportDialog {
  public:
    // 1 when the dialog was closed by its print button, 2 by its preview one.
    virtual int GetPrintAction() const = 0;
};

class TPdfReportDialog : public virtual TListReportDialog {
  public:
    // Set by the preview button, cleared by the save button.
    virtual bool GetPreview() const = 0;
};

class TCsvReportDialog : public virtual TListReportDialog {
  public:
    // Field separator (tab, ';', ',' or the user's own), decimal separator
    // ('.' or ','), the date pattern (yyyy, mm, dd, hh, nn, ss), the code page
    // (1..27, 12 UTF-8) and whether a heading line comes first.
    virtual char GetSeparator() const = 0;
    virtual char GetDecimalSeparator() const = 0;
    virtual std::string GetDateFormat() const = 0;
    virtual uint8_t GetCharset() const = 0;
    virtual bool GetHeading() const = 0;
};
