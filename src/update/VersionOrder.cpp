/*
 * Orders dotted version numbers without converting them to integers. isVersion accepts only groups
 * of ASCII digits separated by single dots. compareVersions pads the shorter list with "0" and
 * compares each pair through compareNumbers. publishedVersion extracts a candidate from a
 * downloaded file and accepts it only if isVersion does.
 */
#include "update/VersionOrder.h"

#include <QStringList>

namespace ombrel {

namespace {

QString withoutLeadingZeros(const QString& number) {
    qsizetype first = 0;
    // Stops one character short of the end, so "000" becomes "0" rather than empty.
    while (first < number.size() - 1 && number[first] == u'0') {
        ++first;
    }
    return number.mid(first);
}

int compareNumbers(const QString& a, const QString& b) {
    const QString x = withoutLeadingZeros(a);
    const QString y = withoutLeadingZeros(b);
    // After stripping, the longer digit string is the larger number, so "10" beats "9". Equal
    // lengths compare character by character, which for digits matches numeric order.
    if (x.size() != y.size()) {
        return x.size() < y.size() ? -1 : 1;
    }
    return x.compare(y);
}

} // namespace

bool isVersion(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    // split keeps empty parts, so "1..2", ".1" and "1." are all refused.
    for (const QString& number : text.split(u'.')) {
        if (number.isEmpty()) {
            return false;
        }
        for (const QChar c : number) {
            if (c < u'0' || c > u'9') {
                return false;
            }
        }
    }
    return true;
}

int compareVersions(const QString& a, const QString& b) {
    const QStringList x = a.split(u'.');
    const QStringList y = b.split(u'.');
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        const int order = compareNumbers(i < x.size() ? x[i] : QStringLiteral("0"),
                                         i < y.size() ? y[i] : QStringLiteral("0"));
        if (order != 0) {
            // Normalises QString::compare's arbitrary magnitude to -1 or 1.
            return order < 0 ? -1 : 1;
        }
    }
    return 0;
}

std::optional<QString> publishedVersion(const QByteArray& file) {
    const qsizetype end = file.indexOf('\n');
    // A file with no newline is taken whole.
    QByteArray line = end < 0 ? file : file.left(end);
    if (line.startsWith("\xEF\xBB\xBF")) {
        line.remove(0, 3);
    }
    // fromLatin1 maps each byte to one character, so any non-ASCII byte becomes a non-digit that
    // isVersion refuses. trimmed() also drops the CR of a CRLF line.
    const QString version = QString::fromLatin1(line).trimmed();
    if (!isVersion(version)) {
        return std::nullopt;
    }
    return version;
}

} // namespace ombrel
