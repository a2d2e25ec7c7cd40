/*
 * Tests the audio tools dialog, which shows whether audio conversion is on, a mode among VBR, ABR
 * and CBR, and a bitrate from a fixed list, and stores the choice when Use is pressed. Each test
 * has a registry file inside a fresh temporary home folder and opens windows through openWindow,
 * whose open callback records URLs instead of starting a program. Controls are found by object
 * name and read back together through shown(). Choices are made with real mouse clicks, so the
 * dialog's own handlers run. Results are checked on the widgets, in the stored values, or against
 * the raw bytes of the registry file.
 */
#include "gui/audio/AudioToolsWindow.h"
#include "gui/notices/OffscreenApplication.h"
#include "registry/Registry.h"
#include "support/ScriptedMessages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace ombrel {
namespace {

// These are the key and value names that the window reads and writes. The tests use them directly
// to set up a stored choice and to check what Use left behind.
const QString audioKey = QStringLiteral("Software\\Ombrel\\Audio");
const QString modeValue = QStringLiteral("Encoding mode");
const QString bitrateValue = QStringLiteral("Encoding bitrate");

class AudioToolsWindowTest : public ::testing::Test {
protected:
    // The offscreen application must exist before any widget is made.
    AudioToolsWindowTest() { test::offscreenApplication(); }

    std::unique_ptr<AudioToolsWindow> openWindow(const QString& language = QStringLiteral("en")) {
        // The window is shown before it is returned, so that the clicks and the visibility checks
        // act on a visible dialog.
        auto window = std::make_unique<AudioToolsWindow>(settings, home.path(), language, nullptr,
                                                         [this](const QUrl& url) {
                                                             openedUrls.append(url);
                                                             return true;
                                                         });
        window->show();
        return window;
    }
    template <class T> static T* control(QWidget& window, const char* name) {
        // EXPECT is used rather than ASSERT, so a missing control is reported by its name and null
        // is returned to the caller.
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QRadioButton* modeButton(QWidget& window, const QString& mode) {
        // The object name is built from the mode; for example, "VBR" gives "modeVBRRadio".
        return control<QRadioButton>(window, QStringLiteral("mode%1Radio").arg(mode).toLatin1());
    }
    // Where a user clicks a radio button: on its round mark, which a button stretched across the
    // window does not have at its centre.
    static void choose(QAbstractButton* button) {
        // The click lands 8 pixels from the left edge, at half the height; on a button 20 pixels
        // high, for example, that is the point (8, 10).
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    void store(const QString& mode, const QString& bitrate) {
        // A failed ASSERT here ends only this helper, so the test goes on with whatever was
        // stored.
        ASSERT_TRUE(settings.writeString(audioKey, modeValue, mode));
        ASSERT_TRUE(settings.writeString(audioKey, bitrateValue, bitrate));
    }
    std::optional<QString> stored(const QString& name) const {
        return settings.readString(audioKey, name);
    }
    // The file is read raw, so comparing its bytes before and after catches any change to it. A
    // file that cannot be opened reads as empty, which lets a file that was never written compare
    // equal to itself.
    QByteArray registryBytes() const {
        QFile file(settings.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The mode checked, the bitrate shown, and whether conversion is on, as the window shows them.
    struct Shown {
        bool converting;
        QString mode;
        QString bitrate;
        bool choiceEnabled;
    };
    // While reading, this also checks that every mode button is enabled exactly when the bitrate
    // list is, and that the disable button is checked exactly when conversion is not. A window
    // where these drift apart fails here, whatever the test then asserts.
    static Shown shown(QWidget& window) {
        Shown result{control<QRadioButton>(window, "convertAudioRadio")->isChecked(), QString(),
                     control<QComboBox>(window, "bitrateList")->currentText(),
                     control<QComboBox>(window, "bitrateList")->isEnabled()};
        for (const QString& mode :
             {QStringLiteral("VBR"), QStringLiteral("ABR"), QStringLiteral("CBR")}) {
            QRadioButton* button = modeButton(window, mode);
            EXPECT_EQ(button->isEnabled(), result.choiceEnabled) << mode.toStdString();
            if (button->isChecked()) {
                result.mode = mode;
            }
        }
        EXPECT_NE(control<QRadioButton>(window, "disableConversionRadio")->isChecked(),
                  result.converting);
        return result;
    }

    QTemporaryDir home;
    // home is declared before settings, so it already exists when this initializer uses
    // home.filePath.
    Registry settings{RegistryRoot::CurrentUser, home.filePath(QStringLiteral("user.reg"))};
    QList<QUrl> openedUrls;
};

TEST_F(AudioToolsWindowTest, FirstShowsConversionOffWithAbrAt128AndTheFourteenBitrates) {
    auto window = openWindow();
    const Shown state = shown(*window);
    EXPECT_FALSE(state.converting);
    EXPECT_FALSE(state.choiceEnabled);
    EXPECT_EQ(state.mode, QStringLiteral("ABR"));
    EXPECT_EQ(state.bitrate, QStringLiteral("128"));
    QComboBox* list = control<QComboBox>(*window, "bitrateList");
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    // The table must hold exactly these fourteen bitrates, in ascending order.
    EXPECT_EQ(items.join(u' '), QStringLiteral("32 40 48 56 64 80 96 112 128 160 192 224 256 320"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Audio tools"));

    // Choosing conversion opens the choice, disabling it closes it again.
    choose(control<QRadioButton>(*window, "convertAudioRadio"));
    EXPECT_TRUE(shown(*window).choiceEnabled);
    choose(control<QRadioButton>(*window, "disableConversionRadio"));
    EXPECT_FALSE(shown(*window).choiceEnabled);
}

TEST_F(AudioToolsWindowTest, UseStoresTheChosenModeAndBitrate) {
    struct Case {
        QString mode;
        QString bitrate;
    };
    // Each case first deletes the Audio key, so values stored by an earlier case cannot make the
    // checks pass.
    for (const Case& c : {Case{"VBR", "32"}, Case{"ABR", "128"}, Case{"CBR", "320"},
                          Case{"VBR", "224"}, Case{"CBR", "40"}}) {
        SCOPED_TRACE(c.mode.toStdString() + " " + c.bitrate.toStdString());
        ASSERT_TRUE(settings.deleteKey(audioKey));
        auto window = openWindow();
        choose(control<QRadioButton>(*window, "convertAudioRadio"));
        choose(modeButton(*window, c.mode));
        control<QComboBox>(*window, "bitrateList")->setCurrentText(c.bitrate);
        control<QPushButton>(*window, "useButton")->click();

        // Use must both accept the dialog and hide it.
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(stored(modeValue), c.mode);
        EXPECT_EQ(stored(bitrateValue), c.bitrate);
    }
}

TEST_F(AudioToolsWindowTest, UseWithConversionDisabledDeletesBothValues) {
    // A choice is stored first, so Use with conversion disabled has to delete both values rather
    // than just leave them alone.
    store(QStringLiteral("CBR"), QStringLiteral("192"));
    auto window = openWindow();
    choose(control<QRadioButton>(*window, "disableConversionRadio"));
    control<QPushButton>(*window, "useButton")->click();

    EXPECT_FALSE(settings.valueExists(audioKey, modeValue));
    EXPECT_FALSE(settings.valueExists(audioKey, bitrateValue));
}

TEST_F(AudioToolsWindowTest, CancelAndTheTitleBarButtonStoreNothing) {
    // Each way of closing is run with and without a stored choice. Conversion is switched to the
    // other state, and the mode and bitrate are changed, so that there is something Cancel or
    // closing could wrongly store.
    for (const bool titleBar : {false, true}) {
        SCOPED_TRACE(titleBar ? "title bar" : "Cancel");
        for (const bool storedBefore : {false, true}) {
            ASSERT_TRUE(settings.deleteKey(audioKey));
            if (storedBefore) {
                store(QStringLiteral("CBR"), QStringLiteral("64"));
            }
            const QByteArray before = registryBytes();
            auto window = openWindow();
            // This flips conversion against what was stored: on when nothing was stored, off when
            // a choice was.
            choose(control<QRadioButton>(*window, storedBefore ? "disableConversionRadio"
                                                               : "convertAudioRadio"));
            choose(modeButton(*window, QStringLiteral("VBR")));
            control<QComboBox>(*window, "bitrateList")->setCurrentText(QStringLiteral("320"));
            if (titleBar) {
                window->close();
            } else {
                control<QPushButton>(*window, "cancelButton")->click();
            }
            EXPECT_EQ(window->result(), QDialog::Rejected);
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(registryBytes(), before);
        }
    }
}

TEST_F(AudioToolsWindowTest, ReopeningShowsTheStoredChoice) {
    struct Case {
        QString mode;
        QString bitrate;
    };
    for (const Case& c : {Case{"VBR", "32"}, Case{"ABR", "256"}, Case{"CBR", "320"}}) {
        SCOPED_TRACE(c.mode.toStdString() + " " + c.bitrate.toStdString());
        {
            // The first window is destroyed at the end of this block, before the second opens, so
            // the second window can learn the choice only from the stored values.
            auto window = openWindow();
            choose(control<QRadioButton>(*window, "convertAudioRadio"));
            choose(modeButton(*window, c.mode));
            control<QComboBox>(*window, "bitrateList")->setCurrentText(c.bitrate);
            control<QPushButton>(*window, "useButton")->click();
        }
        auto reopened = openWindow();
        const Shown state = shown(*reopened);
        EXPECT_TRUE(state.converting);
        EXPECT_TRUE(state.choiceEnabled);
        EXPECT_EQ(state.mode, c.mode);
        EXPECT_EQ(state.bitrate, c.bitrate);
    }
}

// An empty bitrate would reach lame as "-b" with no value: a stored bitrate outside the table
// shows, and is stored back as, the initial 128.
TEST_F(AudioToolsWindowTest, AStoredBitrateOutsideTheTableSelects128) {
    for (const QString& bitrate :
         {QStringLiteral("130"), QStringLiteral(""), QStringLiteral("12 8")}) {
        SCOPED_TRACE(bitrate.toStdString());
        store(QStringLiteral("VBR"), bitrate);
        auto window = openWindow();
        const Shown state = shown(*window);
        // Only the bitrate falls back to 128; conversion and the stored VBR mode are still shown
        // as stored.
        EXPECT_TRUE(state.converting);
        EXPECT_EQ(state.mode, QStringLiteral("VBR"));
        EXPECT_EQ(state.bitrate, QStringLiteral("128"));
        control<QPushButton>(*window, "useButton")->click();
        EXPECT_EQ(stored(bitrateValue), QStringLiteral("128"));
    }
}

TEST_F(AudioToolsWindowTest, LearnMoreOpensThePageOfTheLanguageElseTheEnglishOne) {
    // Only the English and German pages are written. French has no page and so falls back to
    // English, as do an empty language and "en" itself.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Lame")));
    for (const char* page : {"Lame/Modes_en.html", "Lame/Modes_de.html"}) {
        QFile file(home.filePath(QString::fromLatin1(page)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString language;
        QString page;
    };
    for (const Case& c : {Case{"de", "Lame/Modes_de.html"}, Case{"fr", "Lame/Modes_en.html"},
                          Case{"", "Lame/Modes_en.html"}, Case{"en", "Lame/Modes_en.html"}}) {
        SCOPED_TRACE(c.language.toStdString());
        openedUrls.clear();
        auto window = openWindow(c.language);
        // The signal is emitted directly with "#". The expected URL is the local page, so the
        // target comes from the language and the folder, not from the link text.
        emit control<QLabel>(*window, "learnMoreLink")->linkActivated(QStringLiteral("#"));
        ASSERT_EQ(openedUrls.size(), 1);
        EXPECT_EQ(openedUrls.first(), QUrl::fromLocalFile(home.filePath(c.page)));
        EXPECT_TRUE(window->isVisible()); // the page opens beside the window
    }
}

TEST_F(AudioToolsWindowTest, LearnMoreNamesThePageWhenNothingOpensIt) {
    ScriptedMessages messages;
    QList<QUrl> tried;
    // The open callback fails and the messages are scripted, so no program is started and no
    // dialog is shown. No Lame folder exists here, yet the English page's path is still offered
    // and named.
    AudioToolsWindow window(
        settings, home.path(), QStringLiteral("en"), nullptr,
        [&](const QUrl& url) {
            tried.append(url);
            return false;
        },
        &messages);
    window.show();
    emit control<QLabel>(window, "learnMoreLink")->linkActivated(QStringLiteral("#"));
    const QString page = home.filePath(QStringLiteral("Lame/Modes_en.html"));
    EXPECT_EQ(tried, QList<QUrl>{QUrl::fromLocalFile(page)});
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked().at(0),
              (Message{QStringLiteral("Ombrel - Information!"),
                       "No program is set to open this file. You will find it here:\r\n" + page,
                       MessageIcon::Information, MessageButtons::Ok}));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(AudioToolsWindowTest, TheProgramFolderHoldsTheEnglishPage) {
    // For an unknown language, this must give the English page of the program folder that ships
    // with the build. That page must exist, name all three modes and hold no "http".
    const QString page =
        audioModesHelpPage(QStringLiteral(OMBREL_PROGRAM_DIR), QStringLiteral("xx"));
    EXPECT_EQ(page, QStringLiteral(OMBREL_PROGRAM_DIR "/Lame/Modes_en.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    for (const char* mode : {"VBR", "ABR", "CBR"}) {
        EXPECT_TRUE(html.contains(mode)) << mode;
    }
    EXPECT_FALSE(html.contains("http")); // read offline, nothing to follow
}

TEST_F(AudioToolsWindowTest, ShowAudioToolsOpensAModalWindowThatFreesItself) {
    QWidget owner;
    owner.show();
    ScriptedMessages messages;
    // The window must be shown, application-modal and parented to the owner.
    QPointer<AudioToolsWindow> window =
        showAudioTools(&owner, settings, QStringLiteral("en"), messages);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window->parentWidget(), &owner);
    control<QPushButton>(*window, "cancelButton")->click();
    // Delivering the posted deferred deletes makes the QPointer null, which shows that closing
    // with Cancel had scheduled the window's deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window, nullptr);
}

} // namespace
} // namespace ombrel
