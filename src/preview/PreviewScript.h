#pragma once

#include "picture/ToolPreview.h"
#include "pipeline/SourceFilterChoice.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace ombrel {

class Registry;

// What the main window shows at the moment of the preview.
struct PreviewFields {
    QString sourcePath;
    QString sourceEncoder; // the source's compressor name, as source_encoder holds it
    int sourceWidth = 0;
    int sourceHeight = 0;
    QString fpsText; // the "Fps" field as shown, in the user's number format
    // The source's frame rate as read from the file: the logo's frames are counted with it, never
    // with the field's text read back.
    double frameRate = 0;
    bool subtitlesChecked = false;
    QString subtitlesPath;
    bool logoChecked = false;
    QString logoPath;
    bool borders = false;
};

// The output frame size the preview shows: the resize, else the crop, else the source's frame.
// A tool that previews its live values stands in for its stored group: the cropping tool's
// margins (all four 0: no crop), the resizing tool's fields (its own frame size: no resize).
QSize previewOutputSize(const PreviewFields& fields, const ToolPreview& tool,
                        const Registry& settings);

// "<folder>/subtitles<ext>", the extension of the chosen file with its case kept.
QString subtitleCopyPath(const QString& previewFolder, const QString& subtitlesPath);

// Whether the subtitle file is restyled (".ssa" or ".ass", compared exactly) rather than copied.
bool isStyledSubtitles(const QString& subtitlesPath);

struct PreviewScript {
    QStringList lines;
    // Why the script cannot be written (a path that a script string cannot carry); empty when
    // it can.
    QString problem;
};

// The lines of preview.avs, in order. `programFolder` is the folder of the program, with or
// without its trailing "/"; `subtitleCopy` is the copy the script reads the subtitles from.
PreviewScript previewScriptLines(const PreviewFields& fields, const ToolPreview& tool,
                                 const Registry& settings, const QString& programFolder,
                                 const QString& subtitleCopy,
                                 const CodecFileLookup& lookup = installedCodecFile);

} // namespace ombrel
