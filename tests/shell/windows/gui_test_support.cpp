#include "windows/gui_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/context/application_context.h"
#include "platform/translation/lookup.h"
#include "support/test_paths.h"

namespace {

constexpr char kModalActionName[] = "zelmoraWhenModalShows";

// The owner of the actions waiting for a modal window: a part of the test's
// context, so that an action whose captures die with the test goes with it
// and never runs on a window of the next test.
QObject& ModalActions() {
    struct TPart {
        std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    };
    return *ApplicationContext().Part<TPart>().owner;
}

// How long a modal window an action left shown may stay so before the
// test is failed and the window closed: far longer than any window a test
// drives stays open, short of a hung run.
constexpr int kLeftOpenMs = 60000;

// Watches the modal window an action left shown (a save it meant to close
// the window refused, a box it did not expect): one still shown after
// kLeftOpenMs would hold the test in its event loop for ever, so the test
// fails, naming it, and the window is closed.
void FailWhenLeftOpen(QWidget* modal) {
    auto* timer = new QTimer(&ModalActions());
    auto shown = std::make_shared<QElapsedTimer>();
    shown->start();
    timer->setInterval(100);
    QObject::connect(
        timer, &QTimer::timeout, timer, [timer, shown, window = QPointer<QWidget>(modal)] {
            if (window == nullptr || !window->isVisible()) {
                timer->deleteLater();
                return;
            }
            if (shown->elapsed() < kLeftOpenMs)
                return;
            timer->deleteLater();
            ADD_FAILURE() << "a modal window left open: " << window->metaObject()->className()
                          << " \"" << window->windowTitle().toStdString() << "\"";
            if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                dialog->reject();
            else
                window->close();
        });
    timer->start();
}

}  // namespace

void WhenModalShows(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer(&ModalActions());
    timer->setObjectName(kModalActionName);
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && ++*tries < 1000) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (modal != nullptr) {
            const QPointer<QWidget> window(modal);
            action(modal);
            if (window != nullptr && window->isVisible())
                FailWhenLeftOpen(window);
        }
    });
    timer->start();
}

void CancelModalActions() {
    for (QTimer* timer :
         ModalActions().findChildren<QTimer*>(kModalActionName, Qt::FindDirectChildrenOnly))
        delete timer;
}

std::unique_ptr<QTimer> OnNextModal(std::function<void(QWidget*)> action) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer* poll = timer.get();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        poll->stop();
        action(modal);
    });
    timer->start();
    return timer;
}

std::string CutWrappedTexts(QWidget* window) {
    std::string cut;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->wordWrap() || !label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        // Measured as the label lays its own text out to draw it.
        const int needed = label->heightForWidth(label->width());
        QWidget* parent = label->parentWidget();
        bool covered = !parent->rect().contains(label->geometry());
        for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            covered = covered || (other != label && other->isVisibleTo(window) &&
                                  other->geometry().intersects(label->geometry()));
        if (covered || label->height() < needed)
            cut += label->objectName().toStdString() + " " + std::to_string(label->height()) +
                   " of " + std::to_string(needed) + (covered ? " covered; " : "; ");
    }
    return cut;
}

QString SaveScreenshot(QWidget* widget, const QString& name) {
    QDir().mkpath(ZELMORA_SCREENSHOT_DIR);
    const QString path = QString(ZELMORA_SCREENSHOT_DIR) + "/" + name + ".png";
    widget->grab().save(path);
    return path;
}

bool WaitUntil(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

TTestSteadyClock& TestSteadyClock() {
    // As long as the process: the application and the kept windows that
    // read it go before.
    static TTestSteadyClock clock;
    return clock;
}

TDrivenTypingTime::TDrivenTypingTime()
    : FClock(1000000), FPrevious(TestSteadyClock().Drive(&FClock)) {}

TDrivenTypingTime::~TDrivenTypingTime() {
    TestSteadyClock().Drive(FPrevious);
}

uint64_t TypingTime() {
    return 3000000000u + static_cast<uint64_t>(TestSteadyClock().Ms());
}

void LetTypingTimePass(int milliseconds) {
    if (TDrivenSteadyClock* driven = TestSteadyClock().Driven())
        driven->Advance(milliseconds);
    else
        ADD_FAILURE() << "LetTypingTimePass needs a TDrivenTypingTime in scope";
}

void SendTypedKey(QWidget* widget, Qt::Key key, uint64_t stamp, const QString& text,
                  Qt::KeyboardModifiers modifiers) {
    const QPointer<QWidget> target(widget);
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        if (!target)
            return;
        // Sent, not delivered by the window system: the application runs
        // the key's shortcut first, as it does for a typed key.
        QKeyEvent event(type, key, modifiers, text);
        event.setTimestamp(stamp);
        QApplication::sendEvent(target, &event);
    }
}

void QueueTypedKey(QWidget* typingInto, Qt::Key key, uint64_t stamp, const QString& text) {
    QMetaObject::invokeMethod(
        qApp,
        [typing = QPointer<QWidget>(typingInto), key, stamp, text] {
            QWidget* target = QApplication::activeModalWidget();
            if (target != nullptr && target->focusWidget() != nullptr)
                target = target->focusWidget();
            if (target == nullptr)
                target = typing;
            if (target != nullptr)
                SendTypedKey(target, key, stamp, text);
        },
        Qt::QueuedConnection);
}

namespace {

int& OwnChangesAnswers() {
    static int alive = 0;
    return alive;
}

int& DiscardedByDefault() {
    static int count = 0;
    return count;
}

}  // namespace

TOwnChangesAnswers::TOwnChangesAnswers() {
    ++OwnChangesAnswers();
}

TOwnChangesAnswers::~TOwnChangesAnswers() {
    --OwnChangesAnswers();
}

bool TOwnChangesAnswers::Any() {
    return OwnChangesAnswers() > 0;
}

int ChangesQuestionsDiscardedByDefault() {
    return DiscardedByDefault();
}

namespace {

constexpr char kTakenProperty[] = "zelmoraWatched";

bool IsChangesQuestion(const QMessageBox& box) {
    const QString text = box.text();
    return box.button(QMessageBox::Discard) != nullptr &&
           (text == QString::fromStdU16String(GLS_LngStrW("EDITORCLOSE", "SaveChangesPrompt")) ||
            text == QString::fromStdU16String(GLS_LngStrW("EDITORCLOSE", "WindowChangesPrompt")));
}

// Whether the default answer has this box: the question of a window being
// closed while no test answers it itself.
bool DefaultAnswersIt(const QMessageBox& box) {
    return !TOwnChangesAnswers::Any() && IsChangesQuestion(box);
}

std::string Described(const QMessageBox& box) {
    std::string buttons;
    for (QAbstractButton* button : box.buttons())
        buttons += (buttons.empty() ? "" : ", ") + button->text().toStdString();
    return "\"" + box.text().toStdString() + "\" [" + buttons + "]";
}

}  // namespace

QMessageBox* TakeBoxToAnswer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || box->property(kTakenProperty).toBool() ||
        DefaultAnswersIt(*box))
        return nullptr;
    box->setProperty(kTakenProperty, true);
    return box;
}

void RefuseUnexpectedBox(QMessageBox* box) {
    ADD_FAILURE() << "a message box the test does not expect: " << Described(*box);
    // Esc as a person presses it (the box finds its own escape button); a
    // box Esc does not close is rejected.
    QTest::keyClick(box, Qt::Key_Escape);
    if (box->isVisible())
        box->reject();
}

void ClickBoxButton(QMessageBox* box, QMessageBox::StandardButton answer) {
    if (box == nullptr) {
        ADD_FAILURE() << "a window came up where a message box was awaited";
        return;
    }
    if (QAbstractButton* button = box->button(answer))
        button->click();
    else
        RefuseUnexpectedBox(box);
}

void InstallDiscardChangesByDefault() {
    if (qApp == nullptr || qApp->findChild<QTimer*>("DiscardChangesByDefault") != nullptr)
        return;
    auto* timer = new QTimer(qApp);
    timer->setObjectName("DiscardChangesByDefault");
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || !DefaultAnswersIt(*box))
            return;
        ++DiscardedByDefault();
        box->button(QMessageBox::Discard)->click();
    });
    timer->start();
}

TMessageBoxWatch::TMessageBoxWatch(std::function<void(QMessageBox*)> answer) {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this, answer = std::move(answer)] {
        QMessageBox* box = TakeBoxToAnswer();
        if (box == nullptr)
            return;
        Texts.push_back(box->text().toStdString());
        answer(box);
    });
    FTimer.start();
}

TMessageBoxWatch::TMessageBoxWatch(QMessageBox::StandardButton answer)
    : TMessageBoxWatch([answer](QMessageBox* box) { ClickBoxButton(box, answer); }) {}
