/*
 * Saves the job log and, when that fails, runs the caller's hook before telling the user.
 */
#include "pipeline/JobLogSaver.h"

#include "platform/MessagesInfo.h"

namespace ombrel {

bool JobLogSaver::save(const std::function<void()>& failed) {
    QString error;
    if (log_.save(&error)) {
        return true;
    }
    if (failed) {
        failed();
    }
    // Only the job's first failure shows a box, until beginJob clears the flag.
    if (!failureReported_) {
        failureReported_ = true;
        messages_.error(messages_.translate(N_("Unable to write the job log:")) +
                        QStringLiteral("\r\n") + error);
    }
    return false;
}

} // namespace ombrel
