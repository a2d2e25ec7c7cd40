/*
 * Handles choosing and showing the source video. The open button, a single local file dropped on
 * the path field and direct calls to openPath all have the window context analyse a path; refusals
 * are shown in a warning or error box. When the context signals a new or updated source, the Data
 * panel is refilled from texts built from the source's properties. This covers the labels, the
 * path field, the audio stream fields and the tool buttons. The texts are kept in panel_, so the
 * audio buttons and a language change can redraw from them without reading the source again.
 */
#include "gui/main/SourceController.h"

#include "gui/context/ControlNames.h"
#include "gui/context/FileChooser.h"
#include "gui/context/PathField.h"
#include "gui/context/WindowContext.h"
#include "i18n/Marker.h"
#include "jobs/OutputChoice.h"
#include "jobs/SameFile.h"
#include "jobs/ToolSettings.h"
#include "platform/MessagesInfo.h"
#include "queue/JobQueue.h"
#include "shell/OpenFolders.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

namespace ombrel {

namespace {

// Kept untranslated and translated only when the warning is shown, so it appears in the language
// in use at that moment.
constexpr char oneDropOnlyText[] = NL_("You cannot drag and drop more than 1 file.");

// Every container the analysis reads that people keep their clips in.
const QString videoFilePatterns =
    QStringLiteral("*.avi *.mkv *.mp4 *.m4v *.mov *.webm *.ts *.m2ts *.mts *.mpg *.mpeg *.vob "
                   "*.flv *.wmv *.ogv *.3gp");

// Past this length a path field shows the path's end, where the file name is.
constexpr int longPathLength = 64;

// The local files of a drop; anything else (a web address, a text) counts as no file.
QStringList droppedFiles(const QMimeData* data) {
    // Non-local URLs are skipped without notice, so a drop carrying only web addresses gives an
    // empty list.
    QStringList files;
    if (data && data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile()) {
                files.append(url.toLocalFile());
            }
        }
    }
    return files;
}

} // namespace

SourceController::SourceController(WindowContext& context, FileChooser& chooser)
    : QObject(&context), context_(context), chooser_(chooser) {
    auto* open = context.control<QPushButton>(controls::openAviButton);
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(open, &QPushButton::clicked, this, &SourceController::chooseSource);

    auto* field = context.control<QLineEdit>(controls::sourcePathField);
    // The field receives drops through this object's eventFilter, not through its own handlers.
    field->setAcceptDrops(true);
    field->installEventFilter(this);

    auto* first = context.control<QPushButton>(controls::firstAudioButton);
    auto* second = context.control<QPushButton>(controls::secondAudioButton);
    // These buttons only switch which stream index is shown; the texts come from panel_.
    connect(first, &QPushButton::clicked, this, [this] { showAudioStream(0); });
    connect(second, &QPushButton::clicked, this, [this] { showAudioStream(1); });

    // sourceChanged runs the full load path and sourceUpdated only the redraw; tool and language
    // changes touch just the buttons and the codec name.
    connect(&context, &WindowContext::sourceChanged, this, &SourceController::showSource);
    connect(&context, &WindowContext::sourceUpdated, this, &SourceController::showPanel);
    connect(&context, &WindowContext::toolsChanged, this, &SourceController::updateButtons);
    connect(&context, &WindowContext::languageChanged, this, &SourceController::showCodecName);
}

void SourceController::chooseSource() {
    FileChooser::Request request;
    request.caption = tr_("Open AVI");
    // The dialog opens in the folder stored in settings, which showSource updates for each loaded
    // source.
    request.folder = initialOpenDirectory(context_.settings());
    // The descriptions are the catalogue's texts; the patterns after them are what Qt filters by.
    request.filter = tr_("Video files") + QStringLiteral(" (") + videoFilePatterns +
                     QStringLiteral(");;") + tr_("AVI Files (.*avi)") +
                     QStringLiteral(" (*.avi);;") + tr_("All files") + QStringLiteral(" (*)");
    const QString chosen = chooser_.choose(&context_.window(), request);
    if (!chosen.isEmpty()) {
        // Choosing the current output file as the source only warns and opens nothing; with an
        // empty output path the comparison is skipped.
        if (!context_.outputPath().isEmpty() && sameFile(chosen, context_.outputPath())) {
            context_.messages().warning(sameFileWarning(context_.messages()));
        } else {
            openPath(chosen);
        }
    }
    // This runs even when the dialog was cancelled or the file was refused.
    context_.queue().deleteLeftoverJobFiles();
}

bool SourceController::openPath(const QString& path) {
    const SourceAnalysis analysis = context_.openSource(path);
    // On refusal the message text is translated and, when allowed and present, followed by the
    // detail after a blank line. The refusal's box kind then picks a warning or an error.
    if (!analysis.accepted()) {
        MessagesInfo& messages = context_.messages();
        const SourceRefusal& refusal = analysis.refusal();
        QString text = messages.translate(refusal.text);
        if (refusal.showDetail && !refusal.detail.isEmpty()) {
            text += QStringLiteral("\n\n") + refusal.detail;
        }
        if (analysis.refusal().box == SourceRefusal::Box::Warning) {
            messages.warning(text);
        } else {
            messages.error(text);
        }
        return false;
    }
    return true;
}

bool SourceController::eventFilter(QObject* watched, QEvent* event) {
    // Drag enter and drag move are always consumed. The action is accepted only when at least one
    // local file is carried, so a drag of other data is refused.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!droppedFiles(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
        }
        return true;
    }
    if (event->type() == QEvent::Drop) {
        // The drop is accepted in every case. Several files only bring a warning, one file is
        // opened, and none does nothing. Returning true stops the line edit from handling the drop
        // itself.
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = droppedFiles(drop->mimeData());
        drop->acceptProposedAction();
        if (files.size() > 1) {
            context_.messages().warning(
                context_.messages().translate(QString::fromUtf8(oneDropOnlyText)));
        } else if (files.size() == 1) {
            openPath(files.constFirst());
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SourceController::showSource() {
    // An unloaded source clears the panel and leaves the settings alone.
    if (!context_.source().isLoaded()) {
        clearPanel();
        return;
    }
    // The tool choices of the previous source are forgotten before the new folder is stored and
    // the panel is shown; the job pages then return to their first tab.
    ToolSettings(context_.settings()).forgetSourceChoices();
    storeOpenDirectory(context_.settings(), context_.source().properties().path);
    showPanel();
    context_.control<QTabWidget>(controls::jobsPages)->setCurrentIndex(0);
}

void SourceController::showPanel() {
    const SourceProperties& source = context_.source().properties();
    // The texts use the system number format and are stored, so later redraws reuse them.
    panel_ = dataPanelTexts(source, NumberFormat::system());
    showPathInField(context_.control<QLineEdit>(controls::sourcePathField), source.path,
                    longPathLength);
    auto* title = context_.control<QLabel>(controls::dataTitleField);
    QFont titleFont = title->font();
    // Only the point size of the label's current font is changed, taken from the texts.
    titleFont.setPointSize(panel_.titlePointSize);
    title->setFont(titleFont);
    title->setText(panel_.title);

    context_.control<QLabel>(controls::timeField)->setText(panel_.time);
    context_.control<QLabel>(controls::framesField)->setText(panel_.frames);
    context_.control<QLabel>(controls::sizeField)->setText(panel_.size);
    context_.control<QLabel>(controls::fpsField)->setText(panel_.fps);
    context_.control<QLabel>(controls::resolutionField)->setText(panel_.resolution);
    context_.control<QLabel>(controls::videoBitrateField)->setText(panel_.bitrate);
    showCodecName();

    // With no audio stream the note shows and the channel, size and bitrate rows hide. The type
    // and sample-rate fields stay visible and are emptied by showAudioStream(0).
    const bool hasAudio = !panel_.audio.empty();
    context_.control<QLabel>(controls::noAudioNote)->setVisible(!hasAudio);
    for (const char* name :
         {controls::audioChannelsLabel, controls::audioChannelsField, controls::audioSizeLabel,
          controls::audioSizeField, controls::audioBitrateLabel, controls::audioBitrateField}) {
        context_.control<QWidget>(name)->setVisible(hasAudio);
    }
    context_.control<QPushButton>(controls::firstAudioButton)
        ->setVisible(panel_.audioButtonsShown());
    context_.control<QPushButton>(controls::secondAudioButton)
        ->setVisible(panel_.audioButtonsShown());
    // Every refresh returns to the first stream.
    showAudioStream(0);

    updateButtons();
}

void SourceController::clearPanel() {
    // Resetting panel_ lets showAudioStream(0) below blank the audio fields.
    panel_ = DataPanelTexts{};
    auto* field = context_.control<QLineEdit>(controls::sourcePathField);
    field->clear();
    field->setToolTip(QString());
    for (const char* name : {controls::dataTitleField, controls::timeField, controls::framesField,
                             controls::sizeField, controls::fpsField, controls::resolutionField,
                             controls::codecField, controls::videoBitrateField}) {
        context_.control<QLabel>(name)->clear();
    }
    context_.control<QLabel>(controls::noAudioNote)->hide();
    context_.control<QPushButton>(controls::firstAudioButton)->hide();
    context_.control<QPushButton>(controls::secondAudioButton)->hide();
    showAudioStream(0);
    // clearPanel disables only these four buttons; updateButtons enables them again once a source
    // is loaded.
    for (const char* name : {controls::previewButton, controls::croppingButton,
                             controls::resizingButton, controls::audioConversionButton}) {
        context_.control<QPushButton>(name)->setEnabled(false);
    }
}

void SourceController::showAudioStream(int index) {
    // An index past the known streams shows empty fields: with one stream, index 1 is blank.
    const bool shown = index < int(panel_.audio.size());
    const AudioPanelTexts audio = shown ? panel_.audio[size_t(index)] : AudioPanelTexts{};
    context_.control<QLabel>(controls::audioTypeField)->setText(audio.type);
    context_.control<QLabel>(controls::audioChannelsField)->setText(audio.channels);
    context_.control<QLabel>(controls::audioSampleRateField)->setText(audio.sampleRate);
    context_.control<QLabel>(controls::audioSizeField)->setText(audio.size);
    context_.control<QLabel>(controls::audioBitrateField)->setText(audio.bitrate);
    // The stream shown is the raised button; the other lies flat.
    auto* first = context_.control<QPushButton>(controls::firstAudioButton);
    auto* second = context_.control<QPushButton>(controls::secondAudioButton);
    first->setFlat(index != 0);
    second->setFlat(index != 1);
    first->setChecked(index == 0);
    second->setChecked(index == 1);
}

void SourceController::showCodecName() {
    // The codec name is stored untranslated and translated on each call, which is why a language
    // change needs only this call.
    if (context_.source().isLoaded()) {
        context_.control<QLabel>(controls::codecField)->setText(i18n::translate(panel_.codecName));
    }
}

void SourceController::updateButtons() {
    const bool loaded = context_.source().isLoaded();
    // With no source the buttons keep their state; clearPanel is the method that disables them.
    if (!loaded) {
        return;
    }
    context_.control<QPushButton>(controls::previewButton)->setEnabled(true);
    // Cropping and resizing depend only on the tool status text not being "N/A"; audio conversion
    // follows a flag in the source's texts instead.
    const bool pictureTools = context_.tools().avisynth.status != QLatin1String("N/A");
    context_.control<QPushButton>(controls::croppingButton)->setEnabled(pictureTools);
    context_.control<QPushButton>(controls::resizingButton)->setEnabled(pictureTools);
    context_.control<QPushButton>(controls::audioConversionButton)
        ->setEnabled(panel_.audioConversionEnabled);
}

} // namespace ombrel
