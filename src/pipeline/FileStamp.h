#pragma once

#include <QString>
#include <QtGlobal>

namespace ombrel {

// What a file looked like at one moment: enough to tell later whether it was written since.
// A file rewritten in place or replaced by a new one changes its change time (which no program
// can set back), its identity or its size.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    static FileStamp of(const QString& path);

    bool operator==(const FileStamp&) const = default;
};

// Whether both stamps show the same existing file with the same contents, as far as its identity,
// size and modification time tell. The change time is left out: it also moves when only the
// file's permissions or links change.
bool sameContents(const FileStamp& a, const FileStamp& b);

// Whether the file exists now and was written after `before` was taken: a file that existed then
// and is unchanged counts as not written.
bool writtenSince(const QString& path, const FileStamp& before);

} // namespace ombrel
