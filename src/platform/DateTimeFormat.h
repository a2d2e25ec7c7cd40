#pragma once

#include <QDateTime>
#include <QString>

namespace ombrel {

// The user's short date and long time formats, as the job log writes its time stamps.
struct DateTimeFormat {
    QString shortDate = QStringLiteral("dd.MM.yyyy"); // Qt date format
    QString longTime = QStringLiteral("HH:mm:ss");    // Qt time format

    // From the user's locale; the long time loses its time-zone part, which a log line for the
    // user's own clock does not need.
    static DateTimeFormat system();

    QString date(const QDate& date) const;
    QString time(const QTime& time) const;
};

} // namespace ombrel
