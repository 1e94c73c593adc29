/*
 * Asks for a margin scheme in a small modal dialog and hands the answer back as a number. The
 * combo's index is itself the scheme number, with item 0 standing for no choice, so no table maps
 * items to schemes. The constructor builds the controls without texts and OnShellLoaded fills them
 * in. AskMarginScheme runs the dialog, may copy the pick into the settings, and answers 0 for
 * anything but an accepted choice.
 */
#include "editors/margin_scheme_wnd.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/settings/margin_scheme.h"
#include "shell/settings/my_settings.h"

TMarginSchemeWnd::TMarginSchemeWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("MarginSchemeWnd");
    setModal(true);

    LExplanation = new QLabel(this);
    LExplanation->setObjectName("LExplanation");
    LExplanation->setWordWrap(true);
    LMarginScheme = new QLabel(this);
    LMarginScheme->setObjectName("LMarginScheme");
    CBMarginScheme = new QComboBox(this);
    CBMarginScheme->setObjectName("CBMarginScheme");
    // "Not chosen" first, then the schemes by their numbers.
    for (int scheme = 0; scheme <= kLastMarginScheme; ++scheme)
        CBMarginScheme->addItem(QString());
    LMarginScheme->setBuddy(CBMarginScheme);
    BOK = new QPushButton(this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    // Adding the items has already put the combo on item 0, before the handler below is connected,
    // so the starting state has to be set by hand.
    BOK->setEnabled(false);
    BCancel = new QPushButton(this);
    BCancel->setObjectName("BCancel");

    auto* row = new QHBoxLayout;
    row->addWidget(LMarginScheme);
    row->addWidget(CBMarginScheme, 1);
    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LExplanation);
    layout->addLayout(row);
    layout->addWidget(bevel);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    connect(CBMarginScheme, &QComboBox::currentIndexChanged, this,
            [this] { BOK->setEnabled(Scheme() != 0); });
    connect(BOK, &QPushButton::clicked, this, [this] {
        if (Scheme() != 0)
            accept();
    });
    // Esc rejects through QDialog's own key handling.
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after every control and item exists, since it writes to all of them.
    OnShellLoaded();
    CBMarginScheme->setFocus(Qt::OtherFocusReason);
}

TMarginSchemeWnd::~TMarginSchemeWnd() = default;

int TMarginSchemeWnd::Scheme() const {
    // An empty selection has index -1 in Qt; it counts as 0, the same as "not chosen".
    return std::max(0, CBMarginScheme->currentIndex());
}

void TMarginSchemeWnd::OnShellLoaded() {
    setWindowTitle(Text("MarginSchemeWnd"));
    LExplanation->setText(Text("LExplanation"));
    LMarginScheme->setText(Text("LMarginScheme"));
    // Only the item texts are replaced, so a scheme already picked stays picked when the texts are
    // loaded again.
    for (int scheme = 0; scheme < CBMarginScheme->count(); ++scheme)
        CBMarginScheme->setItemText(scheme, QString::fromStdU16String(GLS_GetListItemW2(
                                                "SETTINGSPAGEINVOICES", "CBMarginScheme", scheme)));
    BOK->setText(Text("BOK"));
    BCancel->setText(Text("BCancel"));
}

int AskMarginScheme(const TApplicationServices& services, QWidget* parent) {
    TMarginSchemeWnd window(parent);
    if (window.exec() != QDialog::Accepted || window.Scheme() == 0)
        return 0;
    // Kept in the settings file by the end of the command.
    if (MarginSchemeKey(services.Settings.MarginScheme).empty())
        services.Settings.MarginScheme = window.Scheme();
    // The pick is returned even when the settings already name another scheme, which then stays as
    // it was.
    return window.Scheme();
}
