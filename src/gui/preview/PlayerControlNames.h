#pragma once

// The objectName of every control of the preview windows; tests find controls by these names.
namespace ombrel::playercontrols {

inline constexpr char splashWindow[] = "previewSplashWindow";
inline constexpr char playerWindow[] = "previewPlayerWindow";
inline constexpr char picture[] = "playerPicture";
inline constexpr char positionSlider[] = "playerPositionSlider";
inline constexpr char positionLabel[] = "playerPositionLabel";
inline constexpr char separatorLabel[] = "playerSeparatorLabel";
inline constexpr char durationLabel[] = "playerDurationLabel";
inline constexpr char playButton[] = "playerPlayButton";
inline constexpr char stopButton[] = "playerStopButton";
inline constexpr char volumeSlider[] = "playerVolumeSlider";
inline constexpr char volumeLabel[] = "playerVolumeLabel";
inline constexpr char popupMenu[] = "playerPopupMenu";

} // namespace ombrel::playercontrols
