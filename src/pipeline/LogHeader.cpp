/*
 * Formats the opening block of a job log from the job's settings plus facts the job file does not
 * carry (OS line, program version, decimal format). Every detail goes through one local helper so
 * each line gets its empty line after it. A few lines depend on the job: the video size and the
 * XviD target size appear only when the job has no first audio track, and the audio, conversion
 * and subtitle lines change wording with the optional settings.
 */
#include "pipeline/LogHeader.h"

#include "jobs/JobFile.h"
#include "pipeline/JobLog.h"
#include "platform/Round.h"

namespace ombrel {

namespace {

QString yesNo(bool value) {
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

QString megabytesText(double bytes, const NumberFormat& numbers) {
    // When rounding gives no value, the size reads as zero. Example: 87,210,000 bytes / 1,048,576
    // = 83.17 MB.
    const auto whole = roundHalfEven(bytes).value_or(0);
    return numbers.fixed(static_cast<double>(whole) / 1024 / 1024, 2, 6);
}

void writeLogHeader(JobLog& log, const JobSettings& job, const LogHeaderFacts& facts) {
    // Every detail line is followed by an empty line, so the header alternates text and blank
    // lines.
    const auto line = [&](const QString& detail) {
        log.detail(detail);
        log.emptyLine();
    };

    // Built once because it appears twice: as the input size, and as the video size when there is
    // no audio.
    const QString sourceSizeLine = job.source_size.text() + QStringLiteral(" bytes / ") +
                                   megabytesText(job.sourceBytes(facts.numbers), facts.numbers) +
                                   QStringLiteral(" MB");
    // Whether there is a first audio track decides the video size, the XviD target size and the
    // audio lines below. With no audio, the whole source counts as video.
    const bool firstAudio = job.audio1.has_value();

    log.message(QStringLiteral("Getting informations..."));
    log.emptyLine();
    line(QStringLiteral(" - OS info: ") + facts.osDescription);
    line(QStringLiteral(" - Ombrel version: ") + facts.ombrelVersion);
    line(QStringLiteral(" - VirtualDubMod version: ") + job.VDM_version);
    line(QStringLiteral(" - XviD version: ") + job.XviD_version);
    line(QStringLiteral(" - AviSynth version: ") + job.AVS_version);
    line(QStringLiteral(" - Turbo mode: ") + yesNo(job.turbo));
    line(QStringLiteral(" - B-VOPs disabled: ") + yesNo(job.disable_bvops));
    line(QStringLiteral(" - Input file: ") + job.source);
    line(QStringLiteral(" - Output file: ") + job.output);
    line(QStringLiteral(" - Input size: ") + sourceSizeLine);
    line(QStringLiteral(" - Total frames: ") + job.frames.text());
    line(QStringLiteral(" - FPS: ") + job.fps);
    line(QStringLiteral(" - Source compressor: ") + job.source_encoder);
    line(QStringLiteral(" - Source resolution: ") + job.source_width.text() + u'x' +
         job.source_height.text());
    if (!firstAudio) {
        line(QStringLiteral(" - Video size: ") + sourceSizeLine);
    }
    line(QStringLiteral(" - Target size: ") + job.new_avi_size + QStringLiteral(" MB"));
    if (!firstAudio) {
        // The target's whole megabytes times 1024. For example, 700 MB gives 716800 Kbytes.
        line(QStringLiteral(" - XviD target size: ") +
             QString::number(job.targetWholeMegabytes() * 1024) + QStringLiteral(" Kbytes"));
    }
    if (job.resize) {
        line(QStringLiteral(" - Target resolution: ") + job.resize->width.text() + u'x' +
             job.resize->height.text());
    }
    // A second track is shown only next to a first one. A job with no first track reads "no audio
    // stream", even if a second track is set.
    if (!firstAudio) {
        line(QStringLiteral(" - Audio: no audio stream"));
    } else if (job.audio2) {
        line(QStringLiteral(" - Audio 1: ") + *job.audio1);
        line(QStringLiteral(" - Audio 2: ") + *job.audio2);
    } else {
        line(QStringLiteral(" - Audio: ") + *job.audio1);
    }
    line(job.audioConversion
             ? QStringLiteral(" - Audio conversion: yes (") + job.audioConversion->mode + u' ' +
                   job.audioConversion->bitrate + QStringLiteral(" kb/s)")
             : QStringLiteral(" - Audio conversion: no"));
    // Needs both a subtitles entry and its home value; either one missing prints "no".
    line(job.subtitles && job.subtitles->home
             ? QStringLiteral(" - Subtitles: ") + *job.subtitles->home
             : QStringLiteral(" - Subtitles: no"));
    line(QStringLiteral(" - Cropping: ") + yesNo(job.crop.has_value()));
    line(QStringLiteral(" - Borders: ") + yesNo(job.borders));
    line(QStringLiteral(" - Logo: ") + yesNo(job.logo.has_value()));
    line(QStringLiteral(" - Process priority: ") + job.priority);
    line(QStringLiteral(" - Delete temporary files: ") + yesNo(job.del_temp));
    line(QStringLiteral(" - Delete source file: ") + yesNo(job.del_source));
    line(QStringLiteral(" - Edit AVS script: ") + yesNo(job.edit_avs));
}

} // namespace ombrel
