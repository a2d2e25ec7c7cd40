/*
 * A dialog that picks a new output width and height for the clip and previews the frame at that
 * size. The constructor builds the controls and opens the clip through FrameToolDialog, then
 * starts the fields at the frame size unless a width is stored. Arrow presses go through
 * pressResizeArrow, and each change updates the fields, resizes the preview window and restretches
 * the current frame into it. Use stores the size, or forgets it when it equals the frame's;
 * Preview passes both sizes to the preview command.
 */
#include "gui/pictools/ResizingTool.h"

#include "gui/pictools/PictureToolNames.h"
#include "gui/pictools/PreviewWindow.h"
#include "gui/pictools/ToolButtons.h"
#include "i18n/Marker.h"
#include "jobs/ToolSettings.h"
#include "picture/BellStretch.h"
#include "picture/CropArrows.h"
#include "picture/PictureSettingsKeys.h"
#include "platform/MessagesInfo.h"
#include "registry/Registry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace ombrel {

ResizingTool::ResizingTool(Registry& settings, MessagesInfo& messages, const ToolSource& source,
                           PreviewRunner runner, bool stayOnTop, QWidget* parent)
    : FrameToolDialog(settings, messages, std::move(runner), resamplingScriptName, parent) {
    setObjectName(QString::fromLatin1(pictools::resizingTool));
    setWindowTitle(tr_("Resampling tools"));
    build();
    // openClip disables these controls, along with the arrows, when the clip does not open.
    const bool opened = openClip(tr_("Resizing preview"), pictools::resizingPreview, stayOnTop,
                                 resamplingScriptLines(source, settings_), source.path,
                                 {slider_, keepRatio_, previewButton_, restoreButton_, useButton_});
    if (opened) {
        fields_ = {frame_.width(), frame_.height()};
        // A stored Width and Height replace the frame size; a missing Height reads as 0.
        if (settings_.valueExists(resizingKey(), QStringLiteral("Width"))) {
            fields_ = {int(settings_.readInteger(resizingKey(), QStringLiteral("Width"), 0)),
                       int(settings_.readInteger(resizingKey(), QStringLiteral("Height"), 0))};
        }
        QString caption = tr_("Original resolution:") +
                          QStringLiteral(" %1 x %2").arg(frame_.width()).arg(frame_.height());
        // A stored crop width only adds "(after cropping)" to the caption. The numbers are the
        // size of the frame the script delivered.
        if (settings_.valueExists(croppingKey(), QStringLiteral("CropWidth"))) {
            caption += QStringLiteral(" (") + tr_("after cropping") + u')';
        }
        original_->setText(caption);
        // One slider step per frame, from 0 to the last frame index.
        slider_->setRange(0, fetcher_.frameCount() - 1);
        sizePreview();
    }
    // Runs whether or not the clip opened, so the fields and the preview window are always shown.
    // Without a frame, fields_ keeps the value it was initialized with.
    showFields();
    preview_->show();
}

void ResizingTool::build() {
    original_ = new QLabel(tr_("Original resolution:"), this);
    original_->setObjectName(QString::fromLatin1(pictools::originalSizeLabel));
    original_->setAlignment(Qt::AlignCenter);

    const auto field = [this](const char* name, const QString& hint) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFixedWidth(56);
        edit->setToolTip(hint);
        // Keys typed into the read-only fields reach eventFilter, which points the user to the
        // arrows.
        edit->installEventFilter(this);
        return edit;
    };
    const QString widthHint = tr_("Click the arrows to set the desired width.");
    const QString heightHint = tr_("Click the arrows to set the desired height.");
    width_ = field(pictools::widthField, widthHint);
    height_ = field(pictools::heightField, heightHint);

    auto* sizes = new QGridLayout;
    // Each call builds one grid column, with the caption in row 0 and the field with its up and
    // down arrows centred in row 1. Both arrows call pressArrow for `which`.
    const auto column = [&](int at, const QString& caption, QLineEdit* edit, const char* up,
                            const char* down, ResizeField which, const QString& hint) {
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignCenter);
        QToolButton* upArrow = arrowButton(this, up, true, hint);
        QToolButton* downArrow = arrowButton(this, down, false, hint);
        connect(upArrow, &QToolButton::clicked, this, [this, which] { pressArrow(which, true); });
        connect(downArrow, &QToolButton::clicked, this,
                [this, which] { pressArrow(which, false); });
        auto* arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        arrows->addWidget(upArrow);
        arrows->addWidget(downArrow);
        auto* cell = new QHBoxLayout;
        cell->setSpacing(1);
        cell->addStretch(1);
        cell->addWidget(edit);
        cell->addLayout(arrows);
        cell->addStretch(1);
        sizes->addWidget(label, 0, at);
        sizes->addLayout(cell, 1, at);
    };
    column(0, tr_("Width"), width_, pictools::widthUp, pictools::widthDown, ResizeField::Width,
           widthHint);
    column(1, tr_("Height"), height_, pictools::heightUp, pictools::heightDown, ResizeField::Height,
           heightHint);

    keepRatio_ = new QCheckBox(tr_("Keep ratio"), this);
    keepRatio_->setObjectName(QString::fromLatin1(pictools::keepRatioCheckBox));
    // The translated text carries "\n\r", which is replaced so the tooltip breaks with a plain
    // newline.
    keepRatio_->setToolTip(tr_("Checking this option will cause a proportional changes of both\n\r"
                               "resolution coordinates to keep aspect ratio of the picture. ")
                               .replace(QStringLiteral("\n\r"), QStringLiteral("\n")));
    ratio_ = new QLabel(this);
    ratio_->setObjectName(QString::fromLatin1(pictools::resizeRatioLabel));
    ratio_->setAlignment(Qt::AlignCenter);
    ratio_->setToolTip(tr_("Aspect ratio = width / height."));

    auto* note = new QLabel(tr_("Note! During the recompression a change of the resolution is "
                                "performed always before subs, logo or borders addition. If you "
                                "want to see the final effect, please use a Preview."),
                            this);
    note->setWordWrap(true);

    makeFrameSlider(pictools::resizeFrameSlider);

    // makeFrameSlider and makeButtons create slider_ and the four buttons placed in the layouts
    // below, so both calls must come first.
    makeButtons();

    auto* buttons = new QGridLayout;
    buttons->addWidget(previewButton_, 0, 0);
    buttons->addWidget(restoreButton_, 0, 1);
    buttons->addWidget(useButton_, 1, 0);
    buttons->addWidget(cancelButton_, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(original_);
    layout->addLayout(sizes);
    layout->addWidget(keepRatio_, 0, Qt::AlignHCenter);
    layout->addWidget(ratio_);
    layout->addWidget(note);
    layout->addWidget(slider_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ResizingTool::showFields() {
    width_->setText(QString::number(fields_.width));
    height_->setText(QString::number(fields_.height));
    ratio_->setText(aspectRatioText(fields_.width, fields_.height, 3));
}

// Example: for fields of 1920x1080 and a work area of 1280x1024, taking 40 pixels off the bottom
// leaves 1280x984. The scale is min(1, 0.667, 0.911) = 0.667, and the window gets 1280x720. Each
// side is at least 1 pixel.
void ResizingTool::sizePreview() {
    if (frame_.isNull()) {
        return;
    }
    const QSize wanted(fields_.width, fields_.height);
    const double scale = fittingScale(wanted, workArea().adjusted(0, 0, 0, -40));
    const QSize shown(std::max(1, int(std::lround(wanted.width() * scale))),
                      std::max(1, int(std::lround(wanted.height() * scale))));
    // The window keeps its top-left corner and takes the new size.
    const QPoint corner = preview_->isVisible()
                              ? preview_->geometry().topLeft()
                              : workArea().center() - QPoint(shown.width() / 2, shown.height() / 2);
    preview_->setClientGeometry(QRect(corner, shown));
    // The same frame is restretched at the new window size.
    showFrame(frame_);
}

// Frames asked for by the slider arrive here too. The newest frame is kept in frame_ so that size
// changes can restretch it. bellStretch fills a picture exactly the window's size from the frame's
// rows, so the window draws it without scaling while painting.
void ResizingTool::showFrame(const QImage& frame) {
    if (frame.isNull()) {
        return;
    }
    frame_ = frame;
    QImage stretched(preview_->size(), QImage::Format_BGR888);
    const PixelRows source{frame_.width(), frame_.height(), int(frame_.bytesPerLine()),
                           const_cast<std::uint8_t*>(frame_.constBits())};
    PixelRows target{stretched.width(), stretched.height(), int(stretched.bytesPerLine()),
                     stretched.bits()};
    bellStretch(source, target);
    preview_->setImage(stretched);
}

void ResizingTool::pressArrow(ResizeField field, bool up) {
    if (frame_.isNull()) {
        return;
    }
    // Keep ratio is measured against the frame's own width / height, not against the current
    // fields.
    const double ratio = double(frame_.width()) / double(frame_.height());
    const std::optional<ResizeFields> next =
        pressResizeArrow(fields_, field, up, keepRatio_->isChecked(), ratio);
    // When no new fields come back, the press changes nothing.
    if (!next) {
        return;
    }
    fields_ = *next;
    showFields();
    sizePreview();
}

// Returns the fields to the frame's own size; without a frame there is nothing to return to.
void ResizingTool::restore() {
    if (frame_.isNull()) {
        return;
    }
    fields_ = {frame_.width(), frame_.height()};
    showFields();
    sizePreview();
}

// Keeping the frame's own size forgets any stored resize instead of storing one. With no frame,
// nothing is stored, but the dialog still closes.
void ResizingTool::use() {
    if (!frame_.isNull()) {
        ToolSettings tools(settings_);
        if (fields_ == ResizeFields{frame_.width(), frame_.height()}) {
            tools.forgetResizing();
        } else {
            tools.storeResizing(ResizeSetting{fields_.width, fields_.height});
        }
    }
    accept();
}

// The original and wanted sizes are sent out without being saved; runPreview decides whether there
// is a frame to preview.
void ResizingTool::preview() {
    ToolPreview live;
    live.resize = LiveResize{frame_.width(), frame_.height(), fields_.width, fields_.height};
    runPreview(live);
}

// Only printable keys in the two fields are swallowed, after a message. Every other key, and every
// other object, goes on to QDialog as usual.
bool ResizingTool::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == width_ || watched == height_) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys that type something are answered; Tab, Esc and Enter keep their usual work.
        const bool types = !key->text().isEmpty() && key->text().at(0).isPrint();
        if (types) {
            messages_.information(tr_("Use the arrows to change the value.") +
                                  QStringLiteral("       "));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ombrel
