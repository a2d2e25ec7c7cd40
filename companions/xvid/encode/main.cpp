/*
 * Runs one XviD encode from a YUV4MPEG2 stream. It parses the options, opens the reader, loads the
 * library and begins the encoder with the reader's picture size and rate. The AVI and raw outputs,
 * each optional, are opened next, the AVI with the encoder's fourcc. Each picture read is
 * compressed, and every packet that comes out goes to both outputs. At the end the encoder is
 * flushed and ended, the AVI is closed and one line of counts is printed. Any failure prints a
 * message and exits with status 1.
 */
#include "xvid/XvidEncoder.h"
#include "xvid/XvidLibrary.h"
#include "xvid/encode/AviVideoWriter.h"
#include "xvid/encode/EncodeOptions.h"
#include "xvid/encode/Y4mReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace ombrel;

namespace {

int failWith(const QString& text) {
    std::fprintf(stderr, "ombrel-xvid-encode: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QString error;
    const std::optional<EncodeOptions> options =
        parseEncodeOptions(application.arguments().mid(1), &error);
    if (!options) {
        return failWith(error);
    }
    QElapsedTimer timer;
    timer.start();

    // The reader is opened first because its header gives the picture size and rate that the
    // encoder and the AVI need.
    Y4mReader reader;
    if (!reader.open(options->input)) {
        return failWith(reader.errorText());
    }
    const auto library = XvidLibrary::loadDefault(&error);
    if (!library) {
        return failWith(error);
    }
    XvidEncoder encoder(library);
    const XvidEncoderFormat format{reader.width(),          reader.height(),
                                   reader.rateNumerator(),  reader.rateDenominator(),
                                   XvidInputFormat::Yuv420, false};
    if (!encoder.begin(options->settings, format)) {
        return failWith(encoder.errorText());
    }

    // open() uses encoder.fourcc(), so begin() must already have succeeded.
    AviVideoWriter avi;
    if (!options->aviOutput.isEmpty() &&
        !avi.open(options->aviOutput, format.width, format.height, format.rateNumerator,
                  format.rateDenominator, encoder.fourcc())) {
        return failWith(avi.errorText());
    }
    // Constructed even with no --m4v name. It is opened only when a name is given, and writes go
    // through only while isOpen().
    QFile raw(options->rawOutput);
    if (!options->rawOutput.isEmpty() && !raw.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return failWith(QStringLiteral("%1 cannot be written.").arg(options->rawOutput));
    }

    qint64 packets = 0;
    qint64 keyFrames = 0;
    qint64 aviStreamBytes = 0;
    // Counts and writes every packet in ready, then clears the list so that no packet is written
    // twice. It returns false at the first write that fails.
    auto write = [&](std::vector<XvidPacket>& ready) {
        for (const XvidPacket& packet : ready) {
            ++packets;
            keyFrames += packet.keyFrame ? 1 : 0;
            // A chunk: 8 bytes of header, the data padded to an even size, 16 bytes of index.
            aviStreamBytes += 8 + packet.codedSize + (packet.codedSize & 1) + 16;
            // The estimate is counted even without an AVI. For example, a 1001-byte packet adds 8
            // + 1001 + 1 + 16 = 1026 bytes.
            if (!options->aviOutput.isEmpty() && !avi.write(packet.bytes, packet.keyFrame)) {
                return false;
            }
            if (raw.isOpen() && raw.write(packet.bytes) != packet.bytes.size()) {
                return false;
            }
        }
        ready.clear();
        return true;
    };

    // The plane offsets match the reader's buffer layout. For 5×3 that gives luma 15, a chroma
    // width of 3 and a chroma size of 6.
    const int lumaSize = format.width * format.height;
    const int chromaWidth = (format.width + 1) / 2;
    const int chromaSize = chromaWidth * ((format.height + 1) / 2);
    std::vector<XvidPacket> ready;
    qint64 pictures = 0;
    // A frameLimit below zero means no limit. The limit is checked before reading, so no picture
    // past it is read.
    while ((options->frameLimit < 0 || pictures < options->frameLimit) && reader.readPicture()) {
        // The plane pointers point into the reader's buffer, which the next readPicture()
        // overwrites, so each picture is compressed before the loop reads again.
        const auto* data = reinterpret_cast<const unsigned char*>(reader.picture().constData());
        XvidPicture picture;
        picture.data[0] = data;
        picture.data[1] = data + lumaSize;
        picture.data[2] = data + lumaSize + chromaSize;
        picture.stride[0] = format.width;
        picture.stride[1] = picture.stride[2] = chromaWidth;
        if (!encoder.compress(picture, ready)) {
            return failWith(encoder.errorText());
        }
        if (!write(ready)) {
            return failWith(QStringLiteral("The output cannot be written."));
        }
        ++pictures;
    }
    // The reader leaves its error text empty at the normal end of the stream, so text here means a
    // malformed or cut-off stream.
    if (!reader.errorText().isEmpty()) {
        return failWith(reader.errorText());
    }
    // flush() hands over the packets the encoder still holds. A failed write leaves the encoder's
    // text empty, which is why the message has a fallback.
    if (!encoder.flush(ready) || !write(ready)) {
        return failWith(encoder.errorText().isEmpty()
                            ? QStringLiteral("The output cannot be written.")
                            : encoder.errorText());
    }
    encoder.end();
    // close() writes the AVI's index, and its failure is reported like any other.
    if (!options->aviOutput.isEmpty() && !avi.close()) {
        return failWith(avi.errorText());
    }
    std::printf("frames=%lld packets=%lld key_frames=%lld coded_bytes=%lld "
                "avi_video_stream_bytes=%lld seconds=%.3f\n",
                static_cast<long long>(pictures), static_cast<long long>(packets),
                static_cast<long long>(keyFrames), static_cast<long long>(encoder.codedBytes()),
                static_cast<long long>(aviStreamBytes), timer.elapsed() / 1000.0);
    return 0;
}
