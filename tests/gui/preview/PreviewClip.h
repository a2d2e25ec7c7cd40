#pragma once

// A small clip with sound and its preview script, for the player's tests.

#include "companions/avs/support/TestClips.h"
#include "preview/PreviewFiles.h"
#include "registry/Registry.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

namespace ombrel::test {

// `seconds` of FFmpeg's moving test picture, 160 × 120 at 25 frames per second, MPEG-4 with a
// 440 Hz tone in MP3.
inline QString makeClipWithSound(const avs::test::TemporaryFolder& folder, int seconds) {
    const std::string path = folder.file("clip.avi");
    avs::test::ffmpeg({"-f",    "lavfi",
                       "-i",    "testsrc2=size=160x120:rate=25",
                       "-f",    "lavfi",
                       "-i",    "sine=frequency=440:sample_rate=44100",
                       "-t",    std::to_string(seconds),
                       "-c:v",  "mpeg4",
                       "-q:v",  "3",
                       "-g",    "12",
                       "-vtag", "XVID",
                       "-c:a",  "libmp3lame",
                       "-b:a",  "128k",
                       path});
    return QString::fromStdString(path);
}

// preview.avs for the clip with the given borders, written as the preview command writes it.
inline QString writePreviewScript(const avs::test::TemporaryFolder& folder, const QString& clip,
                                  bool borders = false) {
    Registry settings(RegistryRoot::CurrentUser, QString::fromStdString(folder.file("user.reg")));
    PreviewFields fields;
    fields.sourcePath = clip;
    fields.sourceEncoder = QStringLiteral("XviD");
    fields.sourceWidth = 160;
    fields.sourceHeight = 120;
    fields.fpsText = QStringLiteral("25.000");
    fields.borders = borders;
    fields.frameRate = 25;
    PreviewPlaces places;
    places.previewFolder = QString::fromStdString(folder.file("Preview"));
    places.programFolder = QStringLiteral(OMBREL_PROGRAM_DIR);
    ScriptedMessages messages({}, MessageAnswer::Yes);
    const std::optional<QString> script = writePreviewFiles(fields, {}, settings, messages, places);
    EXPECT_TRUE(script);
    return script.value_or(QString());
}

} // namespace ombrel::test
