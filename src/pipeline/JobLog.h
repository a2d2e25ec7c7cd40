#pragma once

#include "platform/DateTimeFormat.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace ombrel {

// Where the pipeline takes "now" from; tests give a clock of their own.
using Clock = std::function<QDateTime()>;

// The running job's log: a list of lines, written whole to the log file after each step, so a
// crash loses at most the lines of the step under way. Log texts are fixed English texts.
class JobLog {
public:
    explicit JobLog(DateTimeFormat format = {}, Clock clock = {});

    void setFormat(const DateTimeFormat& format) { format_ = format; }
    void setClock(Clock clock);

    // The output folder, "/", the output name without extension and "_Ombrel.log".
    static QString filePathFor(const QString& logFolder, const QString& logBaseName);
    void setFilePath(const QString& path) { filePath_ = path; }
    QString filePath() const { return filePath_; }

    void clear() { lines_.clear(); }
    // "**", the short date, a blank, the long time, "**", two blanks and the message.
    void message(const QString& text);
    // A line without a time stamp.
    void detail(const QString& text);
    void emptyLine();

    // Replaces the log file with all lines (UTF-8, CR LF, the new file renamed over the old one).
    bool save(QString* error = nullptr) const;

    const QStringList& lines() const { return lines_; }

private:
    DateTimeFormat format_;
    Clock clock_;
    QString filePath_;
    QStringList lines_;
};

} // namespace ombrel
