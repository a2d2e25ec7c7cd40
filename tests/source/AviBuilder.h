#pragma once

// Builds AVI files byte by byte, for fixtures that a muxer would never write: odd layouts,
// broken sizes, refusals. Header-only so the command-line tests and the benchmark can use it.

#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ombrel::test {

using ByteVector = std::vector<std::uint8_t>;

inline void put16(ByteVector& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void put32(ByteVector& bytes, std::uint32_t value) {
    put16(bytes, value & 0xFFFF);
    put16(bytes, value >> 16);
}

inline void put64(ByteVector& bytes, std::uint64_t value) {
    put32(bytes, static_cast<std::uint32_t>(value));
    put32(bytes, static_cast<std::uint32_t>(value >> 32));
}

inline void putCode(ByteVector& bytes, const std::string& code) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes.push_back(i < code.size() ? static_cast<std::uint8_t>(code[i]) : ' ');
    }
}

inline void set32(ByteVector& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// One chunk: a leaf with data, or a RIFF/LIST with a type and children. `declaredSize` forges
// the size field; everything else is laid out as RIFF says, odd sizes padded.
struct Node {
    std::string id;
    std::string listType;
    ByteVector data;
    std::vector<Node> children;
    std::optional<std::uint32_t> declaredSize;

    ByteVector bytes() const {
        ByteVector body;
        if (!listType.empty()) {
            putCode(body, listType);
            for (const Node& child : children) {
                const ByteVector part = child.bytes();
                body.insert(body.end(), part.begin(), part.end());
            }
        } else {
            body = data;
        }
        ByteVector out;
        putCode(out, id);
        put32(out, declaredSize.value_or(static_cast<std::uint32_t>(body.size())));
        out.insert(out.end(), body.begin(), body.end());
        if (body.size() % 2 == 1) {
            out.push_back(0);
        }
        return out;
    }
};

inline Node leaf(const std::string& id, ByteVector data) {
    return {id, {}, std::move(data), {}, {}};
}
inline Node list(const std::string& type, std::vector<Node> children) {
    return {"LIST", type, {}, std::move(children), {}};
}
inline Node junk(std::size_t size) {
    return leaf("JUNK", ByteVector(size, 0));
}

struct MainHeaderSpec {
    std::uint32_t microSecondsPerFrame = 40000;
    std::uint32_t totalFrames = 1500;
    std::uint32_t width = 640;
    std::uint32_t height = 480;
    std::uint32_t streams = 1;
};

inline Node avih(const MainHeaderSpec& fields, std::size_t size = 56) {
    ByteVector data;
    put32(data, fields.microSecondsPerFrame);
    put32(data, 0);    // max bytes per second
    put32(data, 0);    // padding granularity
    put32(data, 0x10); // flags: has index
    put32(data, fields.totalFrames);
    put32(data, 0); // initial frames
    put32(data, fields.streams);
    put32(data, 0); // suggested buffer size
    put32(data, fields.width);
    put32(data, fields.height);
    data.resize(size, 0);
    return leaf("avih", data);
}

inline Node strh(const std::string& type, const std::string& handler, std::uint32_t scale = 0,
                 std::uint32_t rate = 0, std::uint32_t length = 0) {
    ByteVector data;
    putCode(data, type);
    if (handler.size() == 4) {
        putCode(data, handler);
    } else {
        put32(data, 0);
    }
    put32(data, 0); // flags
    put32(data, 0); // priority, language
    put32(data, 0); // initial frames
    put32(data, scale);
    put32(data, rate);
    put32(data, 0); // start
    put32(data, length);
    data.resize(56, 0);
    return leaf("strh", data);
}

inline Node videoFormat(std::uint32_t width, std::uint32_t height, const std::string& compression) {
    ByteVector data;
    put32(data, 40);
    put32(data, width);
    put32(data, height);
    put16(data, 1);
    put16(data, 24);
    putCode(data, compression);
    data.resize(40, 0);
    return leaf("strf", data);
}

struct AudioSpec {
    std::uint16_t tag = 0x55;
    std::uint16_t channels = 2;
    std::uint32_t sampleRate = 44100;
    std::uint32_t averageBytesPerSecond = 16000;
};

inline Node audioFormat(const AudioSpec& fields) {
    ByteVector data;
    put16(data, fields.tag);
    put16(data, fields.channels);
    put32(data, fields.sampleRate);
    put32(data, fields.averageBytesPerSecond);
    put16(data, 1);  // block align
    put16(data, 16); // bits per sample
    put16(data, 0);  // extra size
    return leaf("strf", data);
}

// The extensible form: tag 0xFFFE, the real tag inside the sub-format GUID.
inline Node extensibleAudioFormat(const AudioSpec& fields, std::uint16_t subFormatTag) {
    AudioSpec outer = fields;
    outer.tag = 0xFFFE;
    Node node = audioFormat(outer);
    ByteVector& data = node.data;
    data.resize(16);
    put16(data, 22);   // extra size
    put16(data, 16);   // valid bits
    put32(data, 0x3F); // channel mask
    put32(data, subFormatTag);
    for (std::uint8_t b :
         {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
        data.push_back(b);
    }
    return node;
}

inline Node videoStream(const std::string& handler, const MainHeaderSpec& main = {}) {
    return list("strl", {strh("vids", handler, 1, 25, main.totalFrames),
                         videoFormat(main.width, main.height, handler)});
}

inline Node audioStream(const AudioSpec& fields) {
    return list("strl", {strh("auds", "", 1, fields.averageBytesPerSecond, 0), audioFormat(fields)});
}

// The start of a file: "RIFF" with the declared `riffSize`, "AVI ", the given chunks, and the
// header of a movie list that runs to the end of the RIFF chunk. The movie data itself is left
// to the caller (or to a sparse file's holes).
inline ByteVector aviHeaders(const std::vector<Node>& headerChunks, std::uint32_t riffSize) {
    ByteVector file;
    putCode(file, "RIFF");
    put32(file, riffSize);
    putCode(file, "AVI ");
    for (const Node& chunk : headerChunks) {
        const ByteVector part = chunk.bytes();
        file.insert(file.end(), part.begin(), part.end());
    }
    const std::size_t moviStart = file.size();
    putCode(file, "LIST");
    put32(file, riffSize + 8 > moviStart + 8
                    ? static_cast<std::uint32_t>(riffSize + 8 - moviStart - 8)
                    : 4);
    putCode(file, "movi");
    return file;
}

// A whole file: the headers, a movie list holding one data chunk that fills the RIFF chunk up
// to `riffSize` (when the headers leave room), then the `after` chunks (such as an index)
// inside the RIFF chunk.
inline ByteVector aviFile(const std::vector<Node>& headerChunks, std::uint32_t riffSize,
                          const std::vector<Node>& after = {}) {
    ByteVector tail;
    for (const Node& chunk : after) {
        const ByteVector part = chunk.bytes();
        tail.insert(tail.end(), part.begin(), part.end());
    }
    ByteVector file = aviHeaders(headerChunks, riffSize);
    const std::size_t used =
        file.size() - 8 + 8 + tail.size(); // RIFF data so far, with a chunk header
    std::size_t fill = riffSize > used ? riffSize - used : 0;
    fill -= fill % 2;
    const ByteVector data = leaf("00dc", ByteVector(fill, 0)).bytes();
    file.insert(file.end(), data.begin(), data.end());
    const std::size_t moviStart = file.size() - data.size() - 12;
    set32(file, moviStart + 4, static_cast<std::uint32_t>(4 + data.size()));
    file.insert(file.end(), tail.begin(), tail.end());
    set32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    return file;
}

// The usual header list: main header, video stream, then the given audio streams.
inline Node headerList(const MainHeaderSpec& main, const std::string& handler,
                       const std::vector<AudioSpec>& audio) {
    MainHeaderSpec fields = main;
    fields.streams = static_cast<std::uint32_t>(1 + audio.size());
    std::vector<Node> children{avih(fields), videoStream(handler, fields)};
    for (const AudioSpec& stream : audio) {
        children.push_back(audioStream(stream));
    }
    return list("hdrl", children);
}

inline bool writeFile(const QString& path, const ByteVector& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

} // namespace ombrel::test
