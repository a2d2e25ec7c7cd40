/*
 * Records a stream's packets in decode order, with their dts, pts and key flag, from the
 * container's index, a full read of the file or a given list. `finish` then picks how frame labels
 * map to picture numbers. PresentationTimestamps is picked when every packet has a pts: the
 * picture is the pts's rank. DecodeTimestamps is picked when dts strictly increases: the picture
 * is the packet's ordinal less the decoder delay. Otherwise Counting, which maps no labels and
 * keeps only the first key packet as a starting point.
 */
#include "avs/media/PictureIndex.h"

#include "avs/media/FfmpegSupport.h"

#include <algorithm>
#include <climits>

namespace ombrel::avs {

PictureIndex PictureIndex::fromContainerIndex(const AVStream& stream) {
    PictureIndex index;
    AVStream& mutableStream = const_cast<AVStream&>(stream);
    const int entries = avformat_index_get_entries_count(&mutableStream);
    index.packets_.reserve(entries);
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(&mutableStream, i);
        if (!entry || entry->size <= 0) {
            continue;
        }
        // An index entry has one timestamp, stored as both dts and pts; `finish(false)` keeps pts
        // labelling from being picked.
        index.packets_.push_back(
            {entry->timestamp, entry->timestamp, (entry->flags & AVINDEX_KEYFRAME) != 0});
    }
    index.finish(false);
    return index;
}

PictureIndex PictureIndex::fromScan(AVFormatContext& format, int streamIndex) {
    std::vector<Packet> packets;
    bool allHavePts = true;
    PacketHandle packet(av_packet_alloc());
    // Reads to the end of the file, so the demuxer is left there.
    while (av_read_frame(&format, packet.get()) >= 0) {
        if (packet->stream_index == streamIndex && packet->size > 0) {
            packets.push_back({packet->dts, packet->pts, (packet->flags & AV_PKT_FLAG_KEY) != 0});
            allHavePts = allHavePts && packet->pts != AV_NOPTS_VALUE;
        }
        av_packet_unref(packet.get());
    }
    return fromPackets(std::move(packets), allHavePts);
}

PictureIndex PictureIndex::fromPackets(std::vector<Packet> packets, bool containerHasPts) {
    PictureIndex index;
    index.packets_ = std::move(packets);
    index.finish(containerHasPts);
    return index;
}

void PictureIndex::finish(bool containerHasPts) {
    // An empty list counts as not increasing, so it ends up Counting.
    bool dtsIncreasing = !packets_.empty();
    for (std::size_t i = 0; i < packets_.size(); ++i) {
        if (packets_[i].dts == AV_NOPTS_VALUE ||
            (i > 0 && packets_[i].dts <= packets_[i - 1].dts)) {
            dtsIncreasing = false;
        }
    }
    if (containerHasPts && !packets_.empty()) {
        labelling_ = Labelling::PresentationTimestamps;
        sortedPts_.reserve(packets_.size());
        ordinalByPts_.reserve(packets_.size());
        for (std::size_t i = 0; i < packets_.size(); ++i) {
            sortedPts_.push_back(packets_[i].pts);
            ordinalByPts_.emplace_back(packets_[i].pts, static_cast<int>(i));
        }
        std::sort(sortedPts_.begin(), sortedPts_.end());
        // Pairs sort by pts then ordinal, so the lower bound on (pts, -1) finds the first packet
        // with that pts.
        std::sort(ordinalByPts_.begin(), ordinalByPts_.end());
    } else if (dtsIncreasing) {
        labelling_ = Labelling::DecodeTimestamps;
    } else {
        labelling_ = Labelling::Counting;
    }

    keys_.clear();
    for (std::size_t i = 0; i < packets_.size(); ++i) {
        if (packets_[i].key) {
            keys_.push_back(static_cast<int>(i));
        }
    }
    // Without timestamps to seek by, the only safe place to start decoding is the beginning.
    if (labelling_ == Labelling::Counting && !keys_.empty()) {
        keys_.resize(1);
    }
}

int PictureIndex::ordinalOfPacket(std::int64_t dts, std::int64_t pts) const {
    switch (labelling_) {
    case Labelling::DecodeTimestamps: {
        auto found = std::lower_bound(packets_.begin(), packets_.end(), dts,
                                      [](const Packet& p, std::int64_t t) { return p.dts < t; });
        if (found != packets_.end() && found->dts == dts) {
            return static_cast<int>(found - packets_.begin());
        }
        return -1;
    }
    case Labelling::PresentationTimestamps: {
        auto found =
            std::lower_bound(ordinalByPts_.begin(), ordinalByPts_.end(), std::make_pair(pts, -1));
        if (found != ordinalByPts_.end() && found->first == pts) {
            return found->second;
        }
        return -1;
    }
    case Labelling::Counting:
        break;
    }
    return -1;
}

int PictureIndex::pictureOfLabel(std::int64_t label, int decoderDelay) const {
    if (label == AV_NOPTS_VALUE) {
        return -1;
    }
    switch (labelling_) {
    case Labelling::DecodeTimestamps: {
        if (!packets_.empty() && label > packets_.back().dts) {
            // Past the last packet: what the decoder gives back at the end.
            const std::int64_t beyond = label - packets_.back().dts - 1;
            return static_cast<int>(std::min<std::int64_t>(pictureCount() + beyond, INT_MAX / 2)) -
                   decoderDelay;
        }
        auto found = std::lower_bound(packets_.begin(), packets_.end(), label,
                                      [](const Packet& p, std::int64_t t) { return p.dts < t; });
        // A label between two dts values rounds up to the later packet.
        return static_cast<int>(found - packets_.begin()) - decoderDelay;
    }
    case Labelling::PresentationTimestamps:
        // The rank among sorted pts, e.g. pts 0, 3, 1, 2 and label 3 gives picture 3.
        return static_cast<int>(std::lower_bound(sortedPts_.begin(), sortedPts_.end(), label) -
                                sortedPts_.begin());
    case Labelling::Counting:
        break;
    }
    return -1;
}

int PictureIndex::keyPicture(int key) const {
    const int ordinal = keys_[key];
    if (labelling_ == Labelling::PresentationTimestamps) {
        // Under pts labelling a key's picture is its pts rank, not its packet ordinal.
        return pictureOfLabel(packets_[ordinal].pts, 0);
    }
    return ordinal;
}

int PictureIndex::keyBefore(int picture) const {
    // Key pictures increase with their packets in every stream a container can seek in.
    int low = 0;
    // Finds the last key picture at or before `picture`; -1 when `picture` comes before the first
    // key.
    int high = keyCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (keyPicture(middle) <= picture) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low - 1;
}

int PictureIndex::pictureOfChunk(std::int64_t chunk) const {
    // The last packet whose dts is at most `chunk`, e.g. dts 0, 10, 20 and chunk 15 gives 1; a
    // chunk before the first gives 0.
    auto after = std::upper_bound(packets_.begin(), packets_.end(), chunk,
                                  [](std::int64_t t, const Packet& p) { return t < p.dts; });
    const int ordinal = static_cast<int>(after - packets_.begin()) - 1;
    return std::max(ordinal, 0);
}

} // namespace ombrel::avs
