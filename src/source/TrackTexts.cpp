/*
 * Builds the one-line texts that tell tracks apart in the track chooser, and decides whether that
 * chooser is shown at all.
 */
#include "source/TrackTexts.h"

#include "source/AudioFormats.h"
#include "source/TrackChoice.h"

#include <QStringList>

namespace ombrel {

namespace {

QString quoted(const QString& title) {
    return QStringLiteral("\u201C") + title + QStringLiteral("\u201D");
}

QString numbered(int number, QStringList parts) {
    // removeAll with a null string also drops empty ones, since Qt compares them equal, so an
    // unknown rate or an empty language leaves no ", ," gap.
    parts.removeAll(QString());
    return QString::number(number) + QStringLiteral(". ") + parts.join(QStringLiteral(", "));
}

} // namespace

QString audioTrackText(const MediaAudioTrack& track, int number, const QString& defaultWord) {
    const QString channels = channelText(track.channels);
    // The channel count stands in when channelText gives no name. The bitrate is rounded to the
    // nearest kb/s, so 383500 b/s shows 384 and 383499 shows 383.
    return numbered(
        number,
        {track.codecName.isEmpty() ? track.codecId : track.codecName,
         channels.isEmpty() && track.channels > 0 ? QString::number(track.channels) : channels,
         track.sampleRate > 0 ? QString::number(track.sampleRate) + QStringLiteral(" Hz")
                              : QString(),
         track.bitrate > 0 ? QString::number((track.bitrate + 500) / 1000) + QStringLiteral(" kb/s")
                           : QString(),
         track.language, track.title.isEmpty() ? QString() : quoted(track.title),
         track.isDefault ? defaultWord : QString()});
}

QString subtitleTrackText(const MediaSubtitleTrack& track, int number, const QString& defaultWord) {
    return numbered(number,
                    {track.codecName.isEmpty() ? track.codecId : track.codecName, track.language,
                     track.title.isEmpty() ? QString() : quoted(track.title),
                     track.isDefault ? defaultWord : QString()});
}

bool trackChooserOffered(const MediaProperties& media) {
    // Three audio tracks, or any subtitle track, offer the chooser; two audio tracks and no
    // subtitles do not.
    return media.audio.size() > std::size_t(maximumAudioTracks) || !media.subtitles.empty();
}

} // namespace ombrel
