/*
 * Checks paths typed on the command line before a job is built, using std::filesystem statuses
 * that follow links. Both checks share statusOf and notARegularFile, so a folder and any other
 * kind of non-regular file get different reasons. An empty text means the path can serve.
 */
#include "cli/CommandLinePaths.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace ombrel::cli {

namespace {

// The file's type through any links, as the job would meet it.
std::filesystem::file_status statusOf(const QString& path) {
    // The error code keeps failures from throwing: a status that cannot be read has no known type,
    // and exists then reports false, so the path counts as missing.
    std::error_code error;
    return std::filesystem::status(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                   error);
}

QString notARegularFile(const std::filesystem::file_status& status) {
    if (std::filesystem::is_directory(status)) {
        return QStringLiteral("it is a folder, not a file");
    }
    return QStringLiteral("it is not a regular file");
}

} // namespace

QString inputFileProblem(const QString& path) {
    const std::filesystem::file_status status = statusOf(path);
    if (!std::filesystem::exists(status)) {
        return QStringLiteral("no such file");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return notARegularFile(status);
    }
    return {};
}

QString outputFileProblem(const QString& path) {
    const std::filesystem::file_status status = statusOf(path);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return notARegularFile(status);
    }
    // A file name that is exactly ".avi" in any case, such as /videos/.AVI, is refused.
    if (QFileInfo(path).fileName().compare(QStringLiteral(".avi"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("it has no name before \".avi\"");
    }
    // The check runs on the absolute parent, so a relative name such as out.avi tests the current
    // folder.
    if (!std::filesystem::is_directory(statusOf(QFileInfo(path).absolutePath()))) {
        return QStringLiteral("its folder does not exist");
    }
    return {};
}

} // namespace ombrel::cli
