#pragma once

// What the stage driver's and the whole pipeline's test benches share: a temporary folder with
// films/, Jobs/ and a program folder whose azid and lame are the stand-in programs of
// tests/pipeline/standins, the stand-ins' controls cleared for each test, a fixed clock, and the
// event loop run until something has happened.

#include "jobs/JobFile.h"
#include "pipeline/StageDriver.h"
#include "platform/TextFile.h"
#include "support/ScriptedMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace ombrel::testing_pipeline {

inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "pipeline-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QStringList readLines(const QString& path) {
    QStringList lines = QString::fromUtf8(readAll(path)).split(QStringLiteral("\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

class StandInBench : public ::testing::Test {
protected:
    // The environment variables that steer the stand-ins (see the comments in the scripts).
    static constexpr const char* standInVariables[] = {
        "STANDIN_CALLS",       "STANDIN_WITHHOLD",   "STANDIN_WITHHOLD_WHEN", "STANDIN_REGISTRY",
        "STANDIN_BREAK",       "STANDIN_SLEEP",      "STANDIN_SLEEP_WHEN",    "STANDIN_ERROR_WHEN",
        "STANDIN_ERROR_AFTER", "STANDIN_ERROR_TEXT", "STANDIN_QUIT_SEEN",     "STANDIN_PROGRESS"};

    static QString standIn(const QString& name) {
        return QStringLiteral(OMBREL_SOURCE_DIR "/tests/pipeline/standins/") + name;
    }

    StandInBench() {
        application();
        for (const char* name : standInVariables) {
            qunsetenv(name);
        }
        programFolder = root.filePath(QStringLiteral("program"));
        QDir().mkpath(programFolder + QStringLiteral("/Azid"));
        QDir().mkpath(programFolder + QStringLiteral("/Lame"));
        const QString tool = standIn(QStringLiteral("tool"));
        QFile::link(tool, programFolder + QStringLiteral("/Azid/azid"));
        QFile::link(tool, programFolder + QStringLiteral("/Lame/lame"));
        QDir().mkpath(root.filePath(QStringLiteral("films")));
        QDir().mkpath(jobsFolder());
        calls = root.filePath(QStringLiteral("calls.txt"));
        qputenv("STANDIN_CALLS", calls.toUtf8());
        registryFile = root.filePath(QStringLiteral("HKEY_CURRENT_USER.reg"));

        settings = jobSettings(QStringLiteral("film"));
    }

    ~StandInBench() override {
        for (const char* name : standInVariables) {
            qunsetenv(name);
        }
    }

    // A job on films/<name>.avi (a small file standing for the source) into films/<name>_new.avi,
    // with one MP3 stream kept as it is.
    JobSettings jobSettings(const QString& name) {
        const QString source =
            root.filePath(QStringLiteral("films/") + name + QStringLiteral(".avi"));
        if (!QFile::exists(source)) {
            QFile file(source);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
        JobSettings job;
        job.VDM_path = standIn(QStringLiteral("VirtualDubMod"));
        job.VDM_version = QStringLiteral("1.5.10.2");
        job.XviD_version = QStringLiteral("1.3.7 final");
        job.AVS_version = QStringLiteral("0.1.0.0");
        job.source = source;
        job.output = root.filePath(QStringLiteral("films/") + name + QStringLiteral("_new.avi"));
        job.temp_dir = job.output + QStringLiteral("_Ombrel_temp");
        job.new_avi_size = QStringLiteral("700");
        job.source_size = 1048576;
        job.source_encoder = QStringLiteral("XviD");
        job.frames = 250;
        job.source_width = 640;
        job.source_height = 480;
        job.fps = QStringLiteral("25.000");
        job.time = 10;
        job.borders = false;
        job.priority = QStringLiteral("Normal");
        job.audio1 = QStringLiteral("mp3");
        return job;
    }

    QString jobsFolder() const { return root.filePath(QStringLiteral("Jobs")); }
    QString inTemp(const QString& name) const { return settings.temp_dir + u'/' + name; }

    // The driver's surroundings: this bench's program folder, the fixed clock (unless realClock)
    // and no pause after starting azid or lame.
    StageDriver::Environment driverEnvironment() {
        StageDriver::Environment environment;
        environment.programFolder = programFolder;
        environment.osDescription = QStringLiteral("Test OS/(Kernel 6.1)");
        environment.ombrelVersion = QStringLiteral("0.1.0");
        environment.numbers = NumberFormat::c();
        environment.dates =
            DateTimeFormat{QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss")};
        if (!realClock) {
            environment.clock = [this] { return now; };
        }
        environment.audioToolPause = std::chrono::milliseconds(0);
        return environment;
    }

    // The runner's preferences, kept in this bench's registry file.
    VdmPreferences vdmPreferences() const {
        VdmPreferences preferences(Registry(RegistryRoot::CurrentUser, registryFile));
        preferences.setRestoreDelay(restoreDelay);
        return preferences;
    }

    template <typename Predicate> bool waitFor(Predicate done, int timeoutMs = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs) {
            // Sleeps in the event loop until something happens or 10 ms pass: processEvents()
            // with a time limit would spin and take the processor from the programs under test.
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }

    // A message line as the fixed clock writes it.
    QString message(const QString& text) const {
        return QStringLiteral("**") + now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
               QStringLiteral("**  ") + text;
    }

    // Message lines, each followed by its empty line.
    QStringList messageLines(const QStringList& texts) const {
        QStringList lines;
        for (const QString& text : texts) {
            lines << message(text) << QString();
        }
        return lines;
    }

    QTemporaryDir root;
    QString programFolder;
    QString calls;
    QString registryFile;
    JobSettings settings;
    QDateTime now{QDate(2024, 2, 1), QTime(10, 20, 30)};
    bool realClock = false; // the log's times and durations as they pass
    std::chrono::milliseconds restoreDelay{0};
    ScriptedMessages messages;
};

} // namespace ombrel::testing_pipeline
