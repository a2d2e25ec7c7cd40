#pragma once

#include "gui/subtitles/ColourList.h"
#include "gui/subtitles/StyleEditorWindow.h"

#include <QObject>
#include <QPointer>

namespace ombrel {

class FileChooser;
class WindowContext;

// The "Subtitles" group of the "Additions" page: switching subtitles on and off, "Load
// subtitles" with its checks of the chosen file, and "Subtitles - settings", which opens the
// style editor of an ASS or SSA file.
class SubtitlesController : public QObject {
    Q_OBJECT
public:
    SubtitlesController(WindowContext& context, FileChooser& chooser,
                        ColourPicker pickColour = dialogColourPicker());

    // "Load subtitles".
    void loadSubtitles();
    // "Subtitles - settings": the editor, shown modal to the program, or nothing when it must
    // not open (see StyleEditorWindow::readStyles).
    void openStyleEditor();
    // The editor open now, if any.
    StyleEditorWindow* styleEditor() const { return editor_; }

private:
    void switchSubtitles(bool on);

    WindowContext& context_;
    FileChooser& chooser_;
    ColourPicker pickColour_;
    QPointer<StyleEditorWindow> editor_;
};

} // namespace ombrel
