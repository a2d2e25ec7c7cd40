/*
 * Drives the output side of the jobs panel. Save AVI runs the file dialog, checks the choice and
 * stores it in the shared context; the target-size edit is filtered key by key through the
 * TargetSizeField rules. The estimate line is recomputed when the source, language, borders, size
 * or window activation changes. Add to queue builds a request from the window's controls and hands
 * it to JobComposer, which can call back showQueuePage and resetSettings.
 */
#include "gui/main/OutputController.h"

#include "gui/context/ControlNames.h"
#include "gui/context/FileChooser.h"
#include "gui/context/PathField.h"
#include "gui/context/WindowContext.h"
#include "gui/main/TargetSizeValidator.h"
#include "i18n/Marker.h"
#include "jobs/OutputChoice.h"
#include "jobs/SettingsKeys.h"
#include "jobs/ToolSettings.h"
#include "platform/Folders.h"
#include "platform/MessagesInfo.h"
#include "quality/EstimateText.h"
#include "queue/TargetSizeField.h"
#include "registry/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace ombrel {

namespace {

// Past this length a path field shows the path's end, where the file name is.
constexpr int longPathLength = 64;
// Index of the Queue tab in buildJobsControlPanel.
constexpr int queuePageIndex = 3;

// Selection start and length when text is selected, else the caret with zero length: "1234" with
// "23" selected gives start 1, length 2.
TargetSizeField fieldOf(const QLineEdit& edit) {
    if (edit.hasSelectedText()) {
        return {edit.text(), edit.selectionStart(), int(edit.selectedText().size())};
    }
    return {edit.text(), edit.cursorPosition(), 0};
}

// Only the caret is restored, at the field's start position; any selection ends.
void show(QLineEdit& edit, const TargetSizeField& field) {
    edit.setText(field.text);
    edit.setCursorPosition(field.selectionStart);
}

bool checked(const WindowContext& context, const char* name) {
    return context.control<QCheckBox>(name)->isChecked();
}

// An empty or missing stored folder falls back to the user's videos folder.
QString initialSaveDirectory(const Registry& settings) {
    const QString stored = settings.readString(QString::fromLatin1(ombrelSettingsKey),
                                               QStringLiteral("Initial Save directory"), {});
    return stored.isEmpty() ? folders::videos() : stored;
}

void clearPathField(QLineEdit* field) {
    field->clear();
    field->setToolTip(QString());
}

} // namespace

// Parented to the context, so it lives as long as the window's context.
OutputController::OutputController(WindowContext& context, FileChooser& chooser)
    : QObject(&context), context_(context), chooser_(chooser) {
    auto* save = context.control<QPushButton>(controls::saveAviButton);
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(save, &QPushButton::clicked, this, &OutputController::chooseOutput);
    connect(context.control<QPushButton>(controls::addToQueueButton), &QPushButton::clicked, this,
            &OutputController::addToQueue);
    setUpTargetSize();

    connect(&context, &WindowContext::sourceChanged, this, &OutputController::updateAddButton);
    // The tool windows store their choices as they close; the window is active again then.
    connect(&context, &WindowContext::sourceChanged, this, &OutputController::updateEstimate);
    connect(&context, &WindowContext::languageChanged, this, &OutputController::updateEstimate);
    connect(context.control<QCheckBox>(controls::bordersCheckBox), &QCheckBox::toggled, this,
            &OutputController::updateEstimate);
    // Watched only for activation, which recomputes the estimate.
    context.window().installEventFilter(this);
    connect(&context, &WindowContext::outputChanged, this, &OutputController::updateAddButton);
    connect(&context, &WindowContext::toolsChanged, this, &OutputController::updateAddButton);
}

void OutputController::setUpTargetSize() {
    targetSize_ = context_.control<QComboBox>(controls::targetSizeList);
    // No completer, so typing is not finished from the list's items.
    targetSize_->setCompleter(nullptr);
    // A size typed and confirmed is this job's, not one more item of the list.
    targetSize_->setInsertPolicy(QComboBox::NoInsert);
    targetSizeEdit_ = targetSize_->lineEdit();
    targetSizeEdit_->setMaxLength(TargetSizeField::maxLength);
    targetSizeEdit_->setValidator(new TargetSizeValidator(targetSizeEdit_));
    // The list hands its keys and input-method text to its line edit directly, past the edit's
    // filters, so both are watched.
    targetSize_->installEventFilter(this);
    targetSizeEdit_->installEventFilter(this);
    connect(targetSizeEdit_, &QLineEdit::textChanged, this, &OutputController::targetSizeEdited);
}

// Window events pass on untouched. For the list and its edit, paste and committed input-method
// text go through the insert check, other keys through the key rules; returning true keeps the
// event from the edit's own handling.
bool OutputController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &context_.window()) {
        if (event->type() == QEvent::WindowActivate) {
            updateEstimate();
        }
        return QObject::eventFilter(watched, event);
    }
    if (watched != targetSize_ && watched != targetSizeEdit_) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            insertIntoTargetSize(QApplication::clipboard()->text());
            return true;
        }
        return typeIntoTargetSize(*key);
    }
    if (event->type() == QEvent::InputMethod) {
        const QString committed = static_cast<QInputMethodEvent*>(event)->commitString();
        // Only a non-empty commit is taken; composing text passes on.
        if (!committed.isEmpty()) {
            insertIntoTargetSize(committed);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool OutputController::typeIntoTargetSize(const QKeyEvent& key) {
    QChar typed;
    // Backspace travels as TargetSizeField's own marker character.
    if (key.key() == Qt::Key_Backspace) {
        typed = TargetSizeField::backspace;
    } else if (!key.text().isEmpty() && key.text().front().isPrint() &&
               !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        typed = key.text().front();
    } else {
        // Moving the caret, selecting, Delete, copy and cut work as in any field.
        return false;
    }
    const TargetSizeField before = fieldOf(*targetSizeEdit_);
    const TargetSizeField after = targetSizeKeyPress(before, typed);
    // The field is rewritten only when the rule changed it, which spares a textChanged and an
    // estimate; the key is consumed either way, so a refused key does nothing.
    if (after != before) {
        show(*targetSizeEdit_, after);
    }
    return true;
}

void OutputController::insertIntoTargetSize(const QString& text) {
    const std::optional<TargetSizeField> after = targetSizeInsert(fieldOf(*targetSizeEdit_), text);
    // A refused paste or commit leaves the field as it was and shows an error.
    if (!after) {
        MessagesInfo& messages = context_.messages();
        messages.error(messages.translate(N_("You set an incorrect value!")));
        return;
    }
    show(*targetSizeEdit_, *after);
}

void OutputController::targetSizeEdited(const QString& text) {
    // An emptied field is replaced by whatever targetSizeTextChanged makes of empty text, with the
    // caret where that result puts it.
    if (text.isEmpty()) {
        show(*targetSizeEdit_, targetSizeTextChanged({text, 0, 0}));
    }
    // Runs on every change, including those made by show and by resetSettings.
    updateEstimate();
}

void OutputController::updateEstimate() {
    auto* line = context_.control<QLabel>(controls::qualityEstimateLine);
    std::optional<QualityEstimate> estimate;
    // No loaded source means no estimate and an empty line.
    if (context_.source().isLoaded()) {
        estimate = estimateQuality({&context_.source().properties(),
                                    ToolSettings(context_.settings()).choices(),
                                    checked(context_, controls::bordersCheckBox),
                                    double(targetSizeMegabytes(targetSizeEdit_->text()))});
    }
    // Numbers use the system format and words the current catalogue.
    line->setText(estimate ? estimateLine(*estimate, NumberFormat::system(),
                                          [](const QString& text) { return i18n::translate(text); })
                           : QString());
}

void OutputController::chooseOutput() {
    const bool sourceLoaded = context_.source().isLoaded();
    const QString sourcePath = sourceLoaded ? context_.source().properties().path : QString();
    FileChooser::Request request;
    request.caption = tr_("Save AVI");
    request.folder = initialSaveDirectory(context_.settings());
    // A file name is proposed only from a loaded source, built from its path and the translated
    // suffix.
    if (sourceLoaded) {
        request.fileName = proposedOutputName(sourcePath, tr_("_new"));
    }
    // The description is the catalogue's text; the pattern after it is what Qt filters by.
    request.filter = tr_("AVI Files (.*avi)") + QStringLiteral(" (*.avi)");
    request.defaultSuffix = QStringLiteral("avi");
    request.save = true;
    const QString chosen = chooser_.choose(&context_.window(), request);
    // An empty choice changes nothing.
    if (chosen.isEmpty()) {
        return;
    }
    // The .avi extension is ensured before acceptOutputChoice checks it against the source; a
    // refusal returns no value and leaves the field and context as they were.
    const std::optional<QString> output = acceptOutputChoice(
        withAviExtension(chosen), sourcePath, context_.messages(), context_.settings());
    if (!output) {
        return;
    }
    showPathInField(context_.control<QLineEdit>(controls::outputPathField), *output,
                    longPathLength);
    context_.setOutputPath(*output);
    // Add to queue is re-evaluated against the new output path.
    updateAddButton();
}

CompositionRequest OutputController::request() const {
    CompositionRequest request;
    const DetectedTools& tools = context_.tools();
    // Tool paths and versions come from detection, not from the window.
    request.tools = {tools.virtualDubMod.path, tools.virtualDubMod.version, tools.xvid.version,
                     tools.avisynth.version};
    if (context_.source().isLoaded()) {
        request.source = context_.source().properties();
        // Made absolute so the job does not depend on the current folder; without a source these
        // fields keep their defaults.
        request.source.path = QFileInfo(request.source.path).absoluteFilePath();
        request.sourceEncoder = request.source.codecName;
    }
    // The fps is taken as the label's text, unparsed.
    request.fps = context_.control<QLabel>(controls::fpsField)->text();
    request.outputPath = context_.outputPath();
    request.targetSizeText = targetSizeEdit_->text();
    request.subtitlesEnabled = checked(context_, controls::subtitlesCheckBox);
    request.subtitlesFile = context_.control<QLineEdit>(controls::subtitlesPathField)->text();
    request.logoEnabled = checked(context_, controls::logoCheckBox);
    request.logoBitmap = context_.control<QLineEdit>(controls::logoPathField)->text();
    request.borders = checked(context_, controls::bordersCheckBox);
    request.toolChoices = ToolSettings(context_.settings()).choices();
    request.options.turbo = checked(context_, controls::turboModeCheckBox);
    request.options.xvidStatus = checked(context_, controls::showXvidStatusCheckBox);
    request.options.disableBvops = checked(context_, controls::disableBVopsCheckBox);
    request.options.deleteTemp = checked(context_, controls::deleteTemporaryFilesCheckBox);
    request.options.deleteSource = checked(context_, controls::deleteSourceCheckBox);
    request.options.editAvs = checked(context_, controls::editScriptCheckBox);
    request.options.priorityIndex =
        context_.control<QComboBox>(controls::priorityList)->currentIndex();
    request.resetsSettings = checked(context_, controls::jobResetsSettingsCheckBox);
    return request;
}

// Refused outright when the context does not allow adding, returning an empty result; otherwise
// this controller is the composer's window for its callbacks.
CompositionResult OutputController::addToQueue() {
    if (!context_.addToQueueAllowed()) {
        return {};
    }
    JobComposer composer(context_.messages(), context_.queue(), NumberFormat::system(), this);
    return composer.addJob(request());
}

void OutputController::showQueuePage() {
    context_.control<QTabWidget>(controls::jobsPages)->setCurrentIndex(queuePageIndex);
}

// Tool settings go back to defaults first, then the source and output are cleared through the
// context before the controls are emptied one by one.
void OutputController::resetSettings() {
    ToolSettings(context_.settings()).resetSettings();
    // The source's area empties the Data panel and disables what needs a source.
    context_.clearSource();
    context_.setOutputPath(QString());
    for (const char* name :
         {controls::subtitlesCheckBox, controls::logoCheckBox, controls::bordersCheckBox,
          controls::turboModeCheckBox, controls::showXvidStatusCheckBox,
          controls::disableBVopsCheckBox, controls::deleteTemporaryFilesCheckBox,
          controls::deleteSourceCheckBox, controls::editScriptCheckBox}) {
        context_.control<QCheckBox>(name)->setChecked(false);
    }
    for (const char* name :
         {controls::loadSubtitlesButton, controls::subtitleSettingsButton, controls::resizingButton,
          controls::croppingButton, controls::audioConversionButton, controls::loadLogoButton,
          controls::logoSettingsButton, controls::previewButton, controls::addToQueueButton}) {
        context_.control<QPushButton>(name)->setEnabled(false);
    }
    for (const char* name :
         {controls::subtitlesPathField, controls::logoPathField, controls::outputPathField}) {
        clearPathField(context_.control<QLineEdit>(name));
    }
    // Setting "0" fires targetSizeEdited, so the estimate is redrawn for the cleared state.
    targetSizeEdit_->setText(QStringLiteral("0"));
    context_.control<QComboBox>(controls::priorityList)->setCurrentIndex(0);
}

// Called on source, output and tools changes and after an output is chosen, so the button follows
// addToQueueAllowed.
void OutputController::updateAddButton() {
    context_.control<QPushButton>(controls::addToQueueButton)
        ->setEnabled(context_.addToQueueAllowed());
}

} // namespace ombrel
