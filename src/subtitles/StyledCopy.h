#pragma once

#include <QString>
#include <QStringList>

namespace ombrel {

// The lines of an SSA or ASS file restyled for one job or preview: the new style line (named
// OMBRL) is placed after the last "Format: Name," line, the dialogue of the replaced style (of
// every style when `oldStyleName` is empty, and always of a style the file does not define) is
// pointed at OMBRL, and the script resolution is set to the output picture's size: the PlayResX
// and PlayResY lines are rewritten, or else added after the ScriptType line, or, without one,
// at the head of the "[Script Info]" section (before the new style line in a file without that
// section).
//
// Only a dialogue line's style field is rewritten, never its text, so a line of dialogue that
// happens to contain ",Default," keeps its words.
QStringList styledCopyLines(const QStringList& lines, const QString& newStyleLine,
                            const QString& oldStyleName, int width, int height);

// Reads `sourcePath` (UTF-8, or Windows-1252 when it is not valid UTF-8) and writes its styled
// copy to `destinationPath` as UTF-8, replacing it. Returns false with the reason in `error`.
bool writeStyledCopy(const QString& sourcePath, const QString& newStyleLine,
                     const QString& oldStyleName, const QString& destinationPath, int width,
                     int height, QString* error = nullptr);

} // namespace ombrel
