#include "subtitles/SubtitleText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <array>
#include <filesystem>
#include <system_error>

namespace ombrel {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five codes it leaves undefined are
// read as the control characters of the same number, as Windows itself converts them.
constexpr std::array<char16_t, 32> windows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x80 && code <= 0x9F) {
            text += QChar(windows1252High[code - 0x80]);
        } else {
            text += QChar(char16_t(code));
        }
    }
    return text;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

QString decodeSubtitleText(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        return decoder.decode(bytes.mid(2));
    }
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        body.remove(0, 3);
    }
    if (std::optional<QString> text = decodeUtf8(body)) {
        return *text;
    }
    return decodeWindows1252(body);
}

bool looksBinary(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        return false;
    }
    return bytes.contains('\0');
}

QStringList splitSubtitleLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
                ++i;
            }
            start = i + 1;
        }
        ++i;
    }
    if (start < text.size()) {
        lines << text.mid(start);
    }
    return lines;
}

std::optional<QStringList> readSubtitleLines(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        }
        return std::nullopt;
    }
    return splitSubtitleLines(decodeSubtitleText(file.readAll()));
}

bool writeSubtitleLines(const QString& path, const QStringList& lines, QString* error) {
    // One conversion of the whole text: a long film has tens of thousands of lines.
    qsizetype length = 0;
    for (const QString& line : lines) {
        length += line.size() + 2;
    }
    QString text;
    text.reserve(length);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    const QByteArray bytes = text.toUtf8();
    // A temporary file beside the destination, renamed over it once complete: readers never see
    // half a file. The copy is rebuilt for every job and preview, so it is not forced to disk
    // first, which would cost more than writing it.
    QTemporaryFile file(QFileInfo(path).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    bool written = file.open() && file.write(bytes) == bytes.size() && file.flush();
    QString reason = file.errorString();
    if (written) {
        file.close();
        std::error_code renameError;
        std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                                QFile::encodeName(path).toStdString(), renameError);
        written = !renameError;
        reason = QString::fromStdString(renameError.message());
        if (written) {
            file.setAutoRemove(false);
        }
    }
    if (!written && error) {
        *error = QStringLiteral("%1: %2").arg(path, reason);
    }
    return written;
}

} // namespace ombrel
