/*
 * Fixed object names for the controls of the cropping, resizing and logo windows, kept in one
 * namespace so the dialogs that set them and anything that looks controls up by name share one
 * spelling. The file holds only constants, no code.
 */
#pragma once

// The objectName of every control of the picture tools' windows, so tests and screenshots find
// them.
namespace ombrel::pictools {

// Cropping tool
inline constexpr char croppingTool[] = "croppingTool";
inline constexpr char croppingPreview[] = "croppingPreview";
// The three crop arrays share one index order: left, top, right, bottom. Index i in cropFields,
// cropUpArrows and cropDownArrows therefore names the field and the two arrows of the same side.
inline constexpr const char* cropFields[4] = {"leftCropField", "topCropField", "rightCropField",
                                              "bottomCropField"};
inline constexpr const char* cropUpArrows[4] = {"leftCropUp", "topCropUp", "rightCropUp",
                                                "bottomCropUp"};
inline constexpr const char* cropDownArrows[4] = {"leftCropDown", "topCropDown", "rightCropDown",
                                                  "bottomCropDown"};
inline constexpr char cropRatioLabel[] = "cropRatioLabel";
inline constexpr char cropFrameSlider[] = "cropFrameSlider";
inline constexpr char cropAutoButton[] = "cropAutoButton";

// Resizing tool
inline constexpr char resizingTool[] = "resizingTool";
inline constexpr char resizingPreview[] = "resizingPreview";
inline constexpr char originalSizeLabel[] = "originalSizeLabel";
inline constexpr char widthField[] = "widthField";
inline constexpr char heightField[] = "heightField";
inline constexpr char widthUp[] = "widthUp";
inline constexpr char widthDown[] = "widthDown";
inline constexpr char heightUp[] = "heightUp";
inline constexpr char heightDown[] = "heightDown";
inline constexpr char keepRatioCheckBox[] = "keepRatioCheckBox";
inline constexpr char resizeRatioLabel[] = "resizeRatioLabel";
inline constexpr char resizeFrameSlider[] = "resizeFrameSlider";

// Shared by both tools and the logo window
inline constexpr char previewButton[] = "toolPreviewButton";
// These button names are given by toolButton in both frame tools and in the logo window, so a
// lookup by name finds the matching button in whichever of those windows it searches.
inline constexpr char restoreButton[] = "toolRestoreButton";
inline constexpr char useButton[] = "toolUseButton";
inline constexpr char cancelButton[] = "toolCancelButton";

// Logo settings
inline constexpr char logoWindow[] = "logoSettingsWindow";
inline constexpr char logoXSlider[] = "logoXSlider";
inline constexpr char logoYSlider[] = "logoYSlider";
inline constexpr char logoXSpin[] = "logoXSpin";
inline constexpr char logoYSpin[] = "logoYSpin";
// The hours, minutes, seconds order is relied on by LogoSettingsWindow's timeRow, which pairs each
// name with the maxima 24, 59 and 59.
inline constexpr const char* logoStartSpins[3] = {"logoStartHours", "logoStartMinutes",
                                                  "logoStartSeconds"};
inline constexpr const char* logoDurationSpins[3] = {"logoDurationHours", "logoDurationMinutes",
                                                     "logoDurationSeconds"};
inline constexpr char logoAlphaSpin[] = "logoAlphaSpin";
inline constexpr char logoFadeInSpin[] = "logoFadeInSpin";
inline constexpr char logoFadeOutSpin[] = "logoFadeOutSpin";

} // namespace ombrel::pictools
