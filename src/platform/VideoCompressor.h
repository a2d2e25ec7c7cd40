#pragma once

#include "xvid/XvidLibrary.h"
#include "xvid/XvidRegistry.h"
#include "xvid/XvidSettings.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace ombrel {

class Registry;

// An installed video codec, opened by the handler code a job list names it by, to read or set the
// state that the job-list runner hands back to it. The one codec installed here is XviD, present
// when libxvidcore loads. Its configuration comes from the registry key
// HKEY_CURRENT_USER\Software\GNU\XviD when it is opened, or from a state set on it.
class VideoCompressor {
public:
    static constexpr const char* kXvidRegistryKey = ombrel::kXvidRegistryKey;

    // The codec whose handler code is `handler`: only its first four characters count, compared
    // without regard to case ("xvid", "XviD" and "XVID5" all name XviD). Configured from the
    // registry given (the user's HKEY_CURRENT_USER by default); null when no such codec is
    // installed.
    static std::unique_ptr<VideoCompressor> open(const QString& handler);
    static std::unique_ptr<VideoCompressor> open(const QString& handler, const Registry& registry);

    std::shared_ptr<const XvidLibrary> library() const { return library_; }

    // The configuration in force: the registry's, or the last state set.
    const XvidSettings& settings() const { return settings_; }

    // The state blob (XvidState.h) of the configuration in force.
    QByteArray state() const;
    // The configuration becomes the blob's, completely; the registry no longer counts. A blob of
    // an unknown layout version, a short or otherwise damaged one is refused, the reason in
    // *error, and the configuration stays as it was.
    bool setState(const QByteArray& blob, QString* error);
    // Back to the registry's configuration as it was at open().
    void resetState();

private:
    VideoCompressor() = default;

    std::shared_ptr<const XvidLibrary> library_;
    XvidSettings registrySettings_;
    XvidSettings settings_;
};

} // namespace ombrel
