/*
 * Builds, as CR LF text, the job lists the runner reads: a fixed header naming job, input and
 * output, then script lines, then a fixed footer. videoLines and audioBlock make the lines for
 * each stream, and the list builders wrap them between an Open of the input and a SaveAVI, SaveWAV
 * or Demux of the result. Script paths go through the pipeline's escaping, while the header's
 * input and output fields hold the paths as given.
 */
#pragma once

// The five kinds of job list, written line for line as the pipeline writes them, for running the
// runner on them. Paths are joined with "/" and escaped as the pipeline escapes them.

#include "joblist/JobListEscape.h"

#include <QString>
#include <string>
#include <vector>

namespace ombrel::testing {

// Paths escaped by the pipeline's own escaping, so the runner is tested on what it is given.
inline std::string escapeJobListPath(const std::string& path) {
    // Qualified so the call reaches the pipeline's QString function, not this std::string wrapper
    // of the same name.
    return ombrel::escapeJobListPath(QString::fromStdString(path)).toStdString();
}

inline std::string jobListText(const std::string& jobName, const std::string& input,
                               const std::string& output, const std::vector<std::string>& script) {
    std::vector<std::string> lines = {
        "// VirtualDub job list (Sylia script format)",
        "// This is a program generated file -- edit at your own risk.",
        "//",
        "// $numjobs 1",
        "//",
        "",
        "// $job \"" + jobName + "\"",
        "// $input \"" + input + "\"",
        "// $output \"" + output + "\"",
        "// $state 0",
        "// $start_time 0 0",
        "// $end_time 0 0",
        "// $script",
        "",
    };
    lines.insert(lines.end(), script.begin(), script.end());
    // The footer ends with a rule of 50 dashes and the $done marker; like every line it gets CR
    // LF, so the text ends with CR LF.
    lines.insert(lines.end(), {"", "// $endjob", "//", "//" + std::string(50, '-'), "// $done"});
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// Written into the video comment line; the tests read the same version back from the output's
// software tag.
inline const std::string kVdmVersion = "1.5.10.2";

// The twelve video lines (thirteen in the passes); `state` is the SetCompData text of a pass, or
// empty for copying.
inline std::vector<std::string> videoLines(bool encode, long long frames,
                                           const std::string& state = {}) {
    // Eight fixed lines, then SetCompression with SetCompData when encoding (two lines) or a bare
    // SetCompression when copying (one), then three subset lines: 8 + 1 + 3 = 12 for copying, 8 +
    // 2 + 3 = 13 for a pass.
    std::vector<std::string> lines = {
        "VirtualDub.video.DeleteComments(1);",
        "VirtualDub.video.AddComment(0x00000002,\"ISFT\",\"VirtualDubMod " + kVdmVersion + "\");",
        "VirtualDub.video.AdjustChapters(1);",
        "VirtualDub.video.SetDepth(24,24);",
        encode ? "VirtualDub.video.SetMode(1);" : "VirtualDub.video.SetMode(0);",
        "VirtualDub.video.SetFrameRate(0,1);",
        "VirtualDub.video.SetIVTC(0,0,-1,0);",
        "VirtualDub.video.SetRange(0,0);",
    };
    if (encode) {
        lines.push_back("VirtualDub.video.SetCompression(0x64697678,0,10000,0);");
        // `state` is pasted in unchanged, so it must already be the argument text of SetCompData.
        lines.push_back("VirtualDub.video.SetCompData(" + state + ");");
    } else {
        lines.push_back("VirtualDub.video.SetCompression();");
    }
    lines.push_back("VirtualDub.video.filters.Clear();");
    lines.push_back("VirtualDub.subset.Clear();");
    // With `frames` 50 the line reads AddRange(0,50);.
    lines.push_back("VirtualDub.subset.AddRange(0," + std::to_string(frames) + ");");
    return lines;
}

// Lines for audio stream `s`, each prefixed with the stream[s]. accessor: the source line if one
// is given, then ten fixed settings, so 11 or 10 lines; only the interleave line depends on
// `ac3Mux`.
inline std::vector<std::string> audioBlock(int s, const std::string& sourceLine, bool ac3Mux) {
    const std::string p = "VirtualDub.stream[" + std::to_string(s) + "].";
    std::vector<std::string> lines;
    // An empty source line adds nothing, which muxList relies on for formats it has no code for.
    if (!sourceLine.empty()) {
        lines.push_back(sourceLine);
    }
    for (const std::string& rest :
         {std::string("DeleteComments(1);"), std::string("AdjustChapters(1);"),
          std::string("SetMode(0);"),
          std::string(ac3Mux ? "SetInterleave(1,500,64,1,0);" : "SetInterleave(1,500,1,0,0);"),
          std::string("SetClipMode(1,1);"), std::string("SetConversion(0,0,0,0,0);"),
          std::string("SetVolume();"), std::string("SetCompression();"),
          std::string("EnableFilterGraph(0);"), std::string("filters.Clear();")}) {
        lines.push_back(p + rest);
    }
    return lines;
}

inline void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

inline std::string demuxVideoList(const std::string& source, const std::string& temp,
                                  long long frames) {
    // The source is opened by its escaped path, its streams removed, and its video copied to
    // video.avi in `temp`.
    std::vector<std::string> script = {"VirtualDub.Open(\"" + escapeJobListPath(source) +
                                           "\",\"\",0);",
                                       "VirtualDub.RemoveInputStreams();"};
    append(script, videoLines(false, frames));
    script.push_back("VirtualDub.SaveAVI(\"" + escapeJobListPath(temp) + "/video.avi\");");
    script.push_back("VirtualDub.Close();");
    return jobListText("video demux", source, temp + "/video.avi", script);
}

// `formats` holds the format text of each audio stream of the source (one or two); stream `n`
// is saved.
inline std::string demuxAudioList(const std::string& source, const std::string& temp,
                                  const std::vector<std::string>& formats, int n,
                                  long long frames) {
    std::vector<std::string> script = {"VirtualDub.Open(\"" + escapeJobListPath(source) +
                                           "\",\"\",0);",
                                       "VirtualDub.RemoveInputStreams();"};
    // Every audio stream of the source gets a block, not just stream `n`; for mp3 the SetSource
    // line takes an extra ,1 argument.
    for (std::size_t s = 0; s < formats.size(); ++s) {
        const std::string digit = std::to_string(s);
        const std::string line = "VirtualDub.stream[" + digit + "].SetSource(0x73647561," + digit +
                                 (formats[s] == "mp3" ? ",1);" : ");");
        append(script, audioBlock(int(s), line, false));
    }
    append(script, videoLines(false, frames));
    // `n` must index `formats`. With formats {mp3, ac3} and n 1 the file is audio1.ac3 and is
    // written by Demux; only wav is written by SaveWAV.
    const std::string file = "audio" + std::to_string(n) + "." + formats[std::size_t(n)];
    const std::string digit = std::to_string(n);
    script.push_back(formats[std::size_t(n)] == "wav"
                         ? "VirtualDub.stream[" + digit + "].SaveWAV(\"" + escapeJobListPath(temp) +
                               "/" + file + "\");"
                         : "VirtualDub.stream[" + digit + "].Demux(\"" + escapeJobListPath(temp) +
                               "/" + file + "\");");
    script.push_back("VirtualDub.Close();");
    return jobListText("audio demux", source, temp + "/" + file, script);
}

inline std::string passList(const std::string& jobName, const std::string& temp,
                            const std::string& state, long long frames, const std::string& output) {
    // Encodes from the working folder's script.avs with the codec state `state`, saving straight
    // to `output`.
    std::vector<std::string> script = {"VirtualDub.Open(\"" + escapeJobListPath(temp) +
                                           "/script.avs\",\"\",0);",
                                       "VirtualDub.RemoveInputStreams();"};
    append(script, videoLines(true, frames, state));
    script.push_back("VirtualDub.SaveAVI(\"" + escapeJobListPath(output) + "\");");
    script.push_back("VirtualDub.Close();");
    return jobListText(jobName, temp + "/script.avs", output, script);
}

// `formats` of the muxed streams; files are <prefix><s>.<format> in the working folder.
inline std::string muxList(const std::string& temp, const std::string& output,
                           const std::string& prefix, const std::vector<std::string>& formats,
                           long long frames) {
    std::vector<std::string> script = {"VirtualDub.Open(\"" + escapeJobListPath(temp) +
                                           "/picture.avi\",\"\",0);",
                                       "VirtualDub.RemoveInputStreams();"};
    for (std::size_t s = 0; s < formats.size(); ++s) {
        const std::string& f = formats[s];
        // Each known format has its own SetSource code, mp3 and ac3 with a second value after it;
        // any other format gets an empty code.
        const std::string code = f == "wav"   ? "0x00000201"
                                 : f == "mp3" ? "0x00000202,1"
                                 : f == "ac3" ? "0x00000203,0"
                                 : f == "ogg" ? "0x00000204"
                                 : f == "dts" ? "0x00000205"
                                              : "";
        const std::string digit = std::to_string(s);
        // With temp /t, prefix audio and stream 0 as mp3, the line is
        // SetSource("/t/audio0.mp3",0x00000202,1); an empty code leaves the stream without a
        // source line.
        const std::string line = code.empty() ? std::string()
                                              : "VirtualDub.stream[" + digit + "].SetSource(\"" +
                                                    escapeJobListPath(temp) + "/" + prefix + digit +
                                                    "." + f + "\"," + code + ");";
        // Only ac3 streams get the other interleave settings.
        append(script, audioBlock(int(s), line, f == "ac3"));
    }
    append(script, videoLines(false, frames));
    script.push_back("VirtualDub.SaveAVI(\"" + escapeJobListPath(output) + "\");");
    script.push_back("VirtualDub.Close();");
    // The header names picture.avi as the input, although the audio files are read as well.
    return jobListText("Muxing", temp + "/picture.avi", output, script);
}

} // namespace ombrel::testing
