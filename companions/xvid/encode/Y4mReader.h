#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace ombrel {

// Reads 8-bit 4:2:0 pictures from a YUV4MPEG2 stream (a file, or standard input for "-").
class Y4mReader {
public:
    ~Y4mReader();

    // Opens the stream and reads its header; false with errorText() when it is not a 4:2:0
    // YUV4MPEG2 stream.
    bool open(const QString& path);
    // The next picture into picture() (Y, then U, then V, rows without padding); false at the
    // end of the stream or on an error (errorText() then says which).
    bool readPicture();

    int width() const { return width_; }
    int height() const { return height_; }
    quint32 rateNumerator() const { return rateNumerator_; }
    quint32 rateDenominator() const { return rateDenominator_; }
    const QByteArray& picture() const { return picture_; }
    QString errorText() const { return error_; }

private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    int width_ = 0;
    int height_ = 0;
    quint32 rateNumerator_ = 25;
    quint32 rateDenominator_ = 1;
    QByteArray picture_;
    QString error_;
};

} // namespace ombrel
