#pragma once

#include <QString>

namespace ombrel::cli {

// A path typed on the command line can name anything, where the windows' file dialogs hand over
// only existing files in existing folders. These say why such a path cannot serve; each gives an
// empty text when it can.
//
// A file to read (logo, subtitles) must be an existing regular file: reading a named pipe or a
// device would wait for ever, and a folder holds no picture or text.
QString inputFileProblem(const QString& path);

// The output must lie in an existing folder and, when it exists, be a regular file: a job would
// otherwise run both passes for nothing and fail when it writes the file, or replace a device or
// a named pipe with its output. A name that is ".avi" alone would leave the job without a name.
QString outputFileProblem(const QString& path);

} // namespace ombrel::cli
