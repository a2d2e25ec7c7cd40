/*
 * Drives the main window's subtitle controls. The check box switches the path field and load
 * button on or off; the load button asks a FileChooser for a file, checks it and shows its path;
 * the settings button opens the style editor for the path in the field. Loading a file or
 * switching off makes ToolSettings forget the subtitle style, and the settings button is enabled
 * only by loading a file the check calls styleable. Chosen folders are stored in the registry
 * under the ombrel key, and at most one editor is open at a time, tracked by a QPointer.
 */
#include "gui/subtitles/SubtitlesController.h"

#include "gui/context/ControlNames.h"
#include "gui/context/FileChooser.h"
#include "gui/context/PathField.h"
#include "gui/context/WindowContext.h"
#include "gui/subtitles/StyleEditorWindow.h"
#include "i18n/Marker.h"
#include "jobs/ToolSettings.h"
#include "platform/Folders.h"
#include "platform/MessagesInfo.h"
#include "registry/Registry.h"
#include "subtitles/SubtitleFileCheck.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace ombrel {

namespace {

const QString ombrelKey = QString::fromLatin1(ombrelSettingsKey);
// Where each successful load stores its folder; read back first by initialSubtitlesDirectory.
const QString subtitlesFolderValue = QStringLiteral("Initial Subtitles directory");

// From this length on the field shows the path's end, where the file name is.
constexpr int longPathFrom = 60;

// The field of a chosen file is cream while subtitles are on.
const QColor creamColour(255, 251, 240);

// First non-empty of the subtitles folder, then the general open folder, then the system videos
// folder; e.g. with only the open folder stored, the chooser starts there until a subtitle load
// stores its own.
QString initialSubtitlesDirectory(const Registry& settings) {
    for (const char* value : {"Initial Subtitles directory", "Initial Open directory"}) {
        const QString stored = settings.readString(ombrelKey, QString::fromLatin1(value), {});
        if (!stored.isEmpty()) {
            return stored;
        }
    }
    return folders::videos();
}

// Off uses the style's standard Button colour as the base so the disabled field looks greyed; on
// also forces black text so it stays readable on cream whatever the palette's text colour is.
void showFieldState(QLineEdit* field, bool on) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base,
                     on ? creamColour : field->style()->standardPalette().color(QPalette::Button));
    if (on) {
        palette.setColor(QPalette::Text, Qt::black);
    }
    field->setPalette(palette);
    field->setEnabled(on);
}

} // namespace

SubtitlesController::SubtitlesController(WindowContext& context, FileChooser& chooser,
                                         ColourPicker pickColour)
    : QObject(&context), context_(context), chooser_(chooser), pickColour_(std::move(pickColour)) {
    auto* enable = context.control<QCheckBox>(controls::subtitlesCheckBox);
    connect(enable, &QCheckBox::toggled, this, &SubtitlesController::switchSubtitles);
    connect(context.control<QPushButton>(controls::loadSubtitlesButton), &QPushButton::clicked,
            this, &SubtitlesController::loadSubtitles);
    connect(context.control<QPushButton>(controls::subtitleSettingsButton), &QPushButton::clicked,
            this, &SubtitlesController::openStyleEditor);
    // Applies the box's current state now, since toggled fires only on later changes.
    showFieldState(context.control<QLineEdit>(controls::subtitlesPathField), enable->isChecked());
}

// Switching off clears the path, its tooltip and the saved style and disables the settings button;
// switching on leaves that button disabled until a styleable file is loaded.
void SubtitlesController::switchSubtitles(bool on) {
    auto* field = context_.control<QLineEdit>(controls::subtitlesPathField);
    if (!on) {
        field->clear();
        field->setToolTip(QString());
        ToolSettings(context_.settings()).forgetSubtitleStyle();
        context_.control<QPushButton>(controls::subtitleSettingsButton)->setEnabled(false);
    }
    showFieldState(field, on);
    context_.control<QPushButton>(controls::loadSubtitlesButton)->setEnabled(on);
}

void SubtitlesController::loadSubtitles() {
    FileChooser::Request request;
    request.folder = initialSubtitlesDirectory(context_.settings());
    // The description is the catalogue's text; the pattern after it is what Qt filters by.
    request.filter = tr_("Text Files (txt, sub, srt, ass ,ssa)") +
                     QStringLiteral(" (*.txt *.sub *.srt *.ass *.ssa)");
    const QString chosen = chooser_.choose(&context_.window(), request);
    // Nothing chosen: field, style and stored folder stay as they were.
    if (chosen.isEmpty()) {
        return;
    }
    const SubtitleFileCheck check = checkSubtitleFile(chosen);
    // A refused file shows the translated refusal and changes nothing else.
    if (!check.accepted) {
        context_.messages().error(context_.messages().translate(check.refusal));
        return;
    }
    // A new file drops the style saved for the previous one.
    ToolSettings(context_.settings()).forgetSubtitleStyle();
    context_.control<QPushButton>(controls::subtitleSettingsButton)->setEnabled(check.styleable);
    showPathInField(context_.control<QLineEdit>(controls::subtitlesPathField), chosen,
                    longPathFrom - 1);
    // Only the folder is stored, so the next chooser opens beside this file.
    context_.settings().writeValue(ombrelKey, subtitlesFolderValue,
                                   RegistryValue::fromString(QFileInfo(chosen).absolutePath()));
}

// Works from the path in the field, so an empty field after switching off, or a file
// styleableFormat does not accept, opens nothing; a second click while an editor is open does
// nothing either.
void SubtitlesController::openStyleEditor() {
    const QString path = context_.control<QLineEdit>(controls::subtitlesPathField)->text();
    const std::optional<SubtitleFormat> format = styleableFormat(path);
    if (!format || editor_) {
        return;
    }
    StyleEditorWindow::Setup setup;
    setup.format = *format;
    setup.subtitlePath = path;
    setup.settings = &context_.settings();
    setup.messages = &context_.messages();
    // Captures the context by reference, not the controller.
    setup.preview = [&context = context_](const ToolPreview& tool) { context.runPreview(tool); };
    // Read once, when the editor opens.
    setup.previewAllowed = context_.source().isLoaded();
    setup.pickColour = pickColour_;
    auto* editor = new StyleEditorWindow(setup, &context_.window());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    if (!editor->readStyles()) {
        // Its chooser's event loop has ended: nothing of the editor runs any more.
        delete editor;
        return;
    }
    // Kept only after a successful read; the QPointer turns null once the editor, deleted on
    // close, is gone, which lets the next click open a new one.
    editor_ = editor;
    // Application modal: the main window takes no input while the editor is shown.
    editor->setWindowModality(Qt::ApplicationModal);
    editor->show();
}

} // namespace ombrel
