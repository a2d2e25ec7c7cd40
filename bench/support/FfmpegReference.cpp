/*
 * Builds the ffmpeg command lines of a libxvid two-pass encode, used as a reference, and lists the
 * codec values that match its tools. runFfmpegTwoPass runs pass 1 on video alone into a null
 * output, then pass 2 writing ffmpeg.avi, with both passes sharing one pass log. Their timings are
 * summed through Timing::add.
 */
#include "support/FfmpegReference.h"

#include <QDir>
#include <QFileInfo>

namespace ombrel::bench {

QStringList ffmpegToolOptions(FfmpegTools tools) {
    switch (tools) {
    case FfmpegTools::Defaults:
        return {};
    case FfmpegTools::JobTools:
        return {"-me_quality", "6",   "-mbd",       "rd", "-flags", "+mv4+aic", "-bf",   "1",
                "-b_qfactor",  "1.5", "-b_qoffset", "1",  "-g",     "300",      "-qmin", "1"};
    }
    // Reached only for a value outside the two enumerators.
    return {};
}

QList<QPair<QString, quint32>> codecValuesOfJobTools() {
    return {{"vhq_mode", 4}, {"vhq_bframe", 0}, {"turbo", 0}};
}

EncodeResult runFfmpegTwoPass(const FfmpegTwoPass& encode) {
    const QString log = QDir(encode.folder).filePath(QStringLiteral("ffmpeg-pass"));
    const QString output = QDir(encode.folder).filePath(QStringLiteral("ffmpeg.avi"));
    EncodeResult result;
    for (int pass : {1, 2}) {
        QStringList arguments{"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", encode.source};
        arguments << "-map"
                  << "0:v";
        // Audio is mapped only in pass 2; pass 1 drops it with -an.
        if (pass == 2 && !encode.audio.isEmpty()) {
            arguments << "-map"
                      << "0:a";
        }
        if (!encode.videoFilter.isEmpty()) {
            arguments << "-vf" << encode.videoFilter;
        }
        arguments << "-c:v"
                  << "libxvid"
                  << "-b:v" << QString::number(encode.videoBitrate)
                  << ffmpegToolOptions(encode.tools);
        // Both passes name the same pass log, so pass 2 reads what pass 1 wrote.
        arguments << "-pass" << QString::number(pass) << "-passlogfile" << log;
        if (pass == 1) {
            arguments << "-an"
                      << "-f"
                      << "null"
                      << "-";
        } else {
            arguments << (encode.audio.isEmpty() ? QStringList{"-an"} : encode.audio);
            arguments << "-f"
                      << "avi" << output;
        }
        // runOrFail ends the benchmark when a pass exits non-zero, so the size below is read only
        // after both passes succeed.
        result.time.add(runOrFail(arguments));
    }
    // QFileInfo gives 0 for a file that does not exist.
    result.bytes = QFileInfo(output).size();
    return result;
}

} // namespace ombrel::bench
