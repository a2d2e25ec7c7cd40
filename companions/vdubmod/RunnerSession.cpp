/*
 * Holds what a job list builds up: the open InputFile and the JobSettings. It forwards the write
 * statements to saveAvi, demuxAudio and saveWav together with the shared Progress.
 */
#include "vdubmod/RunnerSession.h"

#include "vdubmod/AudioExport.h"
#include "vdubmod/RunnerError.h"
#include "vdubmod/SaveAvi.h"

namespace ombrel::vdub {

RunnerSession::RunnerSession(std::string programFolder, Progress& progress)
    : programFolder_(std::move(programFolder)), progress_(progress) {}

void RunnerSession::open(const std::string& path) {
    // The old file is released before the new one opens, so if the open throws, no file is open.
    input_.reset();
    input_ = InputFile::open(path, programFolder_);
    // Clears every stream's source, then numbers the input's audio streams in order. Example: a
    // file with 2 audio streams makes stream 0 read input stream 0 and stream 1 read input stream
    // 1, and leaves every other stream without a source.
    removeInputStreams();
    for (std::size_t i = 0; i < input_->audioStreams().size(); ++i) {
        AudioSource& source = settings_.audio[int(i)].source;
        source.kind = AudioSource::Kind::InputStream;
        source.inputStream = int(i);
    }
}

void RunnerSession::close() {
    input_.reset();
}

// Only the sources are reset; the other per-stream settings stay.
void RunnerSession::removeInputStreams() {
    for (auto& [number, stream] : settings_.audio) {
        stream.source = AudioSource{};
    }
}

const InputFile& RunnerSession::input() const {
    if (!input_) {
        throw RunnerError("No file is open");
    }
    return *input_;
}

void RunnerSession::saveAvi(const std::string& path) {
    // input() throws RunnerError when no file is open.
    vdub::saveAvi(input(), settings_, path, progress_);
}

void RunnerSession::demux(int stream, const std::string& path) {
    // Passes input_.get(), which is null when no file is open, so that case is left to the called
    // function.
    demuxAudio(input_.get(), settings_, stream, path, progress_);
}

void RunnerSession::saveWav(int stream, const std::string& path) {
    vdub::saveWav(input_.get(), settings_, stream, path, progress_);
}

} // namespace ombrel::vdub
