#pragma once

#include "source/RiffChunks.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ombrel {

// The fields of the main AVI header that the analysis uses.
struct MainHeader {
    std::uint32_t microSecondsPerFrame = 0;
    std::uint32_t totalFrames = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The fields of a stream header that the analysis uses.
struct StreamHeader {
    FourCC type = 0;    // "vids", "auds", ...
    FourCC handler = 0; // the codec's code for video streams
    // The stream's own time base: `length` units of `scale` / `rate` seconds. Zero when the
    // header is too short to hold them.
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::uint32_t length = 0;
};

// Finds the headers of an AVI file by walking its RIFF chunks, so that JUNK and any other chunk
// between or inside the header lists are stepped over wherever a writer put them. Every chunk
// is bounded by the file and by the chunk that holds it; anything else is InvalidAvi.
//
// The header list is walked only as far as the caller asks: a damaged chunk after the last
// stream that matters does not refuse a file.
class AviLayout {
public:
    // Checks the RIFF header and the form type "AVI " and finds the header list.
    explicit AviLayout(const ByteSource& bytes);

    const ByteSource& bytes() const { return bytes_; }
    // The first RIFF chunk (form "AVI ") and its declared size, which may exceed the file when
    // the file was cut short.
    const Chunk& riff() const { return riff_; }
    // The declared size of every RIFF chunk of the file as if it were one: the first RIFF
    // chunk's size plus, for each OpenDML extension chunk ("AVIX") that follows it, its size and
    // header. Equal to the first RIFF size for a file without extensions.
    std::uint64_t riffSizeWithExtensions() const;

    MainHeader mainHeader();
    // The stream list ("LIST" "strl") of stream `number` (0 = the first); nothing when the header
    // list holds fewer streams.
    std::optional<Chunk> streamList(int number);
    StreamHeader streamHeader(const Chunk& streamList) const;
    // The stream's format chunk ("strf"), at least `minimum` bytes and at most `maximum` of them.
    std::vector<std::uint8_t> streamFormat(const Chunk& streamList, std::size_t minimum,
                                           std::size_t maximum) const;
    // A child of a stream list, found without judging the list: nothing when it is missing or
    // a broken chunk comes first.
    std::optional<Chunk> findInList(const Chunk& list, FourCC id) const;
    // The legacy index ("idx1") after the header list of the first RIFF chunk, if it is there
    // and the chunks before it are sound.
    std::optional<Chunk> legacyIndex() const;
    // The total frame count of the OpenDML extended header ("LIST" "odml", "dmlh"): the frames
    // of every RIFF chunk, where the main header counts those of the first RIFF chunk only.
    // Nothing when the header list has no sound extended header, or one that counts no frame.
    std::optional<std::uint32_t> openDmlTotalFrames() const;
    // Whether OpenDML extension chunks ("RIFF" "AVIX") follow the first RIFF chunk.
    bool hasExtensions() const;

private:
    // Walks the header list until `found` says the walk has gone far enough.
    bool walkHeaderList(bool (AviLayout::*found)() const);
    bool haveMainHeader() const { return mainHeaderChunk_.has_value(); }
    bool haveWantedStream() const { return static_cast<int>(streams_.size()) > wantedStream_; }

    const ByteSource& bytes_;
    Chunk riff_;
    Chunk headerList_;
    ChunkWalker headerWalker_;
    std::optional<Chunk> mainHeaderChunk_;
    std::vector<Chunk> streams_;
    int wantedStream_ = 0;
};

} // namespace ombrel
