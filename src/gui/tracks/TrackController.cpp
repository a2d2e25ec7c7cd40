/*
 * Ties the Tracks button and source changes to TrackChooserWindow. On each source change any open
 * chooser is rejected, and the button shows only for media with more than one audio track or any
 * subtitle track. The chooser opens by itself when trackChooserOffered accepts the media.
 * chooseTracks opens one window-modal chooser at a time, and OK hands its choice to the context.
 */
#include "gui/tracks/TrackController.h"

#include "gui/context/ControlNames.h"
#include "gui/context/WindowContext.h"
#include "gui/tracks/TrackChooserWindow.h"
#include "source/TrackTexts.h"

#include <QPushButton>

namespace ombrel {

TrackController::TrackController(WindowContext& context) : QObject(&context), context_(context) {
    connect(context.control<QPushButton>(controls::tracksButton), &QPushButton::clicked, this,
            &TrackController::chooseTracks);
    connect(&context, &WindowContext::sourceChanged, this, &TrackController::onSourceChanged);
}

void TrackController::onSourceChanged() {
    const LoadedSource& source = context_.source();
    const MediaProperties* media =
        source.isLoaded() && source.properties().media ? &*source.properties().media : nullptr;
    if (chooser_) {
        // The open chooser lists the previous source's tracks, so it is closed without taking its
        // choice.
        chooser_->reject();
    }
    context_.control<QPushButton>(controls::tracksButton)
        ->setVisible(media && (media->audio.size() > 1 || !media->subtitles.empty()));
    if (media && trackChooserOffered(*media)) {
        chooseTracks();
    }
}

void TrackController::chooseTracks() {
    const LoadedSource& source = context_.source();
    if (!source.isLoaded() || !source.properties().media || chooser_) {
        return;
    }
    chooser_ = new TrackChooserWindow(*source.properties().media, source.properties().tracks,
                                      &context_.window());
    chooser_->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser_, &QDialog::accepted, this,
            [this, chooser = chooser_] { context_.chooseTracks(chooser->choice()); });
    chooser_->open();
}

} // namespace ombrel
