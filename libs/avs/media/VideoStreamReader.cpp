#include "avs/media/VideoStreamReader.h"

#include <algorithm>
#include <cstring>

namespace ombrel::avs {

namespace {

// How many key frames further back a seek may go when the picture lies before the key frame it
// started from (pictures that a reordering decoder shows before the key frame itself).
constexpr int kMaxStepsBack = 3;

} // namespace

VideoStreamReader::VideoStreamReader(const std::string& path, int threads)
    : path_(path), threads_(threads), packet_(av_packet_alloc()), decoded_(av_frame_alloc()) {
    if (!packet_ || !decoded_) {
        throw std::bad_alloc();
    }
    openFormat();
    const AVStream& video = stream();
    isAvi_ = std::strstr(format_->iformat->name, "avi") != nullptr;
    if (isAvi_) {
        index_ = PictureIndex::fromContainerIndex(video);
    }
    if (index_.pictureCount() == 0) {
        index_ = PictureIndex::fromScan(*format_, streamIndex_);
        // Reading every packet left the demuxer at the end; a fresh one is the surest start.
        openFormat();
    }
    if (index_.pictureCount() == 0) {
        throw MediaError("the video stream of \"" + path_ + "\" holds no pictures");
    }
    decoder_ = openDecoder(stream(), threads_, path_);
    resetDecoding(true);
    // The first picture tells the decoded size and format, and for AVI how late the decoder
    // delivers pictures; a file that cannot be decoded fails here rather than mid-job.
    picture(0);
    calibrating_ = false;
    if (!cached_) {
        throw MediaError("no picture of \"" + path_ + "\" can be decoded");
    }
}

VideoStreamReader::~VideoStreamReader() = default;

void VideoStreamReader::openFormat() {
    format_ = openMediaFile(path_);
    const int found = firstStreamOf(*format_, AVMEDIA_TYPE_VIDEO);
    if (found < 0) {
        throw MediaError("\"" + path_ + "\" has no video stream");
    }
    openStreamAt(found);
}

void VideoStreamReader::openStreamAt(int streamIndex) {
    streamIndex_ = streamIndex;
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        format_->streams[i]->discard =
            static_cast<int>(i) == streamIndex_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
}

AVRational VideoStreamReader::frameRate() const {
    const AVStream& video = stream();
    if (isAvi_ && video.time_base.num > 0 && video.time_base.den > 0) {
        return av_inv_q(video.time_base);
    }
    if (video.avg_frame_rate.num > 0 && video.avg_frame_rate.den > 0) {
        return video.avg_frame_rate;
    }
    if (video.r_frame_rate.num > 0 && video.r_frame_rate.den > 0) {
        return video.r_frame_rate;
    }
    return AVRational{25, 1};
}

std::int64_t VideoStreamReader::declaredLength() const {
    const AVStream& video = stream();
    if (video.nb_frames > 0) {
        return video.nb_frames;
    }
    if (isAvi_ && video.duration > 0) {
        return video.duration;
    }
    return 0;
}

std::shared_ptr<const AVFrame> VideoStreamReader::picture(int picture) {
    if (picture == cachedPicture_ && cached_) {
        return cached_;
    }
    if (!canContinueTo(picture)) {
        seekFor(picture, 0);
    }
    int stepsBack = 0;
    for (;;) {
        const Outcome outcome = decodeUntil(picture);
        if (outcome == Outcome::Found) {
            break;
        }
        const bool mayGoBack = stepsBack < kMaxStepsBack && !fromBeginning_;
        if (outcome == Outcome::Passed) {
            // The picture lies before the key frame decoding started from.
            if (mayGoBack && seekFor(picture, ++stepsBack)) {
                continue;
            }
            // The stream lacks it: the nearest picture after it stands in.
            cached_ = lastFrame_;
            break;
        }
        // The end came first: the stream has fewer pictures than its index promised, so the
        // last one decoded stands in, as a dropped frame would.
        if (lastFrame_) {
            cached_ = lastFrame_;
            break;
        }
        if (mayGoBack && seekFor(picture, ++stepsBack)) {
            continue;
        }
        throw MediaError("picture " + std::to_string(picture) + " of \"" + path_ +
                         "\" cannot be decoded");
    }
    cachedPicture_ = picture;
    if (calibrating_) {
        width_ = cached_->width;
        height_ = cached_->height;
        pixelFormat_ = static_cast<AVPixelFormat>(cached_->format);
    }
    return cached_;
}

bool VideoStreamReader::canContinueTo(int picture) const {
    if (!running_ || picture <= lastPicture_) {
        return false;
    }
    const int key = index_.keyBefore(picture);
    return key < 0 || index_.keyPacket(key) <= fedOrdinal_ + 1;
}

bool VideoStreamReader::seekFor(int picture, int stepsBack) {
    ++seekCount_;
    const int key = index_.keyBefore(picture) - stepsBack;
    if (key < 0) {
        if (stepsBack > 0 && fromBeginning_) {
            return false;
        }
        restartFromBeginning();
        return true;
    }
    const PictureIndex::Packet& target = index_.packet(index_.keyPacket(key));
    // Containers with presentation times index their key frames by them; AVI has only the
    // chunk numbers.
    const bool byPts = index_.labelling() == PictureIndex::Labelling::PresentationTimestamps;
    const std::int64_t timestamp = byPts || target.dts == AV_NOPTS_VALUE ? target.pts : target.dts;
    if (av_seek_frame(format_.get(), streamIndex_, timestamp, AVSEEK_FLAG_BACKWARD) < 0) {
        restartFromBeginning();
        return true;
    }
    avcodec_flush_buffers(decoder_.get());
    resetDecoding(false);
    fedOrdinal_ = index_.keyPacket(key) - 1;
    return true;
}

void VideoStreamReader::restartFromBeginning() {
    const PictureIndex::Packet& first = index_.packet(0);
    const std::int64_t timestamp = first.dts != AV_NOPTS_VALUE ? first.dts : first.pts;
    if (timestamp == AV_NOPTS_VALUE ||
        av_seek_frame(format_.get(), streamIndex_, timestamp, AVSEEK_FLAG_BACKWARD) < 0) {
        // No timestamps to seek by: a fresh demuxer is at the beginning.
        const int stream = streamIndex_;
        format_ = openMediaFile(path_);
        openStreamAt(stream);
    }
    avcodec_flush_buffers(decoder_.get());
    resetDecoding(true);
}

void VideoStreamReader::resetDecoding(bool fromBeginning) {
    running_ = true;
    draining_ = false;
    drainedPictures_ = 0;
    fromBeginning_ = fromBeginning;
    sawKeyPicture_ = false;
    lastPicture_ = -1;
    fedOrdinal_ = -1;
    lastFrame_.reset();
}

VideoStreamReader::Outcome VideoStreamReader::decodeUntil(int wanted) {
    for (;;) {
        Outcome outcome;
        if (takeDecodedPicture(wanted, outcome)) {
            return outcome;
        }
        feedNextPacket();
    }
}

// Takes the pictures the decoder has ready. Returns true with the outcome once `wanted` is found
// or passed, or the stream has ended; false when the decoder needs another packet.
bool VideoStreamReader::takeDecodedPicture(int wanted, Outcome& outcome) {
    for (;;) {
        const int status = avcodec_receive_frame(decoder_.get(), decoded_.get());
        if (status == AVERROR(EAGAIN)) {
            if (draining_) {
                running_ = false;
                outcome = Outcome::Ended;
                return true;
            }
            return false;
        }
        if (status < 0) {
            running_ = false;
            outcome = Outcome::Ended;
            return true;
        }
        const bool keyPicture = decoded_->key_frame || decoded_->pict_type == AV_PICTURE_TYPE_I;
        if (!fromBeginning_ && !sawKeyPicture_ && !keyPicture) {
            // Pictures before the first key picture after a seek lack their references.
            av_frame_unref(decoded_.get());
            continue;
        }
        sawKeyPicture_ = true;

        std::int64_t label = AV_NOPTS_VALUE;
        if (index_.labelling() == PictureIndex::Labelling::DecodeTimestamps) {
            label = decoded_->pkt_dts;
        } else if (index_.labelling() == PictureIndex::Labelling::PresentationTimestamps) {
            label =
                decoded_->pts != AV_NOPTS_VALUE ? decoded_->pts : decoded_->best_effort_timestamp;
        }
        if (label == AV_NOPTS_VALUE && draining_ &&
            index_.labelling() == PictureIndex::Labelling::DecodeTimestamps && fedOrdinal_ >= 0) {
            // What a reordering decoder gives back at the end of the stream comes without a
            // packet; it is labelled as the packets that would have followed.
            const int next = fedOrdinal_ + 1 + drainedPictures_++;
            label = next < index_.pictureCount() ? index_.packet(next).dts
                                                 : index_.packet(index_.pictureCount() - 1).dts +
                                                       1 + (next - index_.pictureCount());
        }
        int picture = index_.pictureOfLabel(label, decoderDelay_);
        if (calibrating_ && lastPicture_ < 0 && picture > 0 &&
            index_.labelling() == PictureIndex::Labelling::DecodeTimestamps) {
            // The first picture of the stream came this many packets late.
            decoderDelay_ = picture;
            picture = 0;
        }
        if (picture < 0 || picture <= lastPicture_) {
            picture = lastPicture_ + 1;
        }
        lastPicture_ = picture;
        lastFrame_ = shareFrame(*decoded_);
        av_frame_unref(decoded_.get());
        if (picture >= wanted) {
            cached_ = lastFrame_;
            outcome = picture == wanted ? Outcome::Found : Outcome::Passed;
            return true;
        }
    }
}

void VideoStreamReader::feedNextPacket() {
    if (draining_) {
        return;
    }
    for (;;) {
        const int status = av_read_frame(format_.get(), packet_.get());
        if (status < 0) {
            // The end of the file (or a read error): let the decoder give what it holds.
            avcodec_send_packet(decoder_.get(), nullptr);
            draining_ = true;
            return;
        }
        if (packet_->stream_index != streamIndex_ || packet_->size <= 0) {
            av_packet_unref(packet_.get());
            continue;
        }
        const int ordinal = index_.ordinalOfPacket(packet_->dts, packet_->pts);
        fedOrdinal_ = ordinal >= 0 ? ordinal : fedOrdinal_ + 1;
        // A packet the decoder rejects is a damaged one; its picture is simply missing.
        avcodec_send_packet(decoder_.get(), packet_.get());
        av_packet_unref(packet_.get());
        return;
    }
}

} // namespace ombrel::avs
