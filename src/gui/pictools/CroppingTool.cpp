/*
 * Runs the cropping dialog: four read-only margin fields set in a cross around an aspect-ratio
 * label, each field with up and down arrows, plus the frame slider and the Auto, Preview, Restore,
 * Use and Cancel buttons. The base dialog opens the clip and the preview window. Margins start
 * from the stored settings when those still leave a picture. Each change of margins goes through
 * showMargins, which refreshes the fields and the ratio, and then placePreview, which sizes the
 * preview so that the frame's origin stays put on the screen and shows the kept part.
 */
#include "gui/pictools/CroppingTool.h"

#include "gui/pictools/PictureToolNames.h"
#include "gui/pictools/PreviewWindow.h"
#include "gui/pictools/ToolButtons.h"
#include "i18n/Marker.h"
#include "jobs/ToolSettings.h"
#include "picture/AutoCrop.h"
#include "picture/PictureSettingsKeys.h"
#include "registry/Registry.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace ombrel {

namespace {

// Side indices run left, top, right, bottom, the same order as fields_ and the CropSide casts in
// build; side must be 0 to 3.
int& marginOf(CropMargins& margins, int side) {
    int* all[4] = {&margins.left, &margins.top, &margins.right, &margins.bottom};
    return *all[side];
}

} // namespace

CroppingTool::CroppingTool(Registry& settings, MessagesInfo& messages, const ToolSource& source,
                           PreviewRunner runner, bool stayOnTop, QWidget* parent)
    : FrameToolDialog(settings, messages, std::move(runner), croppingScriptName, parent) {
    setObjectName(QString::fromLatin1(pictools::croppingTool));
    setWindowTitle(tr_("Cropping tools"));
    build();
    // Only the listed controls are switched off when the clip fails to open; the base also
    // switches off every QToolButton child, which covers the arrows.
    const bool opened = openClip(
        tr_("Cropping preview"), pictools::croppingPreview, stayOnTop, croppingScriptLines(source),
        source.path, {slider_, autoButton_, previewButton_, restoreButton_, useButton_});
    if (opened) {
        // The stored margins are read only when CropLeft exists; any other side that is missing
        // reads as 0.
        if (settings_.valueExists(croppingKey(), QStringLiteral("CropLeft"))) {
            const auto stored = [&](const char* name) {
                return int(settings_.readInteger(croppingKey(), QString::fromLatin1(name), 0));
            };
            const CropMargins margins{stored("CropLeft"), stored("CropTop"), stored("CropRight"),
                                      stored("CropBottom")};
            // Stored margins may come from a clip of another size. Those that would leave no
            // picture are dropped, and the margins stay at zero.
            if (cropLeavesPicture(margins, frame_.width(), frame_.height())) {
                margins_ = margins;
            }
        }
        // The slider covers frame indices 0 to count−1; a one-frame clip gives the range 0 to 0.
        slider_->setRange(0, fetcher_.frameCount() - 1);
        // The scale fits the whole uncropped frame into the work area, less 40 pixels at the
        // bottom.
        scale_ = fittingScale(frame_.size(), workArea().adjusted(0, 0, 0, -40));
        const QSize shown(int(std::lround(frame_.width() * scale_)),
                          int(std::lround(frame_.height() * scale_)));
        // Centres the uncropped frame in the work area. QRect::center rounds down: a 1920×1040
        // work area at 0,0 has centre 959,519, so a 720×576 shown frame gets origin 599,231.
        origin_ = workArea().center() - QPoint(shown.width() / 2, shown.height() / 2);
        placePreview();
    }
    // Runs whether or not the clip opened, so the fields always show the current margins.
    showMargins();
    // preview_ was made by openClip, which must run before this line.
    preview_->show();
}

void CroppingTool::build() {
    auto* box = new QGroupBox(tr_("Cropping"), this);
    auto* cross = new QGridLayout(box);
    const char* hints[4] = {NL_("Use arrows to crop left."), NL_("Use arrows to crop top."),
                            NL_("Use arrows to crop right."), NL_("Use arrows to crop bottom.")};
    // Row and column of each side's cell: left 1,0, top 0,1, right 1,2, bottom 2,1. Together they
    // form a cross around the ratio label at 1,1.
    const int places[4][2] = {{1, 0}, {0, 1}, {1, 2}, {2, 1}};
    for (int side = 0; side < 4; ++side) {
        auto* field = new QLineEdit(QStringLiteral("0"), box);
        field->setObjectName(QString::fromLatin1(pictools::cropFields[side]));
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignCenter);
        field->setFixedWidth(48);
        fields_[side] = field;
        // The hints are only marked with NL_ above and are translated here, at build time.
        const QString hint = i18n::translate(QString::fromLatin1(hints[side]));
        QToolButton* up = arrowButton(box, pictools::cropUpArrows[side], true, hint);
        QToolButton* down = arrowButton(box, pictools::cropDownArrows[side], false, hint);
        // side is captured by value, so each pair of arrows acts on its own side.
        connect(up, &QToolButton::clicked, this,
                [this, side] { pressArrow(CropSide(side), true); });
        connect(down, &QToolButton::clicked, this,
                [this, side] { pressArrow(CropSide(side), false); });
        auto* arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        arrows->addWidget(up);
        arrows->addWidget(down);
        auto* cell = new QHBoxLayout;
        cell->setSpacing(1);
        cell->addStretch(1);
        cell->addWidget(field);
        cell->addLayout(arrows);
        cell->addStretch(1);
        cross->addLayout(cell, places[side][0], places[side][1]);
    }
    ratio_ = new QLabel(box);
    ratio_->setObjectName(QString::fromLatin1(pictools::cropRatioLabel));
    ratio_->setAlignment(Qt::AlignCenter);
    ratio_->setMinimumWidth(80);
    ratio_->setToolTip(tr_("Aspect ratio = width / height."));
    cross->addWidget(ratio_, 1, 1);

    auto* note = new QLabel(tr_("Note! Cropping is always performed on your source image. To see "
                                "all changes, please use a Preview button."),
                            this);
    note->setWordWrap(true);

    makeFrameSlider(pictools::cropFrameSlider);

    autoButton_ = toolButton(this, pictools::cropAutoButton, tr_("Auto"),
                             tr_("Find the black bars around the picture."));
    connect(autoButton_, &QPushButton::clicked, this, &CroppingTool::autoCrop);
    makeButtons();

    auto* buttons = new QGridLayout;
    buttons->addWidget(autoButton_, 0, 0);
    buttons->addWidget(previewButton_, 0, 1);
    buttons->addWidget(restoreButton_, 1, 0);
    buttons->addWidget(useButton_, 1, 1);
    buttons->addWidget(cancelButton_, 2, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(note);
    layout->addWidget(slider_);
    layout->addLayout(buttons);
    // The fixed size constraint gives the dialog exactly the size of its layout, so it cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CroppingTool::showMargins() {
    for (int side = 0; side < 4; ++side) {
        fields_[side]->setText(QString::number(marginOf(margins_, side)));
    }
    // Shows the ratio of the kept part: the width less the left and right margins over the height
    // less the top and bottom margins.
    ratio_->setText(aspectRatioText(frame_.width() - margins_.left - margins_.right,
                                    frame_.height() - margins_.top - margins_.bottom, 2));
}

void CroppingTool::placePreview() {
    if (frame_.isNull()) {
        return;
    }
    // Each scaled edge is rounded on its own, so a change to one margin never shifts the other
    // edges.
    const auto scaled = [this](int pixels) { return int(std::lround(pixels * scale_)); };
    // Each frame column x lies at origin + Round(x × scale) on the screen, whatever the margins.
    const QPoint topLeft(origin_.x() + scaled(margins_.left), origin_.y() + scaled(margins_.top));
    // The far edges come from scaling the whole frame less the far margin, not the kept size. For
    // example, at scale 0.5 with width 721 and right margin 0, end.x is origin+361 whatever the
    // left margin is.
    const QPoint end(origin_.x() + scaled(frame_.width() - margins_.right),
                     origin_.y() + scaled(frame_.height() - margins_.bottom));
    preview_->setClientGeometry(
        QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())));
    // Shows the current frame again so that the picture matches the new margins.
    showFrame(frame_);
}

// Receives each decoded frame from the fetcher and is also called by placePreview. A null frame is
// ignored, so the last picture stays.
void CroppingTool::showFrame(const QImage& frame) {
    if (frame.isNull()) {
        return;
    }
    frame_ = frame;
    // frame_ itself stays uncropped, so a later margin change can widen the kept part again.
    preview_->setImage(frame_.copy(margins_.left, margins_.top,
                                   frame_.width() - margins_.left - margins_.right,
                                   frame_.height() - margins_.top - margins_.bottom));
}

void CroppingTool::pressArrow(CropSide side, bool up) {
    if (frame_.isNull()) {
        return;
    }
    // An empty result means the press was refused, and nothing is redrawn.
    const std::optional<CropMargins> next =
        pressCropArrow(margins_, side, up, frame_.width(), frame_.height());
    if (!next) {
        return;
    }
    margins_ = *next;
    showMargins();
    // origin_ is left unchanged, so the kept part stays where it is on the screen while its edges
    // move.
    placePreview();
}

void CroppingTool::restore() {
    // Nothing to do when the frame is already uncropped or there is no frame.
    if (margins_.isZero() || frame_.isNull()) {
        return;
    }
    margins_ = {};
    const QSize shown(int(std::lround(frame_.width() * scale_)),
                      int(std::lround(frame_.height() * scale_)));
    // Centres the full frame again, because the origin stayed fixed while the margins changed it.
    origin_ = workArea().center() - QPoint(shown.width() / 2, shown.height() / 2);
    showMargins();
    placePreview();
}

void CroppingTool::use() {
    if (!frame_.isNull()) {
        // Stores the margins together with the frame size they were chosen for.
        ToolSettings(settings_).storeCropping(margins_.left, margins_.top, margins_.right,
                                              margins_.bottom, frame_.width(), frame_.height());
    }
    // Accepts even without a frame, which closes the dialog through done.
    accept();
}

void CroppingTool::preview() {
    ToolPreview live;
    // Hands the current margins and frame size to the runner. runPreview does nothing when there
    // is no frame or no runner.
    live.crop = LiveCropMargins{frame_.width(), frame_.height(), margins_.left,
                                margins_.top,   margins_.right,  margins_.bottom};
    runPreview(live);
}

void CroppingTool::autoCrop() {
    if (frame_.isNull()) {
        return;
    }
    AutoCrop finder;
    // Ten frames across the clip take a moment to decode.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each decode takes the grabber lock, so these frames alternate with the worker's.
    std::vector<QImage> samples = fetcher_.framesNow(autoCropSamples(fetcher_.frameCount()));
    QApplication::restoreOverrideCursor();
    for (QImage& image : samples) {
        // Passes each image as raw rows with the image's own padded row stride.
        finder.addFrame(
            PixelRows{image.width(), image.height(), int(image.bytesPerLine()), image.bits()});
    }
    const CropMargins found = finder.margins();
    // A result equal to the current margins, or one that leaves no picture, changes nothing.
    if (found == margins_ || !cropLeavesPicture(found, frame_.width(), frame_.height())) {
        return;
    }
    margins_ = found;
    showMargins();
    placePreview();
}

} // namespace ombrel
