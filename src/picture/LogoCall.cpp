/*
 * Builds the logo plug-in's call text from settings kept in seconds. logoCall with values converts
 * start and duration to frames at fps and takes the end frame as their sum. The Registry overload
 * reads stored values through storedLogoValues and falls back to defaultLogoCall when none are
 * stored. The fade values are written unchanged, not converted.
 */
#include "picture/LogoCall.h"

#include "picture/PictureSettingsKeys.h"
#include "platform/Round.h"
#include "registry/Registry.h"

namespace ombrel {

namespace {

// A frame count for a time in seconds; a frame rate that is no number gives 0 frames.
qint64 frames(double fps, qint64 seconds) {
    return roundHalfEven(fps * double(seconds)).value_or(0);
}

// Fills the nine variable places in order; every other argument is a fixed literal.
QString call(int x, int y, int alpha, const QString& bitmapPath, qint64 start, qint64 duration,
             qint64 fadeIn, qint64 end, qint64 fadeOut) {
    return QStringLiteral("logo(%1,%2,%3,0,0,0,225,0,\"%4\",0,%5,%6,0,%7,%8,%9)")
        .arg(QString::number(x), QString::number(y), QString::number(alpha), bitmapPath,
             QString::number(start), QString::number(duration), QString::number(fadeIn),
             QString::number(end), QString::number(fadeOut));
}

} // namespace

QString logoCall(const QString& bitmapPath, double fps, const LogoValues& values) {
    const qint64 start = frames(fps, values.startSeconds);
    const qint64 duration = frames(fps, values.durationSeconds);
    // At 25 fps, a start of 4 s and a duration of 10 s give start 100, duration 250 and end 350.
    return call(values.x, values.y, values.alpha, bitmapPath, start, duration, values.fadeIn,
                start + duration, values.fadeOut);
}

QString defaultLogoCall(const QString& bitmapPath, double fps) {
    // At 25 fps this is 250 frames, so the logo runs from frame 0 to frame 250.
    const qint64 f = frames(fps, 10);
    return call(0, 0, 125, bitmapPath, 0, f, 20, f, 20);
}

std::optional<LogoValues> storedLogoValues(const Registry& settings) {
    const QString key = logoKey();
    // Only "x" decides whether settings count as stored. Once "x" exists, any other missing value
    // reads as 0, not as the LogoValues default, so alpha or duration can come out 0.
    if (!settings.valueExists(key, QStringLiteral("x"))) {
        return std::nullopt;
    }
    LogoValues values;
    values.x = int(settings.readInteger(key, QStringLiteral("x"), 0));
    values.y = int(settings.readInteger(key, QStringLiteral("y"), 0));
    values.alpha = int(settings.readInteger(key, QStringLiteral("Alpha Blend"), 0));
    values.startSeconds = settings.readInteger(key, QStringLiteral("Start seconds"), 0);
    values.durationSeconds = settings.readInteger(key, QStringLiteral("Duration seconds"), 0);
    values.fadeIn = int(settings.readInteger(key, QStringLiteral("Fade in"), 0));
    values.fadeOut = int(settings.readInteger(key, QStringLiteral("Fade out"), 0));
    return values;
}

QString logoCall(const QString& bitmapPath, double fps, const Registry& settings) {
    if (const std::optional<LogoValues> values = storedLogoValues(settings)) {
        return logoCall(bitmapPath, fps, *values);
    }
    return defaultLogoCall(bitmapPath, fps);
}

} // namespace ombrel
