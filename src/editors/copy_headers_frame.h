#pragma once

// TCopyHeadersFrame: which copy captions a printout carries ("original +
// copy", "original only", ... variants 0 to 6, item i is variant i) and, for
// the first variant, how many copies follow the original. The settings
// page of invoices embeds it through the settings frame registry, the print
// dialogs directly. Texts in section COPYHEADERSFRAME. GUI thread only.

#include <QWidget>

#include "shell/settings_window/settings_frame_registry.h"

class QComboBox;
class QLabel;
class QSpinBox;

class TCopyHeadersFrame : public QWidget, public TCopyHeadersTarget {
    Q_OBJECT

  public:
    // Nothing selected, one copy, the count shown.
    explicit TCopyHeadersFrame(QWidget* parent = nullptr);

    // The selected variant 0..6; 0 when nothing is selected.
    int GetValue() const;
    // Selects variant 0..6, then UpdateLayout; other values change nothing.
    void SetValue(int value);
    // The number of copies, at least 1.
    int GetCopyCount() const override;
    // Sets the number (values below 1 become 1), then UpdateLayout.
    void SetCopyCount(int count) override;
    // Shows or hides the count's label and field, then UpdateLayout.
    void SetCountVisible(bool visible);
    // The count controls are visible when the count is shown and enabled
    // only for variant 0, the only one that prints copies after the original.
    void UpdateLayout();

    int GetVariant() const override { return GetValue(); }
    void SetVariant(int variant) override { SetValue(variant); }

    QLabel* LPrint;
    QComboBox* CBCopies;
    QLabel* LCopyCount;
    QSpinBox* ECopyCount;

  private:
    bool FCountShown = true;
};
