#include <QPointer>
#include <memory>

#include "shell/lang_wnd.h"
#include "shell/splash_wnd.h"
#include "shell/startup/startup.h"

namespace {

class TWindowStartupUi : public TStartupUi {
  public:
    int ChooseLanguage(int guiLanguage) override { return ChooseGUILanguage(guiLanguage); }
    void ShowSplash() override {
        FSplash = std::make_unique<TSplashWnd>();
        FSplash->show();
    }
    void SetSplashLabel(const QString& text) override {
        if (FSplash)
            FSplash->SetLabel(text);
    }
    void CloseSplash() override { FSplash.reset(); }

  private:
    std::unique_ptr<TSplashWnd> FSplash;
};

}  // namespace

std::unique_ptr<TStartupUi> MakeWindowStartupUi() {
    return std::make_unique<TWindowStartupUi>();
}
