/*
 * Checks the first pass's statistics file before a second pass starts. readXvidStatsFile verifies
 * the header line, hands each later line that is neither blank nor a comment to parseFrameLine,
 * and sums frames and bytes into an XvidStatsSummary.
 */
#include "xvid/XvidStatsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace ombrel {

namespace {

bool parseFrameLine(const QByteArray& line, XvidStatsSummary& summary) {
    // simplified() collapses runs of blanks and tabs into one blank, so splitting on a single
    // blank yields exactly the fields.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() != 7 || fields[0].size() != 1 || !QByteArray("ipbs").contains(fields[0])) {
        return false;
    }
    qint64 numbers[6];
    for (int index = 1; index < 7; ++index) {
        bool ok = false;
        numbers[index - 1] = fields[index].toLongLong(&ok);
        if (!ok || numbers[index - 1] < 0) {
            return false;
        }
    }
    // Counted only after all six numbers parse and are non-negative: "p 4 10 300 86 1532 12" adds
    // one frame and 1532 bytes.
    summary.frames += 1;
    summary.bytes += numbers[4];
    return true;
}

} // namespace

std::optional<XvidStatsSummary> readXvidStatsFile(const QString& path, QString* error) {
    const QString prefix = QStringLiteral("The statistics file of the first pass, %1, ").arg(path);
    // Checked before opening, so a missing file gets its own message instead of a read error.
    if (!QFileInfo(path).isFile()) {
        *error = prefix + QStringLiteral("does not exist: the second pass needs the first pass's "
                                         "statistics.");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = prefix + QStringLiteral("cannot be read: %1.").arg(file.errorString());
        return std::nullopt;
    }
    if (!file.readLine().startsWith("# XviD 2pass stat file")) {
        *error = prefix + QStringLiteral("is not an XviD statistics file.");
        return std::nullopt;
    }
    XvidStatsSummary summary;
    int lineNumber = 1;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (!parseFrameLine(line, summary)) {
            *error = prefix + QStringLiteral("is damaged at line %1.").arg(lineNumber);
            return std::nullopt;
        }
    }
    if (summary.frames == 0) {
        *error = prefix + QStringLiteral("holds no frame: the first pass did not finish.");
        return std::nullopt;
    }
    return summary;
}

} // namespace ombrel
