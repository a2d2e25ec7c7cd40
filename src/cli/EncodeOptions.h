#pragma once

#include "jobs/ProcessPriority.h"
#include "jobs/ToolSettings.h"
#include "picture/CropArrows.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::cli {

// What `ombrel-cli encode` was asked to do.
struct EncodeOptions {
    QStringList sources;
    QString size; // megabytes, 1 to 4 digits, never 0
    QString output;
    std::optional<CropMargins> crop;
    std::optional<ResizeSetting> resize;
    bool borders = false;
    QString logo;
    QString subtitles;
    std::optional<AudioConversionSetting> mp3;
    ProcessPriority priority = ProcessPriority::Normal;
    bool turbo = false;
    bool noBvops = false;
    bool deleteTemp = false;
    bool deleteSource = false;
    bool yes = false;
    bool shutdown = false;
};

struct EncodeArguments {
    std::optional<EncodeOptions> options; // none: `error` says why, or help was asked for
    bool help = false;
    QString error;
};

// Reads the command's arguments ("--option value" or "--option=value"; "--" ends the options).
// Values are checked as the tool windows would allow them: crop margins within the cropping tool's
// range and steps, a size the resizing tool's arrows can reach, an MP3 bitrate from lame's table,
// a priority from the list.
EncodeArguments parseEncodeArguments(const QStringList& arguments);

} // namespace ombrel::cli
