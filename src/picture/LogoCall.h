#pragma once

#include <QString>
#include <optional>

namespace ombrel {

class Registry;

// The call of the logo filter plug-in: always 16 arguments, some of them fixed values that the
// plug-in expects in those places.
//
//   logo(<x>,<y>,<alpha>,0,0,0,225,0,"<bitmap>",0,<start>,<duration>,0,<fade in>,<end>,<fade out>)
//
// Times are given in whole seconds and written as frames at the frame rate given.

struct LogoValues {
    int x = 0;
    int y = 0;
    int alpha = 125;
    qint64 startSeconds = 0;
    qint64 durationSeconds = 10;
    int fadeIn = 20;
    int fadeOut = 20;
};

// The call for these values (the stored ones, or the logo window's own while it previews).
QString logoCall(const QString& bitmapPath, double fps, const LogoValues& values);

// The call when no logo settings are stored: at the top left, alpha 125, for the first 10 seconds.
QString defaultLogoCall(const QString& bitmapPath, double fps);

// The stored logo settings ("Logo" sub-key), when "x" is stored.
std::optional<LogoValues> storedLogoValues(const Registry& settings);

// The call from the stored settings, or the default call when none are stored.
QString logoCall(const QString& bitmapPath, double fps, const Registry& settings);

} // namespace ombrel
