#pragma once

#include <QString>
#include <QStringList>

namespace ombrel {

class Registry;

// The scripts through which the cropping and resizing tools see the source as the frame server
// decodes it: "cropping.avs" and "resampling.avs" in the "Resizing" folder of the application
// data folder, lines ended by CR LF.

// What a tool needs to read its source: the source filter ("AVISource" or "DirectShowSource"),
// the source's path and the Data panel's frame-rate text (DirectShowSource only).
struct ToolSource {
    QString filter;
    QString path;
    QString fpsText;
};

inline constexpr char croppingScriptName[] = "cropping.avs";
inline constexpr char resamplingScriptName[] = "resampling.avs";

// The lines of each script; empty when the source path cannot be carried by a script string.
QStringList croppingScriptLines(const ToolSource& source);
// The source line, then the stored crop and its correction line when a crop is stored.
QStringList resamplingScriptLines(const ToolSource& source, const Registry& settings);

struct WrittenScript {
    QString path;    // the script written; empty on failure
    QString problem; // why not, in English, for the message box
};

// Writes the lines as `name` into the Resizing folder, creating it when missing. A path that a
// script string cannot carry is refused (nothing is written).
WrittenScript writeToolScript(const char* name, const QStringList& lines);

// Deletes the named tool script, then the Resizing folder when it is left empty, and only when
// it is an absolute path inside the application data folder: a folder the other tool still uses,
// or one that the environment pointed elsewhere, stays.
void removeToolScript(const char* name);

} // namespace ombrel
