// Paths typed on the command line that name no file a job can use: a missing file, a folder, a
// named pipe, an output in a folder that does not exist. ombrel-cli refuses each at once, says
// why, and writes nothing; none of them may leave it waiting on a pipe or running a job for
// nothing.

#include "SharedClip.h"

#include <sys/stat.h>

namespace ombrel::test {
namespace {

// What the path of the case names.
enum class Kind { Missing, Folder, NamedPipe, InMissingFolder, AviEndingAlone };

struct UnusableFile {
    const char* title;
    const char* option;
    Kind kind;
    const char* reason;
};

void PrintTo(const UnusableFile& file, std::ostream* out) {
    *out << file.title;
}

class UnusableFiles : public SharedClipSuite<4, testing::TestWithParam<UnusableFile>> {};

// The names in a folder with their sizes; a named pipe is never opened.
QStringList listing(const QString& folder) {
    QStringList names;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        names << entry.fileName() + u' ' + QString::number(entry.isDir() ? 0 : entry.size());
    }
    return names;
}

TEST_P(UnusableFiles, AreRefusedAtOnceWithTheReasonAndNothingWritten) {
    ASSERT_FALSE(clip.isEmpty());
    const UnusableFile& unusable = GetParam();
    const QString folder = home.path("work");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString source = folder + "/clip.avi";
    ASSERT_TRUE(QFile::copy(clip, source));
    QString path = folder + "/named";
    switch (unusable.kind) {
    case Kind::Missing:
        break;
    case Kind::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    case Kind::NamedPipe:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Kind::InMissingFolder:
        path = folder + "/missing/film.avi";
        break;
    case Kind::AviEndingAlone:
        path = folder + "/.AVI";
        break;
    }
    const QStringList before = listing(folder);
    const QMap<QString, QByteArray> dataBefore = UserHome::files(home.dataFolder());

    QStringList arguments{"encode", source, "--size", "1", "--yes", unusable.option, path};
    if (unusable.option != QLatin1String("--output")) {
        arguments << "--output" << folder + "/film.avi";
    }
    QProcess cli;
    home.start(cli, arguments);
    ASSERT_TRUE(cli.waitForStarted());
    if (!cli.waitForFinished(60000)) {
        cli.kill();
        cli.waitForFinished(5000);
        FAIL() << "ombrel-cli was still running after a minute";
    }
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    EXPECT_EQ(cli.exitCode(), 1) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(err.contains(path + ": " + unusable.reason)) << err.toStdString();
    EXPECT_FALSE(out.contains("running...")) << out.toStdString();

    EXPECT_EQ(listing(folder), before);
    UserHome::expectSameFiles(UserHome::files(home.dataFolder()), dataBefore);
    EXPECT_EQ(UserHome::entries(home.privateFoldersBase()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, UnusableFiles,
    testing::Values(
        UnusableFile{"MissingLogo", "--logo", Kind::Missing, "no such file"},
        UnusableFile{"LogoThatIsAFolder", "--logo", Kind::Folder, "it is a folder, not a file"},
        UnusableFile{"LogoThatIsANamedPipe", "--logo", Kind::NamedPipe, "it is not a regular file"},
        UnusableFile{"MissingSubtitles", "--subtitles", Kind::Missing, "no such file"},
        UnusableFile{"SubtitlesThatAreAFolder", "--subtitles", Kind::Folder,
                     "it is a folder, not a file"},
        UnusableFile{"SubtitlesThatAreANamedPipe", "--subtitles", Kind::NamedPipe,
                     "it is not a regular file"},
        UnusableFile{"OutputThatIsAFolder", "--output", Kind::Folder, "it is a folder, not a file"},
        UnusableFile{"OutputThatIsANamedPipe", "--output", Kind::NamedPipe,
                     "it is not a regular file"},
        UnusableFile{"OutputInAMissingFolder", "--output", Kind::InMissingFolder,
                     "its folder does not exist"},
        UnusableFile{"OutputNamedByItsEndingAlone", "--output", Kind::AviEndingAlone,
                     "it has no name before \".avi\""}),
    [](const testing::TestParamInfo<UnusableFile>& info) { return info.param.title; });

} // namespace
} // namespace ombrel::test
