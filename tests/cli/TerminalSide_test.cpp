/*
 * Tests the terminal side of ombrel-cli: TerminalMessages answers questions by its yes flag and
 * prints each message as a titled box, TerminalProgress draws only when told it writes to a
 * terminal, and InterruptNotifier turns SIGINT into calls from the event loop, then restores the
 * handler it replaced.
 */
#include "cli/InterruptNotifier.h"
#include "cli/TerminalMessages.h"
#include "cli/TerminalProgress.h"

#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace ombrel::cli {
namespace {

TEST(TerminalMessages, PrintsBoxesAndAnswersQuestionsAsAsked) {
    QString printed;
    QTextStream err(&printed);
    TerminalMessages no(err, false);
    // The box drops carriage returns and trailing spaces, as the printed text below shows.
    EXPECT_EQ(no.warning("First line\r\nSecond line   "), MessageAnswer::Ok);
    // Without --yes every question is answered No and counted as refused.
    EXPECT_EQ(no.question("Go on?"), MessageAnswer::No);
    EXPECT_EQ(no.questionsRefused(), 1);
    TerminalMessages yes(err, true);
    EXPECT_EQ(yes.question("Go on?"), MessageAnswer::Yes);
    EXPECT_EQ(yes.questionsRefused(), 0);
    err.flush();
    EXPECT_EQ(printed, "Ombrel - Warning!\nFirst line\nSecond line\n"
                       "Ombrel - Question!\nGo on?\n-> No (give --yes to answer Yes)\n"
                       "Ombrel - Question!\nGo on?\n-> Yes (--yes)\n");
}

TEST(TerminalProgress, DrawsOnATerminalOnlyAndClearsBeforeOtherOutput) {
    QString drawn;
    QTextStream err(&drawn);
    // Nothing is drawn on construction, only when progress arrives.
    TerminalProgress terminal(err, true);
    err.flush();
    EXPECT_TRUE(drawn.isEmpty());
    terminal.progress("Muxing", {50, 100});
    err.flush();
    // Each drawing starts by returning to the line start and erasing it.
    EXPECT_TRUE(drawn.startsWith("\r\x1b[KMuxing"));
    EXPECT_TRUE(drawn.contains(" 50%"));
    terminal.clearLine();
    // The second call writes nothing, so exactly two erase sequences appear: one from progress,
    // one from clearLine.
    terminal.clearLine(); // once is enough
    err.flush();
    EXPECT_TRUE(drawn.endsWith("\r\x1b[K"));
    EXPECT_EQ(drawn.count("\x1b[K"), 2);

    QString none;
    QTextStream pipe(&none);
    TerminalProgress notTerminal(pipe, false);
    notTerminal.progress("Muxing", {50, 100});
    notTerminal.clearLine();
    pipe.flush();
    EXPECT_TRUE(none.isEmpty());
}

TEST(InterruptNotifier, TurnsCtrlCIntoAnEventOfTheLoop) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // The notifier's calls arrive through the event loop, so this test runs its own.
    QCoreApplication app(argc, argv);
    QList<int> counts;
    {
        InterruptNotifier notifier([&](int count) {
            counts << count;
            if (count == 2) {
                app.quit();
            }
        });
        // Both signals are raised from within the running loop; the second call quits it, and the
        // 5000 ms timer stops the loop if they never arrive.
        QTimer::singleShot(0, [] {
            std::raise(SIGINT);
            std::raise(SIGINT);
        });
        QTimer::singleShot(5000, &app, &QCoreApplication::quit);
        app.exec();
    }
    EXPECT_EQ(counts, QList<int>({1, 2}));
    // The handler in place before is back.
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    // With the notifier gone SIGINT has the default handler, the one in place when the test began.
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

} // namespace
} // namespace ombrel::cli
