/*
 * Builds the log's formats from the system locale and formats dates and times with that same
 * locale.
 */
#include "platform/DateTimeFormat.h"

#include <QLocale>
#include <QRegularExpression>

namespace ombrel {

DateTimeFormat DateTimeFormat::system() {
    const QLocale locale = QLocale::system();
    DateTimeFormat format;
    format.shortDate = locale.dateFormat(QLocale::ShortFormat);
    QString time = locale.timeFormat(QLocale::LongFormat);
    // Strips a zone part such as " t" or " (tttt)" together with its leading blanks, so "HH:mm:ss
    // t" becomes "HH:mm:ss".
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?t+\\)?"));
    time.remove(zone);
    format.longTime = time.trimmed();
    return format;
}

QString DateTimeFormat::date(const QDate& date) const {
    return QLocale::system().toString(date, shortDate);
}

QString DateTimeFormat::time(const QTime& time) const {
    return QLocale::system().toString(time, longTime);
}

} // namespace ombrel
