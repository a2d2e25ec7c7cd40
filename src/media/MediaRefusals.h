#pragma once

#include "i18n/Marker.h"
#include "source/SourceAnalysis.h"

namespace ombrel {

// The texts of the refusals of files that are not AVIs. English catalogue keys, shown in the
// error box with the refusal's detail below them.
inline constexpr char noVideoStreamText[] = NL_("This file has no video stream.");
inline constexpr char unreadableMediaText[] = NL_("This file cannot be read as a video.");
inline constexpr char undecodableVideoText[] =
    NL_("The video of this file is in a format that cannot be decoded.");
inline constexpr char encryptedMediaText[] = NL_("This file is encrypted and cannot be read.");
inline constexpr char notAnOrdinaryFileText[] =
    NL_("Only ordinary files can be opened, not pipes or devices.");
inline constexpr char slowMediaText[] = NL_("Reading this file took too long and was stopped.");

inline SourceRefusal mediaRefusal(const char* text, const QString& detail) {
    return {SourceRefusal::Box::Error, QString::fromLatin1(text), detail, true};
}

} // namespace ombrel
