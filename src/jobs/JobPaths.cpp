/*
 * Derives a job's name, job file and working folder from its output path by fixed string rules.
 */
#include "jobs/JobPaths.h"

#include <QFileInfo>

namespace ombrel {

QString jobName(const QString& outputPath) {
    const QString name = QFileInfo(outputPath).fileName();
    // std::min keeps a name shorter than four characters from chopping past empty: "ab" gives "".
    return name.chopped(std::min<qsizetype>(4, name.size()));
}

QString jobFilePath(const QString& jobsFolder, const QString& outputPath) {
    return jobsFolder + u'/' + jobName(outputPath) + QStringLiteral(".job");
}

QString workingFolder(const QString& outputPath) {
    const QFileInfo output(outputPath);
    QString folder = output.path();
    if (folder.endsWith(u'/')) {
        folder.chop(1);
    }
    return folder + u'/' + output.fileName() + QStringLiteral("_Ombrel_temp");
}

} // namespace ombrel
