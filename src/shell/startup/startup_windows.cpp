/*
 * Shows the start-up's windows behind TStartupUi: the language chooser, the splash and the
 * question about a data file that does not load. One object owns the splash, and whether it exists
 * steers the other calls: a label without a splash is dropped, and the question hides a splash and
 * shows it again afterwards. CloseSplash destroys the window, so a later ShowSplash makes a new
 * one.
 */
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "framework/core/my_application.h"
#include "platform/translation/lookup.h"

#include "shell/startup/lang_wnd.h"
#include "shell/startup/splash_wnd.h"
#include "shell/startup/startup.h"

namespace {

class TWindowStartupUi : public TStartupUi {
  public:
    // The splash comes up and takes the focus as the language is chosen,
    // before the chooser leaves the screen.
    int ChooseLanguage(int guiLanguage) override {
        return ChooseGUILanguage(guiLanguage, [this] { ShowSplash(); });
    }
    void ShowSplash() override {
        // The chooser's callback may have made the splash already; a second call then shows that
        // same window again.
        if (!FSplash)
            FSplash = std::make_unique<TSplashWnd>();
        FSplash->ShowActive();
    }
    void SetSplashLabel(const QString& text) override {
        if (FSplash)
            FSplash->SetLabel(text);
    }
    void CloseSplash() override { FSplash.reset(); }
    TDamagedDataChoice AskDamagedDataFile(const QString& text, bool canRestore) override;

  private:
    std::unique_ptr<TSplashWnd> FSplash;
};

QString DamagedDataText(const char* key) {
    return QString::fromStdU16String(GLS_LngStrW("INIT", key));
}

TDamagedDataChoice TWindowStartupUi::AskDamagedDataFile(const QString& text, bool canRestore) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(MyApp()->GetTitle()), text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName("DamagedDataFileBox");
    // Stays null when there is no backup to offer; the default button and the answer below depend
    // on that.
    QPushButton* restore = nullptr;
    if (canRestore) {
        restore = box.addButton(DamagedDataText("DamagedDataRestore"), QMessageBox::AcceptRole);
        restore->setObjectName("BRestoreBackup");
    }
    QPushButton* empty =
        box.addButton(DamagedDataText("DamagedDataStartEmpty"), QMessageBox::DestructiveRole);
    empty->setObjectName("BStartEmpty");
    QPushButton* quit = box.addButton(DamagedDataText("DamagedDataQuit"), QMessageBox::RejectRole);
    quit->setObjectName("BQuit");
    // Enter takes the backup, or quits; an empty database is never what a
    // stray key press chooses.
    box.setDefaultButton(restore != nullptr ? restore : quit);
    box.setEscapeButton(quit);
    // The splash window would cover the question.
    if (FSplash)
        FSplash->hide();
    box.exec();
    if (FSplash)
        FSplash->ShowActive();
    // The null checks matter: without a backup `restore` is null too, and a null `clicked` would
    // equal it and answer RestoreBackup, which was not offered.
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked != nullptr && clicked == restore)
        return TDamagedDataChoice::RestoreBackup;
    if (clicked != nullptr && clicked == empty)
        return TDamagedDataChoice::StartEmpty;
    return TDamagedDataChoice::Quit;
}

}  // namespace

std::unique_ptr<TStartupUi> MakeWindowStartupUi() {
    return std::make_unique<TWindowStartupUi>();
}
