/*
 * Checks the named paths in the given order and reports only the first one quotedScriptPath
 * refuses, naming it and quoting the path. An empty string means every path passed.
 */
#include "picture/ScriptPathProblem.h"

#include "picture/ScriptPath.h"

namespace ombrel {

QString scriptPathProblem(std::initializer_list<std::pair<const char*, QString>> namedPaths) {
    for (const auto& [what, path] : namedPaths) {
        if (!quotedScriptPath(path)) {
            return QStringLiteral("The %1 path holds a double quote or a line break, which an "
                                  "AviSynth script cannot carry: %2")
                .arg(QLatin1String(what), path);
        }
    }
    return {};
}

} // namespace ombrel
