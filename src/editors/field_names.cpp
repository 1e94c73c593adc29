/*
 * Gives each label's buddy an accessible name taken from the label's text. Date and number frames
 * are tried before the general case, so their own naming is used.
 */
#include "editors/field_names.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "editors/date_frame_ex.h"
#include "editors/serial_no_frame.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/focus_chain.h"

void NameFieldsAfterTheirLabels(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        if (buddy == nullptr)
            continue;
        const QString name = AccessibleNameOfLabel(label->text());
        // An empty name is skipped so that it cannot wipe out a name set before.
        if (name.isEmpty())
            continue;
        // The frame itself, or its field, may be the buddy.
        QWidget* frame = buddy->parentWidget();
        // A date field found as buddy is named through its frame; another child of such a frame
        // falls through to the last branch.
        if (auto* date = dynamic_cast<TTDateFrame*>(buddy))
            date->SetFieldName(name);
        else if (auto* dateOf = dynamic_cast<TTDateFrame*>(frame); dateOf && buddy == dateOf->EDate)
            dateOf->SetFieldName(name);
        else if (auto* sale = dynamic_cast<TDateFrameEx*>(buddy))
            sale->SetFieldName(name);
        else if (auto* saleOf = dynamic_cast<TDateFrameEx*>(frame);
                 saleOf && buddy == saleOf->EDate)
            saleOf->SetFieldName(name);
        else if (auto* number = dynamic_cast<TSerialNoFrame*>(buddy))
            number->ESerialNo->setAccessibleName(name);
        else
            buddy->setAccessibleName(name);
    }
}
