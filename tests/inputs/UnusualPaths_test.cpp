// Whole jobs through the built ombrel-cli whose source, output, logo and subtitles carry the
// characters users really put in file names: each job either makes the XviD AVI it was asked for,
// or is refused with a message before anything is written.

#include "SharedClip.h"
#include "jobs/BitmapFiles.h"

#include <QCryptographicHash>
#include <QJsonArray>

namespace ombrel::test {
namespace {

constexpr int kClipFrames = 100;

QByteArray sha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// SubRip text, or a styled SSA/ASS script when the name ends in ".ass".
void writeSubtitles(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    if (path.endsWith(".ass")) {
        file.write("[Script Info]\r\nScriptType: v4.00+\r\n\r\n[V4+ Styles]\r\n"
                   "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                   "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, "
                   "Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
                   "MarginV, Encoding\r\n"
                   "Style: Default,DejaVu Sans,20,&H0000FFFF,&H000000FF,&H00000000,&H80000000,-1,"
                   "0,0,0,100,100,0,0,1,2,1,2,10,10,20,1\r\n\r\n[Events]\r\n"
                   "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, "
                   "Text\r\nDialogue: 0,0:00:00.50,0:00:02.00,Default,,0,0,0,,Hello\r\n");
        return;
    }
    file.write("1\r\n00:00:00,500 --> 00:00:02,000\r\nHello\r\n\r\n"
               "2\r\n00:00:02,500 --> 00:00:03,500\r\nWorld\r\n");
}

// The files of one job, each named after `fragment` (or plainly where `fragment` is empty) in a
// folder of the case's own, and the arguments that hand them to `ombrel-cli encode`.
struct JobFiles {
    QString folder;
    QString source;
    QString output;
    QString logo;
    QString subtitles;

    QString log() const {
        return QFileInfo(output).path() + u'/' + QFileInfo(output).completeBaseName() +
               QStringLiteral("_Ombrel.log");
    }
};

class UnusualPathRun : public SharedClipSuite<4> {
protected:
    // The case folder "cases/<folderName>" and in it a copy of the clip, a logo and subtitles.
    JobFiles makeFiles(const QString& folderName, const QString& sourceName,
                       const QString& outputName, const QString& logoName,
                       const QString& subtitlesName) {
        JobFiles files;
        files.folder = home.path("cases/" + folderName);
        EXPECT_TRUE(QDir().mkpath(files.folder)) << files.folder.toStdString();
        files.source = files.folder + u'/' + sourceName;
        files.output = files.folder + u'/' + outputName;
        files.logo = files.folder + u'/' + logoName;
        files.subtitles = files.folder + u'/' + subtitlesName;
        EXPECT_TRUE(QFile::copy(clip, files.source)) << files.source.toStdString();
        writeBitmap(files.logo, 32, 16);
        writeSubtitles(files.subtitles);
        return files;
    }

    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Runs ombrel-cli in "cases", so a relative path starts with the case folder's name.
    Run encode(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("OMBREL_PROGRAM_DIR"),
                           QStringLiteral(OMBREL_PROGRAM_DIR));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setWorkingDirectory(home.path("cases"));
        run.start(QStringLiteral(OMBREL_PROGRAM_DIR "/ombrel-cli"),
                  QStringList{"encode"} + arguments);
        Run result;
        if (!run.waitForFinished(300000) || run.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "ombrel-cli did not end normally";
            run.kill();
            run.waitForFinished(5000);
            return result;
        }
        result.exitCode = run.exitCode();
        result.out = QString::fromUtf8(run.readAllStandardOutput());
        result.err = QString::fromUtf8(run.readAllStandardError());
        return result;
    }
};

// A name fragment that a job must carry from the source to the output.
struct CarriedName {
    const char* title;
    const char* fragment; // UTF-8
    // Hand every path over relative to the folder above the case folder, so that a fragment
    // starting with dashes is what the argument starts with.
    bool relative = false;
    // SSA/ASS subtitles go through the other subtitle filter and a styled copy.
    const char* subtitlesExtension = ".srt";
    // The output as given ends so; the job writes it with ".avi" added to any other ending.
    const char* outputEnding = ".avi";
};

void PrintTo(const CarriedName& name, std::ostream* out) {
    *out << name.title;
}

class CarriedPaths : public UnusualPathRun, public testing::WithParamInterface<CarriedName> {};

TEST_P(CarriedPaths, MakeTheXvidAviOfTheClipWithLogoSubtitlesAndMp3) {
    ASSERT_FALSE(clip.isEmpty());
    const QString fragment = QString::fromUtf8(GetParam().fragment);
    const QString outputEnding = QLatin1String(GetParam().outputEnding);
    const bool endsInAvi = outputEnding.compare(".avi", Qt::CaseInsensitive) == 0;
    const JobFiles files = makeFiles(
        fragment, fragment + ".avi", fragment + " out" + outputEnding + (endsInAvi ? "" : ".avi"),
        fragment + ".bmp", fragment + QLatin1String(GetParam().subtitlesExtension));
    const QString givenOutput = files.folder + u'/' + fragment + " out" + outputEnding;
    const QByteArray sourceBefore = sha256(files.source);

    const QString casesFolder = home.path("cases") + u'/';
    const auto given = [&](const QString& path) {
        return GetParam().relative ? QString(path).remove(0, casesFolder.size()) : path;
    };
    QStringList arguments{"--size",        "1",
                          "--output",      given(givenOutput),
                          "--logo",        given(files.logo),
                          "--subtitles",   given(files.subtitles),
                          "--mp3",         "CBR:96",
                          "--delete-temp", "--yes"};
    if (given(files.source).startsWith("--")) {
        arguments << "--";
    }
    arguments << given(files.source);
    const Run result = encode(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();

    // The clip, every frame of it, as XviD at the size asked for, with the converted sound.
    const QJsonArray streams = UserHome::probe(files.output).value("streams").toArray();
    ASSERT_EQ(streams.size(), 2) << files.output.toStdString();
    const QJsonObject video = streams[0].toObject();
    EXPECT_EQ(video.value("codec_tag_string").toString(), "XVID");
    EXPECT_EQ(video.value("width").toInt(), 320);
    EXPECT_EQ(video.value("height").toInt(), 240);
    EXPECT_EQ(video.value("nb_read_frames").toString(), QString::number(kClipFrames));
    EXPECT_EQ(streams[1].toObject().value("codec_name").toString(), "mp3");
    const double megabytes = double(QFileInfo(files.output).size()) / (1024 * 1024);
    EXPECT_NEAR(megabytes, 1.0, 0.05);

    // The script read the logo and the subtitles' copy by their full names.
    QFile log(files.log());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << files.log().toStdString();
    const QString logText = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logText.contains("New AVI file created successfully.")) << logText.toStdString();
    EXPECT_TRUE(logText.contains(",\"" + files.logo + "\",")) << logText.toStdString();
    const QString subtitlesCopy =
        files.output + "_Ombrel_temp/subtitles" + QLatin1String(GetParam().subtitlesExtension);
    EXPECT_TRUE(logText.contains(
        (QString(GetParam().subtitlesExtension) == ".ass" ? "TextSub(\"" : "textsub(\"") +
        subtitlesCopy + '"'))
        << logText.toStdString();

    // The source untouched, the working folder gone, nothing else left beside the files.
    EXPECT_EQ(sha256(files.source), sourceBefore);
    QStringList expected{QFileInfo(files.source).fileName(), QFileInfo(files.output).fileName(),
                         QFileInfo(files.logo).fileName(), QFileInfo(files.subtitles).fileName(),
                         QFileInfo(files.log()).fileName()};
    expected.sort();
    EXPECT_EQ(UserHome::entries(files.folder), expected);
    EXPECT_EQ(UserHome::entries(home.privateFoldersBase()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    UnusualPaths, CarriedPaths,
    testing::Values(
        CarriedName{"Blanks", "my  holiday film "}, CarriedName{"Commas", "one,two, three"},
        CarriedName{"SingleQuotes", "it's 'ours'"}, CarriedName{"Backslashes", "back\\slash\\"},
        CarriedName{"BackslashesWithStyledSubtitles", "back\\slash\\", false, ".ass"},
        CarriedName{"NonAsciiLetters", "Żółć été 東京 ñ"},
        CarriedName{"NonAsciiLettersWithStyledSubtitles", "Żółć été 東京 ñ", false, ".ass"},
        CarriedName{"TabsAndEscapeLookalikes", "tab\there \\x22 \\n \\t%41"},
        CarriedName{"PercentSigns", "100% %1 %20 %s"},
        CarriedName{"ShellAndScriptSigns", "a;b&c|d$(e)`f`#g*?[h]{i}<j>~k=l"},
        CarriedName{"OutputWithoutAnEnding", "film", false, ".srt", ""},
        CarriedName{"OutputEndingInMkv", "film", false, ".srt", ".mkv"},
        CarriedName{"LeadingDash", "-x", true}, CarriedName{"LeadingDashes", "--output", true}),
    [](const testing::TestParamInfo<CarriedName>& info) { return info.param.title; });

// Which of the job's paths holds the characters no job list or script line can carry.
enum class Role { Source, Output, Logo, Subtitles };

struct RefusedName {
    const char* title;
    const char* fragment;
};

void PrintTo(const RefusedName& name, std::ostream* out) {
    *out << name.title;
}

constexpr const char* roleNames[] = {"Source", "Output", "Logo", "Subtitles"};

void PrintTo(Role role, std::ostream* out) {
    *out << roleNames[int(role)];
}

class RefusedPaths : public UnusualPathRun,
                     public testing::WithParamInterface<std::tuple<Role, RefusedName>> {};

TEST_P(RefusedPaths, AreRefusedWithAMessageBeforeAnythingIsWritten) {
    ASSERT_FALSE(clip.isEmpty());
    const auto [role, name] = GetParam();
    const QString bad = QString::fromUtf8(name.fragment);
    const auto named = [&](Role which, const QString& plain) {
        return which == role ? bad + plain : plain;
    };
    const JobFiles files =
        makeFiles("refused", named(Role::Source, "clip.avi"), named(Role::Output, "out.avi"),
                  named(Role::Logo, "logo.bmp"), named(Role::Subtitles, "subs.srt"));
    const QMap<QString, QByteArray> casesBefore = UserHome::files(home.path("cases"));
    const QMap<QString, QByteArray> configBefore = UserHome::files(home.configFolder());
    const QMap<QString, QByteArray> dataBefore = UserHome::files(home.dataFolder());

    const Run result =
        encode({"--size", "1", "--output", files.output, "--logo", files.logo, "--subtitles",
                files.subtitles, "--mp3", "CBR:96", "--yes", files.source});
    EXPECT_EQ(result.exitCode, 1) << result.out.toStdString() << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("contains a double quote or a line break"))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("no job to run")) << result.err.toStdString();

    UserHome::expectSameFiles(UserHome::files(home.path("cases")), casesBefore);
    UserHome::expectSameFiles(UserHome::files(home.configFolder()), configBefore);
    UserHome::expectSameFiles(UserHome::files(home.dataFolder()), dataBefore);
    EXPECT_EQ(UserHome::entries(home.privateFoldersBase()), QStringList());
}

std::string refusedCaseName(const testing::TestParamInfo<RefusedPaths::ParamType>& info) {
    return std::string(roleNames[int(std::get<0>(info.param))]) + "With" +
           std::get<1>(info.param).title;
}

INSTANTIATE_TEST_SUITE_P(
    UnusualPaths, RefusedPaths,
    testing::Combine(testing::Values(Role::Source, Role::Output, Role::Logo, Role::Subtitles),
                     testing::Values(RefusedName{"DoubleQuote", "say \"cheese\" "},
                                     RefusedName{"LineFeed", "two\nlines "},
                                     RefusedName{"CarriageReturn", "two\rlines "})),
    refusedCaseName);

} // namespace
} // namespace ombrel::test
