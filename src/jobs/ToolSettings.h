#pragma once

#include "jobs/SettingsKeys.h"

#include <QString>
#include <optional>

namespace ombrel {

class Registry;

// The tool windows' results, each a group of values in its own sub-key of "Software\Ombrel",
// written together and deleted together. One value of each group tells whether it is set:
// "Width", "CropWidth", "x", "New style", "Encoding mode".

struct ResizeSetting {
    int width = 0;
    int height = 0;
    bool operator==(const ResizeSetting&) const = default;
};

struct CropSetting {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width = 0; // the frame width less both side margins
    int height = 0;
    bool operator==(const CropSetting&) const = default;
};

// Times in whole seconds, fades in frames. The starting values are what the logo call uses when
// the logo window's settings were never confirmed.
struct LogoSetting {
    int x = 0;
    int y = 0;
    int startSeconds = 0;
    int durationSeconds = 10;
    int alphaBlend = 125;
    int fadeIn = 20;
    int fadeOut = 20;
    bool operator==(const LogoSetting&) const = default;
};

struct SubtitleStyleSetting {
    QString newStyle;     // the OMBRL style line
    QString oldStyleName; // the file's style it replaces; empty: every style
    bool operator==(const SubtitleStyleSetting&) const = default;
};

struct AudioConversionSetting {
    QString mode;    // "VBR", "ABR" or "CBR"
    QString bitrate; // kb/s, one of the lame table's entries, as text
    bool operator==(const AudioConversionSetting&) const = default;
};

// MP3 conversion as the audio window stores it: "Encoding mode" and "Encoding bitrate", written
// and deleted together. Each value still decides its own part, so that a store left with one of
// the two composes as it always has: the mode the job file's conversion, the bitrate the size
// checks.
struct AudioConversionChoice {
    std::optional<QString> mode;
    std::optional<QString> bitrate;

    static AudioConversionChoice of(const AudioConversionSetting& setting) {
        return {setting.mode, setting.bitrate};
    }
    // The job file's conversion; a missing bitrate is written empty.
    std::optional<AudioConversionSetting> forJobFile() const {
        return mode ? std::optional(AudioConversionSetting{*mode, bitrate.value_or(QString())})
                    : std::nullopt;
    }
    // Converted sound no longer counts against the target size.
    bool relaxesSizeChecks() const { return bitrate.has_value(); }
    bool operator==(const AudioConversionChoice&) const = default;
};

// The tool windows' choices that a job is composed with; none of them set is the source as it is.
struct ToolChoices {
    std::optional<CropSetting> crop;
    std::optional<ResizeSetting> resize;
    std::optional<LogoSetting> logo;                   // none: the logo's starting values
    std::optional<SubtitleStyleSetting> subtitleStyle; // none: the subtitle file's own styles
    AudioConversionChoice audioConversion;
    bool operator==(const ToolChoices&) const = default;
};

// The crop of a frameWidth × frameHeight picture by these margins; all four 0 is no crop.
std::optional<CropSetting> cropSetting(int left, int top, int right, int bottom, int frameWidth,
                                       int frameHeight);

class ToolSettings {
public:
    explicit ToolSettings(Registry& registry) : registry_(registry) {}

    std::optional<ResizeSetting> resizing() const;
    std::optional<CropSetting> cropping() const;
    std::optional<LogoSetting> logo() const;
    std::optional<SubtitleStyleSetting> subtitleStyle() const;
    std::optional<AudioConversionSetting> audioConversion() const;
    AudioConversionChoice audioConversionChoice() const;
    // Every group at once, as "Add to queue" takes them.
    ToolChoices choices() const;

    // Writing as the tool windows do. Each returns false when the registry cannot be written.
    bool storeResizing(const ResizeSetting& setting);
    // The margins of a frame of `frameWidth` × `frameHeight`; all four 0 deletes the group.
    bool storeCropping(int left, int top, int right, int bottom, int frameWidth, int frameHeight);
    bool storeLogo(const LogoSetting& setting);
    bool storeSubtitleStyle(const SubtitleStyleSetting& setting);
    bool storeAudioConversion(const AudioConversionSetting& setting);

    bool forgetResizing();
    bool forgetCropping();
    bool forgetLogo();
    bool forgetSubtitleStyle();
    bool forgetAudioConversion();

    // A new source discards the picture and audio choices made for the previous one.
    bool forgetSourceChoices();
    // The registry part of resetSettings: every group but none of the main settings.
    bool resetSettings();

private:
    Registry& registry_;
};

enum class Axis { X, Y };

// The output frame size: the resize when set, else the crop, else the source's frame.
int outputFrameSize(Axis axis, const ToolChoices& choices, int sourceWidth, int sourceHeight);
// The axis as the windows ask for it: "x", "y", anything else gives 0.
int outputFrameSize(const QString& axis, const ToolChoices& choices, int sourceWidth,
                    int sourceHeight);

} // namespace ombrel
