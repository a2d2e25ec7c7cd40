// The main window as a process of its own, for tests that kill it while a job runs and start it
// again. It starts as `ombrel` does (one instance per user, the Jobs folder of the run before
// cleared by the window), says what its queue shows, then composes one job through the window
// off screen (the source handed over, "Save AVI" answered with the output, the size, "Add to
// queue"), clicks "Start" and ends once the job has ended.
//
//   window_job_driver <source> <output> <megabytes>
//
// Standard output, one line each, flushed at once so that a test reading it sees every line
// written before the process was killed:
//   instance first|handed-over|failed   what the single-instance guard answered
//   queue <rows>                        the queue as the window shows it at start, then
//   row <n> <English status>            one line per row
//   asked <caption>: <text>             every message box (OK boxes answered OK, questions No)
//   status <English status>             each status the job takes
//   ended <English status>              the job's last status, and the process ends
// The exit code is 0 when the job ended "done".

#include "app/QuietServices.h"
#include "gui/context/ControlNames.h"
#include "gui/context/FileChooser.h"
#include "gui/context/WindowContext.h"
#include "gui/main/MainWindow.h"
#include "instance/SingleInstance.h"
#include "queue/JobQueue.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <cstdio>

using namespace ombrel;

namespace {

void say(const QString& line) {
    // A line break inside a text would start a line of its own.
    QString oneLine = line;
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
    std::fputs(oneLine.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// "Save AVI" answered with the output of the command line.
class ChosenOutput : public FileChooser {
public:
    explicit ChosenOutput(QString path) : path_(std::move(path)) {}
    QString choose(QWidget*, const Request&) override { return path_; }

private:
    QString path_;
};

// Every box told on standard output, so the test sees any question the window asked.
class ToldMessages : public MessagesInfo {
public:
    MessageAnswer ask(const Message& message) override {
        say(QStringLiteral("asked %1: %2").arg(message.caption, message.text));
        return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    }
};

QString instanceWord(instance::SingleInstance::Outcome outcome) {
    switch (outcome) {
    case instance::SingleInstance::Outcome::FirstInstance:
        return QStringLiteral("first");
    case instance::SingleInstance::Outcome::HandedOver:
        return QStringLiteral("handed-over");
    case instance::SingleInstance::Outcome::Failed:
        break;
    }
    return QStringLiteral("failed");
}

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ombrel"));
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 3) {
        std::fputs("usage: window_job_driver <source> <output> <megabytes>\n", stderr);
        return 2;
    }
    const QString& source = arguments.at(0);
    const QString& output = arguments.at(1);
    const QString& megabytes = arguments.at(2);

    instance::SingleInstance instance;
    const instance::SingleInstance::Outcome claimed = instance.claim({});
    say(QStringLiteral("instance ") + instanceWord(claimed));
    if (claimed == instance::SingleInstance::Outcome::HandedOver) {
        return 3;
    }

    QuietServices quiet;
    ToldMessages messages;
    ChosenOutput files(output);
    MainWindow::Services services = quiet.services();
    services.messages = &messages;
    services.files = &files;
    MainWindow window(services);
    window.show();
    JobQueue& queue = window.context().queue();

    say(QStringLiteral("queue %1").arg(queue.jobCount()));
    for (int row = 0; row < queue.jobCount(); ++row) {
        say(QStringLiteral("row %1 %2").arg(row).arg(queue.englishStatusAt(row)));
    }

    QString lastStatus;
    const auto tellStatus = [&] {
        if (queue.jobCount() == 0) {
            return;
        }
        const QString status = queue.englishStatusAt(0);
        if (status != lastStatus) {
            lastStatus = status;
            say(QStringLiteral("status ") + status);
        }
    };
    QObject::connect(&queue, &QAbstractItemModel::dataChanged, &window, tellStatus);
    QObject::connect(&queue, &QAbstractItemModel::rowsInserted, &window, tellStatus);

    window.openHandedOver({source});
    window.findChild<QPushButton*>(controls::saveAviButton)->click();
    window.findChild<QComboBox*>(controls::targetSizeList)->setCurrentText(megabytes);
    window.findChild<QPushButton*>(controls::addToQueueButton)->click();
    auto* startButton = window.findChild<QPushButton*>(controls::startButton);
    if (queue.jobCount() != 1 ||
        !test::waitUntil([&] { return startButton->isEnabled(); }, 30000)) {
        say(QStringLiteral("ended not-queued"));
        return 1;
    }
    startButton->click();
    // A job of a few seconds' clip; the limit only keeps a lost driver from staying for ever.
    test::waitUntil([&] { return !window.context().jobInProgress(); }, 600000);
    tellStatus();
    const JobStatus ended = queue.statusAt(0);
    say(QStringLiteral("ended ") + englishStatusWord(ended));
    return ended == JobStatus::Done ? 0 : 1;
}
