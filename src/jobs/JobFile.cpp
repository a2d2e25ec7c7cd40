/*
 * Turns a job's settings into the lines of an INI-style job file and reads them back. jobFileLines
 * writes "[data]" and then key=value lines in a fixed order through LineWriter, leaving out absent
 * optional groups, and writeJobFile passes those lines to writeTextFile. JobFileReader loads a
 * file's lines once in setFileName and answers each lookup by scanning them. readJobSettings
 * builds JobSettings from the reader key by key, and jobFileDamage checks a reader against the
 * keys jobFileLines always writes.
 */
#include "jobs/JobFile.h"

#include "platform/NumberFormat.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ombrel {

namespace {

// These are the words jobFileLines writes; readBoolean accepts them among others.
QString boolText(bool value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Collects one job file's lines, starting with the section header; each add appends "key=value",
// so the order of the calls is the file's order.
class LineWriter {
public:
    void add(const char* key, const QString& value) {
        lines << QString::fromLatin1(key) + u'=' + value;
    }
    // Numbers are written as their stored text, so a hand-edited text survives a round trip
    // unchanged.
    void add(const char* key, const JobNumber& value) { add(key, value.text()); }
    void add(const char* key, bool value) { add(key, boolText(value)); }
    // Keeps add("key", "text") from choosing the bool overload.
    void add(const char* key, const char* value) = delete;

    QStringList lines{QStringLiteral("[data]")};
};

// Splits on LF and drops a CR before each break, so CR LF and LF files give the same lines:
// "a\r\nb\r\n" gives "a" and "b".
QStringList splitLines(const QByteArray& bytes) {
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    // A final line break leaves one empty element after the split; only that one is dropped, so a
    // blank line inside the text stays.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// Scans from the end, so the last line containing the marker wins; skip counts from the line's
// start, not from where the marker was found.
QString lastLineAfter(const QStringList& lines, const QString& marker, int skip) {
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->contains(marker)) {
            return line->mid(skip);
        }
    }
    return {};
}

} // namespace

QStringList jobFileLines(const JobSettings& job) {
    LineWriter w;
    w.add("VDM_path", job.VDM_path);
    w.add("VDM_version", job.VDM_version);
    w.add("XviD_version", job.XviD_version);
    w.add("AVS_version", job.AVS_version);
    if (job.subtitles) {
        w.add("subtitles_omx", job.subtitles->copy);
        if (job.subtitles->home) {
            w.add("subtitles_home", *job.subtitles->home);
        }
    }
    if (job.logo) {
        w.add("logo", *job.logo);
    }
    w.add("borders", job.borders);
    w.add("source", job.source);
    w.add("output", job.output);
    w.add("temp_dir", job.temp_dir);
    w.add("new_avi_size", job.new_avi_size);
    w.add("source_size", job.source_size);
    w.add("source_encoder", job.source_encoder);
    if (job.audio1) {
        w.add("audio1", *job.audio1);
    }
    if (job.audio2) {
        w.add("audio2", *job.audio2);
    }
    w.add("frames", job.frames);
    w.add("source_width", job.source_width);
    w.add("source_height", job.source_height);
    if (job.resize) {
        w.add("new_width", job.resize->width);
        w.add("new_height", job.resize->height);
    }
    if (job.crop) {
        w.add("crop_width", job.crop->width);
        w.add("crop_height", job.crop->height);
        w.add("crop_left", job.crop->left);
        w.add("crop_top", job.crop->top);
        w.add("crop_right", job.crop->right);
        w.add("crop_bottom", job.crop->bottom);
    }
    w.add("fps", job.fps);
    w.add("time", job.time);
    // The presence flags are always written, so a reader can tell whether audio1 and audio2 were
    // set.
    w.add("firstAudio", job.audio1.has_value());
    w.add("secondAudio", job.audio2.has_value());
    w.add("turbo", job.turbo);
    w.add("del_source", job.del_source);
    w.add("XviD_status", job.XviD_status);
    w.add("del_temp", job.del_temp);
    w.add("disable_bvops", job.disable_bvops);
    w.add("priority", job.priority);
    // convert_audio is always written; the mode and bitrate lines follow only when it is TRUE.
    w.add("convert_audio", job.audioConversion.has_value());
    if (job.audioConversion) {
        w.add("mp3_enc_mode", job.audioConversion->mode);
        w.add("mp3_enc_bitrate", job.audioConversion->bitrate);
    }
    w.add("edit_avs", job.edit_avs);
    return w.lines;
}

JobNumber JobNumber::fromText(const QString& text) {
    JobNumber number;
    number.text_ = text;
    return number;
}

qint64 JobNumber::value() const {
    bool ok = false;
    const qint64 number = text_.toLongLong(&ok);
    // Any text toLongLong rejects gives 0, including empty text from a missing key and "12.5".
    return ok ? number : 0;
}

QString JobSettings::workingFolder() const {
    QString folder = temp_dir;
    // Trailing slashes go one by one, but a lone "/" stays: "/tmp//" gives "/tmp", and "/" gives
    // "/".
    while (folder.size() > 1 && folder.endsWith(u'/')) {
        folder.chop(1);
    }
    return folder;
}

qint64 JobSettings::targetWholeMegabytes() const {
    // Only whole-number text counts: "700" gives 700, while "700.5" gives 0.
    return JobNumber::fromText(new_avi_size).value();
}

double JobSettings::targetMegabytes(const NumberFormat& numbers) const {
    return numbers.parse(new_avi_size).value_or(0);
}

double JobSettings::sourceBytes(const NumberFormat& numbers) const {
    return numbers.parse(source_size.text()).value_or(0);
}

JobSettings readJobSettings(const JobFileReader& file) {
    const auto text = [&](const char* key) { return file.readString(QLatin1String(key)); };
    const auto number = [&](const char* key) { return JobNumber::fromText(text(key)); };
    const auto flag = [&](const char* key) { return file.readBoolean(QLatin1String(key)); };
    const auto present = [&](const char* key) { return file.valueExists(QLatin1String(key)); };
    // optionalText tells a missing key apart from a key present with empty text, which text alone
    // cannot do.
    const auto optionalText = [&](const char* key) {
        return present(key) ? std::optional(text(key)) : std::nullopt;
    };

    JobSettings job;
    job.VDM_path = text("VDM_path");
    job.VDM_version = text("VDM_version");
    job.XviD_version = text("XviD_version");
    job.AVS_version = text("AVS_version");
    // subtitles_home is looked up only when subtitles_omx is present, which matches how
    // jobFileLines writes them.
    if (present("subtitles_omx")) {
        job.subtitles =
            JobSettings::Subtitles{text("subtitles_omx"), optionalText("subtitles_home")};
    }
    job.logo = optionalText("logo");
    job.borders = flag("borders");
    job.source = text("source");
    job.output = text("output");
    job.temp_dir = text("temp_dir");
    job.new_avi_size = text("new_avi_size");
    job.source_size = number("source_size");
    job.source_encoder = text("source_encoder");
    // A missing firstAudio or secondAudio reads true by readBoolean's fallback; audio1 or audio2
    // then holds its text, which is empty when that key is missing too.
    if (flag("firstAudio")) {
        job.audio1 = text("audio1");
    }
    if (flag("secondAudio")) {
        job.audio2 = text("audio2");
    }
    job.frames = number("frames");
    job.source_width = number("source_width");
    job.source_height = number("source_height");
    // Only new_width decides whether the group exists; a missing new_height then reads as empty
    // text, whose value() is 0. crop_width does the same for the other five crop keys.
    if (present("new_width")) {
        job.resize = JobSettings::Resize{number("new_width"), number("new_height")};
    }
    if (present("crop_width")) {
        job.crop =
            JobSettings::Crop{number("crop_width"), number("crop_height"), number("crop_left"),
                              number("crop_top"),   number("crop_right"),  number("crop_bottom")};
    }
    job.fps = text("fps");
    job.time = number("time");
    job.turbo = flag("turbo");
    job.del_source = flag("del_source");
    job.XviD_status = flag("XviD_status");
    job.del_temp = flag("del_temp");
    job.disable_bvops = flag("disable_bvops");
    job.priority = text("priority");
    // A missing convert_audio also reads true by the fallback, giving a conversion whose mode and
    // bitrate may be empty.
    if (flag("convert_audio")) {
        job.audioConversion =
            JobSettings::AudioConversion{text("mp3_enc_mode"), text("mp3_enc_bitrate")};
    }
    job.edit_avs = flag("edit_avs");
    return job;
}

bool writeJobFile(const QString& path, const JobSettings& job, QString* error) {
    return writeTextFile(path, jobFileLines(job), error);
}

void JobFileReader::setFileName(const QString& fileName) {
    fileName_ = fileName;
    // The file is read once here; later lookups see these lines until setFileName is called again.
    lines_ = readJobFileLines(fileName);
}

// Scans the lines in order and returns the first match, so of two equal keys the earlier one wins;
// lines before any section header never match.
std::optional<QString> JobFileReader::find(const QString& section, const QString& key) const {
    bool inSection = false;
    for (const QString& raw : lines_) {
        const QString line = raw.trimmed();
        // A "[...]" line switches the section, and its name is trimmed, so "[ Data ]" matches
        // "data".
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection =
                line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // equals > 0 skips lines without "=" and lines that start with it, which have no key; "a =
        // b" gives key "a" and value "b" after trimming.
        if (inSection && equals > 0 &&
            line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            return line.mid(equals + 1).trimmed();
        }
    }
    return std::nullopt;
}

bool JobFileReader::valueExists(const QString& key, const QString& section) const {
    return find(section, key).has_value();
}

QString JobFileReader::readString(const QString& key, const QString& section) const {
    return find(section, key).value_or(QString());
}

qint64 JobFileReader::readInteger(const QString& key, const QString& section) const {
    bool ok = false;
    const qint64 value = readString(key, section).toLongLong(&ok);
    return ok ? value : 0;
}

// The comparison ignores case, so "DEL_SOURCE" also falls back to false.
bool JobFileReader::booleanFallback(const QString& key) {
    return key.compare(QLatin1String("del_source"), Qt::CaseInsensitive) != 0;
}

bool JobFileReader::readBoolean(const QString& key, const QString& section) const {
    // The text is upper-cased first, so "true", "Yes" and "y" are accepted alike; empty text from
    // a missing key matches no word and goes to the fallback.
    const QString value = readString(key, section).toUpper();
    if (value == u"TRUE" || value == u"YES" || value == u"Y") {
        return true;
    }
    if (value == u"FALSE" || value == u"NO" || value == u"N") {
        return false;
    }
    return booleanFallback(key);
}

QStringList readJobFileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return splitLines(file.readAll());
}

QString jobFileDamage(const JobFileReader& job) {
    // The keys written for every job: those of a job that uses no optional line.
    static const QStringList alwaysWritten = [] {
        QStringList keys;
        for (const QString& line : jobFileLines(JobSettings{})) {
            if (const qsizetype equals = line.indexOf(u'='); equals > 0) {
                keys << line.left(equals);
            }
        }
        return keys;
    }();
    // Checked before the key list, so a missing or empty file is reported as such rather than by
    // its first missing key.
    if (!job.valueExists(QStringLiteral("output")) && !job.valueExists(QStringLiteral("source"))) {
        return QStringLiteral("it is empty or unreadable");
    }
    for (const QString& key : alwaysWritten) {
        if (!job.valueExists(key)) {
            return QStringLiteral("the key \"%1\" is missing").arg(key);
        }
    }
    // Empty text is not an absolute path either, so an empty source or output is caught here.
    for (const char* key : {"source", "output"}) {
        const QString path = job.readString(QLatin1String(key));
        if (!QDir::isAbsolutePath(path)) {
            return QStringLiteral("\"%1\" is not an absolute path").arg(QLatin1String(key));
        }
    }
    // The working folder is deleted with the temporary files: it must be one of ours, as the
    // queue's own deletion requires too.
    const QString temp = QDir::cleanPath(job.readString(QStringLiteral("temp_dir")));
    if (!QDir::isAbsolutePath(temp) ||
        !QFileInfo(temp).fileName().endsWith(QStringLiteral("_Ombrel_temp"))) {
        return QStringLiteral("\"temp_dir\" does not name a working folder (\"..._Ombrel_temp\")");
    }
    return {};
}

QString subtitlesCopyFromLines(const QStringList& lines) {
    // 14 is the length of "subtitles_omx=", so a line that starts with the key gives its value.
    return lastLineAfter(lines, QStringLiteral("subtitles_omx="), 14);
}

QString workingFolderFromLines(const QStringList& lines) {
    // 9 is the length of "temp_dir=".
    return lastLineAfter(lines, QStringLiteral("temp_dir="), 9);
}

} // namespace ombrel
