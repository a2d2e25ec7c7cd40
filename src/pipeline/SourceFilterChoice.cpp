/*
 * Decides which frame-server function opens a source. The compressor name is mapped through a
 * fixed table to codec file names, and those are tested with a lookup in each system folder. A
 * single hit gives AVISource; otherwise the choice falls back to DirectShowSource.
 */
#include "pipeline/SourceFilterChoice.h"

#include "platform/Folders.h"

#include <QLibrary>

namespace ombrel {

QStringList codecFilesFor(const QString& sourceEncoder) {
    struct Row {
        QStringList names;
        QStringList files;
    };
    // The first row listing the name wins. Some rows share files: "DivX 5" also tries xvidvfw.dll,
    // so a DivX source gets AVISource whenever the XviD library loads.
    static const QList<Row> table{
        {{QStringLiteral("DivX;-) v3 Low"), QStringLiteral("DivX;-) v3 Fast")},
         {QStringLiteral("DivXc32.dll"), QStringLiteral("DivXc32f.dll")}},
        {{QStringLiteral("Microsoft MPEG-4 v2"), QStringLiteral("Microsoft MPEG-4 v3")},
         {QStringLiteral("mpg4c32.dll")}},
        {{QStringLiteral("DivX 4/5"), QStringLiteral("DivX 5"), QStringLiteral("DivX 6"),
          QStringLiteral("DivX")},
         {QStringLiteral("DivX.dll"), QStringLiteral("divx.dll"), QStringLiteral("xvidvfw.dll")}},
        {{QStringLiteral("3ivx")},
         {QStringLiteral("3ivx.dll"), QStringLiteral("3ivxVfWCodec.dll")}},
        {{QStringLiteral("XviD")},
         {QStringLiteral("xvidvfw.dll"), QStringLiteral("divx.dll"), QStringLiteral("DivX.dll")}},
        {{QStringLiteral("WMV 7"), QStringLiteral("WMV 8"), QStringLiteral("WMV 9")},
         {QStringLiteral("wmv9vcm.dll")}},
    };
    for (const Row& row : table) {
        if (row.names.contains(sourceEncoder)) {
            return row.files;
        }
    }
    return {};
}

bool installedCodecFile(const QString& windowsFileName, const QStringList& folders) {
    // Every other Windows name is reported as absent. For this one, libxvidcore.so.4 must be found
    // in the folders and must actually load; a file that fails to load counts as not installed.
    if (windowsFileName != u"xvidvfw.dll") {
        return false;
    }
    const QString path = folders::findInFolders(QStringLiteral("libxvidcore.so.4"), folders);
    if (path.isEmpty()) {
        return false;
    }
    QLibrary library(path);
    return library.load();
}

QString sourceFilterChoice(const QString& sourceEncoder, const CodecFileLookup& lookup) {
    const QString avisource = QStringLiteral("AVISource");
    // Decided before any lookup, so uncompressed sources never depend on installed codecs.
    if (sourceEncoder == u"Independent bitmap") {
        return avisource;
    }
    const QStringList files = codecFilesFor(sourceEncoder);
    // The Windows system folder; SysWOW64 has no counterpart here.
    const QStringList systemFolders = folders::systemFolders();
    // Each system folder is passed alone, and every file of the row is tried in it before the next
    // folder. Any hit returns at once.
    for (const QString& folder : systemFolders) {
        for (const QString& file : files) {
            if (lookup(file, {folder})) {
                return avisource;
            }
        }
    }
    // Also reached for a compressor missing from the table, whose file list is empty.
    return QStringLiteral("DirectShowSource");
}

} // namespace ombrel
