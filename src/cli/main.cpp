/*
 * Entry point of the command-line tool. It takes the first argument as the command name and
 * handles help and version itself. Any other name is passed, with the remaining arguments and both
 * streams, to the matching entry of commands().
 */
#include "cli/Commands.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace ombrel::cli;

namespace {

void printUsage(QTextStream& out) {
    out << "Usage: ombrel-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
           "Re-encodes AVI clips into XviD AVIs of a chosen size.\n\n"
           "Commands:\n";
    for (const Command& command : commands()) {
        // Names are padded to ten columns so that the summaries line up.
        out << QStringLiteral("  %1  %2\n")
                   .arg(QString::fromUtf8(command.name), -10)
                   .arg(QString::fromUtf8(command.summary));
    }
    out << "\nOptions:\n"
           "  --help     show this help\n"
           "  --version  show the version\n\n"
           "Run 'ombrel-cli COMMAND --help' for a command's own options.\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ombrel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OMBREL_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        // With no command at all, the usage goes to standard error and the exit code marks a usage
        // error. An explicit --help prints to standard output and succeeds instead.
        printUsage(err);
        return UsageError;
    }
    const QString name = arguments.takeFirst();
    if (name == u"--help" || name == u"-h" || name == u"help") {
        printUsage(out);
        return Success;
    }
    if (name == u"--version") {
        out << "ombrel-cli " << QCoreApplication::applicationVersion() << '\n';
        return Success;
    }
    // Names must match exactly, so an option placed before the command name, such as "--json
    // info", is reported as an unknown command.
    for (const Command& command : commands()) {
        if (name == QString::fromUtf8(command.name)) {
            CommandContext context{arguments, out, err};
            return command.run(context);
        }
    }
    err << "ombrel-cli: unknown command '" << name << "'\n";
    err << "Run 'ombrel-cli --help' for the list of commands.\n";
    return UsageError;
}
