#pragma once

// TSettingsFrame: one page of the settings window (and the only content of
// the e-mail settings window). A page copies its part of the settings object
// into its controls (LoadSettings) and back (SaveSettings); Validate says
// whether its input may be stored. Pages read and write the fields of the
// settings of the services they were made with (those of the window that
// holds them), and open their windows and host their frames with those same
// services, so a settings window made for another data folder never touches
// the run's.
//
// A page's texts stand in its own language section (its objectName in upper
// case); its caption is the key equal to its objectName. Frames of other
// layers that the page hosts (settings_frame_registry.h) are translated from
// their own sections. GUI thread only.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/services/application_services.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"

class TSettingsFrame : public QWidget, public TBaseForm, public TServicesWindow {
  public:
    explicit TSettingsFrame(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TSettingsFrame() override;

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
    // The page's own window of the registered class `className`, made with
    // the page's services on first use and kept by the page for its life
    // (a working copy it holds lives as long as the page); null when nobody
    // registered the class.
    QWidget* OwnWindow(const std::string& className);
    // Runs the page's own window of `className` (a dialog) modally over the
    // page; its result, 0 when it is not registered or not a dialog.
    int ExecOwnDialog(const std::string& className);
    // After the page's controls were translated: texts the translation
    // cannot set.
    virtual void OnTranslated() {}

  private:
    std::vector<QPointer<QWidget>> FFrames;
    std::map<std::string, std::unique_ptr<QWidget>> FWindows;
};
