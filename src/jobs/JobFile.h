#pragma once

#include <QString>
#include <QStringList>
#include <concepts>
#include <optional>

namespace ombrel {

struct NumberFormat;

// A whole-number key as a job file holds it. The log header and the script copy its text as it
// stands; what computes with the key takes value(), 0 when the text is not a whole number. A file
// edited by hand can hold any text here, and each of those readings stays what it has been. A
// number set by the program is written in decimal digits.
class JobNumber {
public:
    JobNumber() = default;
    template <std::integral Number>
    requires(!std::same_as<Number, bool>) JobNumber(Number number)
        : text_(QString::number(qint64(number))) {}
    static JobNumber fromText(const QString& text);

    const QString& text() const { return text_; }
    qint64 value() const;

    bool operator==(const JobNumber&) const = default;

private:
    QString text_ = QStringLiteral("0");
};

// Everything the pipeline needs of one queued job, frozen when the job is added. Field names are
// the job file's keys. Optional groups are written only when present. readJobSettings gives it
// back from the file.
struct JobSettings {
    struct Subtitles {
        QString copy; // subtitles_omx: the job's own copy in the working folder
        // subtitles_home: the file the user chose; the log names it only when the file does.
        std::optional<QString> home;
        bool operator==(const Subtitles&) const = default;
    };
    struct Resize {
        JobNumber width;  // new_width
        JobNumber height; // new_height
        bool operator==(const Resize&) const = default;
    };
    struct Crop {
        JobNumber width;
        JobNumber height;
        JobNumber left;
        JobNumber top;
        JobNumber right;
        JobNumber bottom;
        bool operator==(const Crop&) const = default;
    };
    struct AudioConversion {
        QString mode;    // mp3_enc_mode
        QString bitrate; // mp3_enc_bitrate
        bool operator==(const AudioConversion&) const = default;
    };

    QString VDM_path;
    QString VDM_version;
    QString XviD_version;
    QString AVS_version;
    std::optional<Subtitles> subtitles; // present with subtitles_omx
    std::optional<QString> logo;        // a complete "logo(...)" call
    bool borders = false;
    QString source;
    QString output;
    QString temp_dir;
    QString new_avi_size; // megabytes as typed
    JobNumber source_size;
    QString source_encoder;
    // The streams' formats: "wav", "mp3", "ogg", "ac3" or "dts". A stream is there when its flag
    // (firstAudio, secondAudio) says so; its format is then the text of audio1 or audio2.
    std::optional<QString> audio1;
    std::optional<QString> audio2;
    JobNumber frames;
    JobNumber source_width;
    JobNumber source_height;
    std::optional<Resize> resize; // present with new_width
    std::optional<Crop> crop;     // present with crop_width
    QString fps;                  // as shown to the user
    JobNumber time;
    bool turbo = false;
    bool del_source = false;
    bool XviD_status = false;
    bool del_temp = false;
    bool disable_bvops = false;
    QString priority = QStringLiteral("Normal");    // "Idle", "Normal", "Real Time" or "High"
    std::optional<AudioConversion> audioConversion; // convert_audio is its presence
    bool edit_avs = false;

    bool operator==(const JobSettings&) const = default;

    // temp_dir without a trailing "/".
    QString workingFolder() const;

    // new_avi_size has always been read two ways, and each reading stays where it was: the log
    // header shows a job without audio its XviD target as the whole megabytes (0 unless the text
    // is a whole number), and the codec's target is computed from the number in the user's
    // format (0 when it is none).
    qint64 targetWholeMegabytes() const;
    double targetMegabytes(const NumberFormat& numbers) const;
    // source_size as a number in the user's format (0 when it is none), for the megabytes in the
    // log header and the size of the source's audio and overhead.
    double sourceBytes(const NumberFormat& numbers) const;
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

// The job file as the stages read it, the inverse of jobFileLines. Every key is read once, here:
// a missing text reads empty, a missing or unreadable number as JobNumber's text, a boolean by
// JobFileReader's words and fallback. A stream or the audio conversion is there when its flag
// reads true, an optional group when its first key (subtitles_omx, logo, new_width, crop_width)
// is in the file.
JobSettings readJobSettings(const JobFileReader& file);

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
