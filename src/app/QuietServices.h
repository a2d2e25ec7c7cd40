#pragma once

#include "gui/context/FileChooser.h"
#include "gui/main/MainWindow.h"
#include "i18n/Translator.h"
#include "pipeline/PipelineNotices.h"
#include "platform/Folders.h"
#include "platform/MessagesInfo.h"

#include <QTextStream>

namespace ombrel {

// Message boxes for runs without a user (screenshots, benchmarks): each text goes to standard
// error, OK boxes are answered OK and questions No.
class QuietMessages : public MessagesInfo {
public:
    MessageAnswer ask(const Message& message) override {
        QTextStream(stderr) << message.caption << ": " << message.text << '\n';
        return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    }
};

// What a main window needs, for such runs: the program's catalogues, quiet boxes, no notices.
class QuietServices {
public:
    QuietServices() : translator_(folders::programFolder() + QStringLiteral("/locale")) {}

    MainWindow::Services services() {
        MainWindow::Services services;
        services.messages = &messages_;
        services.files = &files_;
        services.translator = &translator_;
        services.notices = &notices_;
        return services;
    }
    QuietMessages& messages() { return messages_; }

private:
    class NoNotices : public PipelineNotices {
    public:
        void showNotice(const QString&) override {}
    };

    i18n::Translator translator_;
    QuietMessages messages_;
    DialogFileChooser files_;
    NoNotices notices_;
};

} // namespace ombrel
