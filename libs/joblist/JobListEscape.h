#pragma once

#include <QString>

namespace ombrel {

// A path as it stands inside a job-list script command: backslashes doubled, then every byte of
// its UTF-8 text that is not a plain, harmless character written as "\x" and two lower-case
// hexadecimal digits ("/films/Vidéos/a,b" gives "/films/Vid\xc3\xa9os/a\x2cb").
//
// The double quote is escaped too ("\x22"): a path is written between double quotes, and a quote
// of its own would end the text early and let the rest of the path be read as script.
QString escapeJobListPath(const QString& path);

} // namespace ombrel
