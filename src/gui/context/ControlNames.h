/*
 * Lists the objectName of each control of the main window, grouped by the panel or page that shows
 * it. Box names and the names of controls inside them sit side by side, not nested: findChild
 * searches all descendants, so a control is found by its name alone, wherever it lies. As inline
 * constexpr arrays, each name has a single definition shared by every file that includes this
 * header.
 */
#pragma once

// The objectName of every control of the main window. Code and tests find controls by these
// names (window->findChild<QPushButton*>(controls::openAviButton)), so they never change.
namespace ombrel::controls {

// findChild searches only a window's descendants, so the window itself is recognised by comparing
// its own objectName with this one.
inline constexpr char mainWindow[] = "mainWindow";

// "Jobs control panel" and its four pages.
inline constexpr char jobsControlPanel[] = "jobsControlPanel";
inline constexpr char jobsPages[] = "jobsPages";
// One name for each of the four pages named by the group comments below.
inline constexpr char sourceOutputPage[] = "sourceOutputPage";
inline constexpr char additionsPage[] = "additionsPage";
inline constexpr char settingsPage[] = "settingsPage";
inline constexpr char queuePage[] = "queuePage";

// "Source && Output"
inline constexpr char sourceFileBox[] = "sourceFileBox";
// Each file box has separate names for its choose button and its path field, so either can be
// reached on its own.
inline constexpr char openAviButton[] = "openAviButton";
inline constexpr char sourcePathField[] = "sourcePathField";
inline constexpr char outputFileBox[] = "outputFileBox";
inline constexpr char saveAviButton[] = "saveAviButton";
inline constexpr char outputPathField[] = "outputPathField";
inline constexpr char targetSizeLabel[] = "targetSizeLabel";
// Label, list and unit label are named apart, so each can be looked up on its own.
inline constexpr char targetSizeList[] = "targetSizeList";
inline constexpr char targetSizeUnitLabel[] = "targetSizeUnitLabel";
inline constexpr char qualityEstimateLine[] = "qualityEstimateLine";

// "Additions"
inline constexpr char resolutionBox[] = "resolutionBox";
inline constexpr char croppingButton[] = "croppingButton";
inline constexpr char resizingButton[] = "resizingButton";
inline constexpr char audioBox[] = "audioBox";
// AudioController finds this button by name to open the audio tools window.
inline constexpr char audioConversionButton[] = "audioConversionButton";
inline constexpr char bordersBox[] = "bordersBox";
inline constexpr char bordersCheckBox[] = "bordersCheckBox";
inline constexpr char subtitlesBox[] = "subtitlesBox";
inline constexpr char subtitlesCheckBox[] = "subtitlesCheckBox";
// Subtitles and logo follow the same pattern: a check box, a load button, a settings button and a
// path field.
inline constexpr char loadSubtitlesButton[] = "loadSubtitlesButton";
inline constexpr char subtitleSettingsButton[] = "subtitleSettingsButton";
inline constexpr char subtitlesPathField[] = "subtitlesPathField";
inline constexpr char logoBox[] = "logoBox";
inline constexpr char logoCheckBox[] = "logoCheckBox";
inline constexpr char loadLogoButton[] = "loadLogoButton";
inline constexpr char logoSettingsButton[] = "logoSettingsButton";
inline constexpr char logoPathField[] = "logoPathField";

// "Settings"
inline constexpr char jobSettingsBox[] = "jobSettingsBox";
inline constexpr char priorityLabel[] = "priorityLabel";
inline constexpr char priorityList[] = "priorityList";
// The job options on the Settings page are all check boxes, apart from the priority list.
inline constexpr char turboModeCheckBox[] = "turboModeCheckBox";
inline constexpr char disableBVopsCheckBox[] = "disableBVopsCheckBox";
inline constexpr char showXvidStatusCheckBox[] = "showXvidStatusCheckBox";
inline constexpr char deleteTemporaryFilesCheckBox[] = "deleteTemporaryFilesCheckBox";
inline constexpr char deleteSourceCheckBox[] = "deleteSourceCheckBox";
inline constexpr char editScriptCheckBox[] = "editScriptCheckBox";
inline constexpr char jobSettingsExplanation[] = "jobSettingsExplanation";

// "Queue"
inline constexpr char previewButton[] = "previewButton";
inline constexpr char addToQueueButton[] = "addToQueueButton";
// The view of the queued jobs, with its move up, move down and delete buttons named just below.
inline constexpr char queueView[] = "queueView";
inline constexpr char moveJobUpButton[] = "moveJobUpButton";
inline constexpr char moveJobDownButton[] = "moveJobDownButton";
inline constexpr char deleteJobButton[] = "deleteJobButton";
inline constexpr char startButton[] = "startButton";
inline constexpr char stopButton[] = "stopButton";
inline constexpr char shutDownCheckBox[] = "shutDownCheckBox";
// Progress bar and progress text are separate controls with separate names.
inline constexpr char jobProgressBar[] = "jobProgressBar";
inline constexpr char jobProgressText[] = "jobProgressText";

// "Applications control panel"
inline constexpr char applicationsControlPanel[] = "applicationsControlPanel";
// VirtualDubMod, Xvid and AviSynth each have a box, a picture, a status field and a version field;
// only VirtualDubMod adds a path field and a button to set that path.
inline constexpr char virtualDubModBox[] = "virtualDubModBox";
inline constexpr char virtualDubModPicture[] = "virtualDubModPicture";
inline constexpr char virtualDubModStatusField[] = "virtualDubModStatusField";
inline constexpr char virtualDubModVersionField[] = "virtualDubModVersionField";
inline constexpr char virtualDubModPathField[] = "virtualDubModPathField";
inline constexpr char setVirtualDubModPathButton[] = "setVirtualDubModPathButton";
inline constexpr char xvidBox[] = "xvidBox";
inline constexpr char xvidPicture[] = "xvidPicture";
inline constexpr char xvidStatusField[] = "xvidStatusField";
inline constexpr char xvidVersionField[] = "xvidVersionField";
inline constexpr char aviSynthBox[] = "aviSynthBox";
inline constexpr char aviSynthPicture[] = "aviSynthPicture";
inline constexpr char aviSynthStatusField[] = "aviSynthStatusField";
inline constexpr char aviSynthVersionField[] = "aviSynthVersionField";
inline constexpr char aboutButton[] = "aboutButton";

// "Data"
inline constexpr char dataPanel[] = "dataPanel";
inline constexpr char dataTitleField[] = "dataTitleField";
inline constexpr char videoHeading[] = "videoHeading";
inline constexpr char timeField[] = "timeField";
inline constexpr char framesField[] = "framesField";
inline constexpr char sizeField[] = "sizeField";
inline constexpr char fpsField[] = "fpsField";
inline constexpr char resolutionField[] = "resolutionField";
inline constexpr char codecField[] = "codecField";
inline constexpr char videoBitrateField[] = "videoBitrateField";
inline constexpr char audioHeading[] = "audioHeading";
// Two buttons for the first and second audio stream, and a third for choosing tracks.
inline constexpr char firstAudioButton[] = "firstAudioButton";
inline constexpr char secondAudioButton[] = "secondAudioButton";
inline constexpr char tracksButton[] = "tracksButton";
inline constexpr char noAudioNote[] = "noAudioNote";
inline constexpr char audioTypeField[] = "audioTypeField";
// Channels, size and bitrate name both their label and their field; type and sample rate name only
// the field.
inline constexpr char audioChannelsLabel[] = "audioChannelsLabel";
inline constexpr char audioChannelsField[] = "audioChannelsField";
inline constexpr char audioSampleRateField[] = "audioSampleRateField";
inline constexpr char audioSizeLabel[] = "audioSizeLabel";
inline constexpr char audioSizeField[] = "audioSizeField";
inline constexpr char audioBitrateLabel[] = "audioBitrateLabel";
inline constexpr char audioBitrateField[] = "audioBitrateField";

// "Interface"
inline constexpr char interfacePanel[] = "interfacePanel";
inline constexpr char languageLabel[] = "languageLabel";
// The language list beside its label on the Interface panel.
inline constexpr char languageList[] = "languageList";
inline constexpr char showHintsCheckBox[] = "showHintsCheckBox";
inline constexpr char stayOnTopCheckBox[] = "stayOnTopCheckBox";
inline constexpr char jobResetsSettingsCheckBox[] = "jobResetsSettingsCheckBox";
// Last control of the Interface panel.
inline constexpr char associationButton[] = "associationButton";

} // namespace ombrel::controls
