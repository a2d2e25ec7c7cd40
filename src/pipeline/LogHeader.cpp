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
    const auto whole = roundHalfEven(bytes).value_or(0);
    return numbers.fixed(static_cast<double>(whole) / 1024 / 1024, 2, 6);
}

void writeLogHeader(JobLog& log, const JobFileReader& job_file, const LogHeaderFacts& facts) {
    const auto text = [&](const char* key) {
        return job_file.readString(QString::fromLatin1(key));
    };
    const auto flag = [&](const char* key) {
        return job_file.readBoolean(QString::fromLatin1(key));
    };
    const auto present = [&](const char* key) {
        return job_file.valueExists(QString::fromLatin1(key));
    };
    const auto line = [&](const QString& detail) {
        log.detail(detail);
        log.emptyLine();
    };

    const QString sourceSize = text("source_size");
    const QString sourceSizeLine =
        sourceSize + QStringLiteral(" bytes / ") +
        megabytesText(facts.numbers.parse(sourceSize).value_or(0), facts.numbers) +
        QStringLiteral(" MB");
    const bool firstAudio = flag("firstAudio");

    log.message(QStringLiteral("Getting informations..."));
    log.emptyLine();
    line(QStringLiteral(" - OS info: ") + facts.osDescription);
    line(QStringLiteral(" - Ombrel version: ") + facts.ombrelVersion);
    line(QStringLiteral(" - VirtualDubMod version: ") + text("VDM_version"));
    line(QStringLiteral(" - XviD version: ") + text("XviD_version"));
    line(QStringLiteral(" - AviSynth version: ") + text("AVS_version"));
    line(QStringLiteral(" - Turbo mode: ") + yesNo(flag("turbo")));
    line(QStringLiteral(" - B-VOPs disabled: ") + yesNo(flag("disable_bvops")));
    line(QStringLiteral(" - Input file: ") + text("source"));
    line(QStringLiteral(" - Output file: ") + text("output"));
    line(QStringLiteral(" - Input size: ") + sourceSizeLine);
    line(QStringLiteral(" - Total frames: ") + text("frames"));
    line(QStringLiteral(" - FPS: ") + text("fps"));
    line(QStringLiteral(" - Source compressor: ") + text("source_encoder"));
    line(QStringLiteral(" - Source resolution: ") + text("source_width") + u'x' +
         text("source_height"));
    if (!firstAudio) {
        line(QStringLiteral(" - Video size: ") + sourceSizeLine);
    }
    line(QStringLiteral(" - Target size: ") + text("new_avi_size") + QStringLiteral(" MB"));
    if (!firstAudio) {
        const qint64 kilobytes = job_file.readInteger(QStringLiteral("new_avi_size")) * 1024;
        line(QStringLiteral(" - XviD target size: ") + QString::number(kilobytes) +
             QStringLiteral(" Kbytes"));
    }
    if (present("new_width")) {
        line(QStringLiteral(" - Target resolution: ") + text("new_width") + u'x' +
             text("new_height"));
    }
    if (!firstAudio) {
        line(QStringLiteral(" - Audio: no audio stream"));
    } else if (flag("secondAudio")) {
        line(QStringLiteral(" - Audio 1: ") + text("audio1"));
        line(QStringLiteral(" - Audio 2: ") + text("audio2"));
    } else {
        line(QStringLiteral(" - Audio: ") + text("audio1"));
    }
    line(flag("convert_audio")
             ? QStringLiteral(" - Audio conversion: yes (") + text("mp3_enc_mode") + u' ' +
                   text("mp3_enc_bitrate") + QStringLiteral(" kb/s)")
             : QStringLiteral(" - Audio conversion: no"));
    line(present("subtitles_home") ? QStringLiteral(" - Subtitles: ") + text("subtitles_home")
                                   : QStringLiteral(" - Subtitles: no"));
    line(QStringLiteral(" - Cropping: ") + yesNo(present("crop_width")));
    line(QStringLiteral(" - Borders: ") + yesNo(flag("borders")));
    line(QStringLiteral(" - Logo: ") + yesNo(present("logo")));
    line(QStringLiteral(" - Process priority: ") + text("priority"));
    line(QStringLiteral(" - Delete temporary files: ") + yesNo(flag("del_temp")));
    line(QStringLiteral(" - Delete source file: ") + yesNo(flag("del_source")));
    line(QStringLiteral(" - Edit AVS script: ") + yesNo(flag("edit_avs")));
}

} // namespace ombrel
