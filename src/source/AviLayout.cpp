/*
 * Locates the parts of an AVI file by walking its RIFF chunks. The constructor checks the RIFF
 * header and finds the header list. The main header and the stream lists are then found by one
 * header-list walker that resumes where the last request stopped, caching what it has passed. The
 * other lookups start walks of their own and leave that state alone.
 */
#include "source/AviLayout.h"

namespace ombrel {

namespace {

// The main-header fields read below end with the frame height at offset 36, so 40 bytes are
// needed.
constexpr std::size_t mainHeaderFields = 40; // up to the frame height
constexpr std::size_t streamHeaderTypes = 8; // type and handler
// Enough to reach the length field at offset 32; a shorter header of at least 8 bytes gives only
// type and handler.
constexpr std::size_t streamHeaderTiming = 36;

// The form type is checked before the size. A size below 4 is refused because the size counts the
// four-byte form type itself.
Chunk readRiff(const ByteSource& bytes) {
    const auto header = readBlock(bytes, 0, 12, "RIFF header");
    if (readU32(header, 0) != fourCC("RIFF")) {
        throw InvalidAvi{QStringLiteral("the file does not start with \"RIFF\"")};
    }
    Chunk riff;
    riff.id = fourCC("RIFF");
    riff.size = readU32(header, 4);
    riff.listType = readU32(header, 8);
    if (riff.listType != fourCC("AVI ")) {
        throw InvalidAvi{
            QStringLiteral("the RIFF form is \"%1\", not \"AVI \"").arg(fourCCText(riff.listType))};
    }
    if (riff.size < 4) {
        throw InvalidAvi{QStringLiteral("the RIFF chunk is too small for its form type")};
    }
    return riff;
}

Chunk findHeaderList(const ByteSource& bytes, const Chunk& riff) {
    ChunkWalker walker(bytes, riff);
    // A damaged chunk before the header list throws. The walk stops at the movie data, so a header
    // list placed after it is not accepted.
    while (auto chunk = walker.nextOrThrow()) {
        if (chunk->isList(fourCC("hdrl"))) {
            return *chunk;
        }
        if (chunk->isList(fourCC("movi"))) {
            break;
        }
    }
    throw InvalidAvi{QStringLiteral("no header list before the movie data")};
}

} // namespace

// The members are initialised in their declared order, and this list relies on it: the header list
// is found from riff_, and the walker is built from headerList_.
AviLayout::AviLayout(const ByteSource& bytes)
    : bytes_(bytes), riff_(readRiff(bytes)), headerList_(findHeaderList(bytes, riff_)),
      headerWalker_(bytes, headerList_) {}

std::uint64_t AviLayout::riffSizeWithExtensions() const {
    std::uint64_t total = riff_.size;
    // A chunk of odd size is followed by a pad byte, so a first RIFF of size 11 puts the next
    // chunk one byte after its end.
    std::uint64_t position = riff_.end() + (riff_.size & 1);
    // Each step moves forward by at least a chunk header, so the walk ends at the file's end.
    while (bytes_.contains(position, 12)) {
        std::uint8_t header[12];
        if (!bytes_.read(position, header) || readU32(header, 0) != fourCC("RIFF") ||
            readU32(header, 8) != fourCC("AVIX")) {
            break;
        }
        const std::uint32_t size = readU32(header, 4);
        // The declared size leaves out the chunk's own eight id and size bytes, so they are added;
        // the pad byte is skipped but not counted.
        total += std::uint64_t{size} + 8;
        position += 8 + std::uint64_t{size} + (size & 1);
    }
    return total;
}

// Each call continues the same walker. It records only the first main header and appends stream
// lists in file order, so streams_[n] is the n-th stream list. A damaged chunk throws only when
// the walk reaches it.
bool AviLayout::walkHeaderList(bool (AviLayout::*found)() const) {
    while (!(this->*found)()) {
        const auto chunk = headerWalker_.nextOrThrow();
        if (!chunk) {
            return false;
        }
        if (chunk->id == fourCC("avih") && !mainHeaderChunk_) {
            mainHeaderChunk_ = chunk;
        } else if (chunk->isList(fourCC("strl"))) {
            streams_.push_back(*chunk);
        }
    }
    return true;
}

MainHeader AviLayout::mainHeader() {
    if (!walkHeaderList(&AviLayout::haveMainHeader)) {
        throw InvalidAvi{QStringLiteral("no main AVI header")};
    }
    if (mainHeaderChunk_->size < mainHeaderFields) {
        throw InvalidAvi{QStringLiteral("the main AVI header holds %1 bytes, fewer than %2")
                             .arg(mainHeaderChunk_->size)
                             .arg(mainHeaderFields)};
    }
    const auto block =
        readBlock(bytes_, mainHeaderChunk_->dataStart(), mainHeaderFields, "main AVI header");
    MainHeader header;
    header.microSecondsPerFrame = readU32(block, 0);
    header.totalFrames = readU32(block, 16);
    header.width = readU32(block, 32);
    header.height = readU32(block, 36);
    return header;
}

std::optional<Chunk> AviLayout::streamList(int number) {
    // Set before the walk, because the stop condition compares the number of streams found with
    // it.
    wantedStream_ = number;
    if (!walkHeaderList(&AviLayout::haveWantedStream)) {
        return std::nullopt;
    }
    return streams_[number];
}

StreamHeader AviLayout::streamHeader(const Chunk& streamList) const {
    ChunkWalker walker(bytes_, streamList);
    std::optional<Chunk> chunk;
    while ((chunk = walker.nextOrThrow()) && chunk->id != fourCC("strh")) {
    }
    if (!chunk) {
        throw InvalidAvi{QStringLiteral("the stream list at offset %1 has no stream header")
                             .arg(streamList.start)};
    }
    if (chunk->size < streamHeaderTypes) {
        throw InvalidAvi{
            QStringLiteral("the stream header at offset %1 is too short").arg(chunk->start)};
    }
    // Example: a 20-byte stream header reads only 8 bytes, leaving scale, rate and length at zero.
    const std::size_t count =
        chunk->size >= streamHeaderTiming ? streamHeaderTiming : streamHeaderTypes;
    const auto block = readBlock(bytes_, chunk->dataStart(), count, "stream header");
    StreamHeader header;
    header.type = readU32(block, 0);
    header.handler = readU32(block, 4);
    header.scale = readU32(block, 20);
    header.rate = readU32(block, 24);
    header.length = readU32(block, 32);
    return header;
}

std::vector<std::uint8_t> AviLayout::streamFormat(const Chunk& streamList, std::size_t minimum,
                                                  std::size_t maximum) const {
    ChunkWalker walker(bytes_, streamList);
    std::optional<Chunk> chunk;
    while ((chunk = walker.nextOrThrow()) && chunk->id != fourCC("strf")) {
    }
    if (!chunk) {
        throw InvalidAvi{QStringLiteral("the stream list at offset %1 has no stream format")
                             .arg(streamList.start)};
    }
    if (chunk->size < minimum) {
        throw InvalidAvi{
            QStringLiteral("the stream format at offset %1 is too short").arg(chunk->start)};
    }
    return readBlock(bytes_, chunk->dataStart(), std::min<std::size_t>(chunk->size, maximum),
                     "stream format");
}

std::optional<Chunk> AviLayout::findInList(const Chunk& list, FourCC id) const {
    ChunkWalker walker(bytes_, list);
    while (auto chunk = walker.next()) {
        if (chunk->id == id) {
            return chunk;
        }
    }
    return std::nullopt;
}

std::optional<Chunk> AviLayout::legacyIndex() const {
    // Starts after the header list and its pad byte, and stops at the first RIFF chunk's end.
    // next() ends the walk quietly at a broken chunk.
    ChunkWalker walker(bytes_, headerList_.end() + (headerList_.size & 1), riff_.end());
    while (auto chunk = walker.next()) {
        if (chunk->id == fourCC("idx1")) {
            return chunk;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> AviLayout::openDmlTotalFrames() const {
    // A walk of its own that never throws: a damaged extended header only cannot be used.
    ChunkWalker walker(bytes_, headerList_);
    while (const auto chunk = walker.next()) {
        // Only the first odml list is examined: when it lacks a usable dmlh, the result is nothing
        // even if a later list would do.
        if (!chunk->isList(fourCC("odml"))) {
            continue;
        }
        const auto header = findInList(*chunk, fourCC("dmlh"));
        std::uint8_t frames[4];
        if (header && header->size >= sizeof frames && bytes_.read(header->dataStart(), frames) &&
            readU32(frames, 0) > 0) {
            return readU32(frames, 0);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool AviLayout::hasExtensions() const {
    return riffSizeWithExtensions() != riff_.size;
}

} // namespace ombrel
