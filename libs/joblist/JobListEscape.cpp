/*
 * Builds the escaped form of a path for a job-list script. Backslashes are doubled first, then
 * each UTF-8 byte outside the letters, digits and listed punctuation becomes \x with two hex
 * digits, so '*' (0x2a) gives \x2a.
 */
#include "joblist/JobListEscape.h"

namespace ombrel {

namespace {

bool keptAsItIs(unsigned char byte) {
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z')) {
        return true;
    }
    static constexpr char kept[] = " !#$%&'()+-./:;=@[\\]_{}~`";
    for (const char c : kept) {
        // Looping over the array also visits its terminating zero; this test keeps a zero byte
        // from counting as kept.
        if (c != '\0' && static_cast<unsigned char>(c) == byte) {
            return true;
        }
    }
    return false;
}

} // namespace

QString escapeJobListPath(const QString& path) {
    QString doubled = path;
    doubled.replace(u'\\', QStringLiteral("\\\\"));
    static constexpr char hex[] = "0123456789abcdef";
    QString escaped;
    for (const char c : doubled.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (keptAsItIs(byte)) {
            escaped += QChar(byte);
        } else {
            escaped += QStringLiteral("\\x");
            escaped += QChar(hex[byte >> 4]);
            escaped += QChar(hex[byte & 0x0f]);
        }
    }
    return escaped;
}

} // namespace ombrel
