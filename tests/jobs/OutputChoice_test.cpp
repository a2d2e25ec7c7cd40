/*
 * Checks choosing an output file. acceptOutputChoice refuses the source itself, even when reached
 * through a link or "..", and refuses paths holding a double quote or a line break. Each refusal
 * shows one warning. Only an accepted choice stores its folder under "Initial Save directory".
 * proposedOutputName and withAviExtension shape the name.
 */
#include "jobs/OutputChoice.h"
#include "jobs/QtPrinting.h"
#include "registry/Registry.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(OutputChoice, ProposesTheSourceNameWithNew) {
    // The extension becomes a lower-case ".avi", and only the last dot splits the name, so
    // "a.b.avi" gives "a.b_new.avi".
    EXPECT_EQ(proposedOutputName("/films/film.avi", "_new"), "film_new.avi");
    EXPECT_EQ(proposedOutputName("/films/film.AVI", "_nouveau"), "film_nouveau.avi");
    EXPECT_EQ(proposedOutputName("/films/a.b.avi", "_new"), "a.b_new.avi");
}

TEST(OutputChoice, RefusesTheSourceItselfAndPathsAJobCannotCarry) {
    QTemporaryDir dir;
    Registry settings(RegistryRoot::CurrentUser, dir.filePath("HKEY_CURRENT_USER.reg"));
    ScriptedMessages messages;
    const QString key = "Software\\Ombrel";

    // A refusal gives an empty result and one warning.
    EXPECT_FALSE(acceptOutputChoice("/films/film.avi", "/films/film.avi", messages, settings));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].text, "Your source and target files have the same "
                                        "names.\r\nPlease, use a different name for your output!");
    EXPECT_EQ(messages.asked()[0].caption, "Ombrel - Warning!");

    for (const QString& path : {QString("/films/say \"hi\".avi"), QString("/films/a\nb.avi"),
                                QString("/films/a\rb.avi")}) {
        messages.clear();
        EXPECT_FALSE(acceptOutputChoice(path, "/films/film.avi", messages, settings));
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_TRUE(messages.asked()[0].text.contains("double quote or a line break"));
    }
    // No refusal stores a folder.
    EXPECT_FALSE(settings.valueExists(key, "Initial Save directory"));

    messages.clear();
    EXPECT_EQ(acceptOutputChoice("/films/film_new.avi", "/films/film.avi", messages, settings),
              "/films/film_new.avi");
    // Another file is no source; no source loaded compares with nothing.
    EXPECT_EQ(acceptOutputChoice("/films/film.avi", "", messages, settings), "/films/film.avi");
    EXPECT_EQ(acceptOutputChoice("/film.avi", "/films/film.avi", messages, settings), "/film.avi");
    EXPECT_TRUE(messages.asked().isEmpty());
    // The folder of the last accepted path, "/film.avi", is stored: "/".
    EXPECT_EQ(settings.readString(key, "Initial Save directory", {}), "/");
}

TEST(OutputChoice, RefusesTheSourceThroughAnyPathThatLeadsToIt) {
    QTemporaryDir dir;
    Registry settings(RegistryRoot::CurrentUser, dir.filePath("HKEY_CURRENT_USER.reg"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("films/sub")));
    QFile source(dir.filePath("films/film.avi"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // "linked" points at the films folder, so both chosen paths lead to the same file as the
    // source.
    ASSERT_TRUE(QFile::link(dir.filePath("films"), dir.filePath("linked")));

    for (const QString& chosen :
         {dir.filePath("linked/film.avi"), dir.filePath("films/sub/../film.avi")}) {
        SCOPED_TRACE(chosen.toStdString());
        ScriptedMessages messages;
        EXPECT_FALSE(acceptOutputChoice(chosen, source.fileName(), messages, settings));
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_EQ(messages.asked()[0].text, sameFileWarning(messages));
    }
    EXPECT_FALSE(settings.valueExists("Software\\Ombrel", "Initial Save directory"));
}

TEST(OutputChoice, AnOutputAlwaysEndsInAvi) {
    const std::pair<QString, QString> cases[] = {
        {"/films/film.avi", "/films/film.avi"},       {"/films/film.AVI", "/films/film.AVI"},
        {"/films/film", "/films/film.avi"},           {"/films/film.mkv", "/films/film.mkv.avi"},
        {"/films/film.avi.", "/films/film.avi..avi"}, {"/films/my avi", "/films/my avi.avi"},
    };
    for (const auto& [chosen, output] : cases) {
        // ".avi" in any case is kept. Anything else, even another extension or a trailing dot,
        // gets ".avi" appended.
        EXPECT_EQ(withAviExtension(chosen), output) << chosen.toStdString();
    }
}

} // namespace
} // namespace ombrel
