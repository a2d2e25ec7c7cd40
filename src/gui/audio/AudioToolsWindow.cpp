/*
 * Lets the user choose whether audio is converted, with which of three lame modes and at which
 * bitrate from lame_bitrates, and stores or forgets that choice through ToolSettings. The
 * constructor builds the controls with their defaults (no conversion, ABR, 128), then overlays any
 * stored choice. Each mode button's id is its index in modeNames, so the button text, the stored
 * mode and chosenMode all use the same names. "Learn more..." hands a localized HTML page to the
 * opener, with the messages object as the fallback.
 */
#include "gui/audio/AudioToolsWindow.h"

#include "i18n/Marker.h"
#include "jobs/ToolSettings.h"
#include "pipeline/AudioCommands.h"
#include "platform/Folders.h"
#include "shell/LocalizedFile.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

namespace ombrel {

namespace {

// The stored mode is the mode's own name, whatever the interface language.
constexpr std::array<const char*, 3> modeNames{"VBR", "ABR", "CBR"};
// Index of "ABR" in modeNames; it is the mode checked when nothing is stored.
constexpr int abrMode = 1;
// Also what a stored bitrate outside the table falls back to: an empty one would reach lame as
// "-b" without a value.
const QString initialBitrate = QStringLiteral("128");

} // namespace

// localizedFile picks the variant of "Modes" with ".html" for the language code from the Lame
// folder under the program folder.
QString audioModesHelpPage(const QString& programFolder, const QString& languageCode) {
    return localizedFile(QDir(programFolder).filePath(QStringLiteral("Lame")),
                         QStringLiteral("Modes"), QStringLiteral(".html"), languageCode);
}

AudioToolsWindow::AudioToolsWindow(Registry& settings, QString programFolder, QString languageCode,
                                   QWidget* parent, DocumentOpener opener, MessagesInfo* messages)
    : QDialog(parent), settings_(settings), programFolder_(std::move(programFolder)),
      languageCode_(std::move(languageCode)), opener_(std::move(opener)), messages_(messages) {
    // An empty opener is replaced by the desktop's, so learnMore has a handler to pass on.
    if (!opener_) {
        opener_ = desktopOpener();
    }
    setObjectName(QStringLiteral("audioToolsWindow"));
    setWindowTitle(tr_("Audio tools"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The controls must exist before showStored checks and selects them.
    build();
    showStored();
}

void AudioToolsWindow::build() {
    auto* layout = new QVBoxLayout(this);

    auto* note = new QLabel(tr_("Note! If your movie has more than one audio stream then all audio "
                                "streams will be converted and encoded with the same parameters "
                                "you choose below."),
                            this);
    note->setWordWrap(true);
    note->setMinimumWidth(340);
    layout->addWidget(note);

    disable_ = new QRadioButton(tr_("Disable audio conversion"), this);
    disable_->setObjectName(QStringLiteral("disableConversionRadio"));
    convert_ = new QRadioButton(tr_("Convert audio stream(s)"), this);
    convert_->setObjectName(QStringLiteral("convertAudioRadio"));
    // Conversion is off until a stored choice turns it on.
    disable_->setChecked(true);
    layout->addWidget(disable_);
    layout->addWidget(convert_);
    // Both radio buttons share one parent and so exclude each other; the toggled signal of
    // "convert" alone therefore covers every change between them.
    connect(convert_, &QRadioButton::toggled, this, &AudioToolsWindow::enableEncodingChoice);

    auto* modeBox = new QGroupBox(tr_("Encoding mode"), this);
    auto* modeLayout = new QHBoxLayout(modeBox);
    modes_ = new QButtonGroup(this);
    for (int id = 0; id < int(modeNames.size()); ++id) {
        // The lame modes' own names, the same in every language.
        auto* button = new QRadioButton(QString::fromLatin1(modeNames[id]), modeBox);
        button->setObjectName(QStringLiteral("mode%1Radio").arg(QLatin1String(modeNames[id])));
        // The id is the index into modeNames, which chosenMode reads back.
        modes_->addButton(button, id);
        modeLayout->addWidget(button);
    }
    modes_->button(abrMode)->setChecked(true);
    layout->addWidget(modeBox);

    auto* bitrateBox = new QGroupBox(tr_("Audio bitrate"), this);
    auto* bitrateLayout = new QHBoxLayout(bitrateBox);
    bitrates_ = new QComboBox(bitrateBox);
    bitrates_->setObjectName(QStringLiteral("bitrateList"));
    for (const int bitrate : lame_bitrates) {
        bitrates_->addItem(QString::number(bitrate));
    }
    bitrates_->setCurrentText(initialBitrate);
    bitrateLayout->addWidget(bitrates_);
    bitrateLayout->addWidget(new QLabel(tr_("kb/s"), bitrateBox));
    bitrateLayout->addStretch();
    layout->addWidget(bitrateBox);

    // The link's target is never read: linkActivated fires on any click and learnMore ignores its
    // argument.
    auto* learnMoreLink =
        new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(tr_("Learn more...")), this);
    learnMoreLink->setObjectName(QStringLiteral("learnMoreLink"));
    learnMoreLink->setTextFormat(Qt::RichText);
    connect(learnMoreLink, &QLabel::linkActivated, this, &AudioToolsWindow::learnMore);
    layout->addWidget(learnMoreLink);

    auto* buttons = new QHBoxLayout;
    auto* useButton = new QPushButton(tr_("Use"), this);
    useButton->setObjectName(QStringLiteral("useButton"));
    useButton->setDefault(true);
    auto* cancelButton = new QPushButton(tr_("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(useButton, &QPushButton::clicked, this, &AudioToolsWindow::use);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(useButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    // Run once here because the initial state fires no toggled signal: with "disable" checked,
    // modes and bitrate start greyed out.
    enableEncodingChoice();
}

void AudioToolsWindow::showStored() {
    const std::optional<AudioConversionSetting> stored = ToolSettings(settings_).audioConversion();
    // Nothing stored means no conversion, so the defaults from build stay.
    if (!stored) {
        return;
    }
    // Checking "convert" fires toggled, which enables the mode buttons and the bitrate list.
    convert_->setChecked(true);
    for (QAbstractButton* button : modes_->buttons()) {
        // Stored modes are matched by the button's text; a stored mode that matches no button
        // leaves ABR checked.
        if (button->text() == stored->mode) {
            button->setChecked(true);
        }
    }
    const int index = bitrates_->findText(stored->bitrate);
    // A stored bitrate missing from the list falls back to 128; for example, a stored "500" that
    // is not among lame_bitrates shows 128.
    bitrates_->setCurrentText(index >= 0 ? stored->bitrate : initialBitrate);
}

void AudioToolsWindow::enableEncodingChoice() {
    const bool converting = convert_->isChecked();
    for (QAbstractButton* button : modes_->buttons()) {
        button->setEnabled(converting);
    }
    bitrates_->setEnabled(converting);
}

QString AudioToolsWindow::chosenMode() const {
    // The checked id indexes modeNames directly: id 2 gives "CBR".
    return QString::fromLatin1(modeNames[std::size_t(modes_->checkedId())]);
}

void AudioToolsWindow::use() {
    ToolSettings tools(settings_);
    if (convert_->isChecked()) {
        // Mode and bitrate are stored as the texts shown, such as "VBR" and "192".
        tools.storeAudioConversion({chosenMode(), bitrates_->currentText()});
    } else {
        // Choosing "disable" and pressing Use removes any stored conversion rather than leaving
        // it.
        tools.forgetAudioConversion();
    }
    accept();
}

void AudioToolsWindow::learnMore() {
    // messages_ may be null; it is passed on as it stands.
    openDocument(audioModesHelpPage(programFolder_, languageCode_), opener_, messages_);
}

AudioToolsWindow* showAudioTools(QWidget* parent, Registry& settings, const QString& languageCode,
                                 MessagesInfo& messages) {
    // An empty opener makes the constructor fall back to the desktop's handler.
    auto* window = new AudioToolsWindow(settings, folders::programFolder(), languageCode, parent,
                                        {}, &messages);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return window;
}

} // namespace ombrel
