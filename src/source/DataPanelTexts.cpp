/*
 * Builds the Data panel's texts from the analysed source properties. Each field is formatted by a
 * small helper. A source with media properties then has its title, resolution and frame count
 * adjusted. Finally the audio streams are added in stream order.
 */
#include "source/DataPanelTexts.h"

#include "platform/Round.h"

#include <QFileInfo>

namespace ombrel {

namespace {

bool convertible(const std::optional<AudioStreamProperties>& audio) {
    return audio && (audio->formatWord == u"mp3" || audio->formatWord == u"ac3");
}

QString megabytes(double value, const NumberFormat& format) {
    return format.fixed(value, 2) + QStringLiteral(" MB");
}

// A file that is not an AVI loses its own extension in the title, shows the size it is displayed
// at when that differs from the stored one, and marks a frame count that is still an estimate.
void showMedia(DataPanelTexts& texts, const QString& path, const MediaVideo& video) {
    // completeBaseName drops only the last suffix, so "clip.part.mkv" gives "clip.part". The point
    // size is recomputed for the new title.
    texts.title = QFileInfo(path).completeBaseName();
    texts.titlePointSize = dataPanelTitlePointSize(texts.title);
    if (video.displayWidth != video.storedWidth || video.displayHeight != video.storedHeight) {
        texts.resolution +=
            QStringLiteral(" (%1 x %2)").arg(video.displayWidth).arg(video.displayHeight);
    }
    if (!video.framesExact) {
        texts.frames.prepend(QStringLiteral("\u2248 "));
    }
}

} // namespace

QString dataPanelTitle(const QString& path) {
    // Every case-sensitive ".avi" is removed wherever it stands: "a.avi.avi" gives "a", while
    // "CLIP.AVI" is kept whole.
    return QFileInfo(path).fileName().remove(QStringLiteral(".avi"), Qt::CaseSensitive);
}

int dataPanelTitlePointSize(const QString& title) {
    // Titles of up to 26 characters get 10 points, 27 to 31 get 8, and longer titles get 7.
    if (title.size() < 27) {
        return 10;
    }
    return title.size() < 32 ? 8 : 7;
}

// Example: 3725 seconds gives "01:02:05".
QString runningTimeText(std::int64_t seconds) {
    // Hours keep counting past a day: a clip of 25 hours reads "25:00:00".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString fileSizeText(std::uint64_t bytes, const NumberFormat& format) {
    // Example: 734003200 bytes are 716800 kilobytes after rounding, and 716800 / 1024 gives
    // "700.00 MB".
    const double kilobytes = double(Round(double(bytes) / 1024));
    return megabytes(kilobytes / 1024, format);
}

QString frameRateText(double frameRate, const NumberFormat& format) {
    return format.number(frameRate, 3, 5);
}

AudioPanelTexts audioPanelTexts(const AudioStreamProperties& audio, const NumberFormat& format) {
    AudioPanelTexts texts;
    texts.type = audio.formatWord;
    texts.channels = audio.channelText;
    texts.sampleRate = QStringLiteral("%1 Hz").arg(audio.sampleRate);
    texts.size = megabytes(audio.sizeMB, format);
    texts.bitrate = audio.bitrateText;
    return texts;
}

bool audioConversionPossible(const SourceProperties& source) {
    // With no audio stream the first test fails, so conversion stays disabled. A missing second
    // stream does not block it.
    return convertible(source.firstAudio) &&
           (!source.secondAudio || convertible(source.secondAudio));
}

DataPanelTexts dataPanelTexts(const SourceProperties& source, const NumberFormat& format) {
    DataPanelTexts texts;
    texts.title = dataPanelTitle(source.path);
    texts.titlePointSize = dataPanelTitlePointSize(texts.title);
    texts.time = runningTimeText(source.runningTime);
    texts.frames = QString::number(source.totalFrames);
    texts.size = fileSizeText(source.fileSize, format);
    texts.fps = frameRateText(source.frameRate, format);
    texts.resolution = QStringLiteral("%1 x %2").arg(source.width).arg(source.height);
    texts.codecName = source.codecName;
    // Runs after the base texts are set, because it replaces the title and adds to the resolution
    // and frame texts.
    if (source.media) {
        showMedia(texts, source.path, source.media->video);
    }
    texts.bitrate = QStringLiteral("%1 kb/s").arg(source.videoBitrate);
    // An absent stream adds no entry, so the list holds a single entry when only one stream is
    // present.
    for (const auto* audio : {&source.firstAudio, &source.secondAudio}) {
        if (*audio) {
            texts.audio.push_back(audioPanelTexts(**audio, format));
        }
    }
    texts.audioConversionEnabled = audioConversionPossible(source);
    return texts;
}

} // namespace ombrel
