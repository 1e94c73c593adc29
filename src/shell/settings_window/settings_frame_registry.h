#pragma once

// The frames that the settings pages embed but other layers build (the
// option combos and the copy-headers frame of the editors, the seller and
// currency frames of the lists), and the small interfaces through which the
// pages talk to them and to the windows they open. A layer registers a
// factory per frame class at start-up; every page that shows the frame asks
// for a new instance of its own. A frame nobody registered leaves its place
// on the page empty, and the page then neither loads nor stores its keys.
//
// A frame is made with the services of the page that hosts it (those of the
// settings window), so that what it reads and writes is theirs.
//
// The windows opened from the pages ("TSeqNoTemplatesWnd", "TDesignerWnd",
// "TMessageTemplatesWnd", "TTranslatorWnd") come through the window registry
// (window_registry.h), made with the page's services, and implement the
// targets below where the page must hand them data. GUI thread only.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class TMessageTemplates;
struct TApplicationServices;

// Makes one frame for a page made with `services`; never answers null.
using TSettingsFrameFactory =
    std::function<std::unique_ptr<QWidget>(const TApplicationServices& services)>;

// Registers the factory of a frame class ("TSellerFrame"), replacing an
// earlier one (frames already made stay as they are).
void RegisterSettingsFrame(const std::string& className, TSettingsFrameFactory factory);
bool IsSettingsFrameRegistered(const std::string& className);
// A new frame of that class, its objectName the component name
// ("SellerFrame") unless the factory gave one; null when nobody registered
// the class. The caller owns it. Throws what the factory throws.
std::unique_ptr<QWidget> CreateSettingsFrame(const std::string& className,
                                             const TApplicationServices& services);

// A combo frame that edits one integer option (territoriality, payment mode,
// numbering mode, ...). Values are the option's stored codes.
class TOptionComboTarget {
  public:
    virtual ~TOptionComboTarget() = default;
    virtual int GetValue() const = 0;
    // Selects the item of `value`; what happens for a value without an item
    // is the frame's own rule.
    virtual void SetValue(int value) = 0;
    // `handler` runs after every change of the selection by the user or by
    // SetValue (an empty function: nobody is told).
    virtual void SetOnChange(std::function<void()> handler) = 0;
    virtual bool GetEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// The printed-copies frame: the variant 0..6 and the number of copies.
class TCopyHeadersTarget {
  public:
    virtual ~TCopyHeadersTarget() = default;
    virtual int GetVariant() const = 0;
    virtual void SetVariant(int variant) = 0;
    virtual int GetCopyCount() const = 0;
    virtual void SetCopyCount(int count) = 0;
};

// The seller frame: copies the seller's data (DEFAULT_SELLER) between the
// settings object and its controls.
class TSellerFrameTarget {
  public:
    virtual ~TSellerFrameTarget() = default;
    virtual void LoadFromSettings() = 0;
    virtual void SaveToSettings() = 0;
    // Whether the data may be stored: a VAT ID that fails its check is asked
    // about first, the cursor left in it when the user goes back.
    virtual bool Validate() = 0;
};

// The currency field frame: shows a currency by its id.
class TCurrencyFrameTarget {
  public:
    virtual ~TCurrencyFrameTarget() = default;
    virtual void SetCurrencyId(int id) = 0;
    // The id of the currency shown.
    virtual int GetCurrencyId() const = 0;
};

// The numbering-templates editor: a working copy of the settings' templates
// that only SaveToSettings copies back.
class TSeqNoTemplatesTarget {
  public:
    virtual ~TSeqNoTemplatesTarget() = default;
    virtual void LoadFromSettings() = 0;
    virtual void SaveToSettings() = 0;
};

// The message-templates editor: edits its own copy of the templates it is
// given; StoreTemplates copies the edited ones into `templates`.
class TMessageTemplatesTarget {
  public:
    virtual ~TMessageTemplatesTarget() = default;
    virtual void SetFontFace(const QString& face) = 0;
    virtual void SetFontSize(int size) = 0;
    virtual void LoadTemplates(const TMessageTemplates& templates) = 0;
    virtual void StoreTemplates(TMessageTemplates& templates) = 0;
};
