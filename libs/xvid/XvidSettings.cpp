/*
 * Drives reading and listing of the configuration from tables that pair each value name with a
 * pointer to its member, so read() and values() walk the same names in the same order. read()
 * starts from the defaults and overwrites only the values the source provides with the expected
 * type. Zones are counted by num_zones, capped at kMaxZones, and each zone's values are named
 * "zone<index>_<suffix>".
 */
#include "xvid/XvidSettings.h"

#include <array>

namespace ombrel {

namespace {

// Pairs a value name with a pointer to a quint32 member, so a single loop can read or list any of
// these fields.
struct DWordField {
    const char* name;
    quint32 XvidSettings::*member;
};

// Every DWORD of the configuration; the order is the order of values() and of the state blob.
const std::array kDWordFields{
    DWordField{"mode", &XvidSettings::mode},
    DWordField{"bitrate", &XvidSettings::bitrate},
    DWordField{"desired_size", &XvidSettings::desired_size},
    DWordField{"desired_quant", &XvidSettings::desired_quant},
    DWordField{"use_2pass_bitrate", &XvidSettings::use_2pass_bitrate},
    DWordField{"container_type", &XvidSettings::container_type},
    DWordField{"keyframe_boost", &XvidSettings::keyframe_boost},
    DWordField{"kfreduction", &XvidSettings::kfreduction},
    DWordField{"kfthreshold", &XvidSettings::kfthreshold},
    DWordField{"curve_compression_high", &XvidSettings::curve_compression_high},
    DWordField{"curve_compression_low", &XvidSettings::curve_compression_low},
    DWordField{"overflow_control_strength", &XvidSettings::overflow_control_strength},
    DWordField{"twopass_max_overflow_improvement", &XvidSettings::twopass_max_overflow_improvement},
    DWordField{"twopass_max_overflow_degradation", &XvidSettings::twopass_max_overflow_degradation},
    DWordField{"full1pass", &XvidSettings::full1pass},
    DWordField{"discard1pass", &XvidSettings::discard1pass},
    DWordField{"turbo", &XvidSettings::turbo},
    DWordField{"quant_type", &XvidSettings::quant_type},
    DWordField{"lum_masking", &XvidSettings::lum_masking},
    DWordField{"interlacing", &XvidSettings::interlacing},
    DWordField{"tff", &XvidSettings::tff},
    DWordField{"qpel", &XvidSettings::qpel},
    DWordField{"gmc", &XvidSettings::gmc},
    DWordField{"use_bvop", &XvidSettings::use_bvop},
    DWordField{"max_bframes", &XvidSettings::max_bframes},
    DWordField{"bquant_ratio", &XvidSettings::bquant_ratio},
    DWordField{"bquant_offset", &XvidSettings::bquant_offset},
    DWordField{"packed", &XvidSettings::packed},
    DWordField{"closed_gov", &XvidSettings::closed_gov},
    DWordField{"motion_search", &XvidSettings::motion_search},
    DWordField{"vhq_mode", &XvidSettings::vhq_mode},
    DWordField{"vhq_bframe", &XvidSettings::vhq_bframe},
    DWordField{"vhq_metric", &XvidSettings::vhq_metric},
    DWordField{"chromame", &XvidSettings::chromame},
    DWordField{"cartoon_mode", &XvidSettings::cartoon_mode},
    DWordField{"trellis_quant", &XvidSettings::trellis_quant},
    DWordField{"max_key_interval", &XvidSettings::max_key_interval},
    DWordField{"frame_drop_ratio", &XvidSettings::frame_drop_ratio},
    DWordField{"min_iquant", &XvidSettings::min_iquant},
    DWordField{"max_iquant", &XvidSettings::max_iquant},
    DWordField{"min_pquant", &XvidSettings::min_pquant},
    DWordField{"max_pquant", &XvidSettings::max_pquant},
    DWordField{"min_bquant", &XvidSettings::min_bquant},
    DWordField{"max_bquant", &XvidSettings::max_bquant},
    DWordField{"num_threads", &XvidSettings::num_threads},
    DWordField{"num_slices", &XvidSettings::num_slices},
    DWordField{"ar_mode", &XvidSettings::ar_mode},
    DWordField{"aspect_ratio", &XvidSettings::aspect_ratio},
    DWordField{"par_x", &XvidSettings::par_x},
    DWordField{"par_y", &XvidSettings::par_y},
    DWordField{"ar_x", &XvidSettings::ar_x},
    DWordField{"ar_y", &XvidSettings::ar_y},
    DWordField{"fourcc_used", &XvidSettings::fourcc_used},
    DWordField{"display_status", &XvidSettings::display_status},
    DWordField{"Brightness", &XvidSettings::Brightness},
    DWordField{"FilmEffect", &XvidSettings::FilmEffect},
    DWordField{"credits_start", &XvidSettings::credits_start},
    DWordField{"credits_end", &XvidSettings::credits_end},
};

// The same pairing for the settings that are stored as text.
struct TextField {
    const char* name;
    QString XvidSettings::*member;
};

const std::array kTextFields{
    TextField{"quality", &XvidSettings::quality},
    TextField{"profile", &XvidSettings::profile},
    TextField{"stats", &XvidSettings::stats},
};

// The same pairing for the byte-array settings, the two quantizer matrices.
struct BinaryField {
    const char* name;
    QByteArray XvidSettings::*member;
};

const std::array kBinaryFields{
    BinaryField{"qmatrix_intra", &XvidSettings::qmatrix_intra},
    BinaryField{"qmatrix_inter", &XvidSettings::qmatrix_inter},
};

// Pairs a zone value's suffix with a member of XvidZone; the full name also carries the zone
// index.
struct ZoneField {
    const char* suffix;
    quint32 XvidZone::*member;
};

const std::array kZoneFields{
    ZoneField{"frame", &XvidZone::frame},
    ZoneField{"mode", &XvidZone::mode},
    ZoneField{"weight", &XvidZone::weight},
    ZoneField{"quant", &XvidZone::quant},
    ZoneField{"type", &XvidZone::type},
    ZoneField{"greyscale", &XvidZone::greyscale},
    ZoneField{"chroma_opt", &XvidZone::chroma_opt},
    ZoneField{"bvop_threshold", &XvidZone::bvop_threshold},
    ZoneField{"cartoon_mode", &XvidZone::cartoon_mode},
};

// For example, zone 2 with suffix "quant" gives "zone2_quant".
QString zoneValueName(int zone, const char* suffix) {
    return QStringLiteral("zone%1_%2").arg(zone).arg(QLatin1String(suffix));
}

// A value stored with the wrong type, such as text where a DWORD is expected, counts as absent, so
// the member keeps its default.
template <typename T>
std::optional<T> typedValue(const XvidValueSource& source, const QString& name) {
    const std::optional<XvidValue> value = source(name);
    if (value && std::holds_alternative<T>(*value)) {
        return std::get<T>(*value);
    }
    return std::nullopt;
}

// Copies the 64 entries into a byte array in the given order.
QByteArray matrix(const std::array<unsigned char, 64>& values) {
    return QByteArray(reinterpret_cast<const char*>(values.data()), int(values.size()));
}

} // namespace

// The intra matrix the constructor starts with; read() replaces it only when a qmatrix_intra value
// is stored as binary.
QByteArray xvidDefaultIntraMatrix() {
    return matrix({8,  17, 18, 19, 21, 23, 25, 27, 17, 18, 19, 21, 23, 25, 27, 28,
                   20, 21, 22, 23, 24, 26, 28, 30, 21, 22, 23, 24, 26, 28, 30, 32,
                   22, 23, 24, 26, 28, 30, 32, 35, 23, 24, 26, 28, 30, 32, 35, 38,
                   25, 26, 28, 30, 32, 35, 38, 41, 27, 28, 30, 32, 35, 38, 41, 45});
}

// The inter matrix the constructor starts with; read() replaces it only when a qmatrix_inter value
// is stored as binary.
QByteArray xvidDefaultInterMatrix() {
    return matrix({16, 17, 18, 19, 20, 21, 22, 23, 17, 18, 19, 20, 21, 22, 23, 24,
                   18, 19, 20, 21, 22, 23, 24, 25, 19, 20, 21, 22, 23, 24, 26, 27,
                   20, 21, 22, 23, 25, 26, 27, 28, 21, 22, 23, 24, 26, 27, 28, 30,
                   22, 23, 24, 26, 27, 28, 30, 31, 23, 24, 25, 27, 28, 30, 31, 33});
}

// Fills both matrices, so settings that read nothing still carry 64-byte matrices.
XvidSettings::XvidSettings()
    : qmatrix_intra(xvidDefaultIntraMatrix()), qmatrix_inter(xvidDefaultInterMatrix()) {}

// Each table is walked in turn; a value that is missing or of the wrong type leaves its member
// unchanged.
XvidSettings XvidSettings::read(const XvidValueSource& source) {
    XvidSettings settings;
    for (const DWordField& field : kDWordFields) {
        if (auto value = typedValue<quint32>(source, QLatin1String(field.name))) {
            settings.*field.member = *value;
        }
    }
    for (const TextField& field : kTextFields) {
        if (auto value = typedValue<QString>(source, QLatin1String(field.name))) {
            settings.*field.member = *value;
        }
    }
    for (const BinaryField& field : kBinaryFields) {
        if (auto value = typedValue<QByteArray>(source, QLatin1String(field.name))) {
            settings.*field.member = *value;
        }
    }
    // The zone list is rebuilt with default zones before their values are read; a stored count
    // above kMaxZones is cut to kMaxZones.
    if (auto count = typedValue<quint32>(source, QStringLiteral("num_zones"))) {
        settings.zones.assign(qMin<quint32>(*count, kMaxZones), XvidZone{});
    }
    // Runs over whatever zones exist, so without num_zones the default list is kept and its zones
    // can still pick up stored values.
    for (int zone = 0; zone < int(settings.zones.size()); ++zone) {
        for (const ZoneField& field : kZoneFields) {
            if (auto value = typedValue<quint32>(source, zoneValueName(zone, field.suffix))) {
                settings.zones[zone].*field.member = *value;
            }
        }
    }
    return settings;
}

// Lists every field under the names and types that read() looks up, so passing this list back
// through read() restores these fields, with zones up to kMaxZones.
QList<QPair<QString, XvidValue>> XvidSettings::values() const {
    QList<QPair<QString, XvidValue>> values;
    for (const DWordField& field : kDWordFields) {
        values.append({QLatin1String(field.name), this->*field.member});
    }
    for (const TextField& field : kTextFields) {
        values.append({QLatin1String(field.name), this->*field.member});
    }
    for (const BinaryField& field : kBinaryFields) {
        values.append({QLatin1String(field.name), this->*field.member});
    }
    // The count comes from the zone list itself and precedes the zones' values, nine per zone.
    values.append({QStringLiteral("num_zones"), quint32(zones.size())});
    for (int zone = 0; zone < int(zones.size()); ++zone) {
        for (const ZoneField& field : kZoneFields) {
            values.append({zoneValueName(zone, field.suffix), zones[zone].*field.member});
        }
    }
    return values;
}

} // namespace ombrel
