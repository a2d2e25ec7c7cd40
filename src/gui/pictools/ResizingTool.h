#pragma once

#include "gui/pictools/FrameFetcher.h"
#include "picture/ResizeArrows.h"
#include "picture/ToolPreview.h"
#include "picture/ToolScripts.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace ombrel {

class MessagesInfo;
class PreviewWindow;
class Registry;

// The resizing tool: the new width and height with their arrows (optionally keeping the
// picture's ratio), beside a preview window of that size showing the frame, after the stored
// crop, stretched with the bell filter. "Use" stores the size (or forgets it when it is the
// frame's own), "Cancel" and the title-bar button leave it alone; closing deletes the tool's
// script and the preview.
class ResizingTool : public QDialog {
    Q_OBJECT
public:
    ResizingTool(Registry& settings, MessagesInfo& messages, const ToolSource& source,
                 PreviewRunner runner, bool stayOnTop, QWidget* parent = nullptr);
    ~ResizingTool() override;

    // The tool's frame: the source after the stored crop and its correction; empty when the clip
    // could not be opened.
    QSize frameSize() const { return frame_.size(); }
    ResizeFields fields() const { return fields_; }
    PreviewWindow* previewWindow() const { return preview_; }
    FrameFetcher& frames() { return fetcher_; }

    void pressArrow(ResizeField field, bool up);
    void restore();
    void use();
    void preview();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showFields();
    void showFrame(const QImage& frame);
    void sizePreview();

    Registry& settings_;
    MessagesInfo& messages_;
    PreviewRunner runner_;
    FrameFetcher fetcher_;
    QString scriptPath_;
    QImage frame_;
    ResizeFields fields_;
    PreviewWindow* preview_ = nullptr;

    QLabel* original_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QCheckBox* keepRatio_ = nullptr;
    QLabel* ratio_ = nullptr;
    QSlider* slider_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
    QPushButton* useButton_ = nullptr;
    bool closed_ = false;
};

} // namespace ombrel
