/*
 * Converts AC3 to a 16-bit stereo WAV in one or two decoding passes. With a positive gain, peakOf
 * first decodes the whole file to find the loudest sample. A second decoder then feeds samples,
 * scaled by gainFactor and rounded by toPcm16, into WavOutput. WavOutput writes through FFmpeg's
 * WAV muxer under a temporary name and renames the file only in finish(). So an exception,
 * including AzidStopped from the stop callback checked once per decoded frame, leaves nothing
 * under the target name.
 */
#include "azid/Ac3ToWav.h"

#include "azid/Ac3StereoDecoder.h"
#include "azid/AzidError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace ombrel::azid {

namespace {

void stopIfRequested(bool (*stopRequested)()) {
    if (stopRequested && stopRequested()) {
        throw AzidStopped{};
    }
}

// Uses the same compression as the writing pass, so the peak is measured on the very samples that
// pass will scale.
float peakOf(const std::string& path, Compression compression, bool (*stopRequested)()) {
    Ac3StereoDecoder decoder(path, compression);
    std::vector<float> samples;
    float peak = 0;
    while (decoder.next(samples)) {
        stopIfRequested(stopRequested);
        for (float sample : samples) {
            peak = std::max(peak, std::fabs(sample));
        }
    }
    return peak;
}

// The WAV file, written beside the target under a hidden name and renamed into place when it is
// complete, so a failure leaves no file under the target's name.
class WavOutput {
public:
    WavOutput(const std::string& target, int sampleRate) : target_(target) {
        const auto slash = target.rfind('/');
        const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
        // For "out/a.wav" in process 1234 this gives "out/.a.wav.partial-1234".
        writing_ = target.substr(0, nameStart) + "." + target.substr(nameStart) + ".partial-" +
                   std::to_string(getpid());
        check(avformat_alloc_output_context2(&context_, nullptr, "wav", writing_.c_str()));
        context_->flags |= AVFMT_FLAG_BITEXACT;
        AVStream* stream = avformat_new_stream(context_, nullptr);
        if (!stream) {
            throw AzidError("out of memory");
        }
        AVCodecParameters* parameters = stream->codecpar;
        parameters->codec_type = AVMEDIA_TYPE_AUDIO;
        parameters->codec_id = AV_CODEC_ID_PCM_S16LE;
        parameters->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        parameters->sample_rate = sampleRate;
        parameters->bits_per_coded_sample = 16;
        // Four bytes per sample frame (two channels of two bytes). At 48000 Hz the bit rate is
        // 1536000.
        parameters->block_align = 4;
        parameters->bit_rate = std::int64_t(sampleRate) * 32;
        stream->time_base = AVRational{1, sampleRate};
        check(avio_open(&context_->pb, writing_.c_str(), AVIO_FLAG_WRITE));
        AVDictionary* options = nullptr;
        // rf64=auto lets the muxer switch to an RF64 header when the file grows past the plain WAV
        // size limit.
        av_dict_set(&options, "rf64", "auto", 0);
        const int written = avformat_write_header(context_, &options);
        av_dict_free(&options);
        check(written);
        packet_ = av_packet_alloc();
        if (!packet_) {
            throw AzidError("out of memory");
        }
    }

    ~WavOutput() {
        av_packet_free(&packet_);
        if (context_) {
            avio_closep(&context_->pb);
            avformat_free_context(context_);
        }
        if (!committed_) {
            std::remove(writing_.c_str());
        }
    }

    void write(const std::vector<std::int16_t>& pcm) {
        check(av_new_packet(packet_, int(pcm.size() * sizeof(std::int16_t))));
        std::copy(pcm.begin(), pcm.end(), reinterpret_cast<std::int16_t*>(packet_->data));
        // Timestamps count sample frames in the 1/rate time base. Two int16 values make one frame,
        // so each packet advances written_ by half its value count.
        packet_->pts = packet_->dts = written_;
        packet_->duration = std::int64_t(pcm.size() / 2);
        written_ += packet_->duration;
        check(av_write_frame(context_, packet_));
        av_packet_unref(packet_);
    }

    // Trailer, close and rename must all succeed in this order. committed_ is set last, so a
    // failed rename still lets the destructor remove the partial file.
    void finish() {
        check(av_write_trailer(context_));
        check(avio_closep(&context_->pb));
        if (std::rename(writing_.c_str(), target_.c_str()) != 0) {
            throw AzidError("cannot write \"" + target_ + "\"");
        }
        committed_ = true;
    }

private:
    void check(int result) const {
        if (result < 0) {
            throw AzidError("cannot write \"" + target_ + "\": " + ffmpegErrorText(result));
        }
    }

    std::string target_;
    std::string writing_;
    AVFormatContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::int64_t written_ = 0;
    bool committed_ = false;
};

} // namespace

// For example, +12 dB is about 3.98, and with a peak of 0.5 the cap is 1/0.5 = 2, so the factor is
// 2. A peak above 1 puts the cap below 1, and max raises it back to 1, so a positive gain never
// lowers the level.
double gainFactor(double gainDb, float peak) {
    const double factor = std::pow(10.0, gainDb / 20.0);
    if (gainDb <= 0 || peak <= 0) {
        return factor;
    }
    return std::max(1.0, std::min(factor, 1.0 / double(peak)));
}

std::int16_t toPcm16(float sample) {
    // 1.0 scales to 32768 and is clamped to 32767; -1.0 gives -32768.
    const double scaled = std::nearbyint(double(sample) * 32768.0);
    return std::int16_t(std::clamp(scaled, -32768.0, 32767.0));
}

void convertAc3ToWav(const AzidOptions& options, bool (*stopRequested)()) {
    const float peak =
        options.gainDb > 0 ? peakOf(options.input, options.compression, stopRequested) : 0.0f;
    const float factor = float(gainFactor(options.gainDb, peak));

    Ac3StereoDecoder decoder(options.input, options.compression);
    std::vector<float> samples;
    // The first frame is decoded before the output is created, because its sample rate is only
    // known then.
    if (!decoder.next(samples)) {
        throw AzidError("\"" + options.input + "\" holds no AC3 audio");
    }
    WavOutput output(options.output, decoder.sampleRate());
    std::vector<std::int16_t> pcm;
    do {
        stopIfRequested(stopRequested);
        pcm.resize(samples.size());
        std::transform(samples.begin(), samples.end(), pcm.begin(),
                       [factor](float sample) { return toPcm16(sample * factor); });
        output.write(pcm);
    } while (decoder.next(samples));
    output.finish();
}

} // namespace ombrel::azid
