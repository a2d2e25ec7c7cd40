/*
 * Walks a RIFF file's chunks within a bounded range and reads little-endian fields from blocks
 * already read. Each step reads a chunk header, checks its declared size against the rest of the
 * range and skips its data and pad byte. The first broken chunk leaves a lasting problem text;
 * nextOrThrow and readBlock turn failures into InvalidAvi.
 */
#include "source/RiffChunks.h"

#include <vector>

namespace ombrel {

QString fourCCText(FourCC code) {
    char text[4];
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first, undoing fourCC's packing, so the text reads as the bytes stand in the
        // file.
        text[i] = static_cast<char>((code >> (8 * i)) & 0xFF);
    }
    return QString::fromLatin1(text, 4);
}

// Clamping to the file's size means a parent declaring more than the file holds is walked only to
// the file's end.
ChunkWalker::ChunkWalker(const ByteSource& bytes, std::uint64_t begin, std::uint64_t end)
    : bytes_(bytes), position_(begin), end_(std::min(end, bytes.size())) {}

ChunkWalker::ChunkWalker(const ByteSource& bytes, const Chunk& parent)
    : ChunkWalker(bytes, parent.childrenStart(), parent.end()) {}

std::optional<Chunk> ChunkWalker::next() {
    // Fewer than eight bytes left cannot hold a chunk: they are the parent's padding.
    if (!problem_.isEmpty() || position_ >= end_ || end_ - position_ < 8) {
        return std::nullopt;
    }
    std::uint8_t header[12];
    const std::uint64_t available = end_ - position_;
    // With 8 to 11 bytes left, a RIFF or LIST chunk can declare at most 3 data bytes, so the
    // size-below-4 check refuses it before its unread type bytes are used.
    const std::size_t wanted = available >= 12 ? 12 : 8;
    if (!bytes_.read(position_, std::span(header, wanted))) {
        problem_ = QStringLiteral("cannot read the chunk at offset %1").arg(position_);
        return std::nullopt;
    }
    Chunk chunk;
    chunk.id = readU32(header, 0);
    chunk.start = position_;
    chunk.size = readU32(header, 4);
    if (chunk.size > available - 8) {
        problem_ = QStringLiteral("the chunk \"%1\" at offset %2 declares %3 bytes, more than "
                                  "the %4 left in the chunk that holds it")
                       .arg(fourCCText(chunk.id))
                       .arg(chunk.start)
                       .arg(chunk.size)
                       .arg(available - 8);
        return std::nullopt;
    }
    if (chunk.id == fourCC("RIFF") || chunk.id == fourCC("LIST")) {
        if (chunk.size < 4) {
            problem_ =
                QStringLiteral("the list at offset %1 is too small for its type").arg(chunk.start);
            return std::nullopt;
        }
        chunk.listType = readU32(header, 8);
    }
    // Example: a chunk at 100 with size 7 ends at 115, so the next one starts at 116. The pad byte
    // can put position_ one past end_, which the first check of the next call catches before end_
    // - position_ could wrap.
    position_ = chunk.end() + (chunk.size & 1);
    return chunk;
}

std::optional<Chunk> ChunkWalker::nextOrThrow() {
    auto chunk = next();
    // The problem text, not the empty result, tells a broken chunk from the normal end of the
    // range.
    if (!problem_.isEmpty()) {
        throw InvalidAvi{problem_};
    }
    return chunk;
}

std::uint16_t readU16(std::span<const std::uint8_t> block, std::size_t offset) {
    if (offset + 2 > block.size()) {
        return 0;
    }
    return static_cast<std::uint16_t>(block[offset] | block[offset + 1] << 8);
}

std::uint32_t readU32(std::span<const std::uint8_t> block, std::size_t offset) {
    if (offset + 4 > block.size()) {
        return 0;
    }
    return static_cast<std::uint32_t>(readU16(block, offset)) |
           static_cast<std::uint32_t>(readU16(block, offset + 2)) << 16;
}

std::uint64_t readU64(std::span<const std::uint8_t> block, std::size_t offset) {
    if (offset + 8 > block.size()) {
        return 0;
    }
    return static_cast<std::uint64_t>(readU32(block, offset)) |
           static_cast<std::uint64_t>(readU32(block, offset + 4)) << 32;
}

std::vector<std::uint8_t> readBlock(const ByteSource& bytes, std::uint64_t offset,
                                    std::size_t count, const char* what) {
    std::vector<std::uint8_t> block(count);
    if (!bytes.read(offset, block)) {
        throw InvalidAvi{QStringLiteral("the %1 at offset %2 runs past the end of the file")
                             .arg(QString::fromLatin1(what))
                             .arg(offset)};
    }
    return block;
}

} // namespace ombrel
