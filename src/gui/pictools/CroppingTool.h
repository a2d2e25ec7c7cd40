#pragma once

#include "gui/pictools/FrameToolDialog.h"
#include "picture/CropArrows.h"
#include "picture/ToolScripts.h"

#include <QPoint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ombrel {

class MessagesInfo;
class Registry;

// The cropping tool: the margins of the four sides with their arrows, the frame slider and the
// aspect ratio, beside a preview window that shows the frame already cropped at its real size
// and moves with each arrow press so that the part kept stays where it is on the screen. "Use"
// stores the margins, "Cancel" and the title-bar button leave them alone; closing deletes the
// tool's script and the preview.
class CroppingTool : public FrameToolDialog {
    Q_OBJECT
public:
    CroppingTool(Registry& settings, MessagesInfo& messages, const ToolSource& source,
                 PreviewRunner runner, bool stayOnTop, QWidget* parent = nullptr);

    CropMargins margins() const { return margins_; }
    // Where on the screen the frame's top-left pixel lies (whether or not it is cropped away):
    // every arrow press keeps it, so the part kept never moves.
    QPoint frameOrigin() const { return origin_; }
    double scale() const { return scale_; }

    // The buttons and arrows, as the user presses them.
    void pressArrow(CropSide side, bool up);
    void restore() override;
    void use() override;
    void preview() override;
    void autoCrop();

protected:
    void showFrame(const QImage& frame) override;

private:
    void build();
    void showMargins();
    void placePreview();

    CropMargins margins_;
    QPoint origin_;
    double scale_ = 1;

    QLineEdit* fields_[4] = {};
    QLabel* ratio_ = nullptr;
    QPushButton* autoButton_ = nullptr;
};

} // namespace ombrel
