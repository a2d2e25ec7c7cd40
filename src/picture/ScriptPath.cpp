/*
 * Wraps a path in double quotes once pathCarriable accepts it; otherwise returns nothing.
 */
#include "picture/ScriptPath.h"

#include "jobs/OutputChoice.h"

namespace ombrel {

std::optional<QString> quotedScriptPath(const QString& path) {
    if (!pathCarriable(path)) {
        return std::nullopt;
    }
    return u'"' + path + u'"';
}

} // namespace ombrel
