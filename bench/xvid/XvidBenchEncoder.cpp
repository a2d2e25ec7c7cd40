/*
 * Encodes a YUV4MPEG2 clip with XviD settings built the same way a job builds them, and measures
 * the run. BenchConfiguration points XDG_CONFIG_HOME at its own temporary folder before it detects
 * the codec. Each call to pass() writes the fixed and per-pass values, reads the codec's state
 * back as text and decodes it into settings. runXvidPass reads pictures one at a time, hands each
 * to the encoder and drains the packets it returns, writing them to an AVI when a path is given.
 * It then reports frames, byte counts, and wall-clock and CPU time.
 */
#include "xvid/XvidBenchEncoder.h"

#include "registry/Registry.h"
#include "tools/xvid/XvidConfiguration.h"
#include "xvid/XvidEncoder.h"
#include "xvid/XvidLibrary.h"
#include "xvid/XvidState.h"
#include "xvid/XvidVersion.h"
#include "xvid/encode/AviVideoWriter.h"
#include "xvid/encode/Y4mReader.h"

#include <QElapsedTimer>
#include <sys/resource.h>

namespace ombrel {

namespace {

// Adds user and system time, whole seconds plus microseconds, for the whole process including all
// its threads. runXvidPass takes the difference of two readings.
double cpuSecondsOfThisProcess() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

BenchConfiguration::BenchConfiguration() {
    // Set in the constructor before detectXvid runs and before any Registry is opened, so every
    // later write of the bench sees the temporary folder. home_ is the first member, so it already
    // exists here.
    qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
    version_ = detectXvid(XvidLibrary::defaultSearchFolders(), defaultXvidFolder()).versionText;
}

std::optional<XvidSettings> BenchConfiguration::pass(int mode, qint64 desiredKilobytes,
                                                     const QString& stats, bool turbo,
                                                     bool useBvop) {
    Registry registry(RegistryRoot::CurrentUser);
    writeXvidSettings(registry, true, version_);
    // The desired size goes in only for mode 2; every other mode leaves it empty.
    writeXvidPassSettings(registry,
                          {mode, mode == 2 ? std::optional<qint64>(desiredKilobytes) : std::nullopt,
                           stats, turbo, useBvop});
    const QString text = xvidCompData(QStringLiteral("xvid"));
    // The state text is a number, a comma, one character, the Base64 data and one closing
    // character. The slicing below drops the comma, the character after it and the last character.
    const qsizetype comma = text.indexOf(u',');
    const QByteArray blob = QByteArray::fromBase64(text.mid(comma + 2).chopped(1).toLatin1());
    // The decoded size must equal the number before the comma and must not be zero. With no comma,
    // left() keeps the whole text and toInt() gives 0, so that case fails here too.
    if (blob.size() != text.left(comma).toInt() || blob.isEmpty()) {
        error_ = QStringLiteral("The codec gave no state: %1").arg(text);
        return std::nullopt;
    }
    // Decoding failures also land in error_, so errorText() reports both kinds of failure.
    return xvidSettingsFromState(blob, &error_);
}

PassResult runXvidPass(const QString& clip, const XvidSettings& settings, const QString& avi) {
    PassResult result;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSecondsOfThisProcess();

    Y4mReader reader;
    if (!reader.open(clip)) {
        result.error = reader.errorText();
        return result;
    }
    XvidEncoder encoder(XvidLibrary::loadDefault(&result.error));
    const XvidEncoderFormat format{reader.width(),          reader.height(),
                                   reader.rateNumerator(),  reader.rateDenominator(),
                                   XvidInputFormat::Yuv420, false};
    if (!encoder.begin(settings, format)) {
        result.error = encoder.errorText();
        return result;
    }
    AviVideoWriter writer;
    // With an empty path the writer is never opened, and each later use of it is guarded by the
    // same test.
    if (!avi.isEmpty() && !writer.open(avi, format.width, format.height, format.rateNumerator,
                                       format.rateDenominator, encoder.fourcc())) {
        result.error = writer.errorText();
        return result;
    }
    std::vector<XvidPacket> packets;
    auto take = [&] {
        for (const XvidPacket& packet : packets) {
            // Each packet costs 24 bytes plus its data padded to an even length: a 1001-byte
            // packet adds 24 + 1001 + 1 = 1026.
            result.aviStreamBytes += 24 + packet.codedSize + (packet.codedSize & 1);
            if (!avi.isEmpty()) {
                writer.write(packet.bytes, packet.keyFrame);
            }
        }
        // Emptied so that each packet is counted and written only once.
        packets.clear();
    };
    // The three planes of one 4:2:0 picture lie end to end, with the chroma sides rounded up. A
    // 721x481 picture has 346801 luma bytes and two 361x241 chroma planes of 87001 bytes each.
    const int luma = format.width * format.height;
    const int chromaWidth = (format.width + 1) / 2;
    const int chroma = chromaWidth * ((format.height + 1) / 2);
    while (reader.readPicture()) {
        const auto* data = reinterpret_cast<const unsigned char*>(reader.picture().constData());
        XvidPicture picture;
        picture.data[0] = data;
        picture.data[1] = data + luma;
        picture.data[2] = data + luma + chroma;
        picture.stride[0] = format.width;
        picture.stride[1] = picture.stride[2] = chromaWidth;
        if (!encoder.compress(picture, packets)) {
            result.error = encoder.errorText();
            return result;
        }
        take();
        // Counts pictures read from the clip, not packets produced.
        ++result.frames;
    }
    // Frames the encoder still holds come out here, so a second take() is needed before the totals
    // are read.
    if (!encoder.flush(packets)) {
        result.error = encoder.errorText();
        return result;
    }
    take();
    encoder.end();
    if (!avi.isEmpty()) {
        writer.close();
    }
    result.codedBytes = encoder.codedBytes();
    result.wallSeconds = timer.elapsed() / 1000.0;
    // The CPU time covers reading, encoding and writing, and also any work done by other threads
    // of the process meanwhile.
    result.cpuSeconds = cpuSecondsOfThisProcess() - cpuStart;
    result.ok = true;
    return result;
}

} // namespace ombrel
