/*
 * Lists the hidden files named after `target` with a process-id suffix, probes each id with signal
 * 0, and deletes the files whose process no longer exists, counting only the removals that
 * succeed.
 */
#include "pipeline/UnfinishedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace ombrel {

namespace {

bool processRuns(qint64 pid) {
    // EPERM: it runs, as another user's process.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

int removeUnfinishedFilesOfEndedRunners(const QString& target) {
    const QFileInfo info(target);
    const QString prefix = u'.' + info.fileName() + QStringLiteral(".partial-");
    QDir folder(info.path());
    int removed = 0;
    const QStringList names =
        folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        bool isNumber = false;
        const qint64 pid = name.mid(prefix.size()).toLongLong(&isNumber);
        // The prefix is checked again and a suffix such as "12x" or "0" is skipped;
        // ".a.partial-42" stays while process 42 still runs.
        if (!name.startsWith(prefix) || !isNumber || pid <= 0 || processRuns(pid)) {
            continue;
        }
        removed += QFile::remove(folder.filePath(name)) ? 1 : 0;
    }
    return removed;
}

} // namespace ombrel
