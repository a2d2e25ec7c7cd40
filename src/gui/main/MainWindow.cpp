/*
 * Builds and runs the main window. The constructor installs the translator and picks the start
 * language before laying out the panels. It then creates the queue and pipeline, wraps them with
 * the window's own members in a WindowContext and hands that to one controller per area. Paths
 * handed over from outside are queued and opened one at a time, waiting while a modal window is
 * up. Closing asks before aborting a running job, then saves the settings and empties the preview
 * and jobs folders.
 */
#include "gui/main/MainWindow.h"

#include "gui/about/AboutWindows.h"
#include "gui/audio/AudioController.h"
#include "gui/context/ControlNames.h"
#include "gui/context/WindowContext.h"
#include "gui/main/AssociationController.h"
#include "gui/main/HintSwitch.h"
#include "gui/main/InterfaceController.h"
#include "gui/main/OutputController.h"
#include "gui/main/Panels.h"
#include "gui/main/QueueController.h"
#include "gui/main/SourceController.h"
#include "gui/main/TrayController.h"
#include "gui/main/UpdateController.h"
#include "gui/pictools/PictureToolsController.h"
#include "gui/preview/PreviewController.h"
#include "gui/subtitles/SubtitlesController.h"
#include "gui/tracks/TrackController.h"
#include "i18n/Marker.h"
#include "i18n/Translator.h"
#include "pipeline/JobPipeline.h"
#include "platform/FileVersionInfo.h"
#include "platform/Folders.h"
#include "platform/MessagesInfo.h"
#include "queue/JobQueue.h"
#include "shell/InterfaceSettings.h"
#include "shell/JobsFolderGuard.h"
#include "shell/LanguageList.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace ombrel {

namespace {

// Only marked for the catalogue here; closeEvent translates it when asking, so it comes out in the
// language current at that time.
constexpr char abortAndQuitText[] =
    NL_("Do you really want to abort your jobs and quit the program?");

// A modal window is open: handed-over paths wait, checked again after this pause.
constexpr int modalWaitMs = 100;

// The language at start: the stored one, else the environment's, when a catalogue exists for it;
// else British English.
QString startLanguage(const InterfaceSettings& settings, const i18n::Translator& translator) {
    // Each available language is listed under its own name; startLanguageCode then picks from
    // these entries, the stored code and the environment's.
    const QList<LanguageEntry> list = buildLanguageList(translator.availableLanguages(),
                                                        [](const QString& name) { return name; });
    return startLanguageCode(list, settings.language,
                             environmentLanguage(QProcessEnvironment::systemEnvironment()));
}

} // namespace

MainWindow::MainWindow(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), settings_(RegistryRoot::CurrentUser) {
    setObjectName(QString::fromLatin1(controls::mainWindow));
    // A sans font close to the Windows one the layout was made for; the default when missing.
    QFont windowFont = font();
    windowFont.setFamilies({QStringLiteral("Liberation Sans"), windowFont.family()});
    setFont(windowFont);
    HintSwitch::installHintStyle();
    // Read once here; the same values choose the start language, whether updates are checked, and
    // what interface_->show puts in the controls.
    const InterfaceSettings stored = InterfaceSettings::read(settings_);

    // The window's language is the program's: every tr_() and message box follows it. Then the
    // language is chosen first, so every text below comes out in it.
    i18n::Translator::install(services_.translator);
    services_.translator->setLanguage(startLanguage(stored, *services_.translator));
    layOut();
    setWindowTitle(QStringLiteral("Ombrel  ") + ownVersion());

    queue_ = std::make_unique<JobQueue>(*services_.messages, folders::jobsFolder());
    // The host holds plain pointers to members of this window; pipeline_ is declared after
    // scriptEditor_, queue_, installedTools_ and focus_, so it is destroyed before any of them.
    JobPipeline::Host host;
    host.queue = queue_.get();
    host.tools = &installedTools_;
    host.messages = services_.messages;
    host.notices = services_.notices;
    host.shutDown = services_.shutDown;
    scriptEditor_ = std::make_unique<ScriptEditorWindow>(this);
    host.editor = scriptEditor_.get();
    host.focus = &focus_;
    JobPipeline::Environment environment = JobPipeline::Environment::system();
    environment.jobsFolder = queue_->jobsFolder();
    // Plural texts go through the catalogue current when the pipeline asks, not when this lambda
    // is made.
    environment.plural = [](const QString& singular, const QString& plural, qint64 count) {
        return i18n::translatePlural(singular, plural, count);
    };
    pipeline_ = std::make_unique<JobPipeline>(host, environment, VdmPreferences());

    // Created after the queue and pipeline it points to and parented to the window, which deletes
    // it; controllers made with new and not kept live on through their Qt parent, as
    // OutputController does through the context.
    context_ = new WindowContext({this, &texts_, services_.messages, &settings_,
                                  services_.translator, queue_.get(), pipeline_.get()},
                                 this);
    interface_ = new InterfaceController(*context_);
    source_ = new SourceController(*context_, *services_.files);
    new OutputController(*context_, *services_.files);
    new SubtitlesController(*context_, *services_.files);
    new QueueController(*context_, services_.closeNotice);
    tools_ = new ToolsController(*context_, *services_.files, services_.wait);
    new PictureToolsController(*context_, *services_.files);
    new PreviewController(*context_);
    new AudioController(*context_);
    new TrackController(*context_);
    tray_ = new TrayController(*context_);
    new AssociationController(*context_, programAssociationRequest());
    if (!services_.openUrl) {
        services_.openUrl = desktopOpener();
    }
    updates_ =
        new UpdateController(*context_, stored.checkForUpdates, ownVersion(), services_.openUrl);
    connect(this, &MainWindow::aboutRequested, this, &MainWindow::showAbout);
    connect(tray_, &TrayController::aboutRequested, this, &MainWindow::aboutRequested);
    connect(context_->control<QPushButton>(controls::aboutButton), &QPushButton::clicked, this,
            &MainWindow::aboutRequested);
    connect(services_.translator, &i18n::Translator::languageChanged, this,
            &MainWindow::retranslate);

    tools_->detect();
    interface_->show(stored);
    // Runs after every controller is built, so the disabled buttons and cleared check boxes win
    // over any state set while connecting.
    disableUntilReady();

    Registry user(RegistryRoot::CurrentUser);
    setDirectVobSubLoadLevel(user);
    // Job files never outlive the run that wrote them.
    jobsFolder_ =
        std::make_unique<JobsFolderGuard>(folders::applicationData(), folders::jobsFolder());
    jobsFolder_->clearJobs();
}

// Uninstalls only if the installed translator is still this window's, leaving one installed by
// other code in place.
MainWindow::~MainWindow() {
    if (i18n::Translator::installed() == services_.translator) {
        i18n::Translator::install(nullptr);
    }
}

// Two columns of two panels: jobs over applications on the left, data over interface on the right;
// column 0 and row 0 take any spare room.
void MainWindow::layOut() {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(buildJobsControlPanel(texts_), 0, 0);
    layout->addWidget(buildApplicationsControlPanel(texts_), 1, 0);
    layout->addWidget(buildDataPanel(texts_), 0, 1);
    layout->addWidget(buildInterfacePanel(texts_), 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(0, 1);
    setFixedSize(clientWidth, clientHeight);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Centres the fixed window on the primary screen's free area: for a 1920 by 1040 area at the
    // origin, its centre (959, 519) minus the rect's centre (461, 325) moves the window to (498,
    // 194).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

// Leaves the listed buttons disabled and the subtitle and logo boxes unchecked at start; Add to
// queue also gets its Ctrl+D shortcut here.
void MainWindow::disableUntilReady() {
    for (const char* name :
         {controls::startButton, controls::stopButton, controls::loadSubtitlesButton,
          controls::subtitleSettingsButton, controls::loadLogoButton, controls::logoSettingsButton,
          controls::addToQueueButton, controls::previewButton, controls::croppingButton,
          controls::resizingButton, controls::audioConversionButton, controls::deleteJobButton,
          controls::moveJobUpButton, controls::moveJobDownButton}) {
        context_->control<QPushButton>(name)->setEnabled(false);
    }
    context_->control<QCheckBox>(controls::subtitlesCheckBox)->setChecked(false);
    context_->control<QCheckBox>(controls::logoCheckBox)->setChecked(false);
    context_->control<QPushButton>(controls::addToQueueButton)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
}

// The texts and the queue are retranslated first, then the controllers are told through the
// context, so what they recompute, such as the quality estimate, comes out in the new language.
void MainWindow::retranslate() {
    texts_.retranslate();
    queue_->retranslate();
    emit context_->languageChanged();
}

// An empty list, as from a second start with no file, only brings the window forward; a non-empty
// one brings it forward per path as each opens.
void MainWindow::openHandedOver(const QStringList& paths) {
    waitingPaths_.append(paths);
    if (paths.isEmpty()) {
        bringToFront();
    }
    openWaitingPaths();
}

void MainWindow::openWaitingPaths() {
    if (openingPaths_) {
        return; // an open in progress (its box is up) takes these paths after its own
    }
    openingPaths_ = true;
    while (!waitingPaths_.isEmpty()) {
        // While a modal window is up the loop stops and the rest wait; a single-shot timer retries
        // every 100 ms, and the flag is cleared on this exit too so that call can enter.
        if (QApplication::activeModalWidget()) {
            QTimer::singleShot(modalWaitMs, this, &MainWindow::openWaitingPaths);
            break;
        }
        // A job needs the whole path; a relative one is taken from this process's folder.
        const QString path = QFileInfo(waitingPaths_.takeFirst()).absoluteFilePath();
        bringToFront();
        source_->openPath(path);
        queue_->deleteLeftoverJobFiles();
    }
    openingPaths_ = false;
}

void MainWindow::bringToFront() {
    tray_->restoreWindow();
}

// With no job running the window closes without asking; otherwise anything but Yes keeps it open,
// and Yes aborts the job before the same close steps run.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (context_->jobInProgress()) {
        MessagesInfo& messages = *services_.messages;
        if (messages.question(messages.translate(QString::fromUtf8(abortAndQuitText))) !=
            MessageAnswer::Yes) {
            event->ignore();
            return;
        }
        // An open script editor then closes without starting the first pass.
        scriptEditor_->setProgramClosing(true);
        pipeline_->abortJob(JobPipeline::StopCause::ProgramClosing);
    }
    saveSettings();
    jobsFolder_->clearFolder(folders::previewFolder());
    jobsFolder_->clearJobs();
    tray_->icon().hide();
    event->accept();
}

// The VirtualDubMod path comes from the detected tools, the rest from the interface controller;
// all of it is written under the current user's registry root.
void MainWindow::saveSettings() {
    InterfaceSettings settings;
    settings.virtualDubModPath = context_->tools().virtualDubMod.path;
    interface_->collect(settings);
    settings.write(settings_);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The wait window closes when the search for VirtualDubMod ends (the search may outlast the
    // window's first showing).
    if (!tools_->searching() && services_.wait.close) {
        services_.wait.close();
    }
    updates_->windowShown();
}

// Read from the running executable's version resource on each call; used for the title, the update
// check and the About window.
QString MainWindow::ownVersion() const {
    return FileVersionInfo(QApplication::applicationFilePath()).productVersion();
}

// The About window gets a snapshot; the language list is copied item by item, text with its item
// data.
AboutWindow* MainWindow::showAbout() {
    AboutContext about;
    about.version = ownVersion();
    about.languageCode = context_->translator().language();
    about.hintsShown = context_->control<QCheckBox>(controls::showHintsCheckBox)->isChecked();
    about.programFolder = folders::programFolder();
    about.localeFolder = context_->translator().localeFolder();
    const auto* languages = context_->control<QComboBox>(controls::languageList);
    for (int i = 0; i < languages->count(); ++i) {
        about.languages.append({languages->itemText(i), languages->itemData(i).toString()});
    }
    about.open = services_.openUrl;
    about.messages = &context_->messages();
    return openModal(new AboutWindow(std::move(about), this));
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        tray_->windowStateChanged();
    }
}

} // namespace ombrel
