/*
 * Opens the file that Open names, once, to learn its kind and shape. A path ending in ".avs", in
 * any letter case, is opened as a script whose clip supplies the frame count and rate. Any other
 * path must be read by FFmpeg's AVI reader and hold a video stream. For an AVI it records the
 * first video stream, the audio streams in file order, the frame count and the rate; the reader is
 * closed when open() returns.
 */
#include "vdubmod/InputFile.h"

#include "vdubmod/PacketReader.h"
#include "vdubmod/RunnerError.h"
#include "vdubmod/ScriptClip.h"

#include <algorithm>
#include <cctype>

namespace ombrel::vdub {

namespace {

bool hasScriptExtension(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string extension = path.substr(path.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".avs";
}

// dwLength of the AVI stream header, or the stream's duration in frames when it lacks one.
std::int64_t framesOf(const AVStream* stream) {
    // A count of zero means the header gave none; the duration is then in the stream's ticks,
    // which for an AVI are frames.
    if (stream->nb_frames > 0) {
        return stream->nb_frames;
    }
    // A negative duration, AV_NOPTS_VALUE included, counts as no frames.
    return std::max<std::int64_t>(stream->duration, 0);
}

} // namespace

InputFile::~InputFile() = default;

std::unique_ptr<InputFile> InputFile::open(const std::string& path,
                                           const std::string& programFolder) {
    std::unique_ptr<InputFile> input(new InputFile);
    input->path_ = checkedPath(path);
    // Only the extension decides, so a script under any other extension is read as a media file.
    if (hasScriptExtension(path)) {
        input->script_ = ScriptClip::open(path, programFolder);
        input->frameCount_ = input->script_->frameCount();
        input->frameRate_ = input->script_->frameRate();
        return input;
    }
    PacketReader reader(path, {}, PacketReader::Chunks::AsStored);
    if (std::string(reader.context()->iformat->name) != "avi") {
        throw RunnerError("\"" + path + "\" is not an AVI file");
    }
    const std::vector<int> video = reader.streamsOfType(AVMEDIA_TYPE_VIDEO);
    if (video.empty()) {
        throw RunnerError("\"" + path + "\" has no video stream");
    }
    const AVStream* stream = reader.context()->streams[video.front()];
    input->videoStream_ = video.front();
    input->audioStreams_ = reader.streamsOfType(AVMEDIA_TYPE_AUDIO);
    input->frameCount_ = framesOf(stream);
    // An AVI stream's time base is its scale over its rate: one tick a frame.
    input->frameRate_ = av_inv_q(stream->time_base);
    return input;
}

} // namespace ombrel::vdub
