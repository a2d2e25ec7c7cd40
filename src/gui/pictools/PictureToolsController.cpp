/*
 * Wires the picture-tool buttons and the logo controls of the main window to their work. The
 * constructor finds each control by name through WindowContext, connects it, and brings the logo
 * field in line with the checkbox's current state. Tool windows are built from what the Data panel
 * shows at the moment of opening, get a preview callback that forwards to the context's
 * runPreview, and are shown through openModal. loadLogo and logoSwitched keep the logo path field,
 * its buttons and the remembered folder in step.
 */
#include "gui/pictools/PictureToolsController.h"

#include "gui/context/ControlNames.h"
#include "gui/context/FileChooser.h"
#include "gui/context/PathField.h"
#include "gui/context/WindowContext.h"
#include "gui/pictools/CroppingTool.h"
#include "gui/pictools/LogoSettingsWindow.h"
#include "gui/pictools/ResizingTool.h"
#include "i18n/Marker.h"
#include "jobs/ToolSettings.h"
#include "picture/LogoBitmapCheck.h"
#include "pipeline/SourceFilterChoice.h"
#include "platform/Folders.h"
#include "platform/MessagesInfo.h"
#include "registry/Registry.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ombrel {

namespace {

const QString settingsKey = QString::fromLatin1(ombrelSettingsKey);
const QString logoFolderValue = QStringLiteral("Initial Logo directory");
// The colour of a path field that takes a path.
constexpr QRgb cream = qRgb(255, 251, 240);

// Returns right after show, without waiting for the window to close. WA_DeleteOnClose makes the
// window delete itself once closed, so the returned pointer must not be kept past that. While the
// window is open, application modality blocks input to every other window.
template <class Window> Window* openModal(Window* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return window;
}

} // namespace

PictureToolsController::PictureToolsController(WindowContext& context, FileChooser& chooser)
    : QObject(&context), context_(context), chooser_(chooser) {
    connect(context_.control<QPushButton>(controls::croppingButton), &QPushButton::clicked, this,
            [this] { openCropping(); });
    connect(context_.control<QPushButton>(controls::resizingButton), &QPushButton::clicked, this,
            [this] { openResizing(); });
    connect(context_.control<QPushButton>(controls::logoSettingsButton), &QPushButton::clicked,
            this, [this] { openLogoSettings(); });
    connect(context_.control<QPushButton>(controls::loadLogoButton), &QPushButton::clicked, this,
            &PictureToolsController::loadLogo);
    auto* logo = context_.control<QCheckBox>(controls::logoCheckBox);
    connect(logo, &QCheckBox::toggled, this, &PictureToolsController::logoSwitched);
    // Called once directly, so the field's colour and the buttons match the checkbox before the
    // user touches it.
    logoSwitched(logo->isChecked());
}

ToolSource PictureToolsController::toolSource() const {
    ToolSource source;
    source.path = context_.control<QLineEdit>(controls::sourcePathField)->text();
    // The tools get the filter derived from the codec label's text, not the text itself.
    source.filter = sourceFilterChoice(context_.control<QLabel>(controls::codecField)->text());
    source.fpsText = context_.control<QLabel>(controls::fpsField)->text();
    return source;
}

bool PictureToolsController::stayOnTop() const {
    return context_.control<QCheckBox>(controls::stayOnTopCheckBox)->isChecked();
}

CroppingTool* PictureToolsController::openCropping() {
    WindowContext& context = context_;
    return openModal(new CroppingTool(
        context_.settings(), context_.messages(), toolSource(),
        [&context](const ToolPreview& live) { context.runPreview(live); }, stayOnTop(),
        &context_.window()));
}

ResizingTool* PictureToolsController::openResizing() {
    WindowContext& context = context_;
    return openModal(new ResizingTool(
        context_.settings(), context_.messages(), toolSource(),
        [&context](const ToolPreview& live) { context.runPreview(live); }, stayOnTop(),
        &context_.window()));
}

LogoSettingsWindow* PictureToolsController::openLogoSettings() {
    WindowContext& context = context_;
    // Preview in the logo window is enabled only when the source path field is non-empty.
    const bool sourceShown =
        !context_.control<QLineEdit>(controls::sourcePathField)->text().isEmpty();
    return openModal(new LogoSettingsWindow(
        context_.settings(), [&context](const ToolPreview& live) { context.runPreview(live); },
        sourceShown, &context_.window()));
}

void PictureToolsController::logoSwitched(bool enabled) {
    auto* field = context_.control<QLineEdit>(controls::logoPathField);
    QPalette palette = field->palette();
    if (enabled) {
        palette.setColor(QPalette::Active, QPalette::Base, QColor(cream));
        palette.setColor(QPalette::Inactive, QPalette::Base, QColor(cream));
    } else {
        // Disabling resets the palette, clears the path and its tooltip, and disables "Logo -
        // settings". Enabling does not re-enable that button; it stays off until loadLogo accepts
        // a bitmap.
        palette = QPalette();
        field->clear();
        field->setToolTip(QString());
        context_.control<QPushButton>(controls::logoSettingsButton)->setEnabled(false);
    }
    field->setPalette(palette);
    field->setEnabled(enabled);
    context_.control<QPushButton>(controls::loadLogoButton)->setEnabled(enabled);
}

void PictureToolsController::loadLogo() {
    Registry& settings = context_.settings();
    MessagesInfo& messages = context_.messages();
    FileChooser::Request request;
    // Falls back to the user's pictures folder when no folder is stored.
    request.folder = settings.readString(settingsKey, logoFolderValue, QString());
    if (request.folder.isEmpty()) {
        request.folder = folders::pictures();
    }
    request.filter = tr_("BMP files (*.bmp)");
    const QString path = chooser_.choose(&context_.window(), request);
    // An empty path means the chooser was cancelled, and nothing changes.
    if (path.isEmpty()) {
        return;
    }
    if (!acceptedLogoBitmap(path, messages)) {
        return;
    }
    showPathInField(context_.control<QLineEdit>(controls::logoPathField), path, 59);
    context_.control<QPushButton>(controls::logoSettingsButton)->setEnabled(true);
    // Stored logo settings are forgotten for each newly loaded bitmap. The bitmap's folder is
    // remembered with a trailing slash for the next choice.
    ToolSettings(settings).forgetLogo();
    settings.writeString(settingsKey, logoFolderValue, QFileInfo(path).absolutePath() + u'/');
}

} // namespace ombrel
