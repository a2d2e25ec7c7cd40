// OmbrelShell: adds ("/add") or removes ("/del") the desktop entry that offers Ombrel in the file
// manager's "Open with" for AVI files; see AssociationRequest.h for the command line.

#include "shellverb/AssociationEntryFile.h"
#include "shellverb/AssociationRequest.h"
#include "shellverb/DesktopEntry.h"
#include "shellverb/ErrorBox.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTextStream>

using namespace ombrel;

namespace {

// The text goes to standard error in any case: a box may be impossible, and a script reads it.
int reportMissingParameters(int& argc, char** argv) {
    QTextStream(stderr) << missingParametersCaption << '\n'
                        << missingParametersText << '\n'
                        << usageLine << '\n';
    if (displayAvailable(QProcessEnvironment::systemEnvironment())) {
        showErrorBox(argc, argv, QString::fromLatin1(missingParametersCaption),
                     QString::fromLatin1(missingParametersText));
    }
    return associationMisused;
}

int fail(const QString& reason) {
    QTextStream(stderr) << "OmbrelShell: " << reason << '\n';
    return associationFailed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc - 1 < associationParameterCount) {
        return reportMissingParameters(argc, argv);
    }
    QCoreApplication application(argc, argv);
    QStringList parameters;
    for (int i = 1; i < argc; ++i) {
        parameters << QString::fromLocal8Bit(argv[i]);
    }
    const std::optional<AssociationRequest> request = parseAssociationRequest(parameters);
    if (!request) {
        QTextStream(stderr) << "OmbrelShell: unknown action \"" << parameters[0] << "\"\n"
                            << usageLine << '\n';
        return associationMisused;
    }

    const QString folder = applicationsFolder(QProcessEnvironment::systemEnvironment());
    QString error;
    if (request->action == AssociationAction::Add) {
        const QString fault = additionFault(*request);
        if (!fault.isEmpty()) {
            return fail(QStringLiteral("refused: ") + fault);
        }
        const QByteArray entry =
            associationEntry(request->progId, request->menuText, request->programPath);
        if (!writeAssociationEntry(folder, entry, &error)) {
            return fail(QStringLiteral("cannot write the entry: ") + error);
        }
    } else if (!removeAssociationEntry(folder, &error)) {
        return fail(QStringLiteral("cannot remove the entry: ") + error);
    }
    refreshDesktopDatabase(folder);
    return associationSucceeded;
}
