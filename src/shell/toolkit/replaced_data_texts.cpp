/*
 * Builds the display texts for a document and a moment, leaving out of the document line a blank
 * number or an issue date of 0.
 */
#include "shell/toolkit/replaced_data_texts.h"

#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "shell/services/document_service_requests.h"
#include "shell/toolkit/date_formats.h"

QString DocumentLine(const TDocumentName& document) {
    QString line = QString::fromStdU16String(GetDocumentTypeCaption(document.Kind));
    const QString number = QString::fromStdU16String(document.Number).trimmed();
    if (!number.isEmpty())
        line += ' ' + number;
    if (document.IssueDate != 0)
        line += ", " + FormatShortDate(DateTimeToQDate(document.IssueDate));
    return line;
}

QString DateTimeText(TDateTime time) {
    const double day = std::floor(time);
    // The fraction of the day becomes milliseconds: 0.75 gives 64800000, or 18:00. A fraction just
    // below 1 can round up to 86400000, which is no valid time of day, so it is capped at
    // 23:59:59.999.
    const QDateTime moment(DateTimeToQDate(time),
                           QTime::fromMSecsSinceStartOfDay(static_cast<int>(
                               std::min(std::llround((time - day) * 86400000.0), 86399999LL))));
    return FormatShortDateTime(moment);
}
