#pragma once

#include <cstdint>
#include <vector>

struct AVFormatContext;
struct AVStream;

namespace ombrel::avs {

// Where the pictures of a video stream lie, learned from the container without decoding: one
// entry per non-empty packet, in decode order. The n-th picture (display order) is the n-th that
// the decoder delivers; a decoded picture is recognised by a label the decoder carries through:
// - DecodeTimestamps (AVI, whose packets have no presentation time): the decode timestamp of the
//   packet that made the decoder deliver it. A decoder that reorders pictures delivers each one
//   `delay` packets late, so the picture is the packet's ordinal less that delay.
// - PresentationTimestamps (every other container): the picture's own presentation time; its
//   rank among all presentation times is its number.
// - Counting (raw streams without timestamps): pictures are only counted from the start.
class PictureIndex {
public:
    enum class Labelling { DecodeTimestamps, PresentationTimestamps, Counting };

    struct Packet {
        std::int64_t dts;
        std::int64_t pts;
        bool key;
    };

    // From the container's own index (the AVI chunk index); empty when it has none.
    static PictureIndex fromContainerIndex(const AVStream& stream);
    // By reading every packet of the stream; the caller seeks back afterwards.
    static PictureIndex fromScan(AVFormatContext& format, int streamIndex);
    // For tests: from packets already known.
    static PictureIndex fromPackets(std::vector<Packet> packets, bool containerHasPts);

    int pictureCount() const { return static_cast<int>(packets_.size()); }
    Labelling labelling() const { return labelling_; }
    const Packet& packet(int ordinal) const { return packets_[ordinal]; }

    // Decode ordinal of a packet read from the container, or -1 when it is not in the index.
    int ordinalOfPacket(std::int64_t dts, std::int64_t pts) const;

    // The picture a decoded frame with `label` is, or -1 when the label says nothing.
    int pictureOfLabel(std::int64_t label, int decoderDelay) const;

    // The key packets (decode ordinals, increasing) and the picture each one roughly shows.
    int keyCount() const { return static_cast<int>(keys_.size()); }
    int keyPacket(int key) const { return keys_[key]; }
    // The last key whose picture is at or before `picture`, or -1 when there is none.
    int keyBefore(int picture) const;

    // For AVI: the picture that chunk `chunk` shows. A dropped (empty) chunk shows the picture of
    // the chunk before it; empty chunks at the very start show the first picture.
    int pictureOfChunk(std::int64_t chunk) const;

private:
    void finish(bool containerHasPts);
    int keyPicture(int key) const;

    std::vector<Packet> packets_;
    Labelling labelling_ = Labelling::Counting;
    std::vector<int> keys_;
    std::vector<std::int64_t> sortedPts_;
    // For PresentationTimestamps: (pts, ordinal) sorted by pts, to find a packet read back.
    std::vector<std::pair<std::int64_t, int>> ordinalByPts_;
};

} // namespace ombrel::avs
