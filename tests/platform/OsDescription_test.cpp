/*
 * Tests how osDescription names the system. It takes the PRETTY_NAME from the first readable
 * os-release style file, or Linux when that file has none or no file can be read. It then appends
 * /(Kernel, the release read from /proc, and a closing parenthesis.
 */
#include "platform/OsDescription.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

QString kernelReleaseFromProc() {
    // Read independently of the code under test to build the expected text; trimmed drops the
    // trailing newline.
    QFile file("/proc/sys/kernel/osrelease");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll().trimmed());
}

TEST(OsDescription, ReadsPrettyNameAsTheShellWould) {
    // Shell rules: double quotes allow escaping a quote, backslash or dollar; single quotes and
    // bare words are taken literally; CRLF endings and comments are handled; a later assignment
    // replaces an earlier one.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Fedora Linux 39 (Workstation Edition)'",
         "Fedora Linux 39 (Workstation Edition)"},
        {"PRETTY_NAME=Alpine", "Alpine"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\r\n", "Say \"hi\" \\ $HOME"},
        {"# PRETTY_NAME=\"commented out\"\nNAME=Arch", ""},
        {"PRETTY_NAME=\"first\"\nPRETTY_NAME=\"second\"", "second"},
        {"PRETTY_NAME=", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prettyNameFromOsRelease(c.text), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(OsDescription, JoinsTheNameOfTheFirstReadableFileWithTheKernelRelease) {
    QTemporaryDir dir;
    const QString named = dir.filePath("os-release");
    const QString nameless = dir.filePath("nameless");
    for (const auto& [path, text] : {std::pair{named, QByteArray("PRETTY_NAME=\"Test OS 1\"\n")},
                                     std::pair{nameless, QByteArray("NAME=Test\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const QString kernel = "/(Kernel " + kernelReleaseFromProc() + ")";
    const QString missing = dir.filePath("missing");

    EXPECT_EQ(osDescription({missing, named}), "Test OS 1" + kernel);
    // The first readable file decides even when it has no name; the named file after it is not
    // consulted.
    EXPECT_EQ(osDescription({nameless, named}), "Linux" + kernel);
    EXPECT_EQ(osDescription({missing}), "Linux" + kernel);
}

TEST(OsDescription, DescribesThisSystem) {
    // Follows the usual os-release lookup order, /etc first, then /usr/lib.
    QFile osRelease("/etc/os-release");
    if (!osRelease.open(QIODevice::ReadOnly)) {
        osRelease.setFileName("/usr/lib/os-release");
        ASSERT_TRUE(osRelease.open(QIODevice::ReadOnly));
    }
    QString name = prettyNameFromOsRelease(osRelease.readAll());
    if (name.isEmpty()) {
        name = "Linux";
    }
    EXPECT_EQ(osDescription(), name + "/(Kernel " + kernelReleaseFromProc() + ")");
}

} // namespace
} // namespace ombrel
