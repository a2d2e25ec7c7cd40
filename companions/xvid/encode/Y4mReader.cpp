/*
 * Reads a YUV4MPEG2 stream. open() takes the header line and sizes one buffer for a whole 4:2:0
 * picture. Each readPicture() then reads a FRAME line and the picture's bytes into that same
 * buffer. Standard input is used as given and never closed, while a file opened here is closed by
 * the destructor.
 */
#include "xvid/encode/Y4mReader.h"

#include <QFile>
#include <QList>

namespace ombrel {

namespace {

// Reads up to the newline, which is consumed but not kept. A line stops growing after 4097 bytes,
// leaving the rest of it in the stream.
QByteArray readLine(std::FILE* file) {
    QByteArray line;
    for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file)) {
        line.append(char(c));
        if (line.size() > 4096) {
            break;
        }
    }
    return line;
}

} // namespace

Y4mReader::~Y4mReader() {
    if (file_ && ownsFile_) {
        std::fclose(file_);
    }
}

bool Y4mReader::open(const QString& path) {
    if (path == QLatin1String("-")) {
        file_ = stdin;
    } else {
        file_ = std::fopen(QFile::encodeName(path).constData(), "rb");
        // ownsFile_ is set only for a file this reader opened, so stdin is never closed.
        ownsFile_ = file_ != nullptr;
    }
    if (!file_) {
        error_ = QStringLiteral("%1 cannot be opened.").arg(path);
        return false;
    }
    const QByteArray header = readLine(file_);
    const QList<QByteArray> fields = header.split(' ');
    if (fields.isEmpty() || fields[0] != "YUV4MPEG2") {
        error_ = QStringLiteral("%1 is not a YUV4MPEG2 stream.").arg(path);
        return false;
    }
    for (const QByteArray& field : fields.mid(1)) {
        if (field.startsWith('W')) {
            width_ = field.mid(1).toInt();
        } else if (field.startsWith('H')) {
            height_ = field.mid(1).toInt();
        } else if (field.startsWith('F')) {
            const QList<QByteArray> rate = field.mid(1).split(':');
            if (rate.size() == 2) {
                rateNumerator_ = rate[0].toUInt();
                rateDenominator_ = rate[1].toUInt();
            }
        } else if (field.startsWith('C') && !field.startsWith("C420")) {
            error_ = QStringLiteral("%1 holds %2 pictures; only 4:2:0 is read.")
                         .arg(path, QString::fromLatin1(field.mid(1)));
            return false;
        }
    }
    // The rate falls back to 25:1 when there is no F field, but width and height must come from
    // the header.
    if (width_ <= 0 || height_ <= 0 || rateNumerator_ == 0 || rateDenominator_ == 0) {
        error_ = QStringLiteral("%1 has no valid picture size or frame rate.").arg(path);
        return false;
    }
    // Y is width times height, and each chroma plane uses the halves rounded up. For 5×3 that is
    // 15 + 2 × (3 × 2) = 27 bytes.
    picture_.resize(qsizetype(width_) * height_ +
                    2 * qsizetype((width_ + 1) / 2) * ((height_ + 1) / 2));
    return true;
}

bool Y4mReader::readPicture() {
    if (!file_) {
        return false;
    }
    const QByteArray marker = readLine(file_);
    // An empty line at end of file is the normal end and leaves error_ empty. Every other failure
    // below sets error_.
    if (marker.isEmpty() && std::feof(file_)) {
        return false;
    }
    // Any parameters after "FRAME" are accepted and ignored.
    if (!marker.startsWith("FRAME")) {
        error_ = QStringLiteral("The stream holds something other than a frame.");
        return false;
    }
    if (std::fread(picture_.data(), 1, size_t(picture_.size()), file_) != size_t(picture_.size())) {
        error_ = QStringLiteral("The stream ends within a frame.");
        return false;
    }
    return true;
}

} // namespace ombrel
