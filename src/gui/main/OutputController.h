#pragma once

#include "queue/JobComposer.h"

#include <QObject>

class QComboBox;
class QKeyEvent;
class QLineEdit;

namespace ombrel {

class FileChooser;
class WindowContext;

// The output and the job: "Save AVI" (Ctrl+S) and the output field, the target-size list held to
// its key rules, the "Settings" page's job options, and "Add to queue" (Ctrl+D), which composes
// the job from everything the window shows and, when "Each job resets settings" is checked,
// clears the window for the next one.
class OutputController : public QObject, public CompositionWindow {
    Q_OBJECT
public:
    OutputController(WindowContext& context, FileChooser& chooser);

    // "Save AVI": the dialog, then the checks; an accepted output is shown and kept.
    void chooseOutput();
    // "Add to queue": the job composed from the window's controls.
    CompositionResult addToQueue();
    // What "Add to queue" reads from the window and the stored tool choices.
    CompositionRequest request() const;

    // CompositionWindow
    void showQueuePage() override;
    void resetSettings() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpTargetSize();
    bool typeIntoTargetSize(const QKeyEvent& key);
    void insertIntoTargetSize(const QString& text);
    void targetSizeEdited(const QString& text);
    // The line under the size: what the size buys the loaded source with the chosen tools.
    void updateEstimate();
    void updateAddButton();

    WindowContext& context_;
    FileChooser& chooser_;
    QComboBox* targetSize_ = nullptr;
    QLineEdit* targetSizeEdit_ = nullptr;
    // The window's reset clears the source's field and Data panel; the source it cleared counts
    // as gone until another is opened.
};

} // namespace ombrel
