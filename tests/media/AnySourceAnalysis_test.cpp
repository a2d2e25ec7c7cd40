/*
 * Checks that analyseSource sends AVI files to analyseAvi and gives back exactly its result,
 * whatever the file's name. A RIFF file of another kind goes to the FFmpeg-based reader instead,
 * which refuses a WAV as having no video stream.
 */
#include "media/AnySourceAnalysis.h"
#include "media/MediaClips.h"
#include "media/MediaRefusals.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

using namespace ombrel::test;

class SourceDispatch : public ClipSuite {};

// Accepted results must carry the same properties and no media part. Refusals must match in box,
// text and detail, with the detail hidden.
void expectSameAnalysis(const SourceAnalysis& actual, const SourceAnalysis& expected) {
    ASSERT_EQ(actual.accepted(), expected.accepted());
    if (expected.accepted()) {
        EXPECT_EQ(actual.properties(), expected.properties());
        EXPECT_FALSE(actual.properties().media.has_value());
        return;
    }
    EXPECT_EQ(actual.refusal().box, expected.refusal().box);
    EXPECT_EQ(actual.refusal().text, expected.refusal().text);
    EXPECT_EQ(actual.refusal().detail, expected.refusal().detail);
    EXPECT_FALSE(actual.refusal().showDetail);
}

TEST_F(SourceDispatch, SendsEveryAviToTheAviReaderUnchanged) {
    OMBREL_SKIP_WITHOUT_ENCODERS("mpeg4", "libmp3lame", "libx264");
    const QString avi =
        clips->generate("clip.avi", testPicture() + sineTone() +
                                        QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame"});
    ASSERT_FALSE(avi.isEmpty());
    const QString renamed = clips->path("clip.mkv");
    const QString upperCase = clips->path("CLIP.AVI");
    // Copies named .mkv and .AVI show that the dispatch does not rest on the extension or its
    // case.
    ASSERT_TRUE(QFile::copy(avi, renamed) && QFile::copy(avi, upperCase));
    // An AVI's refusals, by name: a RIFF file of another kind, a Matroska file, a pipe.
    const QString wave = clips->path("sound.avi");
    // The 12 bytes are "RIFF", a little-endian size of 4, and the form type WAVE; the explicit
    // length keeps the embedded zero bytes.
    ASSERT_TRUE(writeText(wave, QByteArray("RIFF\x04\0\0\0WAVE", 12)));
    const QString matroska = clips->generate(
        "matroska.avi", testPicture() + QStringList{"-c:v", "libx264", "-f", "matroska"});
    ASSERT_FALSE(matroska.isEmpty());

    // A path to a missing file must also get the same refusal as from analyseAvi.
    for (const QString& path :
         {avi, renamed, upperCase, wave, matroska, clips->path("absent.avi")}) {
        SCOPED_TRACE(path.toStdString());
        expectSameAnalysis(analyseSource(path), analyseAvi(path));
    }
    EXPECT_TRUE(analyseSource(renamed).accepted());
    // A Matroska file named .avi gets the AVI reader's notValidAviText, not an FFmpeg analysis.
    EXPECT_EQ(analyseSource(matroska).refusal().text, QString::fromLatin1(notValidAviText));
}

TEST_F(SourceDispatch, ReadsARiffFileOfAnotherKindThroughFfmpeg) {
    // A real WAV file, which the detail of the refusal must name.
    const QString wave = clips->generate("tone.wav", sineTone() + QStringList{"-c:a", "pcm_s16le"});
    ASSERT_FALSE(wave.isEmpty());
    const SourceAnalysis analysis = analyseSource(wave);
    ASSERT_FALSE(analysis.accepted());
    EXPECT_EQ(analysis.refusal().text, QString::fromLatin1(noVideoStreamText));
    EXPECT_TRUE(analysis.refusal().detail.contains("wav"))
        << analysis.refusal().detail.toStdString();
}

} // namespace
} // namespace ombrel
