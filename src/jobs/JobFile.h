#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel {

// Everything the pipeline needs of one queued job, frozen when the job is added. Field names are
// the job file's keys. Optional groups are written only when present.
struct JobSettings {
    struct Subtitles {
        QString copy; // subtitles_omx: the job's own copy in the working folder
        QString home; // subtitles_home: the file the user chose
    };
    struct Resize {
        int width = 0;
        int height = 0;
    };
    struct Crop {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    struct AudioConversion {
        QString mode;    // mp3_enc_mode
        QString bitrate; // mp3_enc_bitrate
    };

    QString VDM_path;
    QString VDM_version;
    QString XviD_version;
    QString AVS_version;
    std::optional<Subtitles> subtitles;
    std::optional<QString> logo; // a complete "logo(...)" call
    bool borders = false;
    QString source;
    QString output;
    QString temp_dir;
    QString new_avi_size; // megabytes as typed
    qint64 source_size = 0;
    QString source_encoder;
    std::optional<QString> audio1; // "wav", "mp3", "ogg", "ac3" or "dts"
    std::optional<QString> audio2;
    qint64 frames = 0;
    int source_width = 0;
    int source_height = 0;
    std::optional<Resize> resize;
    std::optional<Crop> crop;
    QString fps; // as shown to the user
    qint64 time = 0;
    bool turbo = false;
    bool del_source = false;
    bool XviD_status = false;
    bool del_temp = false;
    bool disable_bvops = false;
    QString priority = QStringLiteral("Normal");    // "Idle", "Normal", "Real Time" or "High"
    std::optional<AudioConversion> audioConversion; // convert_audio is its presence
    bool edit_avs = false;
};

// The job file's lines: "[data]" and then every key in its fixed order, optional lines left out.
QStringList jobFileLines(const JobSettings& job);

// Writes the job file (UTF-8, CR LF, replaced safely). Returns false with a reason in `error`.
bool writeJobFile(const QString& path, const JobSettings& job, QString* error = nullptr);

// The stages' view of a job file: an INI reader whose default section is "data". Keys and
// sections compare without regard to case; the first of two equal keys wins.
class JobFileReader {
public:
    JobFileReader() = default;
    explicit JobFileReader(const QString& fileName) { setFileName(fileName); }

    // Loads the file; a missing or unreadable file reads as empty.
    void setFileName(const QString& fileName);
    QString fileName() const { return fileName_; }

    bool valueExists(const QString& key, const QString& section = QStringLiteral("data")) const;
    // Missing key: empty text.
    QString readString(const QString& key, const QString& section = QStringLiteral("data")) const;
    // Missing key or not a number: 0.
    qint64 readInteger(const QString& key, const QString& section = QStringLiteral("data")) const;
    // "TRUE", "YES", "Y" and "FALSE", "NO", "N". A missing key or any other text gives the
    // key's fallback: true for every key but del_source, which must never delete a source
    // because a job file was damaged.
    bool readBoolean(const QString& key, const QString& section = QStringLiteral("data")) const;

    static bool booleanFallback(const QString& key);

private:
    std::optional<QString> find(const QString& section, const QString& key) const;

    QString fileName_;
    QStringList lines_;
};

// What makes a job file unfit to run, in a sentence; empty when it is sound. A job file is
// written whole by the queue, so one that lacks a key that is always written, or whose working
// folder is not one of the program's ("..._Ombrel_temp"), was damaged (truncated, edited,
// overwritten) since: running it could write or delete files outside the job's own folders.
QString jobFileDamage(const JobFileReader& job);

// The queue's plain-lines reading of a job file: the text after the first 14 characters of the
// last line containing "subtitles_omx=", and after the first 9 of the last containing
// "temp_dir=". Empty when no line contains it.
QString subtitlesCopyFromLines(const QStringList& lines);
QString workingFolderFromLines(const QStringList& lines);
// The job file's lines as the queue loads them; a missing file has none.
QStringList readJobFileLines(const QString& path);

} // namespace ombrel
