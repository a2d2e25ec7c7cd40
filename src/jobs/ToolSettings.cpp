/*
 * Reads, writes and deletes the tool windows' setting groups in the registry through the one
 * Registry reference that ToolSettings holds. A group is read only when its marker value exists;
 * each of its other members then reads as 0 or as empty text when missing. A group is written in
 * one writeValues call and deleted value by value. ToolChoices gathers every group for a job, and
 * outputFrameSize derives the frame size from those choices.
 */
#include "jobs/ToolSettings.h"

#include "registry/Registry.h"

#include <QList>
#include <QPair>

namespace ombrel {

namespace {

using Values = QList<QPair<QString, RegistryValue>>;

// The key paths are built once from the shared constants, so every method names the same sub-key.
const QString resizingKeyPath = QString::fromLatin1(resizingSettingsKey);
const QString croppingKeyPath = QString::fromLatin1(croppingSettingsKey);
const QString logoKeyPath = QString::fromLatin1(logoSettingsKey);
const QString subtitlesKeyPath = QString::fromLatin1(subtitlesSettingsKey);
const QString audioKeyPath = QString::fromLatin1(audioSettingsKey);

// These lists must hold the same names that the store methods write, since forgetting a group
// deletes exactly the listed names.
const QStringList resizeNames{"Width", "Height"};
const QStringList cropNames{"CropLeft",   "CropTop",   "CropRight",
                            "CropBottom", "CropWidth", "CropHeight"};
const QStringList logoNames{"x",           "y",       "Start seconds", "Duration seconds",
                            "Alpha Blend", "Fade in", "Fade out"};
const QStringList styleNames{"New style", "Old style name"};
const QStringList audioNames{"Encoding mode", "Encoding bitrate"};

// Negative values, such as a logo offset, pass through a cast to the unsigned type: -5 is stored
// as 4294967291.
RegistryValue number(int value) {
    return RegistryValue::fromDWord(static_cast<quint32>(value));
}

// deleteValue is called before the && is evaluated, so every name is tried even after a failure;
// the result is false if any deletion failed.
bool deleteGroup(Registry& registry, const QString& key, const QStringList& names) {
    bool ok = true;
    for (const QString& name : names) {
        ok = registry.deleteValue(key, name) && ok;
    }
    return ok;
}

int integer(const Registry& registry, const QString& key, const char* name) {
    // A missing value reads as the default 0.
    return static_cast<int>(registry.readInteger(key, QString::fromLatin1(name), 0));
}

// A value that is there as text; one of another type reads as empty text.
std::optional<QString> storedText(const Registry& registry, const QString& key, const char* name) {
    const QString valueName = QString::fromLatin1(name);
    // Existence is checked first, so a missing value gives none, while an empty stored value gives
    // empty text.
    if (!registry.valueExists(key, valueName)) {
        return std::nullopt;
    }
    return registry.readString(key, valueName, QString());
}

} // namespace

// "Width" alone marks the group: a stored width without a height gives a height of 0.
std::optional<ResizeSetting> ToolSettings::resizing() const {
    if (!registry_.valueExists(resizingKeyPath, QStringLiteral("Width"))) {
        return std::nullopt;
    }
    return ResizeSetting{integer(registry_, resizingKeyPath, "Width"),
                         integer(registry_, resizingKeyPath, "Height")};
}

std::optional<CropSetting> ToolSettings::cropping() const {
    if (!registry_.valueExists(croppingKeyPath, QStringLiteral("CropWidth"))) {
        return std::nullopt;
    }
    // "CropWidth" marks the group, so stored margins without "CropWidth" read as no crop at all.
    return CropSetting{integer(registry_, croppingKeyPath, "CropLeft"),
                       integer(registry_, croppingKeyPath, "CropTop"),
                       integer(registry_, croppingKeyPath, "CropRight"),
                       integer(registry_, croppingKeyPath, "CropBottom"),
                       integer(registry_, croppingKeyPath, "CropWidth"),
                       integer(registry_, croppingKeyPath, "CropHeight")};
}

// A missing member reads as 0, not as its LogoSetting starting value: without "Duration seconds"
// the duration is 0, not 10.
std::optional<LogoSetting> ToolSettings::logo() const {
    if (!registry_.valueExists(logoKeyPath, QStringLiteral("x"))) {
        return std::nullopt;
    }
    return LogoSetting{integer(registry_, logoKeyPath, "x"),
                       integer(registry_, logoKeyPath, "y"),
                       integer(registry_, logoKeyPath, "Start seconds"),
                       integer(registry_, logoKeyPath, "Duration seconds"),
                       integer(registry_, logoKeyPath, "Alpha Blend"),
                       integer(registry_, logoKeyPath, "Fade in"),
                       integer(registry_, logoKeyPath, "Fade out")};
}

std::optional<SubtitleStyleSetting> ToolSettings::subtitleStyle() const {
    // This readString overload takes no default and returns an optional, so a missing "New style"
    // makes the whole group none.
    const std::optional<QString> style =
        registry_.readString(subtitlesKeyPath, QStringLiteral("New style"));
    if (!style) {
        return std::nullopt;
    }
    return SubtitleStyleSetting{
        *style,
        registry_.readString(subtitlesKeyPath, QStringLiteral("Old style name"), QString())};
}

std::optional<AudioConversionSetting> ToolSettings::audioConversion() const {
    // Built from audioConversionChoice, so the result is none exactly when "Encoding mode" is
    // absent.
    return audioConversionChoice().forJobFile();
}

AudioConversionChoice ToolSettings::audioConversionChoice() const {
    return {storedText(registry_, audioKeyPath, "Encoding mode"),
            storedText(registry_, audioKeyPath, "Encoding bitrate")};
}

ToolChoices ToolSettings::choices() const {
    // The order follows ToolChoices' members: crop, resize, logo, subtitle style, audio.
    return {cropping(), resizing(), logo(), subtitleStyle(), audioConversionChoice()};
}

std::optional<CropSetting> cropSetting(int left, int top, int right, int bottom, int frameWidth,
                                       int frameHeight) {
    // Margins of 8, 0, 8, 0 on a 720 × 576 frame give a width of 704 and a height of 576.
    if (left == 0 && top == 0 && right == 0 && bottom == 0) {
        return std::nullopt;
    }
    return CropSetting{
        left, top, right, bottom, frameWidth - left - right, frameHeight - top - bottom};
}

bool ToolSettings::storeResizing(const ResizeSetting& setting) {
    return registry_.writeValues(resizingKeyPath, Values{{"Width", number(setting.width)},
                                                         {"Height", number(setting.height)}});
}

bool ToolSettings::storeCropping(int left, int top, int right, int bottom, int frameWidth,
                                 int frameHeight) {
    const std::optional<CropSetting> crop =
        cropSetting(left, top, right, bottom, frameWidth, frameHeight);
    // All-zero margins delete the stored crop instead of writing zeros, so cropping() then gives
    // none.
    if (!crop) {
        return forgetCropping();
    }
    return registry_.writeValues(croppingKeyPath, Values{{"CropLeft", number(crop->left)},
                                                         {"CropTop", number(crop->top)},
                                                         {"CropRight", number(crop->right)},
                                                         {"CropBottom", number(crop->bottom)},
                                                         {"CropWidth", number(crop->width)},
                                                         {"CropHeight", number(crop->height)}});
}

bool ToolSettings::storeLogo(const LogoSetting& setting) {
    return registry_.writeValues(logoKeyPath,
                                 Values{{"x", number(setting.x)},
                                        {"y", number(setting.y)},
                                        {"Start seconds", number(setting.startSeconds)},
                                        {"Duration seconds", number(setting.durationSeconds)},
                                        {"Alpha Blend", number(setting.alphaBlend)},
                                        {"Fade in", number(setting.fadeIn)},
                                        {"Fade out", number(setting.fadeOut)}});
}

bool ToolSettings::storeSubtitleStyle(const SubtitleStyleSetting& setting) {
    // Both values are written as text, an empty old style name included, so the group reads back
    // with the same two values.
    return registry_.writeValues(
        subtitlesKeyPath,
        Values{{"New style", RegistryValue::fromString(setting.newStyle)},
               {"Old style name", RegistryValue::fromString(setting.oldStyleName)}});
}

bool ToolSettings::storeAudioConversion(const AudioConversionSetting& setting) {
    return registry_.writeValues(
        audioKeyPath, Values{{"Encoding mode", RegistryValue::fromString(setting.mode)},
                             {"Encoding bitrate", RegistryValue::fromString(setting.bitrate)}});
}

bool ToolSettings::forgetResizing() {
    return deleteGroup(registry_, resizingKeyPath, resizeNames);
}

bool ToolSettings::forgetCropping() {
    return deleteGroup(registry_, croppingKeyPath, cropNames);
}

bool ToolSettings::forgetLogo() {
    return deleteGroup(registry_, logoKeyPath, logoNames);
}

bool ToolSettings::forgetSubtitleStyle() {
    return deleteGroup(registry_, subtitlesKeyPath, styleNames);
}

bool ToolSettings::forgetAudioConversion() {
    return deleteGroup(registry_, audioKeyPath, audioNames);
}

bool ToolSettings::forgetSourceChoices() {
    // Each group is forgotten before the results are combined, so one failure does not skip the
    // others; the result is true only if every deletion succeeded.
    const bool resized = forgetResizing();
    const bool audioForgotten = forgetAudioConversion();
    return forgetCropping() && resized && audioForgotten;
}

bool ToolSettings::resetSettings() {
    // The same order of steps: subtitle style, source choices and logo are all forgotten before
    // their results are combined.
    const bool style = forgetSubtitleStyle();
    const bool source = forgetSourceChoices();
    return forgetLogo() && style && source;
}

int outputFrameSize(Axis axis, const ToolChoices& choices, int sourceWidth, int sourceHeight) {
    // Resize wins over crop: with a crop of 704 × 576 and a resize to 640 × 480, the X size is
    // 640.
    if (const std::optional<ResizeSetting>& resize = choices.resize) {
        return axis == Axis::X ? resize->width : resize->height;
    }
    if (const std::optional<CropSetting>& crop = choices.crop) {
        return axis == Axis::X ? crop->width : crop->height;
    }
    return axis == Axis::X ? sourceWidth : sourceHeight;
}

int outputFrameSize(const QString& axis, const ToolChoices& choices, int sourceWidth,
                    int sourceHeight) {
    // Only lowercase "x" and "y" match; "X" gives 0.
    if (axis == u"x") {
        return outputFrameSize(Axis::X, choices, sourceWidth, sourceHeight);
    }
    if (axis == u"y") {
        return outputFrameSize(Axis::Y, choices, sourceWidth, sourceHeight);
    }
    return 0;
}

} // namespace ombrel
