/*
 * Maps each parsed statement to a handler in the kCommands table by its exact name. Before a
 * handler runs, the argument kinds are checked against the command's allowed forms and the stream
 * indices against 0 to 15. A handler either changes the session's settings, runs one of its write
 * operations, or does nothing for settings that have no effect on copied streams. Values the
 * runner cannot carry out fail through Call, with the statement's line number and name in the
 * message.
 */
#include "vdubmod/ScriptCommands.h"

#include "vdubmod/Ffmpeg.h"
#include "vdubmod/RunnerError.h"
#include "xvid/XvidState.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel::vdub {

namespace {

// Stream indices must lie in 0 to 15.
constexpr int kMaxAudioStreams = 16;

// One statement as the handlers see it.
class Call {
public:
    // Holds a reference, so a Call must not outlive its statement. The accessors index and read
    // the arguments without their own checks and rely on runStatement having matched the form
    // first.
    explicit Call(const SyliaStatement& statement) : statement_(statement) {}

    std::int64_t integer(std::size_t i) const {
        return std::get<std::int64_t>(statement_.arguments[i]);
    }
    const std::string& text(std::size_t i) const {
        return std::get<std::string>(statement_.arguments[i]);
    }
    std::size_t count() const { return statement_.arguments.size(); }
    bool isText(std::size_t i) const {
        return std::holds_alternative<std::string>(statement_.arguments[i]);
    }
    // The audio stream number of VirtualDub.stream[n].
    int stream() const { return int(statement_.indices.front()); }

    [[noreturn]] void fail(const std::string& why) const {
        throw RunnerError("Script error at line " + std::to_string(statement_.line) + ": " +
                          statement_.name + ": " + why);
    }
    // The runner refuses settings it cannot carry out rather than ignoring them.
    void require(bool honoured, const char* setting) const {
        // Used for values the runner can only accept in their neutral setting; anything else ends
        // the job list.
        if (!honoured) {
            fail(std::string(setting) + " is not supported");
        }
    }

private:
    const SyliaStatement& statement_;
};

using Handler = void (*)(RunnerSession&, const Call&);

// name is matched exactly. For stream[] commands the brackets stay empty and the number comes from
// the statement's indices.
struct Command {
    std::string_view name;
    // The argument lists taken, separated by '|': "s|ss" takes one or two strings, "|i" none
    // or one integer.
    std::string_view forms;
    Handler run;
};

// Compares the form with each bar-separated part in turn. Example: with "s|ss" the form "ss" fails
// on "s" and matches "ss". An empty part matches no arguments, so "|i" takes "" or "i", and the
// forms "" take only "".
bool takesForm(std::string_view forms, std::string_view form) {
    for (;;) {
        const auto bar = forms.find('|');
        if (forms.substr(0, bar) == form) {
            return true;
        }
        if (bar == std::string_view::npos) {
            return false;
        }
        forms.remove_prefix(bar + 1);
    }
}

// Accepts the statement and changes nothing.
void nothing(RunnerSession&, const Call&) {}

// Takes bytes from the least significant one upward; bytes that cannot be printed show as '?'.
std::string fourccText(std::uint32_t code) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = char((code >> (8 * i)) & 0xff);
        text += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    }
    return text;
}

// Argument 0 gives the expected byte count and argument 1 the Base64 text, and the two must agree.
// Example: a size of 4 with text that decodes to 6 bytes fails with "holds 6 bytes, not 4".
QByteArray decodedState(const Call& call) {
    const std::int64_t size = call.integer(0);
    const std::string& text = call.text(1);
    std::optional<QByteArray> state =
        xvidStateFromBase64(QByteArray(text.data(), qsizetype(text.size())));
    if (!state) {
        call.fail("the codec state is not valid Base64");
    }
    if (state->size() != size) {
        call.fail("the codec state holds " + std::to_string(state->size()) + " bytes, not " +
                  std::to_string(size));
    }
    return std::move(*state);
}

// SetSource(0x73647561, n[, flag]): audio stream n of the opened file.
// SetSource("file", type[, flag]): an external file of type 0x201 (WAV) to 0x205 (DTS).
// The flag (MP3 frames, AC3 handling) needs nothing here: streams are copied frame for frame.
void setInputSource(RunnerSession& session, const Call& call) {
    // Example: for a file with 2 audio streams, n may be 0 or 1; any other n fails below.
    if (call.integer(0) != kAudioStreamOfInput) {
        call.fail("unknown source type " + std::to_string(call.integer(0)));
    }
    // Throws RunnerError when no file is open.
    const InputFile& input = session.input();
    if (input.isScript()) {
        call.fail("the audio of a script cannot be copied");
    }
    const std::int64_t n = call.integer(1);
    if (n < 0 || std::size_t(n) >= input.audioStreams().size()) {
        call.fail("\"" + input.path() + "\" has no audio stream " + std::to_string(n));
    }
    AudioSource& source = session.audioStream(call.stream()).source;
    // Resetting first ensures that a path or file type left by an earlier file source does not
    // linger.
    source = AudioSource{};
    source.kind = AudioSource::Kind::InputStream;
    source.inputStream = int(n);
}

// The type must lie between Wav and Dts inclusive. The path is checked here, so a missing or
// unreadable file fails at this statement rather than during the save.
void setFileSource(RunnerSession& session, const Call& call) {
    const std::int64_t type = call.integer(1);
    if (type < std::int64_t(AudioFileType::Wav) || type > std::int64_t(AudioFileType::Dts)) {
        call.fail("unknown audio file type " + std::to_string(type));
    }
    const std::string path = checkedPath(call.text(0));
    if (access(path.c_str(), R_OK) != 0) {
        throw RunnerError("Cannot open \"" + path + "\": " + std::strerror(errno));
    }
    // An empty file is an audio stream that held no data; FFmpeg would only say "Invalid
    // argument" about it.
    struct stat status {};
    // Only regular files are checked for size; when stat fails this check is skipped.
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0) {
        throw RunnerError("\"" + path + "\" is empty: it holds no audio to add");
    }
    AudioSource& source = session.audioStream(call.stream()).source;
    source = AudioSource{};
    source.kind = AudioSource::Kind::File;
    source.path = path;
    source.fileType = AudioFileType(type);
}

// The forms guarantee that argument 0 is an integer for an input stream and a string for a file.
void setSource(RunnerSession& session, const Call& call) {
    if (call.isText(0)) {
        setFileSource(session, call);
    } else {
        setInputSource(session, call);
    }
}

// runStatement takes the first entry whose name matches, and knownStatements() lists the names in
// this order.
const std::array kCommands = {
    Command{"VirtualDub.Open", "s|ss|ssi",
            [](RunnerSession& s, const Call& c) { s.open(c.text(0)); }},
    Command{"VirtualDub.Close", "", [](RunnerSession& s, const Call&) { s.close(); }},
    Command{"VirtualDub.RemoveInputStreams", "",
            [](RunnerSession& s, const Call&) { s.removeInputStreams(); }},
    Command{"VirtualDub.SaveAVI", "s",
            [](RunnerSession& s, const Call& c) { s.saveAvi(c.text(0)); }},

    Command{"VirtualDub.video.DeleteComments", "i",
            [](RunnerSession& s, const Call& c) {
                // Any nonzero value drops the source file's comments; 0 keeps them.
                s.settings().video.keepSourceComments = c.integer(0) == 0;
            }},
    Command{"VirtualDub.video.AddComment", "iss",
            [](RunnerSession& s, const Call& c) {
                const std::string& id = c.text(1);
                // The identifier must be exactly four letters or digits: "ISFT" passes, while "IS
                // T" and "ISF" fail.
                const bool valid = id.size() == 4 && std::all_of(id.begin(), id.end(), [](char ch) {
                                       return std::isalnum(static_cast<unsigned char>(ch));
                                   });
                if (!valid) {
                    c.fail("\"" + id + "\" is not a four-character comment identifier");
                }
                s.settings().video.comments.emplace_back(id, c.text(2));
            }},
    Command{"VirtualDub.video.AdjustChapters", "i", nothing},
    Command{"VirtualDub.video.SetDepth", "ii",
            [](RunnerSession&, const Call& c) {
                // Both depths must be 16, 24 or 32; nothing is stored, because the output depth
                // does not change.
                for (std::size_t i = 0; i < 2; ++i) {
                    const std::int64_t depth = c.integer(i);
                    if (depth != 16 && depth != 24 && depth != 32) {
                        c.fail("a colour depth of " + std::to_string(depth) + " bits");
                    }
                }
            }},
    Command{"VirtualDub.video.SetMode", "i",
            [](RunnerSession& s, const Call& c) {
                // Only 0 and 1 are accepted, and the value is cast directly to VideoMode.
                c.require(c.integer(0) == 0 || c.integer(0) == 1, "a video mode other than 0 or 1");
                s.settings().video.mode = VideoMode(c.integer(0));
            }},
    Command{"VirtualDub.video.SetFrameRate", "ii",
            [](RunnerSession&, const Call& c) {
                // Only the pair 0, 1 is accepted.
                c.require(c.integer(0) == 0 && c.integer(1) == 1, "changing the frame rate");
            }},
    Command{
        "VirtualDub.video.SetIVTC", "iiii",
        [](RunnerSession&, const Call& c) { c.require(c.integer(0) == 0, "inverse telecine"); }},
    Command{"VirtualDub.video.SetRange", "ii",
            [](RunnerSession&, const Call& c) {
                c.require(c.integer(0) == 0 && c.integer(1) == 0, "trimming by SetRange");
            }},
    Command{"VirtualDub.video.SetCompression", "|iiii",
            [](RunnerSession& s, const Call& c) {
                VideoSettings& video = s.settings().video;
                // Without arguments the compressor is cleared, and saveAvi then refuses full
                // processing.
                if (c.count() == 0) {
                    video.compressor.reset();
                    return;
                }
                if (c.integer(0) != kXvidHandler) {
                    c.fail("the video compressor \"" + fourccText(std::uint32_t(c.integer(0))) +
                           "\" is not installed");
                }
                video.compressor = std::uint32_t(c.integer(0));
                // A new compressor drops any earlier codec state, so SetCompData must follow
                // SetCompression.
                video.codecState.reset();
            }},
    Command{"VirtualDub.video.SetCompData", "is",
            [](RunnerSession& s, const Call& c) {
                VideoSettings& video = s.settings().video;
                // The pair 0 and an empty string clears the state; anything else must decode to
                // the stated size.
                if (c.integer(0) == 0 && c.text(1).empty()) {
                    video.codecState.reset();
                } else {
                    video.codecState = decodedState(c);
                }
            }},
    Command{"VirtualDub.video.filters.Clear", "", nothing},
    Command{"VirtualDub.subset.Clear", "",
            [](RunnerSession& s, const Call&) { s.settings().video.subset.clear(); }},
    Command{"VirtualDub.subset.AddRange", "ii",
            [](RunnerSession& s, const Call& c) {
                // Neither value may be negative; the pair is stored as given.
                if (c.integer(0) < 0 || c.integer(1) < 0) {
                    c.fail("a frame range cannot start or run below 0");
                }
                s.settings().video.subset.push_back(FrameRange{c.integer(0), c.integer(1)});
            }},

    Command{"VirtualDub.stream[].SetSource", "ii|iii|si|sii", setSource},
    Command{"VirtualDub.stream[].DeleteComments", "i", nothing},
    Command{"VirtualDub.stream[].AdjustChapters", "i", nothing},
    Command{"VirtualDub.stream[].SetMode", "i",
            [](RunnerSession&, const Call& c) {
                // Only mode 0 is accepted.
                c.require(c.integer(0) == 0, "full processing of audio");
            }},
    Command{"VirtualDub.stream[].SetInterleave", "iiiii",
            [](RunnerSession&, const Call& c) { c.require(c.integer(4) == 0, "an audio delay"); }},
    // Clipping, conversion, volume, compression and filters do not apply to a copied stream.
    Command{"VirtualDub.stream[].SetClipMode", "ii", nothing},
    Command{"VirtualDub.stream[].SetConversion", "iiiii", nothing},
    Command{"VirtualDub.stream[].SetVolume", "|i", nothing},
    Command{"VirtualDub.stream[].SetCompression", "", nothing},
    Command{"VirtualDub.stream[].EnableFilterGraph", "i", nothing},
    Command{"VirtualDub.stream[].filters.Clear", "", nothing},
    Command{"VirtualDub.stream[].Demux", "s",
            [](RunnerSession& s, const Call& c) { s.demux(c.stream(), c.text(0)); }},
    Command{"VirtualDub.stream[].SaveWAV", "s",
            [](RunnerSession& s, const Call& c) { s.saveWav(c.stream(), c.text(0)); }},
};

// Example: ("a.avi", 3) gives "si".
std::string formOf(const SyliaStatement& statement) {
    std::string form;
    for (const SyliaArgument& argument : statement.arguments) {
        form += std::holds_alternative<std::int64_t>(argument) ? 'i' : 's';
    }
    return form;
}

} // namespace

// An unknown name fails with the line number. A known name with the wrong argument kinds or an
// out-of-range index fails before its handler runs.
void runStatement(RunnerSession& session, const SyliaStatement& statement) {
    const Call call(statement);
    for (const Command& command : kCommands) {
        if (command.name != statement.name) {
            continue;
        }
        const std::string form = formOf(statement);
        if (!takesForm(command.forms, form)) {
            call.fail("wrong arguments");
        }
        // Checked before the handler, so Call::stream() and audioStream() only ever see 0 to 15.
        for (const std::int64_t index : statement.indices) {
            if (index < 0 || index >= kMaxAudioStreams) {
                call.fail("there is no stream " + std::to_string(index));
            }
        }
        command.run(session, call);
        return;
    }
    throw RunnerError("Script error at line " + std::to_string(statement.line) +
                      ": unknown statement " + statement.name);
}

// One name per table entry, in table order.
std::vector<std::string> knownStatements() {
    std::vector<std::string> names;
    for (const Command& command : kCommands) {
        names.emplace_back(command.name);
    }
    return names;
}

} // namespace ombrel::vdub
