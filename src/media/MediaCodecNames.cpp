/*
 * Turns FFmpeg codec ids into names for display. Each of the three name lookups first scans its
 * own table of id–name pairs, then falls back to the long name in FFmpeg's codec descriptor, then
 * to the id itself. The video names are wrapped in NL_ so they can be translated where they are
 * shown, while the audio and subtitle names are plain. subtitleKind uses the same descriptor
 * lookup, but only reads its text-subtitle flag.
 */
#include "media/MediaCodecNames.h"

#include "i18n/Marker.h"

#include <array>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace ombrel::media {

namespace {

// Both members point to string literals, which lets the tables be constexpr; id must equal
// FFmpeg's id exactly, because nameFrom compares case-sensitively.
struct NamedCodec {
    const char* id;
    const char* name;
};

// Ids are unique within a table, but names may repeat: "vp6f" and "vp6" both give "VP6".
constexpr std::array videoNames{
    NamedCodec{"h264", NL_("H.264")},
    NamedCodec{"hevc", NL_("HEVC")},
    NamedCodec{"vp8", NL_("VP8")},
    NamedCodec{"vp9", NL_("VP9")},
    NamedCodec{"av1", NL_("AV1")},
    NamedCodec{"mpeg1video", NL_("MPEG-1")},
    NamedCodec{"mpeg2video", NL_("MPEG-2")},
    NamedCodec{"mpeg4", NL_("MPEG-4")},
    NamedCodec{"msmpeg4v1", NL_("Microsoft MPEG-4 v1")},
    NamedCodec{"msmpeg4v2", NL_("Microsoft MPEG-4 v2")},
    NamedCodec{"msmpeg4v3", NL_("Microsoft MPEG-4 v3")},
    NamedCodec{"h263", NL_("H.263")},
    NamedCodec{"flv1", NL_("Sorenson Spark")},
    NamedCodec{"vp6f", NL_("VP6")},
    NamedCodec{"vp6", NL_("VP6")},
    NamedCodec{"wmv1", NL_("WMV 7")},
    NamedCodec{"wmv2", NL_("WMV 8")},
    NamedCodec{"wmv3", NL_("WMV 9")},
    NamedCodec{"vc1", NL_("VC-1")},
    NamedCodec{"prores", NL_("ProRes")},
    NamedCodec{"dnxhd", NL_("DNxHD")},
    NamedCodec{"mjpeg", NL_("Motion JPEG")},
    NamedCodec{"dvvideo", NL_("DV")},
    NamedCodec{"theora", NL_("Theora")},
    NamedCodec{"huffyuv", NL_("HuffYUV")},
    NamedCodec{"ffv1", NL_("FFV1")},
    NamedCodec{"cinepak", NL_("Cinepak")},
};

// Audio and subtitle formats go by their own proper names in every language.
constexpr std::array audioNames{
    NamedCodec{"aac", "AAC"},       NamedCodec{"mp3", "MP3"},        NamedCodec{"mp2", "MP2"},
    NamedCodec{"ac3", "AC-3"},      NamedCodec{"eac3", "E-AC-3"},    NamedCodec{"dts", "DTS"},
    NamedCodec{"truehd", "TrueHD"}, NamedCodec{"opus", "Opus"},      NamedCodec{"vorbis", "Vorbis"},
    NamedCodec{"flac", "FLAC"},     NamedCodec{"alac", "ALAC"},      NamedCodec{"wmav1", "WMA 1"},
    NamedCodec{"wmav2", "WMA 2"},   NamedCodec{"wmapro", "WMA Pro"}, NamedCodec{"amr_nb", "AMR-NB"},
    NamedCodec{"amr_wb", "AMR-WB"},
};

// "subrip" and "srt" both give "SRT", so a track reads the same whichever of the two ids it
// carries.
constexpr std::array subtitleNames{
    NamedCodec{"ass", "ASS"},
    NamedCodec{"ssa", "SSA"},
    NamedCodec{"subrip", "SRT"},
    NamedCodec{"srt", "SRT"},
    NamedCodec{"mov_text", "mov_text"},
    NamedCodec{"webvtt", "WebVTT"},
    NamedCodec{"text", "Text"},
    NamedCodec{"dvd_subtitle", "VobSub"},
    NamedCodec{"hdmv_pgs_subtitle", "PGS"},
    NamedCodec{"dvb_subtitle", "DVB"},
    NamedCodec{"dvb_teletext", "DVB Teletext"},
};

// The Latin-1 QByteArray is a temporary that lives until the end of the full expression, so
// constData stays valid for the whole lookup; an unknown name yields a null descriptor.
const AVCodecDescriptor* descriptorOf(const QString& codecId) {
    return avcodec_descriptor_get_by_name(codecId.toLatin1().constData());
}

// Returns the first table entry whose id matches exactly, so "H264" misses "h264" and goes on to
// FFmpeg's descriptor lookup; a descriptor with no long_name falls through to the bare id.
template <std::size_t N>
QString nameFrom(const std::array<NamedCodec, N>& table, const QString& codecId) {
    for (const NamedCodec& entry : table) {
        if (codecId == QLatin1String(entry.id)) {
            return QString::fromLatin1(entry.name);
        }
    }
    const AVCodecDescriptor* descriptor = descriptorOf(codecId);
    if (descriptor && descriptor->long_name) {
        // FFmpeg's long names are UTF-8, unlike the table names, which are Latin-1 literals.
        return QString::fromUtf8(descriptor->long_name);
    }
    return codecId;
}

} // namespace

QString videoCodecName(const QString& codecId) {
    return nameFrom(videoNames, codecId);
}

QString audioCodecName(const QString& codecId) {
    // Every "pcm_" variant, such as "pcm_s16le" or "pcm_f32be", collapses to "PCM" before the
    // table is searched, so the table needs no PCM entries.
    if (codecId.startsWith(QLatin1String("pcm_"))) {
        return QStringLiteral("PCM");
    }
    return nameFrom(audioNames, codecId);
}

QString subtitleCodecName(const QString& codecId) {
    return nameFrom(subtitleNames, codecId);
}

SubtitleKind subtitleKind(const QString& codecId) {
    const AVCodecDescriptor* descriptor = descriptorOf(codecId);
    // Text is chosen only when a descriptor exists and carries AV_CODEC_PROP_TEXT_SUB; an id
    // FFmpeg does not know gives Picture.
    return descriptor && (descriptor->props & AV_CODEC_PROP_TEXT_SUB) ? SubtitleKind::Text
                                                                      : SubtitleKind::Picture;
}

} // namespace ombrel::media
