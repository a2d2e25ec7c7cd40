#pragma once

#include "picture/LogoCall.h"
#include "picture/ToolPreview.h"

#include <QDialog>

class QSlider;
class QSpinBox;
class QPushButton;

namespace ombrel {

class Registry;

// The logo settings: position (sliders coupled to spin boxes, the vertical slider counting
// from the bottom), start and duration as hours, minutes and seconds, blending and fades. "Use"
// stores the seven values together; "Preview" hands the values shown to the preview and stores
// nothing; "Cancel" and the title-bar button leave the stored values alone.
class LogoSettingsWindow : public QDialog {
    Q_OBJECT
public:
    // `canPreview`: a source is loaded.
    LogoSettingsWindow(Registry& settings, PreviewRunner runner, bool canPreview,
                       QWidget* parent = nullptr);

    // The values the window shows.
    LogoValues values() const;

    void use();
    void preview();

private:
    void build();
    void readSettings();
    void showValues(const LogoValues& values);

    Registry& settings_;
    PreviewRunner runner_;
    QSlider* xSlider_ = nullptr;
    QSlider* ySlider_ = nullptr;
    QSpinBox* x_ = nullptr;
    QSpinBox* y_ = nullptr;
    QSpinBox* start_[3] = {};
    QSpinBox* duration_[3] = {};
    QSpinBox* alpha_ = nullptr;
    QSpinBox* fadeIn_ = nullptr;
    QSpinBox* fadeOut_ = nullptr;
    QPushButton* previewButton_ = nullptr;
};

} // namespace ombrel
