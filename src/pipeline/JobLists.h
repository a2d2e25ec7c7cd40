#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace ombrel {

struct JobSettings;

// The job settings that the five job lists are made of.
struct JobListValues {
    QString source;
    QString workingFolder; // the job key temp_dir, without a trailing "/"
    QString output;
    QString vdmVersion;
    qint64 frames = 0;
    bool firstAudio = false;
    bool secondAudio = false;
    bool convertAudio = false;
    QString audio1;
    QString audio2;

    static JobListValues of(const JobSettings& settings);
};

// Looks up the interface-language text of the two header lines; none keeps the English.
using JobListTranslate = std::function<QString(const QString&)>;

// The job-list files of the working folder, each written just before the stage that runs it.
inline constexpr char demuxVideoJobListName[] = "demux_video.jobs";
inline constexpr char demuxAudioJobListName[] = "demux_audio.jobs";
inline constexpr char firstPassJobListName[] = "1pass.jobs";
inline constexpr char secondPassJobListName[] = "2pass.jobs";
inline constexpr char muxJobListName[] = "mux.jobs";

// The lines of each job list, in VirtualDub's Sylia script format: a fixed frame around the
// script commands of the stage. Paths inside commands are escaped (JobListEscape.h); the
// "$input" and "$output" comment lines carry them as they are.

// Video extraction: copies the source's video stream into <temp>/video.avi.
QStringList demuxVideoJobList(const JobListValues& job, const JobListTranslate& translate = {});

// Audio extraction of one stream: `index` "0" or "1", `format` the stream's format text. Both
// stream blocks are written when the job has two streams; only the saving line names `index`.
QStringList demuxAudioJobList(const JobListValues& job, const QString& index, const QString& format,
                              const JobListTranslate& translate = {});

// The XviD passes over <temp>/script.avs; `pass` 1 or 2, `codecState` the codec's state text
// ("<size>,"<Base64>"" or "0,"""). They save to <temp>/picture.avi when the job has audio, else
// straight to the output file.
QStringList passJobList(const JobListValues& job, int pass, const QString& codecState,
                        const JobListTranslate& translate = {});

// Muxing picture.avi with the prepared audio files ("sound<N>.mp3" when converted, else the
// extracted "audio<N>.<format>") into the output file.
QStringList muxJobList(const JobListValues& job, const JobListTranslate& translate = {});

// Writes a job list, replacing the file. Refuses (false, with the reason in `error`) a list in
// which a value brought a line break: that would split a line of the list into two.
bool writeJobList(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace ombrel
