/*
 * Checks the main window as a first start in a fresh home leaves it: the default interface
 * choices, the fixed size, caption and panel titles, the captions, hints and shortcuts of the
 * controls, the controls that stay disabled until there is a source or a job, the tools found in
 * the program folder, and the removal of jobs left by an earlier run. The DirectVobSubLoadLevel
 * suite writes user registry values before the window is created and checks the one value that
 * construction may write. The tests only create the window and never close it, so each check sees
 * what construction alone did.
 */
#include "MainWindowFixture.h"

#include "platform/FileVersionInfo.h"
#include "platform/Folders.h"
#include "registry/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace ombrel::test {
namespace {

const QString mainKey = QStringLiteral("Software\\Ombrel");

using MainWindowStart = MainWindowTest;

TEST_F(MainWindowStart, AFirstStartShowsTheDefaults) {
    createWindow();
    EXPECT_TRUE(control<QCheckBox>(controls::showHintsCheckBox)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(controls::stayOnTopCheckBox)->isChecked());
    EXPECT_FALSE(window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(control<QCheckBox>(controls::jobResetsSettingsCheckBox)->isChecked());
    auto* priorities = control<QComboBox>(controls::priorityList);
    EXPECT_EQ(priorities->currentIndex(), 0);
    EXPECT_EQ(priorities->currentText(), "Idle");
    // The first four items must read in this order, and index 0, Idle, is the default.
    const QStringList items = {priorities->itemText(0), priorities->itemText(1),
                               priorities->itemText(2), priorities->itemText(3)};
    EXPECT_EQ(items, (QStringList{"Idle", "Normal", "Real time", "High"}));
    const Registry settings(RegistryRoot::CurrentUser);
    // The priority is written during construction, while Show hints and the update check are
    // written only when the window closes.
    EXPECT_EQ(settings.readDWord(mainKey, "Priority"), 0u);
    // Nothing else is stored before the window closes, no update check among it.
    EXPECT_FALSE(settings.valueExists(mainKey, "Check for updates"));
    EXPECT_FALSE(settings.valueExists(mainKey, "Show hints"));
}

TEST_F(MainWindowStart, TheWindowHasItsFixedSizeCaptionAndPages) {
    createWindow();
    // Equal minimum and maximum sizes keep the window fixed at 923 by 651.
    EXPECT_EQ(window().size(), QSize(923, 651));
    EXPECT_EQ(window().minimumSize(), window().maximumSize());
    // The running program's own version (the real program's is checked where it runs).
    EXPECT_EQ(window().windowTitle(),
              "Ombrel  " +
                  FileVersionInfo(QCoreApplication::applicationFilePath()).productVersion());
    // Only the first and last tab texts are checked; the doubled ampersand is Qt's escape for a
    // literal "&" in a tab label.
    auto* pages = control<QTabWidget>(controls::jobsPages);
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(0), "Source && Output");
    EXPECT_EQ(pages->tabText(3), "Queue");
    EXPECT_EQ(control<QGroupBox>(controls::jobsControlPanel)->title(), "Jobs control panel");
    EXPECT_EQ(control<QGroupBox>(controls::applicationsControlPanel)->title(),
              "Applications control panel");
    EXPECT_EQ(control<QGroupBox>(controls::dataPanel)->title(), "Data");
    EXPECT_EQ(control<QGroupBox>(controls::interfacePanel)->title(), "Interface");
    for (const char* heading : {controls::videoHeading, controls::audioHeading}) {
        // Both headings draw their text in this one fixed colour.
        EXPECT_EQ(control<QLabel>(heading)->palette().color(QPalette::WindowText),
                  QColor(0x11, 0x89, 0xF9))
            << heading;
    }
}

// The expected texts of one button or check box, found by its object name.
struct ControlTexts {
    const char* name;
    const char* caption;
    const char* hint; // as shown: the stored line breaks become one
};

// Each entry is compared with the control's text and tool tip; an empty hint expects no tool tip
// at all.
const ControlTexts controlTexts[] = {
    {controls::openAviButton, "Open AVI", "Click to open your input AVI file."},
    {controls::saveAviButton, "Save AVI",
     "Click to set the name for your new AVI file and show where to save it."},
    {controls::audioConversionButton, "Audio conversion",
     "Here you can covnvert or reencode your audio stream(s).\nAvailable only for ac3 and mp3 "
     "audio formats."},
    {controls::turboModeCheckBox, "Use Turbo mode",
     "This option forces XviD to use Turbo mode.\nYou'll get up to 20% quicker speed at the "
     "expense of some minor quality loss."},
    {controls::editScriptCheckBox, "Edit avs script (advanced)",
     "Check to edit AviSynth script before the reencoding process (only advanced users!). "},
    {controls::stopButton, "Stop", "Click to break all running precesses."},
    {controls::setVirtualDubModPathButton, "Set path",
     "You can set the path to your VirtualDubMod that will be used to recompression."},
    {controls::aboutButton, "About...", "About Ombrel (author, homepage, thanks etc.)."},
    {controls::jobResetsSettingsCheckBox, "Each job resets settings",
     "Enable this option if you want all settings\nto be reseted after adding job to the queue."},
    {controls::showHintsCheckBox, "Show balloons hints", ""},
};

TEST_F(MainWindowStart, ControlsCarryTheirCaptionsAndHints) {
    createWindow();
    for (const ControlTexts& expected : controlTexts) {
        // QAbstractButton covers both the push buttons and the check boxes of the table; the
        // assertion stops the loop at the first control that is missing, before it would be
        // dereferenced.
        auto* button = control<QAbstractButton>(expected.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), expected.caption) << expected.name;
        EXPECT_EQ(button->toolTip(), expected.hint) << expected.name;
    }
    // The target size list starts at 700.
    EXPECT_EQ(control<QComboBox>(controls::targetSizeList)->currentText(), "700");
    EXPECT_EQ(control<QAbstractButton>(controls::openAviButton)->shortcut(),
              QKeySequence("Ctrl+O"));
    EXPECT_EQ(control<QAbstractButton>(controls::addToQueueButton)->shortcut(),
              QKeySequence("Ctrl+D"));
}

TEST_F(MainWindowStart, ControlsThatNeedASourceOrAJobStartDisabled) {
    createWindow();
    // Every push button listed here is disabled at start.
    for (const char* name :
         {controls::startButton, controls::stopButton, controls::loadSubtitlesButton,
          controls::subtitleSettingsButton, controls::loadLogoButton, controls::logoSettingsButton,
          controls::addToQueueButton, controls::previewButton, controls::croppingButton,
          controls::resizingButton, controls::audioConversionButton}) {
        EXPECT_FALSE(control<QPushButton>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(control<QCheckBox>(controls::subtitlesCheckBox)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(controls::logoCheckBox)->isChecked());
}

TEST_F(MainWindowStart, TheToolsOfTheProgramFolderAreFoundAndShown) {
    createWindow();
    // The expected VirtualDubMod path lies in the program folder that the build passes in.
    const QString runner = QStringLiteral(OMBREL_PROGRAM_DIR "/VirtualDubMod/VirtualDubMod");
    EXPECT_EQ(control<QLineEdit>(controls::virtualDubModPathField)->text(), runner);
    EXPECT_EQ(control<QLineEdit>(controls::virtualDubModStatusField)->text(), "OK");
    // The status field of a found tool takes this background colour along with the text OK.
    EXPECT_EQ(
        control<QLineEdit>(controls::virtualDubModStatusField)->palette().color(QPalette::Base),
        QColor("#B0ECB0"));
    EXPECT_EQ(control<QLineEdit>(controls::aviSynthStatusField)->text(), "OK");
    EXPECT_EQ(control<QLineEdit>(controls::xvidStatusField)->text(), "OK");
    // Found without the long search: the wait window never showed.
    EXPECT_EQ(waitShown_, 0);
}

TEST_F(MainWindowStart, TheJobsFolderOfAnEarlierRunIsEmptied) {
    // A job file left in the Jobs folder before the window exists must be gone, folder and all,
    // once construction ends.
    const QString jobs = path("data/Ombrel/Jobs");
    ASSERT_TRUE(QDir().mkpath(jobs));
    QFile leftover(jobs + "/film.job");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    createWindow();
    EXPECT_FALSE(QFileInfo::exists(jobs));
}

// One case: whether the filter's registry key exists, whether the just-installed flag is set, the
// LoadLevel before start (nullopt means none) and the LoadLevel expected after construction.
struct LoadLevelCase {
    const char* name;
    bool directVobSubKey;
    bool justInstalled;
    std::optional<quint32> loadLevelBefore;
    std::optional<quint32> loadLevelAfter;
};

class DirectVobSubLoadLevel : public MainWindowTest,
                              public testing::WithParamInterface<LoadLevelCase> {};

TEST_P(DirectVobSubLoadLevel, IsSetOnlyRightAfterAnInstallationThatLeftItUnset) {
    const LoadLevelCase& c = GetParam();
    const QString key = QStringLiteral("Software\\Gabest\\DVobSub\\General");
    {
        Registry user(RegistryRoot::CurrentUser);
        // Each value is written only when the case asks for it, and the block ends the Registry
        // object's life before the window reads the registry.
        if (c.directVobSubKey) {
            ASSERT_TRUE(user.createKey(key));
        }
        if (c.justInstalled) {
            ASSERT_TRUE(user.writeDWord(mainKey, "vobsub_just_installed", 1));
        }
        if (c.loadLevelBefore) {
            ASSERT_TRUE(user.writeDWord(key, "LoadLevel", *c.loadLevelBefore));
        }
    }
    createWindow();
    // readDWord gives an optional, so nullopt here means the value must not exist.
    EXPECT_EQ(Registry(RegistryRoot::CurrentUser).readDWord(key, "LoadLevel"), c.loadLevelAfter);
}

// Only JustInstalled expects a write: the key exists, the flag is set and no level was stored, so
// LoadLevel becomes 2. A stored 1 stays 1, and without the flag or without the key nothing is
// written.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectVobSubLoadLevel,
    testing::Values(LoadLevelCase{"JustInstalled", true, true, std::nullopt, 2u},
                    LoadLevelCase{"UserChoseALevel", true, true, 1u, 1u},
                    LoadLevelCase{"NotJustInstalled", true, false, std::nullopt, std::nullopt},
                    LoadLevelCase{"NotInstalled", false, true, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<LoadLevelCase>& info) { return info.param.name; });

} // namespace
} // namespace ombrel::test
