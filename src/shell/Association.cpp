/*
 * Chooses whether the AVI context-menu entry is offered for adding or removing, supplies the texts
 * for each change, and runs an external helper that makes it. Success is not taken from the
 * helper's exit code. Once the helper ends, fails to start or exceeds the time limit, the presence
 * of the association entry file is checked against what the change asked for. The callback runs at
 * most once, from the event loop, and the helper process, owned by the caller's object, is deleted
 * later.
 */
#include "shell/Association.h"

#include "i18n/Marker.h"
#include "shellverb/AssociationEntryFile.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <utility>

namespace ombrel {

namespace {

// The action word ("/add" or "/del") is the helper's first argument.
const AssociationChangeTexts addTexts{
    "/add", NL_("Associate with AVI file"),
    NL_("Creates a new action in right-click context menu for AVI files."),
    NL_("Ombrel has been successfully associated with AVI files."),
    NL_("Ombrel was unable to associate with AVI files.\r\nProbably there was a problem "
        "accessing the system registry.")};

const AssociationChangeTexts removeTexts{
    "/del", NL_("Remove association"), NL_("Removes right-click context menu for AVI files."),
    NL_("AVI file association has been successfully removed."),
    NL_("Ombrel was unable to remove existing AVI file association.\r\nProbably there was a "
        "problem accessing the system registry.")};

} // namespace

AssociationChange offeredChange(bool entryPresent) {
    return entryPresent ? AssociationChange::Remove : AssociationChange::Add;
}

const AssociationChangeTexts& textsOf(AssociationChange change) {
    return change == AssociationChange::Add ? addTexts : removeTexts;
}

QString aviMimeType() {
    // MatchExtension lets the type come from the ".avi" suffix alone, without any file existing.
    return QMimeDatabase()
        .mimeTypeForFile(QStringLiteral("clip.avi"), QMimeDatabase::MatchExtension)
        .name();
}

bool associationPresent(const QProcessEnvironment& environment) {
    return QFileInfo(associationEntryPath(environment)).isFile();
}

void runAssociationHelper(const AssociationRequest& request, QObject* owner,
                          std::function<void(bool succeeded)> done) {
    // Parented to the owner, so the helper goes with the owner if the owner is destroyed first.
    auto* helper = new QProcess(owner);
    helper->setProcessEnvironment(request.environment);
    helper->setProgram(request.helperPath);
    helper->setArguments({QString::fromLatin1(textsOf(request.change).action), request.progId,
                          request.menuText, request.programPath});
    // With standard input empty, the helper cannot wait on input. Its output goes to this
    // program's own channels.
    helper->setStandardInputFile(QProcess::nullDevice());
    helper->setProcessChannelMode(QProcess::ForwardedChannels);

    // The helper's end, its failure to start and the time limit may each come first; only the
    // first one counts.
    struct Run {
        AssociationRequest request;
        std::function<void(bool)> done;
        bool finished = false;
    };
    // Shared by all three connections, so one flag and one copy of the request outlive whichever
    // lambda fires first.
    auto run = std::make_shared<Run>(Run{request, std::move(done)});
    auto finish = [helper, run]() {
        if (std::exchange(run->finished, true)) {
            return;
        }
        // Still running here means the time limit fired first. The helper is killed and given up
        // to one second to end.
        if (helper->state() != QProcess::NotRunning) {
            helper->kill();
            helper->waitForFinished(1000);
        }
        helper->deleteLater();
        const bool present = associationPresent(run->request.environment);
        // An Add succeeds only when the entry exists afterwards, and a Remove only when it is
        // gone, whatever the helper's exit status.
        run->done(run->request.change == AssociationChange::Add ? present : !present);
    };
    QObject::connect(helper, &QProcess::finished, helper, finish);
    QObject::connect(helper, &QProcess::errorOccurred, helper,
                     [finish](QProcess::ProcessError error) {
                         // A crash still ends in finished. Other errors are left to finished or to
                         // the time limit.
                         if (error == QProcess::FailedToStart) {
                             finish();
                         }
                     });
    // Parented to the helper, so the timer is deleted with it. Its connection uses the helper as
    // context, so it cannot fire after the helper is gone.
    auto* limit = new QTimer(helper);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, helper, finish);
    limit->start(request.timeoutMs);
    helper->start();
}

} // namespace ombrel
