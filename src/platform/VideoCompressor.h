#pragma once

#include "xvid/XvidLibrary.h"
#include "xvid/XvidRegistry.h"
#include "xvid/XvidSettings.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace ombrel {

class Registry;

// The video compression manager: opens an installed video codec by its type and handler codes
// and passes it the messages that the program uses. The one codec installed here is XviD
// (type "vidc", handler "xvid", compared without regard to case), present when libxvidcore loads.
// Its configuration comes from the registry key HKEY_CURRENT_USER\Software\GNU\XviD when it is
// opened, or from a state set on it.

// mmioStringToFOURCC: the first four characters of a text as a four-character code, padded with
// blanks; MMIO_TOUPPER upper-cases them first. "xvid" with MMIO_TOUPPER gives "XVID", 0x44495658.
constexpr quint32 MMIO_TOUPPER = 0x0010;
quint32 mmioStringToFOURCC(const QString& text, quint32 flags);

// Message numbers and results as Windows numbers them.
constexpr quint32 ICM_USER = 0x4000;
constexpr quint32 ICM_GETSTATE = ICM_USER + 0;
constexpr quint32 ICM_SETSTATE = ICM_USER + 1;
constexpr quint32 ICMODE_COMPRESS = 1;
constexpr qint64 ICERR_OK = 0;
constexpr qint64 ICERR_UNSUPPORTED = -1;
constexpr qint64 ICERR_BADSIZE = -7;
constexpr qint64 ICERR_BADHANDLE = -8;

class VideoCompressor {
public:
    static constexpr const char* kXvidRegistryKey = ombrel::kXvidRegistryKey;

    // ICOpen: the codec of these codes, configured from the registry given (the user's
    // HKEY_CURRENT_USER by default); null when no such codec is installed.
    static std::unique_ptr<VideoCompressor> open(quint32 fccType, quint32 fccHandler, quint32 mode);
    static std::unique_ptr<VideoCompressor> open(quint32 fccType, quint32 fccHandler, quint32 mode,
                                                 const Registry& registry);

    quint32 type() const { return type_; }
    quint32 handler() const { return handler_; }
    std::shared_ptr<const XvidLibrary> library() const { return library_; }

    // The configuration in force: the registry's, or the last state set.
    const XvidSettings& settings() const { return settings_; }

    // ICM_GETSTATE: the state blob (XvidState.h) of the configuration in force.
    QByteArray state() const;
    // ICM_SETSTATE: the configuration becomes the blob's, completely; the registry no longer
    // counts. A blob of an unknown layout version, a short or otherwise damaged one is refused,
    // the reason in *error, and the configuration stays as it was.
    bool setState(const QByteArray& blob, QString* error);
    // ICM_SETSTATE without data: back to the registry's configuration as it was at open().
    void resetState();

private:
    VideoCompressor() = default;

    quint32 type_ = 0;
    quint32 handler_ = 0;
    std::shared_ptr<const XvidLibrary> library_;
    XvidSettings registrySettings_;
    XvidSettings settings_;
};

// The calls as the Windows API makes them, for code that follows its steps. A handle is a
// compressor that ICOpen created and ICClose deletes.
//   ICSendMessage(h, ICM_GETSTATE, 0, 0)            the state's size in bytes
//   ICSendMessage(h, ICM_GETSTATE, buffer, size)    ICERR_OK with the state copied into buffer,
//                                                   ICERR_BADSIZE when size is too small
//   ICSendMessage(h, ICM_SETSTATE, data, size)      size when taken, 0 when refused
//   ICSendMessage(h, ICM_SETSTATE, 0, 0)            back to the registry's configuration, 0
// Other messages give ICERR_UNSUPPORTED, a null handle ICERR_BADHANDLE.
using HIC = VideoCompressor*;
HIC ICOpen(quint32 fccType, quint32 fccHandler, quint32 mode);
qint64 ICSendMessage(HIC compressor, quint32 message, quintptr parameter1, quintptr parameter2);
qint64 ICClose(HIC compressor);

} // namespace ombrel
