#pragma once

#include <QByteArray>
#include <QString>

struct AVFormatContext;

namespace ombrel {

// Writes one video stream of already compressed frames into an AVI file with the FFmpeg
// libraries: one chunk per frame, in the order given, key frames marked in the index.
class AviVideoWriter {
public:
    ~AviVideoWriter();

    bool open(const QString& path, int width, int height, quint32 rateNumerator,
              quint32 rateDenominator, quint32 fourcc);
    bool write(const QByteArray& frame, bool keyFrame);
    // Writes the index and closes the file.
    bool close();

    QString errorText() const { return error_; }

private:
    AVFormatContext* context_ = nullptr;
    bool headerWritten_ = false;
    qint64 frames_ = 0;
    QString error_;
};

} // namespace ombrel
