#pragma once

// The whole pipeline's test bench: jobs in a temporary folder, a queue of rows, the stand-in
// programs of tests/pipeline/standins (or the real ones), and the host's interfaces recorded.

#include "ButtonStatesPrinting.h"
#include "StandInBench.h"
#include "pipeline/QtPrinting.h"

#include "pipeline/JobPipeline.h"
#include "pipeline/ScriptEditor.h"
#include "platform/ShutDown.h"

#include <QTimer>
#include <functional>

namespace ombrel::testing_pipeline {

// The queue's three lists (the status words are not translated here) and the other parts of the
// program around the pipeline.
struct FakeProgram : PipelineQueue, ToolPresence, PipelineNotices, ShutDown {
    struct Row {
        QString name;
        QString status;
    };

    // PipelineQueue
    void setJobStatus(const QString& jobName, JobStatus status) override {
        statusChanges << jobName + u'=' + englishStatusWord(status);
        const int row = rowOfJob(jobName);
        if (row >= 0) {
            rows[row].status = englishStatusWord(status);
        }
    }
    int rowOfJob(const QString& jobName) const override {
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).name == jobName) {
                return row;
            }
        }
        return -1;
    }
    int jobCount() const override { return int(rows.size()); }
    QString jobNameAt(int row) const override { return rows.at(row).name; }
    JobStatus statusAt(int row) const override {
        return jobStatusFromEnglish(rows.at(row).status).value();
    }
    QString statusTextAt(int row) const override { return rows.at(row).status; }
    void removeRow(int row) override { rows.removeAt(row); }
    void refreshJobsListing() override { ++listingRefreshes; }
    bool shutDownWhenDone() const override { return shutDownOption; }

    // ToolPresence
    bool xvidCodecFound() override { return xvidChecks++ < xvidFoundChecks; }
    bool avisynthFound() override { return true; }

    // PipelineNotices
    void showNotice(const QString& text) override { notices << text; }

    // ShutDown
    QString canPowerOff() override { return powerOffAnswer; }
    bool powerOff(QString*) override {
        ++powerOffs;
        return true;
    }

    QList<Row> rows;
    QStringList statusChanges;
    int xvidChecks = 0;
    int xvidFoundChecks = 1000; // the codec is found this many times
    int listingRefreshes = 0;
    bool shutDownOption = false;
    QStringList notices;
    QString powerOffAnswer = QStringLiteral("na");
    int powerOffs = 0;
};

// The script editor: runs the test's change on the script, then closes from the event loop.
// The queue page's buttons as a front end reads them on the pipeline's events, in order.
struct ButtonsOnEvents {
    void listenTo(StageDriver& driver) {
        QObject::connect(&driver, &StageDriver::jobStarted, &listening,
                         [this] { atJobStarted << read(); });
        QObject::connect(&driver, &StageDriver::jobEnded, &listening,
                         [this] { atJobEnded << read(); });
        QObject::connect(&driver, &StageDriver::queueEnded, &listening,
                         [this] { atQueueEnded << read(); });
    }

    QObject listening; // the connections go with this object
    std::function<QueueButtonStates()> read;
    QList<QueueButtonStates> atJobStarted;
    QList<QueueButtonStates> atJobEnded;
    QList<QueueButtonStates> atQueueEnded;
};

struct FakeEditor : ScriptEditor {
    void editScript(const QString& scriptPath, std::function<void()> closed) override {
        editedPaths << scriptPath;
        if (edit) {
            edit(scriptPath);
        }
        QTimer::singleShot(0, [closed = std::move(closed)] { closed(); });
    }
    QStringList editedPaths;
    std::function<void(const QString&)> edit;
};

class JobPipelineTest : public StandInBench {
protected:
    JobPipelineTest() {
        // The codec's settings and the error window records stay inside this test.
        QDir().mkpath(root.filePath(QStringLiteral("config")));
        QDir().mkpath(root.filePath(QStringLiteral("runtime")));
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime")).toUtf8());
    }

    ~JobPipelineTest() override { pipeline_.reset(); }

    static QString jobNameOf(const JobSettings& job) {
        return QFileInfo(job.output).completeBaseName();
    }
    QString jobFileOf(const JobSettings& job) const {
        return jobsFolder() + u'/' + jobNameOf(job) + QStringLiteral(".job");
    }
    static QString logFileOf(const JobSettings& job) {
        const QFileInfo output(job.output);
        return output.path() + u'/' + output.completeBaseName() + QStringLiteral("_Ombrel.log");
    }

    // Adds a waiting row for the job and writes its job file.
    void addJob(const JobSettings& job, const QString& status = QStringLiteral("waiting...")) {
        ASSERT_TRUE(writeJobFile(jobFileOf(job), job));
        program.rows.append({jobNameOf(job), status});
    }

    JobPipeline& pipeline() {
        if (!pipeline_) {
            JobPipeline::Environment environment;
            environment.driver = driverEnvironment();
            environment.jobsFolder = jobsFolder();
            JobPipeline::Host host;
            host.queue = &program;
            host.tools = &program;
            host.messages = &messages;
            host.notices = &program;
            host.shutDown = &program;
            host.editor = &editor;
            pipeline_ = std::make_unique<JobPipeline>(host, environment, vdmPreferences());
            buttonsOnEvents.read = [this] { return buttons(); };
            buttonsOnEvents.listenTo(pipeline_->driver());
        }
        return *pipeline_;
    }
    StageDriver& driver() { return pipeline().driver(); }

    // The queue page's buttons as a front end reads them now.
    QueueButtonStates buttons() {
        return queueButtonStates({program.jobCount(), driver().jobRunning(), false});
    }

    // The queue has ended (Start given back) or the job was stopped.
    bool queueIdle() { return buttons().start && !buttons().stop; }

    // Adds the fixture's job as the only row, starts it and runs the event loop until the queue
    // is idle again.
    void runJob() {
        addJob(settings);
        runQueueFrom(0);
    }
    void runQueueFrom(int row) {
        pipeline().startJob(jobsFolder() + u'/' + program.rows.at(row).name +
                            QStringLiteral(".job"));
        EXPECT_TRUE(waitFor([&] { return queueIdle() && !driver().anyRunning(); }, 60000));
    }

    // A text file's lines (CR LF).
    static QStringList readTextLines(const QString& path) {
        QStringList lines = QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
        }
        return lines;
    }
    QStringList logLines() const { return readTextLines(logFileOf(settings)); }

    // The log's lines from the first line that is `text` as a message on.
    QStringList logFrom(const QString& text) const {
        const QStringList lines = logLines();
        const qsizetype at = lines.indexOf(message(text));
        if (at < 0) {
            ADD_FAILURE() << "no log line " << text.toStdString();
            return {};
        }
        return lines.mid(at);
    }
    // The names of the job lists (or azid, lame) of the runs so far, in order.
    QStringList runs() const {
        QStringList names;
        for (const QString& line : readLines(calls)) {
            const qsizetype list = line.indexOf(QStringLiteral("_Ombrel_temp/"));
            if (line.startsWith(QStringLiteral("VirtualDubMod")) && list >= 0) {
                const QString rest = line.mid(list + 13);
                names << rest.left(rest.indexOf(u']'));
            } else {
                names << line.left(line.indexOf(u' '));
            }
        }
        return names;
    }
    QString totalWorkingTime() const {
        return message(QStringLiteral("Total working time: 0 hr 0 min. 0 sec."));
    }

    FakeProgram program;
    FakeEditor editor;
    ButtonsOnEvents buttonsOnEvents;

private:
    std::unique_ptr<JobPipeline> pipeline_;
};

} // namespace ombrel::testing_pipeline
