#include "source/StreamIndex.h"

#include <algorithm>
#include <vector>

namespace ombrel {

namespace {

constexpr std::size_t indexHeaderSize = 24;
constexpr std::uint8_t indexOfIndexes = 0x00;
constexpr std::uint8_t indexOfChunks = 0x01;
constexpr std::uint32_t keyFrameFlagMask = 0x7FFFFFFF;
constexpr std::uint64_t blockBytes = 64 * 1024;

// Reads an index chunk's entries block by block and hands each entry to `visit`, so that a large
// index, or one with absurdly large entries, never needs one large allocation. False when the
// entries cannot all be read.
template <typename Visit>
bool forEachEntry(const ByteSource& bytes, std::uint64_t first, std::uint64_t count,
                  std::size_t entrySize, Visit visit) {
    std::vector<std::uint8_t> block;
    const std::uint64_t entriesPerBlock = std::max<std::uint64_t>(1, blockBytes / entrySize);
    for (std::uint64_t done = 0; done < count;) {
        const std::uint64_t take = std::min(count - done, entriesPerBlock);
        block.resize(take * entrySize);
        if (!bytes.read(first + done * entrySize, block)) {
            return false;
        }
        for (std::uint64_t i = 0; i < take; ++i) {
            if (!visit(std::span<const std::uint8_t>(block).subspan(i * entrySize, entrySize))) {
                return false;
            }
        }
        done += take;
    }
    return true;
}

struct IndexHeader {
    std::uint16_t longsPerEntry = 0;
    std::uint8_t type = 0;
    std::uint32_t entriesInUse = 0;
};

// The header of an OpenDML index chunk, when its declared entries fit in the chunk.
std::optional<IndexHeader> readIndexHeader(const ByteSource& bytes, const Chunk& chunk,
                                           std::size_t minimumEntrySize) {
    if (chunk.size < indexHeaderSize) {
        return std::nullopt;
    }
    std::uint8_t header[indexHeaderSize];
    if (!bytes.read(chunk.dataStart(), header)) {
        return std::nullopt;
    }
    IndexHeader result;
    result.longsPerEntry = readU16(header, 0);
    result.type = header[3];
    result.entriesInUse = readU32(header, 4);
    const std::uint64_t entrySize = std::uint64_t{result.longsPerEntry} * 4;
    if (entrySize < minimumEntrySize ||
        std::uint64_t{result.entriesInUse} * entrySize > chunk.size - indexHeaderSize) {
        return std::nullopt;
    }
    return result;
}

// What the index entries of a stream add up to: their data bytes and their number.
struct IndexTotals {
    std::uint64_t bytes = 0;
    std::uint64_t entries = 0;

    IndexTotals& operator+=(const IndexTotals& other) {
        bytes += other.bytes;
        entries += other.entries;
        return *this;
    }
};

// Sums a standard index chunk ("ix##"): entries of an offset and a size whose top bit marks
// frames that are not key frames.
std::optional<IndexTotals> standardIndexTotals(const ByteSource& bytes, const Chunk& chunk) {
    const auto header = readIndexHeader(bytes, chunk, 8);
    if (!header || header->type != indexOfChunks) {
        return std::nullopt;
    }
    IndexTotals totals;
    const bool read =
        forEachEntry(bytes, chunk.dataStart() + indexHeaderSize, header->entriesInUse,
                     header->longsPerEntry * 4u, [&totals](std::span<const std::uint8_t> entry) {
                         totals.bytes += readU32(entry, 4) & keyFrameFlagMask;
                         ++totals.entries;
                         return true;
                     });
    return read ? std::optional(totals) : std::nullopt;
}

// Follows a super index ("indx") to its standard index chunks. The chunks must lie one after
// another in the file, as writers put them; an index that points back or twice at the same
// place is not used, which also keeps the work bounded by the file's size.
std::optional<IndexTotals> openDmlTotals(const ByteSource& bytes, const Chunk& superIndex) {
    const auto header = readIndexHeader(bytes, superIndex, 16);
    if (!header || header->entriesInUse == 0) {
        return std::nullopt;
    }
    if (header->type == indexOfChunks) {
        return standardIndexTotals(bytes, superIndex);
    }
    if (header->type != indexOfIndexes) {
        return std::nullopt;
    }
    IndexTotals total;
    std::uint64_t nextAllowed = 0;
    const bool read =
        forEachEntry(bytes, superIndex.dataStart() + indexHeaderSize, header->entriesInUse,
                     header->longsPerEntry * 4u, [&](std::span<const std::uint8_t> entry) {
                         const std::uint64_t offset = readU64(entry, 0);
                         if (offset < nextAllowed || !bytes.contains(offset, 8)) {
                             return false;
                         }
                         auto walker = ChunkWalker(bytes, offset, bytes.size());
                         const auto chunk = walker.next();
                         if (!chunk) {
                             return false;
                         }
                         const auto inChunk = standardIndexTotals(bytes, *chunk);
                         if (!inChunk) {
                             return false;
                         }
                         total += *inChunk;
                         nextAllowed = chunk->end();
                         return true;
                     });
    return read ? std::optional(total) : std::nullopt;
}

// Sums the legacy index entries ("idx1": identifier, flags, offset, size) whose chunk
// identifier starts with the stream's two-digit number; palette changes ("##pc") are no data of
// the stream's own. The legacy index covers the first RIFF chunk alone, so it says nothing of a
// file with OpenDML extension chunks.
std::optional<IndexTotals> legacyIndexTotals(const AviLayout& layout, int streamNumber) {
    const auto index = layout.legacyIndex();
    if (!index || layout.hasExtensions()) {
        return std::nullopt;
    }
    const char tens = static_cast<char>('0' + streamNumber / 10);
    const char units = static_cast<char>('0' + streamNumber % 10);
    IndexTotals total;
    const std::uint64_t entries = index->size / 16;
    const bool read = forEachEntry(
        layout.bytes(), index->dataStart(), entries, 16, [&](std::span<const std::uint8_t> entry) {
            if (entry[0] == tens && entry[1] == units && !(entry[2] == 'p' && entry[3] == 'c')) {
                total.bytes += readU32(entry, 12);
                ++total.entries;
            }
            return true;
        });
    // An index that lists chunks of other streams but none of this one says the stream is empty.
    return read && entries > 0 ? std::optional(total) : std::nullopt;
}

std::optional<IndexTotals> indexTotals(const AviLayout& layout, const Chunk& streamList,
                                       int streamNumber) {
    if (streamNumber < 0 || streamNumber > 99) {
        return std::nullopt;
    }
    if (const auto superIndex = layout.findInList(streamList, fourCC("indx"))) {
        if (const auto total = openDmlTotals(layout.bytes(), *superIndex)) {
            return total;
        }
    }
    return legacyIndexTotals(layout, streamNumber);
}

} // namespace

std::optional<std::uint64_t> indexedStreamBytes(const AviLayout& layout, const Chunk& streamList,
                                                int streamNumber) {
    const auto totals = indexTotals(layout, streamList, streamNumber);
    return totals ? std::optional(totals->bytes) : std::nullopt;
}

std::optional<std::uint64_t> indexedStreamChunks(const AviLayout& layout, const Chunk& streamList,
                                                 int streamNumber) {
    const auto totals = indexTotals(layout, streamList, streamNumber);
    return totals ? std::optional(totals->entries) : std::nullopt;
}

} // namespace ombrel
