/*
 * Draws the program's logo and shows the program's details over the texts of the designed form.
 * OnShellLoaded fills in what the application object knows; it runs at construction, after a
 * translation and before each showing, so the labels follow the current language. The web address
 * is a plain label, and the window acts as its event filter to make it work as a link.
 */
#include "shell/info/about_wnd.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "framework/core/my_application.h"
#include "platform/translation/lookup.h"
#include "shell/info/help_wnd.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/window_registry.h"
#include "ui_about_wnd.h"

// A QPixmap needs the GUI application object to exist. The fill comes first because a new pixmap's
// contents are undefined.
QPixmap ProgramLogo() {
    QPixmap logo(64, 64);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x79));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    // A sheet with a folded corner and the first letter of the title.
    painter.setBrush(Qt::white);
    QPolygonF sheet;
    // The outline cuts the top right corner from (40,10) to (50,20), and the small triangle drawn
    // next fills part of that cut as the fold.
    sheet << QPointF(16, 10) << QPointF(40, 10) << QPointF(50, 20) << QPointF(50, 54)
          << QPointF(16, 54);
    painter.drawPolygon(sheet);
    painter.setBrush(QColor(0x5b, 0x9b, 0xd5));
    painter.drawPolygon(QPolygonF() << QPointF(40, 10) << QPointF(50, 20) << QPointF(40, 20));
    QFont font("Liberation Sans");
    // Set in pixels rather than points, so that the letter keeps its size inside the 64-pixel
    // picture at any screen resolution.
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x1f, 0x4e, 0x79));
    // The rectangle runs from (16,18) to (50,54), the sheet without its top strip, so the letter
    // sits below the fold's upper edge.
    painter.drawText(QRectF(16, 18, 34, 36), Qt::AlignCenter, "Z");
    return logo;
}

TAboutWnd::TAboutWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this), FUi(std::make_unique<Ui::AboutWnd>()) {
    FUi->setupUi(this);
    setObjectName("AboutWnd");
    FUi->Image1->setPixmap(ProgramLogo());
    FUi->LWWW->installEventFilter(this);
    connect(FUi->BClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->BHelp, &QPushButton::clicked, this, [] { ShowHelp(); });
    connect(FUi->BLicence, &QPushButton::clicked, this, [this] {
        if (QDialog* licence = GetWindowAs<QDialog>("TLicenceWnd"))
            ExecOver(*licence, this);
    });
    // Wide enough for the makers' and licence lines to wrap into a few
    // lines rather than be squeezed.
    setMinimumWidth(480);
    // Must come after setupUi, which makes the labels, and before adjustSize, which measures their
    // texts.
    OnShellLoaded();
    adjustSize();
}

// Defined here, where ui_about_wnd.h makes Ui::AboutWnd a complete type; the unique_ptr could not
// delete it from the header.
TAboutWnd::~TAboutWnd() = default;

void TAboutWnd::OnShellLoaded() {
    FUi->LTitle->setText(QString::fromStdString(MyApp()->GetShortName()));
    FUi->LBuild->setText("build " + QString::fromStdString(MyApp()->GetBuild()));
    // The makers' line comes from the language file unless the version
    // information carries a copyright of its own.
    if (!MyApp()->GetCopyright().empty())
        FUi->LAuthor->setText(QString::fromStdString(MyApp()->GetCopyright()));
    const std::string address = MyApp()->GetWebAddress();
    FUi->LWWW->setVisible(!address.empty());
    // A caption the label already has is kept, and the bare address is only the fallback.
    if (FUi->LWWW->text().isEmpty())
        FUi->LWWW->setText(QString::fromStdString(address));
}

void TAboutWnd::showEvent(QShowEvent* event) {
    // Filled and measured before the base class handles the event, so that the window fits the
    // current texts.
    OnShellLoaded();
    adjustSize();
    QDialog::showEvent(event);
    FUi->BClose->setFocus();
}

bool TAboutWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FUi->LWWW && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The address comes from the application object, not from the label, whose caption may
        // read differently.
        const QUrl url(QString::fromStdString(MyApp()->GetWebAddress()));
        if (IsOpenableLink(url)) {
            OpenUrlOnDesktop(url);
            // The visited colour is set only after a link was passed on to the desktop.
            FUi->LWWW->setStyleSheet("color: purple; text-decoration: underline;");
        }
        // The left button's release is used up here even when the address was not openable.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
