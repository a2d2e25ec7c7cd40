/*
 * Drives libxvidcore through its encore entry point. begin() builds the parameters, prepares the
 * rate-control and masking plugin settings in members whose addresses are handed to the library,
 * and creates the handle. compress() checks and feeds each picture, and flush() drains what the
 * library and, with a packed bitstream, the encoder still hold. end() destroys the handle.
 * encode() is the one place a frame goes to the library and becomes a packet. Every failure goes
 * through fail(), which records the text and ends the encoder, so later compress() and flush()
 * calls find no handle and return false.
 */
#include "xvid/XvidEncoder.h"

#include "xvid/XvidStatsFile.h"

#include <QFile>
#include <cstring>

namespace ombrel {

namespace {

// The library's colour-space code; VFLIP marks packed BGR rows that run from the bottom of the
// picture up, as bottomUp says.
int colourSpace(const XvidEncoderFormat& format) {
    switch (format.input) {
    case XvidInputFormat::Yuv420:
        return XVID_CSP_PLANAR;
    case XvidInputFormat::Bgr24:
        return XVID_CSP_BGR | (format.bottomUp ? XVID_CSP_VFLIP : 0);
    case XvidInputFormat::Bgr32:
        return XVID_CSP_BGRA | (format.bottomUp ? XVID_CSP_VFLIP : 0);
    }
    return XVID_CSP_PLANAR;
}

int planeCount(XvidInputFormat input) {
    return input == XvidInputFormat::Yuv420 ? 3 : 1;
}

int planeRows(const XvidEncoderFormat& format, int plane) {
    // Chroma planes of 4:2:0 have half the rows, rounded up: a height of 481 gives 241.
    return plane == 0 ? format.height : (format.height + 1) / 2;
}

// The fewest bytes a row of each plane needs: a width of 641 needs 641 for Y, 321 for U and V,
// 1923 for Bgr24 and 2564 for Bgr32.
int minimumStride(const XvidEncoderFormat& format, int plane) {
    switch (format.input) {
    case XvidInputFormat::Yuv420:
        return plane == 0 ? format.width : (format.width + 1) / 2;
    case XvidInputFormat::Bgr24:
        return format.width * 3;
    case XvidInputFormat::Bgr32:
        return format.width * 4;
    }
    return format.width;
}

} // namespace

XvidEncoder::XvidEncoder(std::shared_ptr<const XvidLibrary> library)
    : library_(std::move(library)) {}

XvidEncoder::~XvidEncoder() {
    end();
}

// Returns false so that callers can write return fail(...).
bool XvidEncoder::fail(const QString& text) {
    error_ = text;
    end();
    return false;
}

bool XvidEncoder::begin(const XvidSettings& settings, const XvidEncoderFormat& format) {
    // Ends any earlier stream first, so begin() may be called again on the same object, and every
    // counter starts over.
    end();
    error_.clear();
    picturesTaken_ = picturesEncoded_ = 0;
    codedBytes_ = 0;
    statsFrames_ = 0;
    holding_ = false;
    if (!library_) {
        return fail(QStringLiteral("XviD (%1) is not installed.").arg(XvidLibrary::fileName()));
    }
    QString problem;
    parameters_ = xvidEncoderParameters(settings, format, library_->defaultThreads(), &problem);
    if (!parameters_) {
        return fail(problem);
    }
    format_ = format;
    const XvidEncoderParameters& parameters = *parameters_;

    plugins_.clear();
    // The path is kept as bytes in a member because the plugin structures point at these bytes by
    // char pointer, and they must stay valid while the handle lives.
    statsPathBytes_ = QFile::encodeName(parameters.statsPath);
    switch (parameters.rateControl) {
    case XvidRateControl::SinglePass:
        // A bitrate of 0 means a constant quantiser, already set in the frame parameters, so no
        // rate-control plugin is added.
        if (parameters.singlePass.bitrate > 0) {
            singlePass_ = parameters.singlePass;
            plugins_.push_back({library_->pluginSingle, &singlePass_});
        }
        break;
    case XvidRateControl::FirstPass: {
        // The library writes no statistics, and says nothing, where it cannot create the file.
        QFile stats(parameters.statsPath);
        // The file is created and closed here only to prove that it can be written.
        if (!stats.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return fail(QStringLiteral("The statistics file of the first pass, %1, cannot be "
                                       "written: %2.")
                            .arg(parameters.statsPath, stats.errorString()));
        }
        stats.close();
        firstPass_ = {};
        firstPass_.version = XVID_VERSION;
        firstPass_.filename = statsPathBytes_.data();
        plugins_.push_back({library_->plugin2pass1, &firstPass_});
        break;
    }
    case XvidRateControl::SecondPass: {
        // Knowing the first pass's frame count lets compress() refuse pictures beyond it.
        const std::optional<XvidStatsSummary> stats =
            readXvidStatsFile(parameters.statsPath, &problem);
        if (!stats) {
            return fail(problem);
        }
        statsFrames_ = stats->frames;
        secondPass_ = parameters.secondPass;
        // filename is set after the copy so that it points at this object's own bytes.
        secondPass_.filename = statsPathBytes_.data();
        plugins_.push_back({library_->plugin2pass2, &secondPass_});
        break;
    }
    }
    if (parameters.lumiMasking) {
        lumiMasking_ = parameters.lumiMaskingParameters;
        plugins_.push_back({library_->pluginLumiMasking, &lumiMasking_});
    }

    // Zones and plugins are copied into members so the arrays passed by pointer outlive this
    // function; the counts are set to match.
    xvid_enc_create_t create = parameters.create;
    zones_ = parameters.zones;
    create.num_zones = int(zones_.size());
    create.zones = zones_.empty() ? nullptr : zones_.data();
    create.num_plugins = int(plugins_.size());
    create.plugins = plugins_.empty() ? nullptr : plugins_.data();
    const int result = library_->encore(nullptr, XVID_ENC_CREATE, &create, nullptr);
    if (result < 0 || !create.handle) {
        // Not fail(): there is no handle to end. parameters_ is dropped so that fourcc() and
        // parameters() report nothing.
        parameters_.reset();
        error_ = QStringLiteral("XviD refused to start encoding %1×%2 pictures (error %3).")
                     .arg(format.width)
                     .arg(format.height)
                     .arg(result);
        return false;
    }
    handle_ = create.handle;
    // Room for the largest frame the library can write, twice over for a packed B-frame.
    output_.resize(std::max(format.width * format.height * 6, 1 << 20));
    return true;
}

bool XvidEncoder::encode(const XvidPicture* picture, int frameNumber, bool last,
                         std::vector<XvidPacket>& packets, bool* ended) {
    const XvidEncoderParameters& parameters = *parameters_;
    // frameFor applies the zone in force at this number, which counts pictures encoded, not
    // pictures taken.
    xvid_enc_frame_t frame = parameters.frameFor(frameNumber);
    if (picture) {
        frame.input.csp = colourSpace(format_);
        for (int plane = 0; plane < planeCount(format_.input); ++plane) {
            // The library takes non-const plane pointers; only the planes the format uses are set.
            frame.input.plane[plane] = const_cast<unsigned char*>(picture->data[plane]);
            frame.input.stride[plane] = picture->stride[plane];
        }
        // A stream cannot end on a B-frame: it has no later picture to refer to.
        if (last && frameNumber > 0 && frame.type == XVID_TYPE_AUTO) {
            frame.type = XVID_TYPE_PVOP;
        }
    } else {
        // With no picture the call only drains: the code takes a frame still held by the library,
        // or XVID_ERR_END when none is left.
        frame.input.csp = XVID_CSP_NULL;
    }
    if (parameters.customMatrices) {
        // The pointers reach into the 64-byte matrices held by parameters_, which outlive the
        // call.
        frame.quant_intra_matrix =
            reinterpret_cast<unsigned char*>(const_cast<char*>(parameters.intraMatrix.constData()));
        frame.quant_inter_matrix =
            reinterpret_cast<unsigned char*>(const_cast<char*>(parameters.interMatrix.constData()));
    }
    frame.bitstream = output_.data();
    frame.length = int(output_.size());

    const int length = library_->encore(handle_, XVID_ENC_ENCODE, &frame, nullptr);
    // XVID_ERR_END while draining is the normal end of the stream, not a failure.
    if (length == XVID_ERR_END && !picture) {
        *ended = true;
        return true;
    }
    if (length < 0) {
        return fail(
            picture ? QStringLiteral("XviD could not encode frame %1 (error %2).")
                          .arg(frameNumber)
                          .arg(length)
                    : QStringLiteral("XviD could not finish the stream (error %1).").arg(length));
    }
    // A zero length while a picture is given means the library kept it and gave no frame yet;
    // while draining it means nothing is left.
    if (length == 0) {
        *ended = !picture;
        return true;
    }
    XvidPacket packet;
    packet.keyFrame = (frame.out_flags & XVID_KEYFRAME) != 0;
    packet.codedSize = length;
    // With discard1pass the bytes are dropped, but codedSize still counts them, so codedBytes_
    // stays the stream's full size.
    if (!parameters.discardOutput) {
        packet.bytes = QByteArray(output_.constData(), length);
    }
    codedBytes_ += length;
    packets.push_back(std::move(packet));
    return true;
}

void XvidEncoder::hold(const XvidPicture& picture) {
    // Copies all planes into one buffer, one after another, so the held picture survives the
    // caller's memory: for 4:2:0 at 640×480 with strides 640, 320 and 320 the offsets are 0,
    // 307200 and 384000, and the total is 460800.
    qsizetype total = 0;
    qsizetype offsets[3] = {0, 0, 0};
    for (int plane = 0; plane < planeCount(format_.input); ++plane) {
        offsets[plane] = total;
        total += qsizetype(picture.stride[plane]) * planeRows(format_, plane);
    }
    heldBytes_.resize(total);
    heldPicture_ = {};
    // heldPicture_ is rebuilt only after the resize, since a reallocation would leave the old
    // plane pointers dangling.
    for (int plane = 0; plane < planeCount(format_.input); ++plane) {
        const qsizetype size = qsizetype(picture.stride[plane]) * planeRows(format_, plane);
        std::memcpy(heldBytes_.data() + offsets[plane], picture.data[plane], size_t(size));
        heldPicture_.data[plane] =
            reinterpret_cast<const unsigned char*>(heldBytes_.constData() + offsets[plane]);
        heldPicture_.stride[plane] = picture.stride[plane];
    }
    holding_ = true;
}

bool XvidEncoder::compress(const XvidPicture& picture, std::vector<XvidPacket>& packets) {
    if (!handle_) {
        return false;
    }
    for (int plane = 0; plane < planeCount(format_.input); ++plane) {
        // Every plane the format uses is checked before anything is encoded, so a bad picture
        // leaves no partial output.
        if (!picture.data[plane] || picture.stride[plane] < minimumStride(format_, plane)) {
            return fail(QStringLiteral("Picture %1 has no data or too short rows for %2×%3 "
                                       "pixels.")
                            .arg(picturesTaken_)
                            .arg(format_.width)
                            .arg(format_.height));
        }
    }
    // picturesTaken_ counts the pictures accepted so far: with 100 frames in the statistics, the
    // 101st picture (picturesTaken_ 100) is refused.
    if (parameters_->rateControl == XvidRateControl::SecondPass && picturesTaken_ >= statsFrames_) {
        return fail(QStringLiteral("The statistics file of the first pass, %1, describes %2 "
                                   "frames, but the second pass was given more.")
                        .arg(parameters_->statsPath)
                        .arg(statsFrames_));
    }
    ++picturesTaken_;
    bool ended = false;
    if (!parameters_->packedBitstream) {
        // Without packing, each picture goes straight to the library under the next frame number.
        return encode(&picture, picturesEncoded_++, false, packets, &ended);
    }
    // With packing, the picture held from the previous call is encoded now, known not to be the
    // last, and the new one is held in its place; the first call only holds.
    if (holding_ && !encode(&heldPicture_, picturesEncoded_++, false, packets, &ended)) {
        return false;
    }
    hold(picture);
    return true;
}

bool XvidEncoder::flush(std::vector<XvidPacket>& packets) {
    if (!handle_) {
        return false;
    }
    bool ended = false;
    if (holding_) {
        holding_ = false;
        // The held picture is the stream's last, so it goes with last set and is not left waiting
        // as a B-frame.
        if (!encode(&heldPicture_, picturesEncoded_++, true, packets, &ended)) {
            return false;
        }
    }
    // Every further call hands out one frame the library still holds, until it has none.
    for (int guard = 0; !ended && guard <= picturesEncoded_; ++guard) {
        // guard allows at most one more call than frames encoded, so the loop ends even if the
        // library never reports the end.
        if (!encode(nullptr, picturesEncoded_, false, packets, &ended)) {
            return false;
        }
    }
    return true;
}

void XvidEncoder::end() {
    // A held picture is dropped, not encoded; clearing the handle lets end() run any number of
    // times.
    if (handle_) {
        library_->encore(handle_, XVID_ENC_DESTROY, nullptr, nullptr);
        handle_ = nullptr;
    }
    holding_ = false;
}

} // namespace ombrel
