/*
 * Turns a quality estimate into one translated line of text, or into the no-room sentence when the
 * video gets nothing.
 */
#include "quality/EstimateText.h"

#include "i18n/Marker.h"

namespace ombrel {

QString estimateLine(const QualityEstimate& estimate, const NumberFormat& numbers,
                     const EstimateTranslate& translate) {
    // Without a translate function, each English catalogue key is used as it is.
    const auto text = [&translate](const char* english) {
        const QString key = QString::fromUtf8(english);
        return translate ? translate(key) : key;
    };
    if (estimate.noRoomForVideo) {
        return text(NL_("The sound takes the whole size: no room is left for the video."));
    }
    // The bitrate is rounded to whole kilobits, and bits per pixel is shown with two decimals in
    // the user's number format.
    QString line = text(NL_("Video %1 kb/s, %2 bits per pixel: %3"))
                       .arg(qRound64(estimate.videoKilobitsPerSecond))
                       .arg(numbers.fixed(estimate.bitsPerPixel, 2))
                       .arg(text(pictureQualityWord(estimate.quality)));
    // The "good up to" hint appears only when the picture is not already good and some smaller
    // frame would reach good.
    if (estimate.quality != PictureQuality::Good && estimate.largestGoodWidth > 0) {
        line += QStringLiteral(" (") +
                text(NL_("good up to %1 x %2"))
                    .arg(estimate.largestGoodWidth)
                    .arg(estimate.largestGoodHeight) +
                u')';
    }
    return line;
}

} // namespace ombrel
