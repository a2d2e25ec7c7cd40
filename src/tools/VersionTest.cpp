/*
 * Parses dotted product versions into lists of numbers and compares them with a minimum, the gate
 * each VirtualDubMod passes before use. `versionNumbers` refuses any text that is not made of
 * decimal parts, `versionAtLeast` pads the shorter list with zeros, and
 * `passesVirtualDubModVersionTest` applies both to the file's version information.
 */
#include "tools/VersionTest.h"

#include "platform/FileVersionInfo.h"

#include <algorithm>

namespace ombrel {

std::optional<QList<quint64>> versionNumbers(const QString& productVersion) {
    const QString text = productVersion.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QList<quint64> numbers;
    for (const QString& part : text.split(u'.')) {
        // Only '0' to '9' are admitted, so signs, inner spaces and the empty parts of "1..2" or
        // "1.5." are refused whatever parsing would accept; `ok` refuses values too large for 64
        // bits.
        const bool digitsOnly =
            !part.isEmpty() &&
            std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        bool ok = false;
        const quint64 number = part.toULongLong(&ok);
        if (!digitsOnly || !ok) {
            return std::nullopt;
        }
        numbers << number;
    }
    return numbers;
}

bool versionAtLeast(const QString& productVersion, const QList<quint64>& minimum) {
    const std::optional<QList<quint64>> numbers = versionNumbers(productVersion);
    if (!numbers) {
        return false;
    }
    // Examples against {1,5,10,1}: "1.5.10" compares 0 with 1 at the fourth place and fails,
    // "1.5.11" passes at the third, and "1.5.10.1.0" runs to the end and passes.
    const qsizetype count = std::max(numbers->size(), minimum.size());
    for (qsizetype i = 0; i < count; ++i) {
        const quint64 have = i < numbers->size() ? numbers->at(i) : 0;
        const quint64 need = i < minimum.size() ? minimum.at(i) : 0;
        if (have != need) {
            return have > need;
        }
    }
    return true;
}

bool passesVirtualDubModVersionTest(const QString& executablePath) {
    const FileVersionInfo info(executablePath);
    return info.hasVersionInfo() &&
           versionAtLeast(info.productVersion(), minimumVirtualDubModVersion);
}

} // namespace ombrel
