#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace ombrel {

// Which frame-server source function reads a source: "AVISource" when a codec for its compressor
// is installed as a video-for-Windows codec, else "DirectShowSource". The table names each
// compressor's codec files; they are looked for in the current folder, then in the system folders.
// The one such codec here is XviD's library, which stands for "xvidvfw.dll"; the table's other
// files have no counterpart and are never found.

// Whether the codec file of the table is installed in one of the folders (the current folder
// first). Tests give a lookup of their own.
using CodecFileLookup =
    std::function<bool(const QString& windowsFileName, const QStringList& folders)>;

// The lookup of this machine: "xvidvfw.dll" is found when libxvidcore.so.4 is found and loads.
bool installedCodecFile(const QString& windowsFileName, const QStringList& folders);

// The codec files looked for, in order, for a compressor name (exact, case-sensitive); empty for
// a name not in the table.
QStringList codecFilesFor(const QString& sourceEncoder);

// "AVISource" or "DirectShowSource" for the job key source_encoder. "Independent bitmap" (an
// uncompressed source) is always read with AVISource.
QString sourceFilterChoice(const QString& sourceEncoder,
                           const CodecFileLookup& lookup = installedCodecFile);

} // namespace ombrel
