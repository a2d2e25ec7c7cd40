/*
 * Builds the name/value lists that set up the XviD codec through the registry, and reads the
 * codec's state back as a job-list argument. xvidFixedConfiguration and xvidPassValues only
 * assemble lists from the dword and text helpers. writeXvidSettings and writeXvidPassSettings pass
 * those lists to Registry::writeValues under kXvidRegistryKey, the fixed list first and then a
 * pass's list. xvidCompData opens the compressor by its handler and encodes whatever state it
 * reports, so it reflects whichever values were written just before it runs.
 */
#include "tools/xvid/XvidConfiguration.h"

#include "platform/VideoCompressor.h"
#include "registry/Registry.h"
#include "xvid/XvidState.h"

#include <QByteArray>

namespace ombrel {

namespace {

// Pairs a value name with a DWORD value. The name is read as Latin-1, which covers the plain ASCII
// names used in this file.
QPair<QString, RegistryValue> dword(const char* name, quint32 value) {
    return {QLatin1String(name), RegistryValue::fromDWord(value)};
}

QPair<QString, RegistryValue> text(const char* name, const QString& value) {
    return {QLatin1String(name), RegistryValue::fromString(value)};
}

} // namespace

// "1.1.0 final" and "1.2. alpha" share one profile. Any unmatched text falls through to
// "(unrestricted)", including an empty one or one that differs only by case or a blank.
QString xvidProfile(const QString& xvidVersion) {
    if (xvidVersion == QLatin1String("1.0.3 final")) {
        return QStringLiteral("AS @ L5");
    }
    if (xvidVersion == QLatin1String("1.1.0 beta")) {
        return QStringLiteral("DXN HT PAL");
    }
    if (xvidVersion == QLatin1String("1.1.0 final") || xvidVersion == QLatin1String("1.2. alpha")) {
        return QStringLiteral("Home Theatre PAL");
    }
    if (xvidVersion == QLatin1String("1.1.2 final")) {
        return QStringLiteral("Home");
    }
    return QStringLiteral("(unrestricted)");
}

// "use_bvop" is set to 1 here and is also among the pass values. Because the pass values are
// written after this list, the pass's choice is the one written last. display_status is the only
// entry here that comes from showStatus.
RegistryValues xvidFixedConfiguration(bool showStatus, const QString& xvidVersion) {
    return {
        text("quality", QStringLiteral("(User defined)")),
        dword("bquant_offset", 100),
        dword("bquant_ratio", 150),
        dword("chromame", 1),
        dword("container_type", 1),
        dword("desired_quant", 200),
        dword("discard1pass", 1),
        dword("display_status", showStatus ? 1 : 0),
        dword("full1pass", 0),
        dword("gmc", 0),
        dword("keyframe_boost", 10),
        dword("kfreduction", 20),
        dword("kfthreshold", 1),
        dword("lum_masking", 0),
        dword("max_bframes", 1),
        dword("max_bquant", 31),
        dword("max_iquant", 31),
        dword("max_key_interval", 300),
        dword("max_pquant", 31),
        dword("min_iquant", 1),
        dword("min_bquant", 1),
        dword("min_pquant", 1),
        dword("motion_search", 6),
        dword("num_zones", 1),
        dword("packed", 1),
        text("profile", xvidProfile(xvidVersion)),
        dword("quant_type", 0),
        dword("qpel", 0),
        dword("use_2pass_bitrate", 0),
        dword("use_bvop", 1),
        dword("vhq_bframe", 1),
        dword("vhq_mode", 2),
        dword("zone0_weight", 100),
        dword("trellis_quant", 0),
        dword("Brightness", 0),
        dword("zone0_greyscale", 0),
        dword("zone0_mode", 0),
        dword("zone0_type", 0),
        dword("ar_mode", 0),
        dword("aspect_ratio", 0),
        dword("cartoon_mode", 0),
        dword("credits_end", 0),
        dword("credits_start", 0),
        dword("fourcc_used", 0),
        dword("interlacing", 0),
        dword("FilmEffect", 0),
    };
}

// "mode" is cast straight to a DWORD, so the struct's 1 or 2 goes out unchanged.
RegistryValues xvidPassValues(const XvidPassValues& pass) {
    RegistryValues values{dword("mode", quint32(pass.mode))};
    // An empty optional produces no "desired_size" entry at all, so the first pass's list holds
    // four values and the second pass's list holds five.
    if (pass.desired_size) {
        // Going through qint32 keeps the low 32 bits. For example, 700000 goes out as 700000.
        values.append(dword("desired_size", quint32(qint32(*pass.desired_size))));
    }
    values.append(text("stats", pass.stats));
    values.append(dword("turbo", pass.turbo ? 1 : 0));
    values.append(dword("use_bvop", pass.use_bvop ? 1 : 0));
    return values;
}

void writeXvidSettings(Registry& registry, bool showStatus, const QString& xvidVersion) {
    registry.writeValues(QLatin1String(kXvidRegistryKey),
                         xvidFixedConfiguration(showStatus, xvidVersion));
}

void writeXvidPassSettings(Registry& registry, const XvidPassValues& pass) {
    registry.writeValues(QLatin1String(kXvidRegistryKey), xvidPassValues(pass));
}

// A null compressor and an empty state both give 0,"". For a 12-byte state the result is 12
// followed by the quoted Base64 text, and the count is the raw byte length, not the length of the
// Base64 text.
QString xvidCompData(const QString& handler) {
    // The unique_ptr releases the compressor when the function returns, on both the empty-state
    // and the encoded-state path.
    const std::unique_ptr<VideoCompressor> compressor = VideoCompressor::open(handler);
    const QByteArray state = compressor ? compressor->state() : QByteArray();
    if (state.isEmpty()) {
        return QStringLiteral("0,\"\"");
    }
    return QStringLiteral("%1,\"%2\"")
        .arg(state.size())
        .arg(QLatin1String(xvidStateToBase64(state)));
}

} // namespace ombrel
