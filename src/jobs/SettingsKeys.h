#pragma once

// The program's registry keys under HKEY_CURRENT_USER. Constants only, so that any library may
// name them without linking the jobs library.
namespace ombrel {

inline constexpr char ombrelSettingsKey[] = "Software\\Ombrel";
inline constexpr char resizingSettingsKey[] = "Software\\Ombrel\\Resizing";
inline constexpr char croppingSettingsKey[] = "Software\\Ombrel\\Cropping";
inline constexpr char logoSettingsKey[] = "Software\\Ombrel\\Logo";
inline constexpr char subtitlesSettingsKey[] = "Software\\Ombrel\\Subtitles";
inline constexpr char audioSettingsKey[] = "Software\\Ombrel\\Audio";

} // namespace ombrel
