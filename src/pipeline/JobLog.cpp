/*
 * Keeps the running job's log as lines in memory, stamping message lines with the clock's time,
 * and writes the whole list to the file on each save.
 */
#include "pipeline/JobLog.h"

#include "platform/TextFile.h"

namespace ombrel {

JobLog::JobLog(DateTimeFormat format, Clock clock) : format_(std::move(format)) {
    setClock(std::move(clock));
}

void JobLog::setClock(Clock clock) {
    // An empty clock becomes the local system time, so message can always call clock_.
    clock_ = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

QString JobLog::filePathFor(const QString& logFolder, const QString& logBaseName) {
    return logFolder + u'/' + logBaseName + QStringLiteral("_Ombrel.log");
}

void JobLog::message(const QString& text) {
    const QDateTime now = clock_();
    lines_ << QStringLiteral("**") + format_.date(now.date()) + u' ' + format_.time(now.time()) +
                  QStringLiteral("**  ") + text;
}

void JobLog::detail(const QString& text) {
    lines_ << text;
}

void JobLog::emptyLine() {
    lines_ << QString();
}

bool JobLog::save(QString* error) const {
    return writeTextFile(filePath_, lines_, error);
}

} // namespace ombrel
