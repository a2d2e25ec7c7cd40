#pragma once

#include "source/DataPanelTexts.h"

#include <QObject>

class QLabel;
class QPushButton;

namespace ombrel {

class FileChooser;
class WindowContext;

// The source and its Data panel: "Open AVI" (Ctrl+O), a file dropped on the source field, a path
// from the command line or from a second start; the panel's fields and the audio buttons.
class SourceController : public QObject {
    Q_OBJECT
public:
    SourceController(WindowContext& context, FileChooser& chooser);

    // Analyses `path` as the source: a refused file shows its box and leaves everything as it
    // was; an accepted one is shown. Returns whether it was accepted.
    bool openPath(const QString& path);
    // "Open AVI": the dialog, then the analysis; leftover job files are cleared either way.
    void chooseSource();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A newly loaded source: the tool choices of the last one go, the panel shows this one.
    void showSource();
    // The Data panel's fields for the loaded source as it now stands.
    void showPanel();
    void clearPanel();
    void showAudioStream(int index);
    void showCodecName();
    void updateButtons();

    WindowContext& context_;
    FileChooser& chooser_;
    DataPanelTexts panel_;
};

} // namespace ombrel
