#pragma once

// TSettingsFrame: one page of the settings window (and the only content of
// the e-mail settings window). A page copies its part of the settings object
// into its controls (LoadSettings) and back (SaveSettings); Validate says
// whether its input may be stored. Pages read and write the fields of
// Settings() directly.
//
// A page's texts stand in its own language section (its objectName in upper
// case); its caption is the key equal to its objectName. Frames of other
// layers that the page hosts (settings_frame_registry.h) are translated from
// their own sections. GUI thread only.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "shell/toolkit/base_form.h"

class TSettingsFrame : public QWidget, public TBaseForm {
  public:
    explicit TSettingsFrame(QWidget* parent = nullptr);

    // True when the page's input may be stored; the base always answers true.
    virtual bool Validate() { return true; }
    // Copies the settings into the controls.
    virtual void LoadSettings() = 0;
    // Copies the controls into the settings object.
    virtual void SaveSettings() = 0;

    // The page's translated caption; its objectName while the language has
    // none.
    QString Caption() const;
    // Sets the page's texts and those of its hosted frames from the active
    // GUI language.
    void Translate();
    void OnShellLoaded() override { Translate(); }

  protected:
    // Puts a new frame of the registered class `className` into `slot` (an
    // empty placeholder of the page's layout) and answers it; null, leaving
    // the slot empty, when nobody registered the class.
    QWidget* HostFrame(const std::string& className, QWidget* slot);
    template <typename TTarget>
    TTarget* HostFrameAs(const std::string& className, QWidget* slot) {
        return dynamic_cast<TTarget*>(HostFrame(className, slot));
    }
    // Puts a frame the page made itself into `slot`; translated like a
    // hosted one.
    void PlaceFrame(QWidget* frame, QWidget* slot);
    // After the page's controls were translated: texts the translation
    // cannot set.
    virtual void OnTranslated() {}

  private:
    std::vector<QPointer<QWidget>> FFrames;
};

// The window that a page button opens, or null (with the button disabled by
// the page) when nobody registered it.
QWidget* RegisteredWindowOrNull(const std::string& className);
