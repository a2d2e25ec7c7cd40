#include "platform/VideoCompressor.h"

#include "registry/Registry.h"
#include "xvid/XvidRegistry.h"
#include "xvid/XvidState.h"

#include <cstring>

namespace ombrel {

namespace {

quint32 lowerCaseCode(quint32 code) {
    quint32 lower = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        char c = char((code >> shift) & 0xff);
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
        lower |= quint32(quint8(c)) << shift;
    }
    return lower;
}

} // namespace

quint32 mmioStringToFOURCC(const QString& text, quint32 flags) {
    QByteArray bytes = text.left(4).toLatin1();
    if (flags & MMIO_TOUPPER) {
        bytes = bytes.toUpper();
    }
    bytes = bytes.leftJustified(4, ' ', true);
    quint32 code = 0;
    for (int index = 0; index < 4; ++index) {
        code |= quint32(quint8(bytes[index])) << (8 * index);
    }
    return code;
}

std::unique_ptr<VideoCompressor> VideoCompressor::open(quint32 fccType, quint32 fccHandler,
                                                       quint32 mode) {
    return open(fccType, fccHandler, mode, Registry(RegistryRoot::CurrentUser));
}

std::unique_ptr<VideoCompressor> VideoCompressor::open(quint32 fccType, quint32 fccHandler,
                                                       quint32 mode, const Registry& registry) {
    Q_UNUSED(mode);
    if (lowerCaseCode(fccType) != mmioStringToFOURCC(QStringLiteral("vidc"), 0) ||
        lowerCaseCode(fccHandler) != mmioStringToFOURCC(QStringLiteral("xvid"), 0)) {
        return nullptr;
    }
    QString problem;
    std::shared_ptr<const XvidLibrary> library = XvidLibrary::loadDefault(&problem);
    if (!library) {
        return nullptr;
    }
    std::unique_ptr<VideoCompressor> compressor(new VideoCompressor);
    compressor->type_ = fccType;
    compressor->handler_ = fccHandler;
    compressor->library_ = std::move(library);
    compressor->registrySettings_ = readXvidRegistry(registry);
    compressor->settings_ = compressor->registrySettings_;
    return compressor;
}

QByteArray VideoCompressor::state() const {
    return xvidStateBlob(settings_);
}

bool VideoCompressor::setState(const QByteArray& blob, QString* error) {
    std::optional<XvidSettings> settings = xvidSettingsFromState(blob, error);
    if (!settings) {
        return false;
    }
    settings_ = std::move(*settings);
    return true;
}

void VideoCompressor::resetState() {
    settings_ = registrySettings_;
}

HIC ICOpen(quint32 fccType, quint32 fccHandler, quint32 mode) {
    return VideoCompressor::open(fccType, fccHandler, mode).release();
}

qint64 ICSendMessage(HIC compressor, quint32 message, quintptr parameter1, quintptr parameter2) {
    if (!compressor) {
        return ICERR_BADHANDLE;
    }
    switch (message) {
    case ICM_GETSTATE: {
        const QByteArray state = compressor->state();
        if (parameter1 == 0) {
            return state.size();
        }
        if (parameter2 < quintptr(state.size())) {
            return ICERR_BADSIZE;
        }
        std::memcpy(reinterpret_cast<void*>(parameter1), state.constData(), size_t(state.size()));
        return ICERR_OK;
    }
    case ICM_SETSTATE: {
        if (parameter1 == 0) {
            compressor->resetState();
            return 0;
        }
        const QByteArray blob(reinterpret_cast<const char*>(parameter1), qsizetype(parameter2));
        QString problem;
        return compressor->setState(blob, &problem) ? qint64(parameter2) : 0;
    }
    default:
        return ICERR_UNSUPPORTED;
    }
}

qint64 ICClose(HIC compressor) {
    if (!compressor) {
        return ICERR_BADHANDLE;
    }
    delete compressor;
    return ICERR_OK;
}

} // namespace ombrel
