#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel {

// Subtitle files come from anywhere: most are UTF-8 today, some editors save UTF-16 with a
// byte-order mark, older ones are in the Windows code page they were typed in. A file with a
// UTF-16 byte-order mark is read as UTF-16; otherwise as UTF-8 when it is valid UTF-8 (a leading
// byte-order mark is dropped) and as Windows-1252 otherwise, so no byte is ever lost or replaced.
QString decodeSubtitleText(const QByteArray& bytes);

// Text subtitles never hold a NUL byte unless they are UTF-16 (which then starts with its mark);
// a picture subtitle such as a VobSub .sub (an MPEG stream, starting 00 00 01 BA) always does.
bool looksBinary(const QByteArray& bytes);

// The text cut into lines at CR LF, LF or a lone CR; an end of line after the last line makes no
// empty line of its own.
QStringList splitSubtitleLines(const QString& text);

// The lines of a subtitle file; nothing when it cannot be read.
std::optional<QStringList> readSubtitleLines(const QString& path, QString* error = nullptr);

// Writes the lines as UTF-8 without a byte-order mark, CR LF after each, replacing the file only
// once the new one is complete. This is what the subtitle renderer reads.
bool writeSubtitleLines(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace ombrel
