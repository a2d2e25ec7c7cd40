// Renders every window of the program with a sample clip loaded into PNG files, for a look at
// the layout at any scale (QT_SCALE_FACTOR=2 for the doubled one).
//
//   ombrel-screenshots <folder> <sample.avi>

#include "app/QuietServices.h"
#include "gui/about/AboutWindows.h"
#include "gui/audio/AudioToolsWindow.h"
#include "gui/main/ControlNames.h"
#include "gui/main/MainWindow.h"
#include "gui/main/WindowContext.h"
#include "gui/notices/AlertWindow.h"
#include "gui/notices/NoticeWindows.h"
#include "gui/notices/WaitWindow.h"
#include "gui/pictools/CroppingTool.h"
#include "gui/pictools/LogoSettingsWindow.h"
#include "gui/pictools/PreviewWindow.h"
#include "gui/pictools/ResizingTool.h"
#include "gui/pictures/ProgramPictures.h"
#include "gui/script/ScriptEditorWindow.h"
#include "jobs/JobQueue.h"
#include "pipeline/QueueSummary.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>

using namespace ombrel;

namespace {

// Lets the window system map and paint the window before it is grabbed.
void settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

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

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: ombrel-screenshots <folder> <sample.avi>\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    QDir().mkpath(folder.path());

    QuietServices quiet;
    MainWindow window(quiet.services());
    window.show();
    window.openHandedOver({arguments.at(2)});

    // Two jobs in the queue, one of them done, for the queue page.
    JobQueue& queue = window.context().queue();
    queue.addWaitingJob(QStringLiteral("holiday_new"));
    queue.setJobStatus(QStringLiteral("holiday_new"), JobStatus::Done);
    queue.addWaitingJob(QStringLiteral("sample_new"));

    bool saved = true;
    auto* pages = window.findChild<QTabWidget*>(QString::fromLatin1(controls::jobsPages));
    const char* pageNames[] = {"source-output", "additions", "settings", "queue"};
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        saved &= save(
            window, folder.filePath(
                        QStringLiteral("main-window-%1.png").arg(QLatin1String(pageNames[page]))));
    }

    // The notice as the queue's end shows it, and the wait window of the tool search.
    NoticeWindows noticeWindows;
    noticeWindows.showNotice(queueSummaryText({2, 1, 1}, quiet.messages(), {}));
    saved &= save(*noticeWindows.noticeWindow(), folder.filePath(QStringLiteral("notice.png")));
    noticeWindows.closeNotice();
    saved &= save(*noticeWindows.showWait(), folder.filePath(QStringLiteral("wait.png")));
    noticeWindows.closeWait();

    // The tool windows of the jobs pages.
    AudioToolsWindow audio(window.context().settings(), folders::programFolder(),
                           QStringLiteral("en"), &window);
    audio.show();
    saved &= save(audio, folder.filePath(QStringLiteral("audio-tools.png")));
    audio.close();
    const QString script = folder.filePath(QStringLiteral("script.avs"));
    {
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
        const ToolSource sample{QStringLiteral("AVISource"), arguments.at(2), QStringLiteral("25")};
        CroppingTool cropping(window.context().settings(), quiet.messages(), sample, {}, false,
                              &window);
        cropping.show();
        for (const CropSide side : {CropSide::Left, CropSide::Right, CropSide::Top}) {
            for (int press = 0; press < 4; ++press) {
                cropping.pressArrow(side, true);
            }
        }
        saved &= save(cropping, folder.filePath(QStringLiteral("cropping-tool.png")));
        saved &= save(*cropping.previewWindow(),
                      folder.filePath(QStringLiteral("cropping-preview.png")));
        cropping.reject();
        ResizingTool resizing(window.context().settings(), quiet.messages(), sample, {}, false,
                              &window);
        resizing.show();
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
    return saved ? 0 : 1;
}
