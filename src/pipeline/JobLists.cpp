/*
 * Builds the job lists the runner executes, one per stage: video demux, audio demux, the two
 * encoding passes and the muxing. Each list is a fixed frame of header and footer lines around
 * script lines built from JobListValues, which JobListValues::of copies out of a job's settings.
 * Paths go through escapeJobListPath, and working files are placed through inTemp. The audio<n>
 * names that demuxing saves to must match what muxing opens, and so must the picture.avi the
 * passes write. writeJobList refuses any list that has a line break inside a line, before writing
 * anything.
 */
#include "pipeline/JobLists.h"

#include "i18n/Marker.h"
#include "joblist/JobListEscape.h"
#include "jobs/JobFile.h"
#include "platform/TextFile.h"

namespace ombrel {

namespace {

QString withoutTrailingSlash(QString path) {
    // Strips every trailing slash but keeps a lone root: "/tmp//" gives "/tmp", and "/" stays "/".
    while (path.size() > 1 && path.endsWith(u'/')) {
        path.chop(1);
    }
    return path;
}

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

QString lookUp(const JobListTranslate& translate, const char* english) {
    const QString text = QString::fromLatin1(english);
    // An empty translator leaves the English text.
    return translate ? translate(text) : text;
}

// The frame every job list shares; only the job's name, its input and output and the script
// lines differ.
QStringList frame(const char* jobName, const QString& input, const QString& output,
                  const QStringList& script, const JobListTranslate& translate) {
    // Only the two opening comment lines go through translation. The $ key lines, with the single
    // job and its quoted name, input and output, are written as they stand.
    QStringList lines{
        lookUp(translate, NL_("// VirtualDub job list (Sylia script format)")),
        lookUp(translate, NL_("// This is a program generated file -- edit at your own risk.")),
        QStringLiteral("//"),
        QStringLiteral("// $numjobs 1"),
        QStringLiteral("//"),
        QString(),
        QStringLiteral("// $job ") + quoted(QString::fromLatin1(jobName)),
        QStringLiteral("// $input ") + quoted(input),
        QStringLiteral("// $output ") + quoted(output),
        QStringLiteral("// $state 0"),
        QStringLiteral("// $start_time 0 0"),
        QStringLiteral("// $end_time 0 0"),
        QStringLiteral("// $script"),
        QString(),
    };
    lines += script;
    // The closing lines put a row of 50 dashes before $done.
    lines += QStringList{
        QString(),
        QStringLiteral("// $endjob"),
        QStringLiteral("//"),
        QStringLiteral("//") + QString(50, u'-'),
        QStringLiteral("// $done"),
    };
    return lines;
}

QString inTemp(const JobListValues& job, const QString& name) {
    // Example: working folder "/w/" and name "video.avi" give "/w/video.avi", with no doubled
    // slash.
    return withoutTrailingSlash(job.workingFolder) + u'/' + name;
}

QString openLine(const QString& path) {
    // The path is escaped because it stands inside a quoted script string.
    return QStringLiteral("VirtualDub.Open(\"%1\",\"\",0);").arg(escapeJobListPath(path));
}

QString saveAviLine(const QString& path) {
    return QStringLiteral("VirtualDub.SaveAVI(\"%1\");").arg(escapeJobListPath(path));
}

enum class VideoMode { Copy, Encode };

QStringList videoLines(const JobListValues& job, VideoMode mode, const QString& codecState) {
    QStringList lines{
        QStringLiteral("VirtualDub.video.DeleteComments(1);"),
        QStringLiteral("VirtualDub.video.AddComment(0x00000002,\"ISFT\",\"VirtualDubMod %1\");")
            .arg(escapeJobListPath(job.vdmVersion)),
        QStringLiteral("VirtualDub.video.AdjustChapters(1);"),
        QStringLiteral("VirtualDub.video.SetDepth(24,24);"),
        mode == VideoMode::Copy ? QStringLiteral("VirtualDub.video.SetMode(0);")
                                : QStringLiteral("VirtualDub.video.SetMode(1);"),
        QStringLiteral("VirtualDub.video.SetFrameRate(0,1);"),
        QStringLiteral("VirtualDub.video.SetIVTC(0,0,-1,0);"),
        QStringLiteral("VirtualDub.video.SetRange(0,0);"),
    };
    // Copy mode writes an empty SetCompression. Encode sets the codec and then codecState, which
    // goes in unescaped as the compression data.
    if (mode == VideoMode::Copy) {
        lines << QStringLiteral("VirtualDub.video.SetCompression();");
    } else {
        lines << QStringLiteral("VirtualDub.video.SetCompression(0x64697678,0,10000,0);")
              << QStringLiteral("VirtualDub.video.SetCompData(%1);").arg(codecState);
    }
    lines << QStringLiteral("VirtualDub.video.filters.Clear();")
          << QStringLiteral("VirtualDub.subset.Clear();")
          << QStringLiteral("VirtualDub.subset.AddRange(0,%1);").arg(job.frames);
    return lines;
}

// One audio stream's block; `sourceLine` may be empty (a muxed format without a source line).
QStringList audioBlock(int stream, const QString& sourceLine, bool ac3Interleave) {
    // Every line of the block starts with this prefix, such as "VirtualDub.stream[1]." for stream
    // 1.
    const QString s = QStringLiteral("VirtualDub.stream[%1].").arg(stream);
    QStringList lines;
    // An empty source line is left out, and the rest of the block is written the same way.
    if (!sourceLine.isEmpty()) {
        lines << sourceLine;
    }
    // Only the interleave line depends on ac3Interleave; every other setting is the same for each
    // stream.
    lines << s + QStringLiteral("DeleteComments(1);") << s + QStringLiteral("AdjustChapters(1);")
          << s + QStringLiteral("SetMode(0);")
          << s + (ac3Interleave ? QStringLiteral("SetInterleave(1,500,64,1,0);")
                                : QStringLiteral("SetInterleave(1,500,1,0,0);"))
          << s + QStringLiteral("SetClipMode(1,1);")
          << s + QStringLiteral("SetConversion(0,0,0,0,0);") << s + QStringLiteral("SetVolume();")
          << s + QStringLiteral("SetCompression();") << s + QStringLiteral("EnableFilterGraph(0);")
          << s + QStringLiteral("filters.Clear();");
    return lines;
}

// How audio streams are numbered in the job lists. Both numbers count audio streams alone:
// - in "VirtualDub.stream[s]", s is the audio stream of the list's own output, 0 for the 1st
//   audio and 1 for the 2nd; the saving lines ("Demux", "SaveWAV") and the muxing lines name
//   their stream by this number;
// - in "SetSource(0x73647561,n)" ("auds"), n picks the n-th audio stream of the opened file,
//   counted in the order the file's stream lists stand and skipping every stream that is not
//   audio. The source analysis counts its 1st and 2nd audio the same way, so the 1st audio is
//   n = 0 whether the file's video stands first, last or between its audio streams, and the
//   runner reads the stream the analysis described.
QString extractionSourceLine(int stream, const QString& format) {
    // The stream number fills both the stream index and n, and mp3 gets a third value of 1. For
    // example, stream 1 in mp3 gives "VirtualDub.stream[1].SetSource(0x73647561,1,1);".
    return format == u"mp3"
               ? QStringLiteral("VirtualDub.stream[%1].SetSource(0x73647561,%1,1);").arg(stream)
               : QStringLiteral("VirtualDub.stream[%1].SetSource(0x73647561,%1);").arg(stream);
}

// The end of a muxing source line by format; none for a format the muxing does not handle.
QString muxSourceTypeCode(const QString& format) {
    // Formats are compared exactly, so "MP3" or "Wav" fall through to the empty result.
    if (format == u"wav") {
        return QStringLiteral("0x00000201");
    }
    if (format == u"mp3") {
        return QStringLiteral("0x00000202,1");
    }
    if (format == u"ac3") {
        return QStringLiteral("0x00000203,0");
    }
    if (format == u"ogg") {
        return QStringLiteral("0x00000204");
    }
    if (format == u"dts") {
        return QStringLiteral("0x00000205");
    }
    // With an empty result, muxStreamBlock writes the block without a source line.
    return {};
}

QStringList muxStreamBlock(const JobListValues& job, int stream, const QString& format) {
    // With conversion the file opened is sound<n>.<format>; otherwise it is audio<n>.<format>, the
    // name demuxAudioJobList saves to.
    const QString prefix = job.convertAudio ? QStringLiteral("sound") : QStringLiteral("audio");
    const QString code = muxSourceTypeCode(format);
    QString sourceLine;
    if (!code.isEmpty()) {
        // Example: stream 1 with conversion and format mp3 opens "<working folder>/sound1.mp3"
        // with code "0x00000202,1". The three arguments are filled in one pass, so a "%" sequence
        // inside the escaped path is not taken as a further placeholder.
        const QString file = inTemp(job, prefix + QString::number(stream) + u'.' + format);
        sourceLine = QStringLiteral("VirtualDub.stream[%1].SetSource(\"%2\",%3);")
                         .arg(QString::number(stream), escapeJobListPath(file), code);
    }
    // Only an ac3 stream gets the ac3 interleave.
    return audioBlock(stream, sourceLine, format == u"ac3");
}

} // namespace

JobListValues JobListValues::of(const JobSettings& settings) {
    JobListValues job;
    job.source = settings.source;
    job.workingFolder = settings.workingFolder();
    job.output = settings.output;
    job.vdmVersion = settings.VDM_version;
    // frames is read with value() and no fallback. The audio fields fall back to empty strings,
    // and their presence is kept in firstAudio, secondAudio and convertAudio.
    job.frames = settings.frames.value();
    job.firstAudio = settings.audio1.has_value();
    job.secondAudio = settings.audio2.has_value();
    job.convertAudio = settings.audioConversion.has_value();
    job.audio1 = settings.audio1.value_or(QString());
    job.audio2 = settings.audio2.value_or(QString());
    return job;
}

QStringList demuxVideoJobList(const JobListValues& job, const JobListTranslate& translate) {
    const QString video = inTemp(job, QStringLiteral("video.avi"));
    QStringList script{openLine(job.source), QStringLiteral("VirtualDub.RemoveInputStreams();")};
    script += videoLines(job, VideoMode::Copy, {});
    script << saveAviLine(video) << QStringLiteral("VirtualDub.Close();");
    return frame("video demux", job.source, video, script, translate);
}

QStringList demuxAudioJobList(const JobListValues& job, const QString& index, const QString& format,
                              const JobListTranslate& translate) {
    // index is used both in the saved file's name and as the stream to save, so "1" with format
    // "ac3" saves stream 1 to audio1.ac3.
    const QString saved = inTemp(job, QStringLiteral("audio") + index + u'.' + format);
    QStringList script{openLine(job.source), QStringLiteral("VirtualDub.RemoveInputStreams();")};
    // Both streams are set up from the job's own formats, audio1 and audio2, whichever format is
    // being saved.
    script += audioBlock(0, extractionSourceLine(0, job.audio1), false);
    if (job.secondAudio) {
        script += audioBlock(1, extractionSourceLine(1, job.audio2), false);
    }
    script += videoLines(job, VideoMode::Copy, {});
    // WAV is written with SaveWAV, and every other format with Demux.
    if (format == u"wav") {
        script << QStringLiteral("VirtualDub.stream[%1].SaveWAV(\"%2\");")
                      .arg(index, escapeJobListPath(saved));
    } else {
        script << QStringLiteral("VirtualDub.stream[%1].Demux(\"%2\");")
                      .arg(index, escapeJobListPath(saved));
    }
    script << QStringLiteral("VirtualDub.Close();");
    return frame("audio demux", job.source, saved, script, translate);
}

QStringList passJobList(const JobListValues& job, int pass, const QString& codecState,
                        const JobListTranslate& translate) {
    const QString script_avs = inTemp(job, QStringLiteral("script.avs"));
    // With a first audio the pass writes picture.avi for the later muxing; without audio it writes
    // the final output directly.
    const QString saved = job.firstAudio ? inTemp(job, QStringLiteral("picture.avi")) : job.output;
    // Both passes open the same script.avs; only the list's name and codecState differ between
    // them.
    QStringList script{openLine(script_avs), QStringLiteral("VirtualDub.RemoveInputStreams();")};
    script += videoLines(job, VideoMode::Encode, codecState);
    script << saveAviLine(saved) << QStringLiteral("VirtualDub.Close();");
    return frame(pass == 1 ? "XviD First Pass" : "XviD Second Pass", script_avs, saved, script,
                 translate);
}

QStringList muxJobList(const JobListValues& job, const JobListTranslate& translate) {
    const QString picture = inTemp(job, QStringLiteral("picture.avi"));
    QStringList script{openLine(picture), QStringLiteral("VirtualDub.RemoveInputStreams();")};
    const QString mp3 = QStringLiteral("mp3");
    // With conversion, every stream is muxed as mp3 whatever its source format.
    script += muxStreamBlock(job, 0, job.convertAudio ? mp3 : job.audio1);
    if (job.secondAudio) {
        script += muxStreamBlock(job, 1, job.convertAudio ? mp3 : job.audio2);
    }
    script += videoLines(job, VideoMode::Copy, {});
    script << saveAviLine(job.output) << QStringLiteral("VirtualDub.Close();");
    return frame("Muxing", picture, job.output, script, translate);
}

bool writeJobList(const QString& path, const QStringList& lines, QString* error) {
    // Every line is checked before anything is written, so a refused list writes nothing.
    for (const QString& line : lines) {
        // A line break inside a line, such as one coming from a path, would split one script line
        // in two.
        if (line.contains(u'\n') || line.contains(u'\r')) {
            if (error) {
                *error = QStringLiteral("%1: a path holds a line break, which a job list cannot "
                                        "carry")
                             .arg(path);
            }
            return false;
        }
    }
    return writeTextFile(path, lines, error);
}

} // namespace ombrel
