#pragma once

#include <QString>

namespace ombrel {

// What "Load subtitles" checks of a chosen file before it is accepted.
struct SubtitleFileCheck {
    bool accepted = false;
    // The refusal's English text for the error box; empty when accepted.
    QString refusal;
    // ".ssa" or ".ass" exactly: the style editor can restyle it.
    bool styleable = false;
};

// A file that cannot be read or has fewer than two lines: "This file has invalid format!". An
// ".ssa" or ".ass" file (the extension compared exactly) needs, from its second line on, a line
// holding "Dialogue:" and one holding "Format: Name,": otherwise "This is not valid SubStation
// Alpha file!".
SubtitleFileCheck checkSubtitleFile(const QString& path);

} // namespace ombrel
