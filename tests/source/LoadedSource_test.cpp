/*
 * Tests that a LoadedSource holds on to the last analysis it accepted. Each test builds small AVI
 * files with the test builder, analyses them with analyseAvi and passes every result to take,
 * accepted or not. A refused analysis must leave the held properties as they were. An accepted one
 * must replace them whole.
 */
#include "source/LoadedSource.h"

#include "source/AviBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using namespace ombrel::test;

// Analyses an AVI file and hands the analysis to `loaded`, as the window does.
SourceAnalysis openIn(LoadedSource& loaded, const QString& path) {
    // The analysis goes to take even when it is refused, so the first test checks that take itself
    // leaves a refusal aside.
    SourceAnalysis analysis = analyseAvi(path);
    loaded.take(analysis);
    return analysis;
}

TEST(LoadedSource, KeepsTheLoadedSourceWhenTheNextFileIsRefused) {
    QTemporaryDir folder;
    const QString valid = folder.filePath("valid.avi");
    const QString broken = folder.filePath("broken.avi");
    const QString threeAudio = folder.filePath("three.avi");
    ASSERT_TRUE(writeFile(valid, aviFile({headerList({}, "XVID", {{}})}, 4000)));
    // Twelve bytes: "RIFF", a zero size and the "AVI " form with no header list after it, which
    // the analysis refuses as damaged.
    ASSERT_TRUE(writeFile(broken, ByteVector{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}));
    ASSERT_TRUE(writeFile(threeAudio, aviFile({headerList({}, "DIV3", {{}, {}, {}})}, 4000)));

    LoadedSource loaded;
    EXPECT_FALSE(loaded.isLoaded());
    ASSERT_TRUE(openIn(loaded, valid).accepted());
    const SourceProperties before = loaded.properties();
    // Three refusals in turn: a damaged file, one with three audio streams, and a path never
    // written. After each one the first file's properties must still be loaded unchanged.
    for (const QString& path : {broken, threeAudio, folder.filePath("missing.avi")}) {
        EXPECT_FALSE(openIn(loaded, path).accepted()) << path.toStdString();
        ASSERT_TRUE(loaded.isLoaded());
        EXPECT_EQ(loaded.properties(), before) << path.toStdString();
    }
}

TEST(LoadedSource, ReplacesEveryPropertyWithTheNextFilesOwn) {
    QTemporaryDir folder;
    const QString twoAudio = folder.filePath("two.avi");
    const QString oneAudio = folder.filePath("one.avi");
    // The first file has two audio streams, the second a default one and tag 0x2000, so
    // hasSecondAudio is true before the switch.
    ASSERT_TRUE(writeFile(
        twoAudio, aviFile({headerList({}, "XVID", {{}, {0x2000, 6, 48000, 56000}})}, 9000)));
    ASSERT_TRUE(writeFile(
        oneAudio,
        aviFile({headerList({40000, 50, 320, 240}, "DX50", {{0x0001, 2, 48000, 192000}})}, 4000)));

    LoadedSource loaded;
    ASSERT_TRUE(openIn(loaded, twoAudio).accepted());
    EXPECT_TRUE(loaded.properties().hasSecondAudio());
    const SourceAnalysis second = openIn(loaded, oneAudio);
    ASSERT_TRUE(second.accepted());
    // Equality with the second analysis covers every field, and the checks after it show the
    // second audio is dropped rather than kept from the first file.
    EXPECT_EQ(loaded.properties(), second.properties());
    EXPECT_FALSE(loaded.properties().hasSecondAudio());
    EXPECT_EQ(loaded.properties().firstAudio->formatWord, "wav");
    EXPECT_EQ(loaded.properties().codecName, "DivX");
}

} // namespace
} // namespace ombrel
