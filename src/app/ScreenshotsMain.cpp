// Renders every window of the program with a sample clip loaded into PNG files, for a look at
// the layout at any scale (QT_SCALE_FACTOR=2 for the doubled one).
//
//   ombrel-screenshots <folder> <sample.avi>

#include "app/QuietServices.h"
#include "gui/about/AboutWindows.h"
#include "gui/audio/AudioToolsWindow.h"
#include "gui/context/ControlNames.h"
#include "gui/context/WindowContext.h"
#include "gui/main/MainWindow.h"
#include "gui/notices/AlertWindow.h"
#include "gui/notices/NoticeWindows.h"
#include "gui/notices/WaitWindow.h"
#include "gui/pictools/CroppingTool.h"
#include "gui/pictools/LogoSettingsWindow.h"
#include "gui/pictools/PreviewWindow.h"
#include "gui/pictools/ResizingTool.h"
#include "gui/pictures/ProgramPictures.h"
#include "gui/preview/PreviewController.h"
#include "gui/preview/PreviewPlayerWindow.h"
#include "gui/preview/PreviewSplash.h"
#include "gui/script/ScriptEditorWindow.h"
#include "gui/subtitles/StyleChooserWindow.h"
#include "gui/subtitles/StyleEditorWindow.h"
#include "gui/tracks/TrackChooserWindow.h"
#include "pipeline/QueueSummary.h"
#include "platform/Folders.h"
#include "preview/PreviewFiles.h"
#include "queue/JobQueue.h"
#include "registry/Registry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>
#include <tuple>

using namespace ombrel;

namespace {

// Lets the window system map and paint the window before it is grabbed.
void settle() {
    // Ten rounds of up to 50 ms of event handling, each followed by a 20 ms sleep, so every grab
    // waits at least 200 ms and at most about 700 ms; the sleeps leave the window system time to
    // answer between rounds.
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

// A film of another container with more tracks than a job takes, as the track chooser lists it.
MediaProperties sampleTracks() {
    // Three audio and two subtitle tracks, so each list in the chooser has more than one line to
    // pick from.
    MediaProperties media;
    const auto audio = [](const char* codec, int channels, const char* language, const char* title,
                          bool isDefault) {
        MediaAudioTrack track;
        track.codecName = QString::fromLatin1(codec);
        track.channels = channels;
        track.sampleRate = 48000;
        track.bitrate = channels > 2 ? 448000 : 160000;
        track.language = QString::fromLatin1(language);
        track.title = QString::fromUtf8(title);
        track.isDefault = isDefault;
        return track;
    };
    // Only the third track, the German Opus one, is marked as the default.
    media.audio = {audio("AC-3", 6, "eng", "", false), audio("AAC", 2, "eng", "Commentary", false),
                   audio("Opus", 2, "ger", "", true)};
    // The two subtitle lines cover one text and one picture kind, so both kinds appear in the
    // list.
    const auto subtitle = [](const char* codec, const char* language, SubtitleKind kind) {
        MediaSubtitleTrack track;
        track.codecName = QString::fromLatin1(codec);
        track.language = QString::fromLatin1(language);
        track.kind = kind;
        return track;
    };
    media.subtitles = {subtitle("ASS", "eng", SubtitleKind::Text),
                       subtitle("PGS", "ger", SubtitleKind::Picture)};
    return media;
}

// Settles the window first so the grab shows it painted. On success it prints the path on standard
// output; on failure it prints the path on standard error and returns false, which the caller
// folds into its exit status.
bool save(QWidget& window, const QString& path) {
    settle();
    if (!window.grab().save(path)) {
        QTextStream(stderr) << "ombrel-screenshots: cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

} // namespace

// Each picture's result is AND-ed into saved, so one failed picture does not stop the others but
// still makes the exit status 1.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    const QStringList arguments = app.arguments();
    // Exactly two arguments are needed, the output folder and the sample clip; anything else is a
    // usage error with status 2.
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: ombrel-screenshots <folder> <sample.avi>\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    // Creates the folder together with any missing parents. A folder that cannot be made shows up
    // later as failed saves.
    QDir().mkpath(folder.path());

    // The services hand the window pointers to members of quiet. Declared before the window, quiet
    // is destroyed after it.
    QuietServices quiet;
    MainWindow window(quiet.services());
    window.show();
    window.openHandedOver({arguments.at(2)});

    // Two jobs in the queue, one of them done, for the queue page.
    JobQueue& queue = window.context().queue();
    // The first job is set to Done right after it is added, so the queue page shows one finished
    // job and one waiting job.
    queue.addWaitingJob(QStringLiteral("holiday_new"));
    queue.setJobStatus(QStringLiteral("holiday_new"), JobStatus::Done);
    queue.addWaitingJob(QStringLiteral("sample_new"));

    bool saved = true;
    // The tab widget is found by its object name from ControlNames. pageNames must follow the
    // tabs' order, since each index picks the file name for its page.
    auto* pages = window.findChild<QTabWidget*>(QString::fromLatin1(controls::jobsPages));
    const char* pageNames[] = {"source-output", "additions", "settings", "queue"};
    for (int page = 0; page < pages->count(); ++page) {
        // Each tab is made current before its grab, because only the current page is painted.
        pages->setCurrentIndex(page);
        saved &= save(
            window, folder.filePath(
                        QStringLiteral("main-window-%1.png").arg(QLatin1String(pageNames[page]))));
    }

    // The notice as the queue's end shows it, and the wait window of the tool search.
    NoticeWindows noticeWindows;
    // Each notice window is closed before the next is shown, so every grab holds one window alone.
    noticeWindows.showNotice(queueSummaryText({2, 1, 1}, quiet.messages(), {}));
    saved &= save(*noticeWindows.noticeWindow(), folder.filePath(QStringLiteral("notice.png")));
    noticeWindows.closeNotice();
    // showWait returns the window it opened, which is grabbed directly.
    saved &= save(*noticeWindows.showWait(), folder.filePath(QStringLiteral("wait.png")));
    noticeWindows.closeWait();

    // The tool windows of the jobs pages.
    AudioToolsWindow audio(window.context().settings(), folders::programFolder(),
                           QStringLiteral("en"), &window);
    // Each tool window is a child of the main window and is shown, grabbed and closed in turn.
    audio.show();
    saved &= save(audio, folder.filePath(QStringLiteral("audio-tools.png")));
    audio.close();
    const MediaProperties film = sampleTracks();
    // Built on the made-up film from sampleTracks rather than on the loaded clip.
    TrackChooserWindow tracks(film, {{2, 0}, 0}, &window);
    tracks.show();
    saved &= save(tracks, folder.filePath(QStringLiteral("track-chooser.png")));
    tracks.close();
    // A short script with CR LF line ends is written into the output folder for the editor to
    // open, and is removed once it has been grabbed.
    const QString script = folder.filePath(QStringLiteral("script.avs"));
    {
        // The block ends the QFile's life, so the file is closed and written out before the editor
        // reads it.
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write("LoadPlugin(\"/usr/lib/ombrel/Filters/VSFilter.dll\")\r\n"
                   "DirectShowSource(\"/home/user/Videos/sample.avi\", fps=25.000, audio=false)\r\n"
                   "LanczosResize(640,352)\r\n");
    }
    ScriptEditDialog editor(script, &window);
    editor.show();
    saved &= save(editor, folder.filePath(QStringLiteral("script-editor.png")));
    editor.close();
    QFile::remove(script);

    // About and the windows it opens.
    AboutWindow* about = window.showAbout();
    // showAbout returns the window it opened. Each of its two sub-windows is found among its
    // children right after the action that opens it.
    saved &= save(*about, folder.filePath(QStringLiteral("about.png")));
    about->showChanges();
    saved &=
        save(*about->findChild<DocumentWindow*>(), folder.filePath(QStringLiteral("changes.png")));
    about->showTranslators();
    saved &= save(*about->findChild<TranslatorsWindow*>(),
                  folder.filePath(QStringLiteral("translators.png")));
    about->close();
    // The picture tools on the sample clip: each tool beside its preview, and the logo settings.
    {
        // Both picture tools read the loaded clip through this source. The path comes from the
        // window's current source, so it depends on openHandedOver having loaded the sample.
        const ToolSource sample{QStringLiteral("AVISource"),
                                window.context().source().properties().path, QStringLiteral("25")};
        CroppingTool cropping(window.context().settings(), quiet.messages(), sample, {}, false,
                              &window);
        cropping.show();
        // Four presses on each of the left, right and top arrows, so the tool and its preview are
        // grabbed with changed values rather than their starting ones.
        for (const CropSide side : {CropSide::Left, CropSide::Right, CropSide::Top}) {
            for (int press = 0; press < 4; ++press) {
                cropping.pressArrow(side, true);
            }
        }
        saved &= save(cropping, folder.filePath(QStringLiteral("cropping-tool.png")));
        // The preview is a window of its own opened by the tool, and it gets a picture of its own.
        saved &= save(*cropping.previewWindow(),
                      folder.filePath(QStringLiteral("cropping-preview.png")));
        // Each tool is dismissed with reject before the next one is built.
        cropping.reject();
        ResizingTool resizing(window.context().settings(), quiet.messages(), sample, {}, false,
                              &window);
        resizing.show();
        // Eight presses on the width arrow, with the flag false, so the grab shows changed values.
        for (int press = 0; press < 8; ++press) {
            resizing.pressArrow(ResizeField::Width, false);
        }
        saved &= save(resizing, folder.filePath(QStringLiteral("resizing-tool.png")));
        saved &= save(*resizing.previewWindow(),
                      folder.filePath(QStringLiteral("resizing-preview.png")));
        resizing.reject();
        LogoSettingsWindow logo(window.context().settings(), {}, true, &window);
        logo.show();
        saved &= save(logo, folder.filePath(QStringLiteral("logo-settings.png")));
        logo.reject();
    }
    // The subtitle style chooser and editors, on a generated ASS file and its SSA twin.
    {
        // Two style lines in the ASS layout: the first goes into the generated ASS file, and both
        // go into the chooser.
        const QString styles[] = {
            QStringLiteral("Style: Default,DejaVu Sans,24,&H00FFFFFF,&H000000FF,&H00000000,"
                           "&H80000000,0,0,0,0,100,100,0,0,1,2,1,2,10,10,20,1"),
            QStringLiteral("Style: Sign,Liberation Serif,20,&H0000FFFF,&H000000FF,&H00000000,"
                           "&H00000000,-1,0,0,0,100,100,0,0,1,1,0,8,10,10,30,1")};
        // One style line whose fields follow the SSA Format line written below.
        const QString ssaStyle =
            QStringLiteral("Style: Default,DejaVu Sans,24,16777215,65535,65535,0,0,0,1,2,1,2,10,"
                           "10,20,0,1");
        // Writes UTF-8 text into the output folder and returns the file's full name. The file is
        // closed when the lambda returns, before any editor opens it.
        const auto writeFile = [&folder](const QString& name, const QString& text) {
            QFile file(folder.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(text.toUtf8());
            return file.fileName();
        };
        // The same events section ends both files, so the two editors show the same dialogue line.
        const QString events = QStringLiteral(
            "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
            "Effect, Text\r\nDialogue: 0,0:00:01.00,0:00:04.00,Default,,0,0,0,,Where are you "
            "going, {\\i1}so late{\\i0}?\r\n\r\n\r\n");
        // Script Info, the V4+ Styles header with its Format line, the first style, then the
        // events.
        const QString ass = writeFile(
            QStringLiteral("sample.ass"),
            QStringLiteral("[Script Info]\r\nScriptType: v4.00+\r\n[V4+ Styles]\r\nFormat: "
                           "Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                           "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, "
                           "ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
                           "Alignment, MarginL, MarginR, MarginV, Encoding\r\n") +
                styles[0] + QStringLiteral("\r\n") + events);
        const QString ssa = writeFile(
            QStringLiteral("sample.ssa"),
            QStringLiteral("[Script Info]\r\nScriptType: v4.00\r\n[V4 Styles]\r\nFormat: "
                           "Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                           "TertiaryColour, BackColour, Bold, Italic, BorderStyle, Outline, "
                           "Shadow, Alignment, MarginL, MarginR, MarginV, AlphaLevel, "
                           "Encoding\r\n") +
                ssaStyle + QStringLiteral("\r\n") + events);

        StyleChooserWindow chooser({styles[0], styles[1]}, &window);
        chooser.show();
        saved &= save(chooser, folder.filePath(QStringLiteral("style-chooser.png")));
        chooser.close();

        // A Registry given a file in the output folder for the style editors' settings. The file
        // is removed at the end together with the subtitle files.
        Registry screenshotSettings(RegistryRoot::CurrentUser,
                                    folder.filePath(QStringLiteral("subtitles.reg")));
        // One pass per format, each with its file and picture name.
        for (const auto& [format, file, name] :
             {std::tuple{SubtitleFormat::Ass, ass, QStringLiteral("ass-style-editor.png")},
              std::tuple{SubtitleFormat::Ssa, ssa, QStringLiteral("ssa-style-editor.png")}}) {
            StyleEditorWindow::Setup setup;
            setup.format = format;
            setup.subtitlePath = file;
            setup.settings = &screenshotSettings;
            setup.messages = &quiet.messages();
            setup.previewAllowed = true;
            StyleEditorWindow styleEditor(setup, &window);
            // readStyles loads the file's styles before the window is shown, so the grab holds
            // them.
            styleEditor.readStyles();
            styleEditor.show();
            saved &= save(styleEditor, folder.filePath(name));
            styleEditor.close();
        }
        QFile::remove(ass);
        QFile::remove(ssa);
        QFile::remove(folder.filePath(QStringLiteral("subtitles.reg")));
    }
    // The preview: the splash, then the player playing the sample clip.
    {
        PreviewSplash splash(&window);
        // showPainted is used here, and the grab that follows settles again before it takes the
        // picture.
        splash.showPainted();
        saved &= save(splash, folder.filePath(QStringLiteral("preview-splash.png")));
        splash.close();
        // The window's own preview controller supplies the fields from which the preview files are
        // written. writePreviewFiles gives the script's path, or nothing when it cannot write one.
        auto* preview = window.findChild<PreviewController*>();
        PreviewPlaces places;
        places.previewFolder = folders::previewFolder();
        places.programFolder = folders::programFolder();
        const std::optional<QString> previewScript = writePreviewFiles(
            preview->fields(), {}, window.context().settings(), quiet.messages(), places);
        PreviewPlayerWindow player(quiet.messages(), &window);
        // Without a script, or when the player cannot load it, there is no player picture and the
        // run counts as failed.
        if (previewScript && player.load(*previewScript)) {
            player.show();
            // Runs events for 1.5 s so the player can play frames before it is grabbed.
            QElapsedTimer playing;
            playing.start();
            while (playing.elapsed() < 1500) {
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            }
            saved &= save(player, folder.filePath(QStringLiteral("preview-player.png")));
            player.close();
        } else {
            saved = false;
        }
    }
    // 0 only when every picture was written, 1 otherwise.
    return saved ? 0 : 1;
}
