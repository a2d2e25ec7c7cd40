#include "platform/avifile/AviFile.h"

#include "platform/avifile/AviFileFrameServer.h"

#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace ombrel {

QByteArray BitmapInfoHeader::toBytes() const {
    QByteArray bytes(kSize, '\0');
    char* at = bytes.data();
    const auto put32 = [&at](std::uint32_t value) {
        qToLittleEndian(value, at);
        at += 4;
    };
    const auto put16 = [&at](std::uint16_t value) {
        qToLittleEndian(value, at);
        at += 2;
    };
    put32(biSize);
    put32(static_cast<std::uint32_t>(biWidth));
    put32(static_cast<std::uint32_t>(biHeight));
    put16(biPlanes);
    put16(biBitCount);
    put32(biCompression);
    put32(biSizeImage);
    put32(static_cast<std::uint32_t>(biXPelsPerMeter));
    put32(static_cast<std::uint32_t>(biYPelsPerMeter));
    put32(biClrUsed);
    put32(biClrImportant);
    return bytes;
}

std::optional<BitmapInfoHeader> BitmapInfoHeader::fromBytes(const QByteArray& bytes) {
    if (bytes.size() < kSize) {
        return std::nullopt;
    }
    const char* at = bytes.constData();
    const auto get32 = [&at]() {
        const auto value = qFromLittleEndian<std::uint32_t>(at);
        at += 4;
        return value;
    };
    const auto get16 = [&at]() {
        const auto value = qFromLittleEndian<std::uint16_t>(at);
        at += 2;
        return value;
    };
    BitmapInfoHeader header;
    header.biSize = get32();
    header.biWidth = static_cast<std::int32_t>(get32());
    header.biHeight = static_cast<std::int32_t>(get32());
    header.biPlanes = get16();
    header.biBitCount = get16();
    header.biCompression = get32();
    header.biSizeImage = get32();
    header.biXPelsPerMeter = static_cast<std::int32_t>(get32());
    header.biYPelsPerMeter = static_cast<std::int32_t>(get32());
    header.biClrUsed = get32();
    header.biClrImportant = get32();
    return header;
}

namespace {

MediaAviFileOpener mediaOpener = nullptr;

} // namespace

void setMediaAviFileOpener(MediaAviFileOpener opener) {
    mediaOpener = opener;
}

std::unique_ptr<AviFile> AviFile::open(const QString& path, QString* error) {
    QString reason;
    std::unique_ptr<AviFile> file;
    if (QFileInfo(path).suffix().compare(QStringLiteral("avs"), Qt::CaseInsensitive) == 0) {
        file = openScriptAviFile(path, reason);
    } else if (mediaOpener) {
        file = mediaOpener(path, reason);
    } else {
        reason = QStringLiteral("this program reads AVI files through scripts only");
    }
    if (!file && error) {
        *error = reason;
    }
    return file;
}

} // namespace ombrel
