#pragma once

// The stage driver's test bench: a job in a temporary folder, stand-in programs for
// VirtualDubMod, azid and lame (tests/pipeline/standins), and the host's interfaces recorded.

#include "jobs/JobFile.h"
#include "pipeline/BasicCompletion.h"
#include "pipeline/StageDriver.h"
#include "platform/MessagesInfo.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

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

struct RecordingHost : JobStatusList,
                       QueueButtons,
                       ToolPresence,
                       FocusKeeper,
                       EncodingStages,
                       CompletionStep {
    void setJobStatus(const QString& jobName, const QString& englishStatus) override {
        statuses << jobName + u'=' + englishStatus;
    }
    void setStartEnabled(bool enabled) override { startEnabled = enabled; }
    void setStopEnabled(bool enabled) override { stopEnabled = enabled; }
    void setEditingEnabled(bool enabled) override { editingEnabled = enabled; }
    bool xvidCodecFound() override { return xvid; }
    bool avisynthFound() override { return avisynth; }
    QObject* ownForegroundWindow() override { return ownWindow; }
    void bringApplicationToFront() override { ++broughtToFront; }
    void continueAfterAudio(StageDriver& driver) override {
        ++continued;
        logWhenContinued = driver.JvgStringContainer1.lines();
    }
    void JvCreateProcess4Terminate(StageDriver&, QObject*, int) override {}
    void JvCreateProcess5Terminate(StageDriver&, QObject*, int) override {}
    void JvCreateProcess6Terminate(StageDriver& driver, QObject* sender, int exitCode) override {
        ++completed;
        completion.JvCreateProcess6Terminate(driver, sender, exitCode);
    }

    QStringList statuses;
    bool startEnabled = true;
    bool stopEnabled = false;
    bool editingEnabled = true;
    bool xvid = true;
    bool avisynth = true;
    QObject* ownWindow = nullptr;
    int broughtToFront = 0;
    int continued = 0;
    QStringList logWhenContinued;
    int completed = 0;
    BasicCompletion completion;
};

class StageDriverTest : public ::testing::Test {
protected:
    StageDriverTest() {
        application();
        programFolder = root.filePath(QStringLiteral("program"));
        QDir().mkpath(programFolder + QStringLiteral("/Azid"));
        QDir().mkpath(programFolder + QStringLiteral("/Lame"));
        const QString tool = standIn(QStringLiteral("tool"));
        QFile::link(tool, programFolder + QStringLiteral("/Azid/azid"));
        QFile::link(tool, programFolder + QStringLiteral("/Lame/lame"));
        QDir().mkpath(root.filePath(QStringLiteral("films")));
        QDir().mkpath(root.filePath(QStringLiteral("Jobs")));
        QFile source(root.filePath(QStringLiteral("films/film.avi")));
        EXPECT_TRUE(source.open(QIODevice::WriteOnly));
        source.write("RIFF");
        source.close();

        calls = root.filePath(QStringLiteral("calls.txt"));
        registryFile = root.filePath(QStringLiteral("HKEY_CURRENT_USER.reg"));
        qputenv("STANDIN_CALLS", calls.toUtf8());
        for (const char* name : {"STANDIN_WITHHOLD", "STANDIN_REGISTRY", "STANDIN_BREAK",
                                 "STANDIN_SLEEP", "STANDIN_SLEEP_WHEN"}) {
            qunsetenv(name);
        }

        settings.VDM_path = standIn(QStringLiteral("VirtualDubMod"));
        settings.VDM_version = QStringLiteral("1.5.10.2");
        settings.XviD_version = QStringLiteral("1.3.7 final");
        settings.AVS_version = QStringLiteral("0.1.0.0");
        settings.source = root.filePath(QStringLiteral("films/film.avi"));
        settings.output = root.filePath(QStringLiteral("films/film_new.avi"));
        settings.temp_dir = root.filePath(QStringLiteral("films/film_new.avi_Ombrel_temp"));
        settings.new_avi_size = QStringLiteral("700");
        settings.source_size = 1048576;
        settings.source_encoder = QStringLiteral("XviD");
        settings.frames = 250;
        settings.source_width = 640;
        settings.source_height = 480;
        settings.fps = QStringLiteral("25.000");
        settings.time = 10;
        settings.borders = true;
        settings.priority = QStringLiteral("Normal");
        settings.audio1 = QStringLiteral("mp3");
    }

    ~StageDriverTest() override {
        for (const char* name : {"STANDIN_CALLS", "STANDIN_WITHHOLD", "STANDIN_REGISTRY",
                                 "STANDIN_BREAK", "STANDIN_SLEEP", "STANDIN_SLEEP_WHEN"}) {
            qunsetenv(name);
        }
    }

    static QString standIn(const QString& name) {
        return QStringLiteral(OMBREL_SOURCE_DIR "/tests/pipeline/standins/") + name;
    }

    StageDriver& driver() {
        if (!driver_) {
            StageDriver::Environment environment;
            environment.programFolder = programFolder;
            environment.osDescription = QStringLiteral("Test OS/(Kernel 6.1)");
            environment.ombrelVersion = QStringLiteral("0.1.0");
            environment.numbers = NumberFormat::c();
            environment.dates =
                DateTimeFormat{QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss")};
            environment.clock = [this] { return now; };
            environment.audioToolPause = std::chrono::milliseconds(0);
            VdmPreferences preferences(Registry(RegistryRoot::CurrentUser, registryFile));
            preferences.setRestoreDelay(restoreDelay);
            StageDriver::Host h{&host, &host, &host, &messages, &host, &host, &host};
            driver_ = std::make_unique<StageDriver>(h, environment, std::move(preferences));
        }
        return *driver_;
    }

    QString jobFile() const { return root.filePath(QStringLiteral("Jobs/film_new.job")); }
    QString logFile() const { return root.filePath(QStringLiteral("films/film_new_Ombrel.log")); }
    QString inTemp(const QString& name) const { return settings.temp_dir + u'/' + name; }

    // Writes the job file, starts the job and runs the event loop until the job reaches the
    // encoding stages or its end (or nothing runs any more).
    void run() {
        ASSERT_TRUE(writeJobFile(jobFile(), settings));
        driver().job_file.setFileName(jobFile());
        const int continuedBefore = host.continued;
        const int completedBefore = host.completed;
        driver().start();
        waitFor(
            [&] { return host.continued > continuedBefore || host.completed > completedBefore; });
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

    // The log's lines after its header, which ends with " - Edit AVS script: ..." and an
    // empty line.
    QStringList afterHeader(const QStringList& lines) const {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(QStringLiteral(" - Edit AVS script: "))) {
                return lines.mid(i + 2);
            }
        }
        ADD_FAILURE() << "no log header";
        return {};
    }

    // Message lines, each followed by its empty line.
    QStringList messageLines(const QStringList& texts) const {
        QStringList lines;
        for (const QString& text : texts) {
            lines << message(text) << QString();
        }
        return lines;
    }

    QStringList callLines() const { return readLines(calls); }

    QTemporaryDir root;
    QString programFolder;
    QString calls;
    QString registryFile;
    JobSettings settings;
    QDateTime now{QDate(2024, 2, 1), QTime(10, 20, 30)};
    std::chrono::milliseconds restoreDelay{0};
    RecordingHost host;
    ScriptedMessages messages;

private:
    std::unique_ptr<StageDriver> driver_;
};

} // namespace ombrel::testing_pipeline
