#pragma once

// A main window of a test: the offscreen platform, a home of its own (configuration and data
// folders), boxes answered by script, file dialogs answered from a list, controls found by name.

#include "gui/context/ControlNames.h"
#include "gui/context/FileChooser.h"
#include "gui/context/WindowContext.h"
#include "gui/main/MainWindow.h"
#include "i18n/Translator.h"
#include "jobs/ToolSettings.h"
#include "pipeline/PipelineNotices.h"
#include "platform/ScopedEnvironment.h"
#include "queue/JobComposer.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace ombrel::test {

inline QApplication& guiApplication() {
    static int argc = 1;
    static char name[] = "ombrel-gui-test";
    static char* argv[] = {name, nullptr};
    // Windows of tests draw off screen unless a test asks for a display of its own.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // It lives to the end of the process: the keyboard a simulated key press registers goes with
    // Qt's statics, and an application freed after them would free that keyboard again.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Answers each file dialog with the next path of its list (then: cancelled) and keeps the
// requests.
class ScriptedFiles : public FileChooser {
public:
    QString choose(QWidget*, const Request& request) override {
        requests.append(request);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    QList<Request> requests;
};

class RecordedNotices : public PipelineNotices {
public:
    void showNotice(const QString& text) override { shown.append(text); }
    QStringList shown;
};

class MainWindowTest : public testing::Test {
protected:
    MainWindowTest() { guiApplication(); }
    ~MainWindowTest() override { window_.reset(); }

    QString path(const QString& relative) const { return home_.filePath(relative); }

    MainWindow& createWindow() {
        MainWindow::Services services;
        services.messages = &messages_;
        services.files = &files_;
        services.translator = translator_.get();
        services.notices = &notices_;
        services.wait.show = [this] { ++waitShown_; };
        services.wait.close = [this] { ++waitClosed_; };
        services.openUrl = [this](const QUrl& url) {
            opened_.append(url);
            return true;
        };
        window_ = std::make_unique<MainWindow>(services);
        return *window_;
    }
    MainWindow& window() { return *window_; }

    // Composes a job of the loaded source into the window's queue, as "Add to queue" would with
    // these choices; whatever composing asks (the size against the clip's length) is answered Yes.
    CompositionResult composeJob(const QString& outputPath, const QString& targetSize,
                                 bool editScript = false) {
        WindowContext& context = window().context();
        ScriptedMessages composing({}, MessageAnswer::Yes);
        JobComposer composer(composing, context.queue());
        CompositionRequest request;
        request.toolChoices = ToolSettings(context.settings()).choices();
        request.tools.vdmPath = context.tools().virtualDubMod.path;
        request.tools.vdmVersion = context.tools().virtualDubMod.version;
        request.source = context.source().properties();
        request.fps = QStringLiteral("25.000");
        request.outputPath = outputPath;
        request.targetSizeText = targetSize;
        request.options.editAvs = editScript;
        return composer.addJob(request);
    }

    template <class T> T* control(const char* name) const {
        T* found = window_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTemporaryDir home_;
    ScopedEnvironment config_{"XDG_CONFIG_HOME", path("config").toUtf8()};
    ScopedEnvironment data_{"XDG_DATA_HOME", path("data").toUtf8()};
    ScopedEnvironment ownConfig_{"OMBREL_USER_CONFIG_DIR", QByteArray()};
    ScopedEnvironment ownData_{"OMBREL_DATA_DIR", QByteArray()};
    ScriptedMessages messages_;
    ScriptedFiles files_;
    // The program's catalogues unless a test chooses others before it creates the window.
    std::unique_ptr<i18n::Translator> translator_ =
        std::make_unique<i18n::Translator>(QStringLiteral(OMBREL_PROGRAM_DIR "/locale"));
    RecordedNotices notices_;
    QList<QUrl> opened_; // pages and documents the window opened
    int waitShown_ = 0;
    int waitClosed_ = 0;
    std::unique_ptr<MainWindow> window_;
};

} // namespace ombrel::test
