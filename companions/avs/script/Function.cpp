/*
 * Resolves a script path: a relative path is joined onto the script's folder, while an empty path,
 * an absolute path, or an empty folder leaves it as written.
 */
#include "avs/script/Function.h"

#include <filesystem>

namespace ombrel::avs {

std::string CallContext::resolvePath(const std::string& path) const {
    const std::filesystem::path written(path);
    if (path.empty() || written.is_absolute() || scriptFolder_.empty()) {
        return path;
    }
    return (std::filesystem::path(scriptFolder_) / written).string();
}

} // namespace ombrel::avs
