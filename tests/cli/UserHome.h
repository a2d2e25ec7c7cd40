#pragma once

// A user of the test's own for runs of ombrel-cli: configuration, data and runtime folders in a
// temporary folder (this process points at them too), the ombrel-cli process started in them, and
// what a run must leave as it found: every file of a folder tree with its bytes.

#include "pipeline/QtPrinting.h"
#include "platform/ScopedEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel::test {

// A 320 x 240 test picture under moving noise, for ffmpeg: hard enough to compress that a clip of
// a few seconds reaches the smallest target size, 1 MB.
inline QStringList noisyPicture(int seconds, int rate) {
    return {"-f", "lavfi",
            "-t", QString::number(seconds),
            "-i", QStringLiteral("testsrc=size=320x240:rate=%1,noise=alls=40:allf=t+u").arg(rate)};
}

// What a finished run of ombrel-cli left: its exit status and its two streams.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class UserHome {
public:
    UserHome() {
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString& relative) const { return root_.filePath(relative); }
    QString configFolder() const { return path(QStringLiteral("config")); }
    QString dataFolder() const { return path(QStringLiteral("data")); }
    QString runtimeFolder() const { return path(QStringLiteral("runtime")); }
    QString registryFile() const {
        return configFolder() + QStringLiteral("/Ombrel/HKEY_CURRENT_USER.reg");
    }
    QString jobsFolder() const { return dataFolder() + QStringLiteral("/Ombrel/Jobs"); }
    // Where ombrel-cli makes the private folder of each run.
    QString privateFoldersBase() const { return runtimeFolder() + QStringLiteral("/ombrel-cli"); }

    // Starts ombrel-cli with `arguments` (the command first) as this user, in the C locale.
    void start(QProcess& cli, const QStringList& arguments) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("OMBREL_PROGRAM_DIR"),
                           QStringLiteral(OMBREL_PROGRAM_DIR));
        cli.setProcessEnvironment(environment);
        cli.setWorkingDirectory(root_.path());
        cli.start(QStringLiteral(OMBREL_PROGRAM_DIR "/ombrel-cli"), arguments);
    }

    // Runs ombrel-cli with `arguments` (the command first) as this user and waits for its end.
    CliRun run(const QStringList& arguments) const {
        QProcess cli;
        start(cli, arguments);
        CliRun run;
        if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "ombrel-cli did not end normally";
            return run;
        }
        run.exitCode = cli.exitCode();
        run.out = QString::fromUtf8(cli.readAllStandardOutput());
        run.err = QString::fromUtf8(cli.readAllStandardError());
        return run;
    }

    // Every file under `folder` by its relative path, with its bytes, and every folder by its
    // relative path and a "/".
    static QMap<QString, QByteArray> files(const QString& folder) {
        QMap<QString, QByteArray> found;
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            const QString name = QDir(folder).relativeFilePath(entry);
            QFile content(entry);
            if (it.fileInfo().isDir()) {
                found.insert(name + u'/', QByteArray());
            } else {
                found.insert(name,
                             content.open(QIODevice::ReadOnly) ? content.readAll() : QByteArray());
            }
        }
        return found;
    }

    // The same files with the same bytes; a difference is shown as text, the files being text.
    static void expectSameFiles(const QMap<QString, QByteArray>& after,
                                const QMap<QString, QByteArray>& before) {
        EXPECT_EQ(QStringList(after.keys()), QStringList(before.keys()));
        for (auto file = before.begin(); file != before.end(); ++file) {
            EXPECT_EQ(QString::fromUtf8(after.value(file.key())), QString::fromUtf8(file.value()))
                << file.key().toStdString();
        }
    }

    // The names in a folder, sorted as QStringList::sort does.
    static QStringList entries(const QString& folder) {
        QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.sort();
        return names;
    }

    // ffprobe's view of a file's streams, counting the frames.
    static QJsonObject probe(const QString& file) {
        QProcess ffprobe;
        ffprobe.start(QStringLiteral("ffprobe"),
                      {"-v", "error", "-count_frames", "-show_entries",
                       "stream=codec_type,codec_name,codec_tag_string,width,height,nb_read_frames",
                       "-of", "json", file});
        EXPECT_TRUE(ffprobe.waitForFinished(60000));
        return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    }

private:
    QTemporaryDir root_;
    ScopedEnvironment config_{"XDG_CONFIG_HOME", configFolder().toUtf8()};
    ScopedEnvironment data_{"XDG_DATA_HOME", dataFolder().toUtf8()};
    ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", runtimeFolder().toUtf8()};
    ScopedEnvironment ownConfig_{"OMBREL_USER_CONFIG_DIR", QByteArray()};
    ScopedEnvironment ownData_{"OMBREL_DATA_DIR", QByteArray()};
};

} // namespace ombrel::test
