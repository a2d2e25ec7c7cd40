#pragma once

#include "subtitles/StyleLine.h"

#include <QString>
#include <optional>

namespace ombrel {

// What "Load subtitles" checks of a chosen file before it is accepted.
struct SubtitleFileCheck {
    bool accepted = false;
    // The refusal's English text for the error box; empty when accepted.
    QString refusal;
    // ".ssa" or ".ass" exactly: the style editor can restyle it.
    bool styleable = false;
};

// The part of the file name from its last "." ("" without one): a dot in a folder's name
// ("/my.films/subs") is no extension.
QString subtitleExtension(const QString& path);

// The format the style editors restyle: ".ass" or ".ssa" exactly (capitals do not count).
std::optional<SubtitleFormat> styleableFormat(const QString& path);

// A file that cannot be read, holds binary data (a picture subtitle) or has fewer than two lines:
// "This file has invalid format!". The extension is the file name's, never a folder's. An
// ".ssa" or ".ass" file (the extension compared exactly) needs, from its second line on, a line
// holding "Dialogue:" and one holding "Format: Name,": otherwise "This is not valid SubStation
// Alpha file!".
SubtitleFileCheck checkSubtitleFile(const QString& path);

} // namespace ombrel
