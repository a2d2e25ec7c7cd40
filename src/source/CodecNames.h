#pragma once

#include "i18n/Marker.h"

#include <QString>

namespace ombrel {

// The English word for a video codec this table does not know; it is also the catalogue key
// under which the interface language's word is found.
inline constexpr char unknownCodecName[] = NL_("unknown");

// The name shown for a video stream's handler code: the code's four characters, lower-cased,
// looked up in the table of known codecs. An unknown code gives `unknownCodecName`. The names are
// English and serve as catalogue keys, so the window can show them again in another language.
QString codecNameForHandler(const QString& handlerCode);

} // namespace ombrel
