#pragma once

#include "preview/PreviewScript.h"

#include <QString>
#include <optional>

namespace ombrel {

class MessagesInfo;
class Registry;

// Where the preview writes and what it reads besides the main window's fields.
struct PreviewPlaces {
    QString previewFolder; // <application data>/Preview, created when missing
    QString programFolder; // the plug-ins lie in its sub-folder Filters
    CodecFileLookup codecLookup = installedCodecFile;
};

// Everything of the preview command before the player: the borders question and the logo size
// check for the output size, the subtitle copy (restyled for ".ssa" and ".ass" files with a new
// style), and preview.avs. Returns the script's path, or nothing when the command ends here: the
// user answered No, the logo is too large, or a file could not be written (a box then names the
// file and the reason). The old subtitle copy is deleted first, so a script never reads an
// earlier film's subtitles; nothing here throws.
std::optional<QString> writePreviewFiles(const PreviewFields& fields, const ToolPreview& tool,
                                         const Registry& settings, MessagesInfo& messages,
                                         const PreviewPlaces& places);

// The script's file name in the preview folder.
inline constexpr char previewScriptName[] = "preview.avs";

} // namespace ombrel
