#pragma once

#include "gui/pictools/FrameFetcher.h"
#include "picture/ToolPreview.h"

#include <QDialog>
#include <QImage>
#include <QRect>

#include <initializer_list>

class QPushButton;
class QSlider;

namespace ombrel {

class MessagesInfo;
class PreviewWindow;
class Registry;

// What the cropping and resizing tools have in common: a dialog that reads the source's frames
// through its own tool script, beside a preview window showing them. Closing, however it
// happens, deletes the script and hides the preview, once.
class FrameToolDialog : public QDialog {
    Q_OBJECT
public:
    ~FrameToolDialog() override;

    // The tool's frame as the frame server delivers it; empty when the clip could not be opened.
    QSize frameSize() const { return frame_.size(); }
    PreviewWindow* previewWindow() const { return preview_; }
    FrameFetcher& frames() { return fetcher_; }

    // The buttons every tool has, as the user presses them.
    virtual void restore() = 0;
    virtual void use() = 0;
    virtual void preview() = 0;

protected:
    FrameToolDialog(Registry& settings, MessagesInfo& messages, PreviewRunner runner,
                    const char* scriptName, QWidget* parent);

    // Opens the preview window (not shown yet), writes the tool's script and opens its first
    // frame; the frames the slider asks for then go to showFrame. Empty script lines mean the
    // source path cannot be carried (the user is warned); a script that cannot be written is an
    // error box. When the clip did not open, the controls and every arrow are disabled, leaving
    // only Cancel. Returns whether the clip opened.
    bool openClip(const QString& previewTitle, const char* previewName, bool stayOnTop,
                  const QStringList& scriptLines, const QString& sourcePath,
                  std::initializer_list<QWidget*> controls);
    virtual void showFrame(const QImage& frame) = 0;
    // The frame slider: each move asks for the frame it points at.
    void makeFrameSlider(const char* name);
    // The Preview, Restore, Use and Cancel buttons, wired to their work.
    void makeButtons();
    // Hands the tool's live values to the preview command, when there is a frame to preview.
    void runPreview(const ToolPreview& live);
    void done(int result) override;

    // The screen area the tool's windows are placed in.
    static QRect workArea();

    Registry& settings_;
    MessagesInfo& messages_;
    QImage frame_;
    PreviewWindow* preview_ = nullptr;
    FrameFetcher fetcher_;
    QSlider* slider_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
    QPushButton* useButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;

private:
    PreviewRunner runner_;
    const char* scriptName_;
    QString scriptPath_;
    bool closed_ = false;
};

} // namespace ombrel
