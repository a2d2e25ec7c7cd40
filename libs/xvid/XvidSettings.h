#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace ombrel {

// One value of the codec's configuration as the registry holds it: a DWORD, a text or bytes.
using XvidValue = std::variant<quint32, QString, QByteArray>;

// Where the configuration comes from: a lookup of one value by name (names compare as the
// registry compares them, without regard to case). Nothing for an absent value.
using XvidValueSource = std::function<std::optional<XvidValue>(const QString& name)>;

// A rate-control zone, values "zone<N>_..." of the configuration.
struct XvidZone {
    quint32 frame = 0;          // first frame of the zone
    quint32 mode = 0;           // 0: weight, 1: fixed quantizer
    quint32 weight = 100;       // percent of the normal bit budget (mode 0)
    quint32 quant = 500;        // quantizer × 100 (mode 1)
    quint32 type = 0;           // 1: the zone begins with a key frame
    quint32 greyscale = 0;      // encode without chroma
    quint32 chroma_opt = 0;     // chroma optimisation pre-filter
    quint32 bvop_threshold = 0; // bias for or against B-frames
    quint32 cartoon_mode = 0;   // cartoon mode within the zone
    bool operator==(const XvidZone&) const = default;
};

// The complete configuration of the XviD codec: every value of the registry key
// HKEY_CURRENT_USER\Software\GNU\XviD, named as there, with the codec's own defaults for values
// that are absent. The members carry the registry names so the mapping onto the library reads
// against the stored values.
struct XvidSettings {
    // Rate control.
    quint32 mode = 0;              // 0: single pass, 1: first pass of two, 2: second pass of two
    quint32 bitrate = 700;         // kbit/s for single pass, and for the second pass when
                                   // use_2pass_bitrate is 1
    quint32 desired_size = 570000; // second pass: kilobytes of the video stream (signed DWORD)
    quint32 desired_quant = 200;   // quantizer × 100 of a single pass at bitrate 0
    quint32 use_2pass_bitrate = 0; // second pass aims at a bitrate instead of desired_size
    quint32 container_type = 1;    // 1: AVI (24 bytes of chunk header and index a frame)
    // The second pass's curve, as libxvidcore itself defaults it (what it takes for 0).
    quint32 keyframe_boost = 10; // percent
    quint32 kfreduction = 20;    // percent
    quint32 kfthreshold = 1;     // frames
    quint32 curve_compression_high = 0;
    quint32 curve_compression_low = 0;
    // How the second pass pays back the difference between the sizes it planned and those it
    // got. The library's own 10 % leave grainy pictures, whose size falls more slowly with the
    // quantizer than the plan assumes, up to 9 % above the desired size; 20 % keep them within
    // a quarter of a percent.
    quint32 overflow_control_strength = 20;        // how fast the difference is paid back
    quint32 twopass_max_overflow_improvement = 20; // percent a frame may grow while paying back
    quint32 twopass_max_overflow_degradation = 20; // percent a frame may shrink while paying back
    quint32 full1pass = 0;    // the first pass uses every analysis of the second
    quint32 discard1pass = 1; // the first pass hands out empty frames
    quint32 turbo = 0;        // faster B-frame search and refinement

    // Bitstream and analysis.
    quint32 quant_type = 0;  // 0: H.263, 1: MPEG, 2: MPEG with qmatrix_intra/qmatrix_inter
    quint32 lum_masking = 0; // 0: off, 1: luminance masking, 2: variance masking
    quint32 interlacing = 0;
    quint32 tff = 0; // top field first, with interlacing
    quint32 qpel = 0;
    quint32 gmc = 0;
    quint32 use_bvop = 1;
    quint32 max_bframes = 2;
    quint32 bquant_ratio = 150;
    quint32 bquant_offset = 100;
    quint32 packed = 1;        // packed bitstream (with B-frames)
    quint32 closed_gov = 1;    // closed groups of pictures (with B-frames)
    quint32 motion_search = 6; // 0 (none) to 6 (ultra high)
    quint32 vhq_mode = 1;      // 0 (off) to 4 (wide search)
    quint32 vhq_bframe = 0;
    quint32 vhq_metric = 0; // 0: PSNR, 1: PSNR-HVS-M
    quint32 chromame = 1;
    quint32 cartoon_mode = 0;
    quint32 trellis_quant = 1;
    quint32 max_key_interval = 300;
    quint32 frame_drop_ratio = 0;
    quint32 min_iquant = 2;
    quint32 max_iquant = 31;
    quint32 min_pquant = 2;
    quint32 max_pquant = 31;
    quint32 min_bquant = 2;
    quint32 max_bquant = 31;
    quint32 num_threads = 0; // 0: the library's default (XvidLibrary::defaultThreads)
    quint32 num_slices = 1;

    // Pixel aspect ratio: ar_mode 0 takes aspect_ratio (0: square, 1: 4:3 PAL, 2: 4:3 NTSC,
    // 3: 16:9 PAL, 4: 16:9 NTSC, 5: par_x:par_y); ar_mode 1 derives it from the display
    // aspect ratio ar_x:ar_y.
    quint32 ar_mode = 0;
    quint32 aspect_ratio = 0;
    quint32 par_x = 1;
    quint32 par_y = 1;
    quint32 ar_x = 4;
    quint32 ar_y = 3;

    // The four-character code of the output: 0: "XVID", 1: "DIVX", 2: "DX50".
    quint32 fourcc_used = 0;

    // Values of the decoder and of the codec's status window: kept and handed on in the state,
    // without effect on encoding. credits_start and credits_end come from older releases, whose
    // credits became zones.
    quint32 display_status = 1;
    quint32 Brightness = 0;
    quint32 FilmEffect = 0;
    quint32 credits_start = 0;
    quint32 credits_end = 0;

    QString quality = QStringLiteral("General purpose"); // name of the preset, informational
    QString profile = QStringLiteral("(unrestricted)");  // see XvidProfiles.h
    QString stats = QStringLiteral("video.pass");        // statistics file of the two passes

    QByteArray qmatrix_intra; // 64 bytes, with quant_type 2 (default: the MPEG matrices)
    QByteArray qmatrix_inter;

    std::vector<XvidZone> zones{XvidZone{}}; // "num_zones" and "zone<N>_..."

    XvidSettings();
    bool operator==(const XvidSettings&) const = default;

    // The configuration from a value source; values that are absent or of another type keep the
    // codec's default. Values out of their range are taken as they are and limited where they
    // are mapped onto the library (XvidEncoderParameters.h).
    static XvidSettings read(const XvidValueSource& source);
    // Every value by its registry name, the codec's whole configuration: read() of these values
    // gives these settings back.
    QList<QPair<QString, XvidValue>> values() const;

    // The second pass's target: desired_size is stored as a DWORD that the codec reads as signed.
    qint32 desiredSizeKilobytes() const { return qint32(desired_size); }

    static constexpr int kMaxZones = 64;
};

// The MPEG-4 default quantizer matrices (64 bytes each, in raster order).
QByteArray xvidDefaultIntraMatrix();
QByteArray xvidDefaultInterMatrix();

} // namespace ombrel
