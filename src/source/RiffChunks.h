#pragma once

#include "source/ByteSource.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ombrel {

// A chunk identifier ("RIFF", "strh") as the four bytes stored in the file, read little-endian.
using FourCC = std::uint32_t;

constexpr FourCC fourCC(const char (&text)[5]) {
    return static_cast<std::uint8_t>(text[0]) | static_cast<std::uint8_t>(text[1]) << 8 |
           static_cast<std::uint8_t>(text[2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3])) << 24;
}

// The four characters of a code as they stand in the file (Latin-1, control bytes kept).
QString fourCCText(FourCC code);

// Thrown by the readers when the file's structure cannot be what it claims: a read past the end,
// a chunk larger than the chunk holding it, a header too short for its fields.
struct InvalidAvi {
    QString detail;
};

// One chunk of a RIFF file. For "RIFF" and "LIST" chunks the first four data bytes are the form
// or list type, and the children follow them.
struct Chunk {
    FourCC id = 0;
    std::uint64_t start = 0; // offset of the identifier
    std::uint32_t size = 0;  // the data size the chunk declares
    FourCC listType = 0;     // RIFF and LIST chunks only

    std::uint64_t dataStart() const { return start + 8; }
    std::uint64_t end() const { return dataStart() + size; }
    // Children of a RIFF or LIST chunk start after its type.
    std::uint64_t childrenStart() const { return dataStart() + 4; }
    bool isList(FourCC type) const { return id == fourCC("LIST") && listType == type; }
};

// Walks the chunks laid one after another in [begin, end): the children of one RIFF or LIST
// chunk. Data sizes are padded to even offsets between chunks, as RIFF requires. A chunk whose
// header or data would reach past `end` stops the walk and is reported as broken.
class ChunkWalker {
public:
    ChunkWalker(const ByteSource& bytes, std::uint64_t begin, std::uint64_t end);
    ChunkWalker(const ByteSource& bytes, const Chunk& parent);

    // The next chunk; nothing at the end of the range or when the next chunk is broken.
    std::optional<Chunk> next();
    // Why the walk stopped early; empty while every chunk so far was sound.
    const QString& problem() const { return problem_; }
    // As next(), but a broken chunk throws InvalidAvi.
    std::optional<Chunk> nextOrThrow();

private:
    const ByteSource& bytes_;
    std::uint64_t position_;
    std::uint64_t end_;
    QString problem_;
};

// Little-endian fields of a block that was read whole; the block's size has been checked by the
// caller, so a field outside it is a programming error and reads as 0.
std::uint16_t readU16(std::span<const std::uint8_t> block, std::size_t offset);
std::uint32_t readU32(std::span<const std::uint8_t> block, std::size_t offset);
std::uint64_t readU64(std::span<const std::uint8_t> block, std::size_t offset);

// Reads `count` bytes at `offset`, throwing InvalidAvi with `what` when they are not all there.
std::vector<std::uint8_t> readBlock(const ByteSource& bytes, std::uint64_t offset,
                                    std::size_t count, const char* what);

} // namespace ombrel
