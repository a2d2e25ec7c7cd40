/*
 * Builds the logo plug-in's call for one bitmap, turning the setting's whole seconds into frame
 * numbers at the given rate.
 */
#include "jobs/LogoCall.h"

#include "platform/Round.h"

namespace ombrel {

QString logoCall(const QString& bitmapPath, double fps, const LogoSetting& setting) {
    const qint64 startFrame = Round(fps * setting.startSeconds);
    const qint64 durationFrames = Round(fps * setting.durationSeconds);
    // At 25 fps, a start of 2 s and a duration of 10 s give start frame 50, duration 250 and end
    // frame 300.
    return QStringLiteral("logo(%1,%2,%3,0,0,0,225,0,\"%4\",0,%5,%6,0,%7,%8,%9)")
        .arg(setting.x)
        .arg(setting.y)
        .arg(setting.alphaBlend)
        .arg(bitmapPath)
        .arg(startFrame)
        .arg(durationFrames)
        .arg(setting.fadeIn)
        .arg(startFrame + durationFrames)
        .arg(setting.fadeOut);
}

} // namespace ombrel
