#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <span>

namespace ombrel {

// Random access to the bytes of a source: every read names its range, and a range that is not
// wholly inside the source is never read at all.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    virtual std::uint64_t size() const = 0;
    // Fills `buffer` with the bytes from `offset`. False when any byte of the range lies past the
    // end or cannot be read; the buffer's contents are unspecified then.
    virtual bool read(std::uint64_t offset, std::span<std::uint8_t> buffer) const = 0;

    bool contains(std::uint64_t offset, std::uint64_t count) const {
        return offset <= size() && count <= size() - offset;
    }
};

// Bytes held in memory (fuzzing and hand-built fixtures).
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, std::span<std::uint8_t> buffer) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

// A regular file opened read-only. Its size is taken once, when it is opened; a file that shrinks
// afterwards makes the reads past its new end fail rather than return stale or zeroed bytes.
class FileByteSource final : public ByteSource {
public:
    // Nothing when the path does not name a readable regular file; `problem` then says why.
    // Devices, pipes and folders are refused before anything is read from them, so a path that
    // names a pipe cannot block the caller.
    static std::unique_ptr<FileByteSource> open(const QString& path, QString* problem = nullptr);
    ~FileByteSource() override;

    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::span<std::uint8_t> buffer) const override;

private:
    FileByteSource(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}

    int descriptor_;
    std::uint64_t size_;
};

} // namespace ombrel
