/*
 * Opens a PacketReader on the source an audio stream's settings name, and maps the external file
 * types to the FFmpeg reader names it passes. An external file has its format forced, is always
 * parsed into packets, and has its first audio stream selected. A stream of the opened input uses
 * the caller's chunk mode and forces no format. A source that cannot be used is refused with a
 * RunnerError rather than returned as an empty reader.
 */
#include "vdubmod/AudioReader.h"

#include "vdubmod/RunnerError.h"

namespace ombrel::vdub {

const char* audioFileFormatName(AudioFileType type) {
    switch (type) {
    case AudioFileType::Wav:
        return "wav";
    case AudioFileType::Mp3:
        return "mp3";
    case AudioFileType::Ac3:
        return "ac3";
    case AudioFileType::Ogg:
        return "ogg";
    case AudioFileType::Dts:
        return "dts";
    }
    // Reached only for a value that none of the five cases names.
    return "";
}

std::unique_ptr<PacketReader> openAudioReader(const InputFile* input, const AudioSource& source,
                                              PacketReader::Chunks chunks) {
    if (source.kind == AudioSource::Kind::File) {
        auto reader = std::make_unique<PacketReader>(
            source.path, audioFileFormatName(source.fileType), PacketReader::Chunks::Parsed);
        const std::vector<int> audio = reader->streamsOfType(AVMEDIA_TYPE_AUDIO);
        // A stream whose codec FFmpeg cannot identify counts as no audio, so a file of the wrong
        // type is refused here and not later in the copy.
        if (audio.empty() ||
            reader->context()->streams[audio.front()]->codecpar->codec_id == AV_CODEC_ID_NONE) {
            throw RunnerError("\"" + source.path + "\" holds no " +
                              audioFileFormatName(source.fileType) + " audio");
        }
        reader->select(audio.front());
        return reader;
    }
    if (source.kind != AudioSource::Kind::InputStream) {
        throw RunnerError("The audio stream has no source");
    }
    if (!input) {
        throw RunnerError("No file is open");
    }
    if (input->isScript()) {
        throw RunnerError("The audio of a script cannot be copied");
    }
    // The number counts audio streams only: 0 is the first audio stream whatever its index in the
    // file, and it is mapped to the file's own index below.
    if (source.inputStream < 0 || std::size_t(source.inputStream) >= input->audioStreams().size()) {
        throw RunnerError("\"" + input->path() + "\" has no audio stream " +
                          std::to_string(source.inputStream));
    }
    // Unlike the external case, no format name is forced here.
    auto reader = std::make_unique<PacketReader>(input->path(), std::string(), chunks);
    reader->select(input->audioStreams()[std::size_t(source.inputStream)]);
    return reader;
}

} // namespace ombrel::vdub
