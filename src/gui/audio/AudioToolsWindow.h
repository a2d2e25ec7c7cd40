#pragma once

#include "gui/messages/DocumentOpening.h"

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QButtonGroup;
class QComboBox;
class QRadioButton;

namespace ombrel {

class MessagesInfo;
class Registry;

// The lame help page for an interface language: "<program folder>/Lame/Modes_<code>.html" when it
// exists, else the English one.
QString audioModesHelpPage(const QString& programFolder, const QString& languageCode);

// The audio tools window: whether the audio streams of the jobs queued from now on are converted
// to MP3, and with which lame mode and bitrate. "Use" stores the choice in the settings (or
// forgets it), "Cancel" and the title-bar button leave them alone.
class AudioToolsWindow : public QDialog {
    Q_OBJECT
public:
    // `opener` shows the help page; the desktop's handler for HTML files when none is given.
    // `messages` tells where the page lies when nothing opens it.
    AudioToolsWindow(Registry& settings, QString programFolder, QString languageCode,
                     QWidget* parent = nullptr, DocumentOpener opener = {},
                     MessagesInfo* messages = nullptr);

    // "Use": stores the choice, then closes.
    void use();
    // "Learn more...".
    void learnMore();

private:
    void build();
    void showStored();
    void enableEncodingChoice();
    QString chosenMode() const;

    Registry& settings_;
    QString programFolder_;
    QString languageCode_;
    DocumentOpener opener_;
    MessagesInfo* messages_;
    QRadioButton* disable_ = nullptr;
    QRadioButton* convert_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QComboBox* bitrates_ = nullptr;
};

// Shows the audio tools window over `parent`, modal to the whole program, and returns at once;
// the window frees itself when it closes.
AudioToolsWindow* showAudioTools(QWidget* parent, Registry& settings, const QString& languageCode,
                                 MessagesInfo& messages);

} // namespace ombrel
