/*
 * Picks the reader for a source file. It looks first at the name's extension, then at what kind of
 * file the path names, then at the file's first bytes. Only a path without ".avi" is checked for
 * being an ordinary file and opened here; the opened byte source is then handed to the chosen
 * reader.
 */
#include "media/AnySourceAnalysis.h"

#include "media/FileKind.h"
#include "media/MediaAnalysis.h"
#include "media/MediaRefusals.h"

#include <array>
#include <cstring>

namespace ombrel {

using namespace media;

namespace {

bool hasAviSignature(const ByteSource& bytes) {
    std::array<std::uint8_t, 12> start{};
    // Bytes 0 to 3 must read "RIFF" and bytes 8 to 11 "AVI "; the size in bytes 4 to 7 is not
    // checked. A file shorter than 12 bytes fails the read and goes to FFmpeg.
    return bytes.read(0, start) && std::memcmp(start.data(), "RIFF", 4) == 0 &&
           std::memcmp(start.data() + 8, "AVI ", 4) == 0;
}

SourceRefusal cannotOpen(const QString& problem) {
    return mediaRefusal(unreadableMediaText,
                        QStringLiteral("cannot open the file: %1").arg(problem));
}

} // namespace

SourceAnalysis analyseSource(const QString& path) {
    if (path.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive)) {
        return analyseAvi(path);
    }
    QString problem;
    const FileKind kind = fileKind(path, &problem);
    if (kind == FileKind::Missing) {
        return cannotOpen(problem);
    }
    if (kind != FileKind::Ordinary) {
        return mediaRefusal(
            notAnOrdinaryFileText,
            QStringLiteral("the path names %1, not an ordinary file").arg(fileKindWords(kind)));
    }
    const auto file = FileByteSource::open(path, &problem);
    if (!file) {
        return cannotOpen(problem);
    }
    if (hasAviSignature(*file)) {
        return analyseAvi(*file, path);
    }
    return analyseMedia(*file, path);
}

} // namespace ombrel
