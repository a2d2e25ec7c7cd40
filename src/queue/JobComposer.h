#pragma once

#include "jobs/ToolSettings.h"
#include "platform/NumberFormat.h"
#include "source/SourceProperties.h"

#include <QString>

namespace ombrel {

class JobQueue;
class MessagesInfo;

// The programs a job runs with, as the "Applications control panel" shows them.
struct ApplicationTools {
    QString vdmPath;
    QString vdmVersion;
    QString xvidVersion = QStringLiteral("N/A");
    QString avsVersion = QStringLiteral("N/A");
};

// The per-job options of the "Settings" page.
struct JobOptions {
    bool turbo = false;
    bool xvidStatus = false;
    bool disableBvops = false;
    bool deleteTemp = false;
    bool deleteSource = false;
    bool editAvs = false;
    // The position in the "Process priority" list: Idle, Normal, Real time, High.
    int priorityIndex = 0;
};

// The job file's priority word for a position of the priority list, whatever language the list
// shows.
QString priorityWord(int priorityIndex);

// Everything a job is composed from: the main window's fields and every tool window's choice.
// Composition reads nothing else; the window takes the tool choices from the stored settings, the
// command line from its options.
struct CompositionRequest {
    ApplicationTools tools;
    SourceProperties source;
    QString fps;           // the Data panel's "Fps" text, in the user's number format
    QString sourceEncoder; // the codec name as the Data panel shows it
    QString outputPath;
    QString targetSizeText;
    bool subtitlesEnabled = false;
    QString subtitlesFile;
    bool logoEnabled = false;
    QString logoBitmap;
    bool borders = false;
    ToolChoices toolChoices;
    JobOptions options;
    bool resetsSettings = false; // "Each job resets settings": the window resets once it is added
};

// What the main window does around a composition; the command line does nothing.
class CompositionWindow {
public:
    virtual ~CompositionWindow() = default;
    virtual void showQueuePage() {}
    // "Each job resets settings", once the job is added: the stored tool choices and the controls
    // of the job just added cleared.
    virtual void resetSettings() {}
};

struct CompositionResult {
    enum class Outcome {
        Added,   // the job is queued and its job file written
        Refused, // a check refused or the user said No; nothing changed
        Failed,  // the subtitle copy or the job file could not be written; nothing stays queued
    };
    Outcome outcome = Outcome::Refused;
    QString jobName;
    QString jobFile;
};

// "Add to queue": checks the request in a fixed order, asking or refusing through the message
// boxes; then adds the queue row, prepares the job's own subtitle copy in its working folder and
// writes its job file. The first refusal or "No" ends it with nothing changed (the Jobs folder
// may have been created). A copy or write error ends it after the row was added: the row, the
// copy and a working folder made for it are removed again and the error is shown.
class JobComposer {
public:
    JobComposer(MessagesInfo& messages, JobQueue& queue,
                NumberFormat numbers = NumberFormat::system(), CompositionWindow* window = nullptr);

    // "Add to queue" is possible only with a VirtualDubMod, a source and an output.
    static bool canAdd(const CompositionRequest& request);

    CompositionResult addJob(const CompositionRequest& request);

private:
    bool checksPass(const CompositionRequest& request, const QString& jobFile);
    bool questionYes(const QString& caption, const QString& text);
    void failAfterRowAdded(const QString& jobName, const QString& text, const QString& reason);

    MessagesInfo& messages_;
    JobQueue& queue_;
    NumberFormat numbers_;
    CompositionWindow* window_;
};

} // namespace ombrel
