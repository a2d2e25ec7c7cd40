#pragma once

#include "gui/pictools/FrameToolDialog.h"
#include "picture/ResizeArrows.h"
#include "picture/ToolScripts.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ombrel {

class MessagesInfo;
class Registry;

// The resizing tool: the new width and height with their arrows (optionally keeping the
// picture's ratio), beside a preview window of that size showing the frame, after the stored
// crop, stretched with the bell filter. "Use" stores the size (or forgets it when it is the
// frame's own), "Cancel" and the title-bar button leave it alone; closing deletes the tool's
// script and the preview.
class ResizingTool : public FrameToolDialog {
    Q_OBJECT
public:
    ResizingTool(Registry& settings, MessagesInfo& messages, const ToolSource& source,
                 PreviewRunner runner, bool stayOnTop, QWidget* parent = nullptr);

    // The tool's frame (frameSize()) is the source after the stored crop and its correction.
    ResizeFields fields() const { return fields_; }

    void pressArrow(ResizeField field, bool up);
    void restore() override;
    void use() override;
    void preview() override;

protected:
    void showFrame(const QImage& frame) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showFields();
    void sizePreview();

    ResizeFields fields_;

    QLabel* original_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QCheckBox* keepRatio_ = nullptr;
    QLabel* ratio_ = nullptr;
};

} // namespace ombrel
