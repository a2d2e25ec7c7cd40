/*
 * Builds a preview from the main window's current state. The constructor connects the main
 * "Preview" button and gives the context the same entry for tool windows. fields() takes a
 * snapshot of the source properties and the subtitle, logo and borders controls, and run() hands
 * it with the tool's settings to writePreviewFiles. It then shows the splash while a modal
 * PreviewPlayerWindow loads the script. running_ keeps a second call out while the first is still
 * inside the modal loop.
 */
#include "gui/preview/PreviewController.h"

#include "gui/context/ControlNames.h"
#include "gui/context/WindowContext.h"
#include "gui/preview/PreviewPlayerWindow.h"
#include "gui/preview/PreviewSplash.h"
#include "platform/Folders.h"
#include "preview/PreviewFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace ombrel {

PreviewController::PreviewController(WindowContext& context)
    : QObject(&context), context_(context) {
    // The lambda drops clicked's bool, so run() gets its default empty ToolPreview.
    connect(context.control<QPushButton>(controls::previewButton), &QPushButton::clicked, this,
            [this] { run(); });
    context.setPreviewRunner([this](const ToolPreview& tool) { run(tool); });
}

PreviewFields PreviewController::fields() const {
    PreviewFields fields;
    const SourceProperties& source = context_.source().properties();
    fields.sourcePath =
        source.path.isEmpty() ? QString() : QFileInfo(source.path).absoluteFilePath();
    fields.sourceEncoder = source.codecName;
    fields.sourceWidth = source.width;
    fields.sourceHeight = source.height;
    fields.fpsText = context_.control<QLabel>(controls::fpsField)->text();
    fields.frameRate = source.frameRate;
    fields.subtitlesChecked = context_.control<QCheckBox>(controls::subtitlesCheckBox)->isChecked();
    fields.subtitlesPath = context_.control<QLineEdit>(controls::subtitlesPathField)->text();
    fields.logoChecked = context_.control<QCheckBox>(controls::logoCheckBox)->isChecked();
    fields.logoPath = context_.control<QLineEdit>(controls::logoPathField)->text();
    fields.borders = context_.control<QCheckBox>(controls::bordersCheckBox)->isChecked();
    return fields;
}

void PreviewController::run(const ToolPreview& tool) {
    // A tool window's own "Preview" cannot start a second player under the first: it is modal.
    if (running_ || !context_.source().isLoaded()) {
        return;
    }
    running_ = true;
    PreviewPlaces places;
    places.previewFolder = folders::previewFolder();
    places.programFolder = folders::programFolder();
    const std::optional<QString> script =
        writePreviewFiles(fields(), tool, context_.settings(), context_.messages(), places);
    // With no script written nothing is shown, and running_ is still cleared below.
    if (script) {
        // The splash and the player sit over whichever window is active, so a tool window's
        // preview opens over that tool window.
        QWidget* over =
            QApplication::activeWindow() ? QApplication::activeWindow() : &context_.window();
        std::unique_ptr<PreviewSplash> splash = std::make_unique<PreviewSplash>(over);
        splash->showPainted();
        // Held through a QPointer: if the dialog was already destroyed when exec returns, data()
        // is null and the delete below does nothing.
        QPointer<PreviewPlayerWindow> player = new PreviewPlayerWindow(context_.messages(), over);
        const bool loaded = player->load(*script);
        // The splash goes as soon as loading ends, whether it worked or not.
        splash.reset();
        if (loaded) {
            player->exec();
        }
        delete player.data();
    }
    running_ = false;
}

} // namespace ombrel
