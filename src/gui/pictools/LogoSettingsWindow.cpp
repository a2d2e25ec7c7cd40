/*
 * A settings dialog for placing a logo over the video. build creates every widget and couples the
 * position sliders to their spin boxes; readSettings then fills them from the registry, or from
 * default LogoValues. values gathers what the widgets show, turning the hour, minute and second
 * boxes into totals. use converts those into a LogoSetting, stores it through ToolSettings and
 * accepts, while preview only hands them to the runner. The constructor's order matters: the
 * widgets must exist before the stored values are shown and before the Preview button is enabled
 * or disabled.
 */
#include "gui/pictools/LogoSettingsWindow.h"

#include "gui/pictools/PictureToolNames.h"
#include "gui/pictools/ToolButtons.h"
#include "i18n/Marker.h"
#include "jobs/ToolSettings.h"
#include "picture/LogoTime.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ombrel {

namespace {

// Upper bounds shared by each position slider and its spin box, so both accept the same range. The
// vertical pair also uses kMostY to flip between counting from the bottom and counting from the
// top.
constexpr int kMostX = 1200;
constexpr int kMostY = 800;

// Every spin box starts its range at 0 and stops at `most`; the object name lets anything that
// looks controls up by name find the box under the names in PictureToolNames.h.
QSpinBox* spin(QWidget* parent, const char* name, int most, const QString& hint) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, most);
    box->setToolTip(hint);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

LogoSettingsWindow::LogoSettingsWindow(Registry& settings, PreviewRunner runner, bool canPreview,
                                       QWidget* parent)
    : QDialog(parent), settings_(settings), runner_(std::move(runner)) {
    setObjectName(QString::fromLatin1(pictools::logoWindow));
    setWindowTitle(tr_("Logo - settings"));
    build();
    readSettings();
    // Preview is enabled or disabled here, after build and readSettings, so the rest of the window
    // stays usable when no source is loaded.
    previewButton_->setEnabled(canPreview);
    y_->setFocus();
}

void LogoSettingsWindow::build() {
    xSlider_ = new QSlider(Qt::Horizontal, this);
    xSlider_->setObjectName(QString::fromLatin1(pictools::logoXSlider));
    xSlider_->setRange(0, kMostX);
    xSlider_->setToolTip(
        tr_("Move the slider to set the desired horizontal posiotion for your logo."));
    ySlider_ = new QSlider(Qt::Vertical, this);
    ySlider_->setObjectName(QString::fromLatin1(pictools::logoYSlider));
    ySlider_->setRange(0, kMostY);
    // The y spin box still holds 0 here, and the slider's top end, kMostY, is that same position
    // counted from the bottom.
    ySlider_->setValue(kMostY);
    ySlider_->setMinimumHeight(96);
    ySlider_->setToolTip(
        tr_("Move the slider to set the desired vertical position for your logo."));
    x_ = spin(this, pictools::logoXSpin, kMostX,
              tr_("Here you can set the horizontal position for the logo (in pixels)."));
    y_ = spin(this, pictools::logoYSpin, kMostY,
              tr_("Here you can set the vertical position for the logo (in pixels)."));
    // The vertical slider counts from the bottom, the y position from the top.
    connect(xSlider_, &QSlider::valueChanged, x_, &QSpinBox::setValue);
    // The paired connections do not loop forever, because setValue emits valueChanged only when
    // the value actually changes. For example, dragging the vertical slider to 300 sets y to 800 -
    // 300 = 500; y's signal then asks the slider for 800 - 500 = 300, which it already has, so
    // nothing more is emitted.
    connect(x_, &QSpinBox::valueChanged, xSlider_, &QSlider::setValue);
    connect(ySlider_, &QSlider::valueChanged, this,
            [this](int value) { y_->setValue(kMostY - value); });
    connect(y_, &QSpinBox::valueChanged, this,
            [this](int value) { ySlider_->setValue(kMostY - value); });

    auto* position = new QGroupBox(tr_("Position"), this);
    position->setToolTip(tr_("Here you can define the position of the logo."));
    auto* positionLayout = new QGridLayout(position);
    positionLayout->addWidget(xSlider_, 0, 0);
    // The vertical slider spans three grid rows beside the horizontal slider and the x/y row.
    positionLayout->addWidget(ySlider_, 0, 1, 3, 1);
    auto* xy = new QHBoxLayout;
    xy->addWidget(new QLabel(QStringLiteral("x"), position));
    xy->addWidget(x_);
    xy->addWidget(new QLabel(QStringLiteral("y"), position));
    xy->addWidget(y_);
    xy->addWidget(new QLabel(tr_("pixels"), position));
    xy->addStretch(1);
    positionLayout->addLayout(xy, 1, 0);

    // Creates three boxes into parts[0..2] in hour, minute, second order, each named from `names`
    // at the same index. The maxima are 24, 59 and 59, and only the first two boxes are followed
    // by a colon.
    const auto timeRow = [this](QSpinBox** parts, const char* const names[3], const QString& hint) {
        const int most[3] = {24, 59, 59};
        auto* row = new QHBoxLayout;
        for (int i = 0; i < 3; ++i) {
            parts[i] = spin(this, names[i], most[i], hint);
            row->addWidget(parts[i]);
            if (i < 2) {
                row->addWidget(new QLabel(QStringLiteral(":"), this));
            }
        }
        row->addWidget(new QLabel(tr_("hr:min:sec"), this));
        return row;
    };
    // Blending and both fades accept values from 0 to 225.
    alpha_ = spin(this, pictools::logoAlphaSpin, 225,
                  tr_("This value determines the blending of the bitmap with the video."));
    fadeIn_ = spin(this, pictools::logoFadeInSpin, 225,
                   tr_("Here you can determine the length of the fade for fade-in."));
    fadeOut_ = spin(this, pictools::logoFadeOutSpin, 225,
                    tr_("Here you can determine the length of the fade for fade-out."));
    for (QSpinBox* box : {alpha_, fadeIn_, fadeOut_}) {
        box->setFixedWidth(72);
    }
    auto* form = new QFormLayout;
    form->addRow(tr_("Start time"),
                 timeRow(start_, pictools::logoStartSpins,
                         tr_("Here you can set the starting time for your logo.")));
    form->addRow(tr_("Duration"), timeRow(duration_, pictools::logoDurationSpins,
                                          tr_("Enter the duration time for your logo.")));
    form->addRow(tr_("Alpha blending"), alpha_);
    form->addRow(tr_("Fade in (frames)"), fadeIn_);
    form->addRow(tr_("Fade out (frames)"), fadeOut_);

    previewButton_ = toolButton(this, pictools::previewButton, tr_("Preview"),
                                tr_("Press to preview a clip with new selected settings."));
    connect(previewButton_, &QPushButton::clicked, this, &LogoSettingsWindow::preview);
    QPushButton* useButton =
        toolButton(this, pictools::useButton, tr_("Use"),
                   tr_("Press this button if you want to use these parameters."));
    connect(useButton, &QPushButton::clicked, this, &LogoSettingsWindow::use);
    QPushButton* cancel = toolButton(this, pictools::cancelButton, tr_("Cancel"));
    // Cancel rejects without touching the registry, so the stored values stay as they were.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previewButton_);
    buttons->addStretch(1);
    buttons->addWidget(useButton);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(position);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// When nothing is stored, a default-constructed LogoValues is shown.
void LogoSettingsWindow::readSettings() {
    LogoValues values;
    if (const std::optional<LogoValues> stored = storedLogoValues(settings_)) {
        values = *stored;
    }
    showValues(values);
}

// Setting x and y here also moves both sliders, through the connections made in build. timePart
// picks one part of a total of seconds by its letter, matching the hour, minute and second boxes
// at indexes 0, 1 and 2.
void LogoSettingsWindow::showValues(const LogoValues& values) {
    x_->setValue(values.x);
    y_->setValue(values.y);
    const char parts[3] = {'H', 'M', 'S'};
    for (int i = 0; i < 3; ++i) {
        start_[i]->setValue(timePart(values.startSeconds, parts[i]));
        duration_[i]->setValue(timePart(values.durationSeconds, parts[i]));
    }
    alpha_->setValue(values.alpha);
    fadeIn_->setValue(values.fadeIn);
    fadeOut_->setValue(values.fadeOut);
}

LogoValues LogoSettingsWindow::values() const {
    LogoValues values;
    values.x = x_->value();
    values.y = y_->value();
    // totalSeconds recombines the three boxes, the reverse of the split done in showValues.
    values.startSeconds = totalSeconds(start_[0]->value(), start_[1]->value(), start_[2]->value());
    values.durationSeconds =
        totalSeconds(duration_[0]->value(), duration_[1]->value(), duration_[2]->value());
    values.alpha = alpha_->value();
    values.fadeIn = fadeIn_->value();
    values.fadeOut = fadeOut_->value();
    return values;
}

// The seconds totals are narrowed to int for LogoSetting. All seven values are stored in a single
// storeLogo call before accept closes the dialog.
void LogoSettingsWindow::use() {
    const LogoValues shown = values();
    LogoSetting setting;
    setting.x = shown.x;
    setting.y = shown.y;
    setting.startSeconds = int(shown.startSeconds);
    setting.durationSeconds = int(shown.durationSeconds);
    setting.alphaBlend = shown.alpha;
    setting.fadeIn = shown.fadeIn;
    setting.fadeOut = shown.fadeOut;
    ToolSettings(settings_).storeLogo(setting);
    accept();
}

// Without a runner, Preview does nothing. With one, it passes the values shown without saving
// them, so the stored setting changes only through use.
void LogoSettingsWindow::preview() {
    if (!runner_) {
        return;
    }
    ToolPreview live;
    live.logo = values();
    runner_(live);
}

} // namespace ombrel
