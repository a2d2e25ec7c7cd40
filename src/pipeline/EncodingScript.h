#pragma once

#include "pipeline/SourceFilterChoice.h"

#include <QString>
#include <QStringList>

namespace ombrel {

struct JobSettings;

// script.avs, the frame-server script both XviD passes read: the source, crop, resize, the
// conversion to RGB that a filter plug-in needs, borders, logo and subtitles, each line by the
// job's settings. Paths are written as they are: the script language has no escapes.

struct EncodingScript {
    QStringList lines;
    // Why the script cannot be written (a path that a script line cannot carry); empty when it can.
    QString problem;
};

// The script's lines. `programFolder` is the folder of the program, with or without its trailing
// "/"; the plug-ins lie in its sub-folder Filters.
EncodingScript encodingScriptLines(const JobSettings& job, const QString& programFolder,
                                   const CodecFileLookup& lookup = installedCodecFile);

// Whether a file name ends in one of the text subtitle extensions, ".sub", ".txt" or ".srt",
// compared exactly (lower case); other subtitle files are styled ones.
bool isTextSubtitles(const QString& subtitles_omx);

} // namespace ombrel
