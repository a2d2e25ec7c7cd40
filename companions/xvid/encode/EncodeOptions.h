#pragma once

#include "xvid/XvidSettings.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel {

// The command line of ombrel-xvid-encode:
//
//   ombrel-xvid-encode [--comp-data '<size>,"<base64>"'] [--set name=value ...]
//                      [--pass 0|1|2] [--stats FILE] [--size KB]
//                      [--avi FILE | --m4v FILE] [--frames N] INPUT.y4m|-
//
// The configuration starts from the codec's defaults, or from a state in the text that a job
// list's SetCompData line carries; --set changes one value (digits give a DWORD, anything else a
// text); --pass, --stats and --size set "mode", "stats" and "desired_size".
struct EncodeOptions {
    XvidSettings settings;
    QString input;
    QString aviOutput;
    QString rawOutput;
    qint64 frameLimit = -1;
};

std::optional<EncodeOptions> parseEncodeOptions(const QStringList& arguments, QString* error);

} // namespace ombrel
