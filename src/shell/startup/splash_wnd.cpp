#include "shell/startup/splash_wnd.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "framework/core/my_application.h"
#include "shell/toolkit/keys_for_opening_window.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 96;

// The splash picture: the title on white over a thin band in the program's
// colours, the version at the right.
QPixmap SplashPicture() {
    QPixmap picture(kWidth, kHeight);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, kWidth, 0);
    band.setColorAt(0.0, QColor(0x1f, 0x4e, 0x79));
    band.setColorAt(1.0, QColor(0x5b, 0x9b, 0xd5));
    painter.fillRect(QRect(0, 0, kWidth, 6), band);
    painter.fillRect(QRect(8, 62, kWidth - 16, 1), QColor(0xd0, 0xd8, 0xe0));

    QFont title("Liberation Sans");
    title.setPixelSize(30);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0x1f, 0x4e, 0x79));
    painter.drawText(QRect(12, 14, 200, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(MyApp()->GetTitle()));

    QFont version("Liberation Sans");
    version.setPixelSize(12);
    painter.setFont(version);
    painter.setPen(QColor(0x59, 0x59, 0x59));
    painter.drawText(QRect(180, 14, kWidth - 192, 40), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromStdString(MyApp()->GetVersion()));
    return picture;
}

}  // namespace

TSplashWnd::TSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), TBaseForm(this) {
    setObjectName("SplashWnd");
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setCursor(Qt::WaitCursor);

    Image = new QLabel(this);
    Image->setObjectName("Image");
    Image->setGeometry(0, 0, kWidth, kHeight);
    Image->setPixmap(SplashPicture());

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 73, 305, 17);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    QFont font("Arial");
    font.setPixelSize(13);
    Label1->setFont(font);
    Label1->clear();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - kWidth) / 2, area.y() + (area.height() - kHeight) / 2);
    }
    // A window the window manager gives the focus to (a splash screen's kind
    // it gives none): the keys typed while the program starts reach the
    // program and wait for the main window instead of going to no window.
    KeepKeysForNextWindow(this);
}

void TSplashWnd::ShowActive() {
    show();
    raise();
    TakeInputFocus(this);
}

void TSplashWnd::SetLabel(const QString& text) {
    Label1->setText(text);
    if (isVisible()) {
        repaint();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TSplashWnd::GetLabel() const {
    return Label1->text();
}
