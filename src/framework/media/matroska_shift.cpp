#include "framework/media/matroska_shift.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace framework::media {

namespace {

// Element ids, marker bits included, as Matroska writes them.
constexpr std::uint32_t EBML_ID = 0x1A45DFA3;
constexpr std::uint32_t SEGMENT_ID = 0x18538067;
constexpr std::uint32_t INFO_ID = 0x1549A966;
constexpr std::uint32_t TIMESTAMP_SCALE_ID = 0x2AD7B1;
constexpr std::uint32_t TRACKS_ID = 0x1654AE6B;
constexpr std::uint32_t TRACK_ENTRY_ID = 0xAE;
constexpr std::uint32_t TRACK_NUMBER_ID = 0xD7;
constexpr std::uint32_t TRACK_TYPE_ID = 0x83;
constexpr std::uint32_t CLUSTER_ID = 0x1F43B675;
constexpr std::uint32_t TIMESTAMP_ID = 0xE7;
constexpr std::uint32_t SIMPLE_BLOCK_ID = 0xA3;
constexpr std::uint32_t BLOCK_GROUP_ID = 0xA0;
constexpr std::uint32_t BLOCK_ID = 0xA1;
constexpr std::uint32_t REFERENCE_BLOCK_ID = 0xFB;
constexpr std::uint8_t VOID_ID = 0xEC;
// The segment's children: any of them ends a cluster of unknown size.
constexpr std::array<std::uint32_t, 8> TOP_LEVEL_IDS = {CLUSTER_ID, 0x1C53BB6B, 0x1254C367, 0x1043A770,
                                                        0x1941A469, 0x114D9B74, INFO_ID,    TRACKS_ID};
constexpr std::uint64_t VIDEO_TRACK = 1;
constexpr std::uint64_t DEFAULT_TIMESTAMP_SCALE_NS = 1'000'000;
// A window holds a few headers: clusters lie far apart, and each is looked at in one small read.
constexpr std::size_t WINDOW_BYTES = 4 * 1024;

// The file through a window of its bytes, so that many small headers cost few reads.
class Bytes {
public:
    Bytes(const MatroskaReadAt& read, std::uint64_t size) : m_read(read), m_size(size) {}

    std::uint64_t size() const { return m_size; }
    // The read cap was reached or a read failed: what was walked is not the whole file.
    bool fell_short() const { return m_fell_short; }

    // `count` bytes at `offset` (at most 16), or false past the end or on an error.
    bool get(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        if (offset > m_size || count > m_size - offset)
            return false;
        if (offset < m_start || offset + count > m_start + m_window.size()) {
            m_window.resize(static_cast<std::size_t>(std::min<std::uint64_t>(WINDOW_BYTES, m_size - offset)));
            m_read_bytes += m_window.size();
            if (m_read_bytes > MATROSKA_MAX_READ_BYTES) {
                m_window.clear();
                m_fell_short = true;
                return false;
            }
            const std::int64_t got = m_read(offset, m_window.data(), m_window.size());
            if (got < static_cast<std::int64_t>(count)) {
                m_window.clear();
                m_fell_short = true;
                return false;
            }
            m_window.resize(static_cast<std::size_t>(got));
            m_start = offset;
        }
        std::copy_n(m_window.begin() + static_cast<std::ptrdiff_t>(offset - m_start), count, out);
        return true;
    }

private:
    const MatroskaReadAt& m_read;
    std::uint64_t m_size = 0;
    std::uint64_t m_start = 0;
    std::uint64_t m_read_bytes = 0;
    bool m_fell_short = false;
    std::vector<std::uint8_t> m_window;
};

struct Element {
    std::uint32_t id = 0;
    std::uint64_t offset = 0;      // of its id
    std::uint64_t data = 0;        // where its content starts
    std::uint64_t end = 0;         // where it ends (the file's end for an unknown size)
    bool is_unknown_size = false;  // the size field says "unknown" (a live recording's clusters)
};

// The element whose header starts at `offset`, its end held to `limit`; none for a header that is not
// one (a zero byte, an id longer than four bytes, a size longer than eight) or that runs past `limit`.
std::optional<Element> element_at(Bytes& bytes, std::uint64_t offset, std::uint64_t limit) {
    std::array<std::uint8_t, 12> head{};
    const std::size_t available =
        static_cast<std::size_t>(std::min<std::uint64_t>(head.size(), limit - std::min(limit, offset)));
    if (available < 2 || !bytes.get(offset, head.data(), available))
        return std::nullopt;
    const auto length_of = [](std::uint8_t first) -> std::size_t {
        for (std::size_t length = 1; length <= 8; ++length) {
            if (first & (0x80 >> (length - 1)))
                return length;
        }
        return 0;
    };
    const std::size_t id_length = length_of(head[0]);
    if (id_length == 0 || id_length > 4 || id_length >= available)
        return std::nullopt;
    Element element;
    element.offset = offset;
    for (std::size_t i = 0; i < id_length; ++i)
        element.id = element.id << 8 | head[i];
    const std::size_t size_length = length_of(head[id_length]);
    if (size_length == 0 || id_length + size_length > available)
        return std::nullopt;
    std::uint64_t size = head[id_length] & (0xFF >> size_length);
    bool all_ones = size == (0xFFu >> size_length);
    for (std::size_t i = 1; i < size_length; ++i) {
        size = size << 8 | head[id_length + i];
        all_ones = all_ones && head[id_length + i] == 0xFF;
    }
    element.data = offset + id_length + size_length;
    element.is_unknown_size = all_ones;
    if (all_ones) {
        element.end = limit;
    } else {
        if (size > limit - element.data)
            return std::nullopt;
        element.end = element.data + size;
    }
    return element;
}

// An unsigned integer element's value (at most eight bytes).
std::optional<std::uint64_t> uint_of(Bytes& bytes, const Element& element) {
    const std::uint64_t length = element.end - element.data;
    if (element.is_unknown_size || length > 8)
        return std::nullopt;
    std::array<std::uint8_t, 8> value{};
    if (length > 0 && !bytes.get(element.data, value.data(), static_cast<std::size_t>(length)))
        return std::nullopt;
    std::uint64_t result = 0;
    for (std::size_t i = 0; i < length; ++i)
        result = result << 8 | value[i];
    return result;
}

struct Block {
    std::uint64_t element_offset = 0;  // of its element's one-byte id (a simple block, or a block group)
    std::uint64_t time_offset = 0;     // of its 16-bit relative time
    std::int16_t relative = 0;
    bool is_video = false;
    bool is_video_key = false;
};

struct Cluster {
    std::uint64_t offset = 0;
    std::uint64_t timestamp_offset = 0;
    std::size_t timestamp_length = 0;
    std::uint64_t timestamp = 0;
    std::vector<Block> blocks;  // kept for the clusters that may lead up to the point
};

class Planner {
public:
    Planner(const MatroskaReadAt& read, std::uint64_t size) : m_bytes(read, size) {}

    std::optional<MatroskaShift> plan(double seconds);

private:
    bool read_info(const Element& info);
    bool read_tracks(const Element& tracks);
    std::optional<std::uint64_t> read_cluster(const Element& cluster, bool with_blocks, Cluster& out);
    std::optional<Block> read_block(const Element& block, bool simple);

    Bytes m_bytes;
    std::uint64_t m_scale_ns = DEFAULT_TIMESTAMP_SCALE_NS;
    std::optional<std::uint64_t> m_video_track;
    std::size_t m_blocks_seen = 0;
};

bool Planner::read_info(const Element& info) {
    for (std::uint64_t at = info.data; at < info.end;) {
        const auto child = element_at(m_bytes, at, info.end);
        if (!child || child->is_unknown_size)
            return false;
        if (child->id == TIMESTAMP_SCALE_ID) {
            const auto scale = uint_of(m_bytes, *child);
            if (!scale || *scale == 0)
                return false;
            m_scale_ns = *scale;
        }
        at = child->end;
    }
    return true;
}

bool Planner::read_tracks(const Element& tracks) {
    for (std::uint64_t at = tracks.data; at < tracks.end;) {
        const auto entry = element_at(m_bytes, at, tracks.end);
        if (!entry || entry->is_unknown_size)
            return false;
        if (entry->id == TRACK_ENTRY_ID) {
            std::optional<std::uint64_t> number;
            std::optional<std::uint64_t> type;
            for (std::uint64_t inner = entry->data; inner < entry->end;) {
                const auto field = element_at(m_bytes, inner, entry->end);
                if (!field || field->is_unknown_size)
                    return false;
                if (field->id == TRACK_NUMBER_ID)
                    number = uint_of(m_bytes, *field);
                else if (field->id == TRACK_TYPE_ID)
                    type = uint_of(m_bytes, *field);
                inner = field->end;
            }
            if (number && type == VIDEO_TRACK && !m_video_track)
                m_video_track = number;
        }
        at = entry->end;
    }
    return true;
}

// A block's header: its track number (a variable-length integer), its 16-bit time and, in a simple
// block, its flags.
std::optional<Block> Planner::read_block(const Element& block, bool simple) {
    if (++m_blocks_seen > MATROSKA_MAX_BLOCKS)
        return std::nullopt;
    std::array<std::uint8_t, 12> head{};
    const std::uint64_t length = block.end - block.data;
    if (length < 4 ||
        !m_bytes.get(block.data, head.data(), static_cast<std::size_t>(std::min<std::uint64_t>(length, 12))))
        return std::nullopt;
    std::size_t track_length = 0;
    for (std::size_t i = 1; i <= 8 && track_length == 0; ++i) {
        if (head[0] & (0x80 >> (i - 1)))
            track_length = i;
    }
    if (track_length == 0 || track_length + 3 > length)
        return std::nullopt;
    std::uint64_t track = head[0] & (0xFF >> track_length);
    for (std::size_t i = 1; i < track_length; ++i)
        track = track << 8 | head[i];
    Block out;
    out.time_offset = block.data + track_length;
    out.relative =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(head[track_length] << 8 | head[track_length + 1]));
    out.is_video = m_video_track && track == *m_video_track;
    out.is_video_key = out.is_video && (!simple || (head[track_length + 2] & 0x80) != 0);
    return out;
}

// Reads a cluster's timestamp and, when asked, its blocks; returns where it ends.
std::optional<std::uint64_t> Planner::read_cluster(const Element& cluster, bool with_blocks, Cluster& out) {
    out.offset = cluster.offset;
    bool has_timestamp = false;
    std::uint64_t at = cluster.data;
    while (at < cluster.end) {
        const auto child = element_at(m_bytes, at, cluster.end);
        if (!child)
            break;  // a cut file: the cluster ends where its children do
        if (cluster.is_unknown_size && std::ranges::find(TOP_LEVEL_IDS, child->id) != TOP_LEVEL_IDS.end()) {
            if (!has_timestamp)
                return std::nullopt;
            return at;
        }
        if (child->is_unknown_size)
            return std::nullopt;
        if (child->id == TIMESTAMP_ID) {
            const auto value = uint_of(m_bytes, *child);
            if (!value || child->end == child->data)
                return std::nullopt;
            out.timestamp = *value;
            out.timestamp_offset = child->data;
            out.timestamp_length = static_cast<std::size_t>(child->end - child->data);
            has_timestamp = true;
            if (!with_blocks && !cluster.is_unknown_size)
                return cluster.end;
        } else if (with_blocks && child->id == SIMPLE_BLOCK_ID) {
            auto block = read_block(*child, true);
            if (!block)
                return std::nullopt;
            block->element_offset = child->offset;
            out.blocks.push_back(*block);
        } else if (with_blocks && child->id == BLOCK_GROUP_ID) {
            std::optional<Block> block;
            bool referenced = false;
            for (std::uint64_t inner = child->data; inner < child->end;) {
                const auto part = element_at(m_bytes, inner, child->end);
                if (!part || part->is_unknown_size)
                    return std::nullopt;
                if (part->id == BLOCK_ID)
                    block = read_block(*part, false);
                else if (part->id == REFERENCE_BLOCK_ID)
                    referenced = true;
                inner = part->end;
            }
            if (!block)
                return std::nullopt;
            block->is_video_key = block->is_video_key && !referenced;
            block->element_offset = child->offset;
            out.blocks.push_back(*block);
        }
        at = child->end;
    }
    if (!has_timestamp)
        return std::nullopt;
    return std::max(at, cluster.is_unknown_size ? at : cluster.end);
}

void put_uint(std::vector<std::uint8_t>& bytes, std::uint64_t value, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * (length - 1 - i))));
}

// A Void element that fills `length` bytes exactly (at least two).
std::vector<std::uint8_t> void_of(std::uint64_t length) {
    const std::size_t size_length = static_cast<std::size_t>(std::min<std::uint64_t>(8, length - 1));
    const std::uint64_t content = length - 1 - size_length;
    std::vector<std::uint8_t> bytes{VOID_ID};
    std::vector<std::uint8_t> size;
    put_uint(size, content, size_length);
    size[0] |= static_cast<std::uint8_t>(0x80 >> (size_length - 1));
    bytes.insert(bytes.end(), size.begin(), size.end());
    return bytes;
}

std::optional<MatroskaShift> Planner::plan(double seconds) {
    const std::uint64_t size = m_bytes.size();
    const auto header = element_at(m_bytes, 0, size);
    if (!header || header->id != EBML_ID || header->is_unknown_size)
        return std::nullopt;
    const auto segment = element_at(m_bytes, header->end, size);
    if (!segment || segment->id != SEGMENT_ID)
        return std::nullopt;

    std::vector<Cluster> clusters;  // from the one that holds the last key frame found on
    std::optional<std::uint64_t> first_cluster;
    std::optional<std::uint64_t> target;  // the point, in the file's timestamp ticks, once the scale is known
    std::size_t clusters_seen = 0;
    bool key_found = false;
    bool passed = false;  // a cluster past the point was read: the later ones need no blocks
    for (std::uint64_t at = segment->data; at < segment->end;) {
        const auto child = element_at(m_bytes, at, segment->end);
        if (!child)
            break;
        if (child->id == INFO_ID) {
            // The scale the clusters are read in is the one known at the first of them.
            if (!target && !read_info(*child))
                return std::nullopt;
        } else if (child->id == TRACKS_ID) {
            if (!read_tracks(*child))
                return std::nullopt;
        } else if (child->id == CLUSTER_ID) {
            if (!m_video_track || ++clusters_seen > MATROSKA_MAX_CLUSTERS)
                return std::nullopt;
            if (!target) {
                const double ticks = std::max(0.0, seconds) * 1e9 / static_cast<double>(m_scale_ns);
                if (!std::isfinite(ticks) || ticks > 9.0e18)
                    return std::nullopt;
                target = static_cast<std::uint64_t>(ticks);
            }
            if (!first_cluster)
                first_cluster = child->offset;
            Cluster cluster;
            // Blocks matter while a cluster may hold the key frame or lead up to the point.
            const auto end = read_cluster(*child, !passed, cluster);
            if (!end)
                return std::nullopt;
            passed = passed || cluster.timestamp > *target;
            if (cluster.timestamp <= *target) {
                const bool has_key = std::ranges::any_of(cluster.blocks, [&](const Block& block) {
                    return block.is_video_key && static_cast<std::int64_t>(cluster.timestamp) + block.relative <=
                                                     static_cast<std::int64_t>(*target);
                });
                if (has_key) {
                    clusters.clear();
                    key_found = true;
                }
            }
            if (key_found)
                clusters.push_back(std::move(cluster));
            at = *end;
            continue;
        } else if (child->is_unknown_size) {
            break;
        }
        at = child->end;
    }
    if (!first_cluster || !target || m_bytes.fell_short())
        return std::nullopt;
    MatroskaShift shift;
    // A point before the first key frame: the file as it is, from its start.
    if (clusters.empty())
        return shift;
    const Cluster& start = clusters.front();
    // The video frames from the key frame up to the point: decoded first, a tick apart, so that they
    // pass in an instant; the point follows them.
    const auto time_of = [](const Cluster& cluster, const Block& block) {
        return static_cast<std::int64_t>(cluster.timestamp) + block.relative;
    };
    const auto point = static_cast<std::int64_t>(*target);
    std::int64_t lead_in = 0;
    for (const Cluster& cluster : clusters) {
        for (const Block& block : cluster.blocks)
            lead_in += block.is_video && time_of(cluster, block) < point ? 1 : 0;
    }
    if (lead_in > std::numeric_limits<std::int16_t>::max() || lead_in > point)
        return std::nullopt;
    shift.start_seconds = static_cast<double>(*target) * static_cast<double>(m_scale_ns) / 1e9;
    shift.lead_in_seconds = static_cast<double>(lead_in) * static_cast<double>(m_scale_ns) / 1e9;
    if (start.offset > *first_cluster) {
        if (start.offset - *first_cluster < 2)
            return std::nullopt;
        shift.patches.push_back({*first_cluster, void_of(start.offset - *first_cluster)});
    }
    std::int64_t next_lead_in = 0;
    for (const Cluster& cluster : clusters) {
        const bool leads_in = static_cast<std::int64_t>(cluster.timestamp) < point;
        const std::int64_t moved = leads_in ? 0 : static_cast<std::int64_t>(cluster.timestamp) - point + lead_in;
        if (cluster.timestamp_length < 8 && static_cast<std::uint64_t>(moved) >> (8 * cluster.timestamp_length) != 0)
            return std::nullopt;
        BytePatch timestamp{cluster.timestamp_offset, {}};
        put_uint(timestamp.bytes, static_cast<std::uint64_t>(moved), cluster.timestamp_length);
        shift.patches.push_back(std::move(timestamp));
        if (!leads_in)
            continue;
        // A cluster before the point stands at 0: each of its blocks gets its own new time.
        for (const Block& block : cluster.blocks) {
            const std::int64_t time = time_of(cluster, block);
            std::int64_t relative = time - point + lead_in;
            if (time < point) {
                if (!block.is_video) {
                    // Sound before the point is not played: the block becomes a Void of its size.
                    shift.patches.push_back({block.element_offset, {VOID_ID}});
                    continue;
                }
                relative = next_lead_in++;
            }
            const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(
                std::clamp<std::int64_t>(relative, 0, std::numeric_limits<std::int16_t>::max())));
            shift.patches.push_back(
                {block.time_offset, {static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits & 0xFF)}});
        }
    }
    std::ranges::sort(shift.patches, {}, &BytePatch::offset);
    return shift;
}

}  // namespace

std::optional<MatroskaShift> plan_matroska_shift(const MatroskaReadAt& read, std::uint64_t size, double seconds) {
    if (!std::isfinite(seconds))
        return std::nullopt;
    return Planner(read, size).plan(seconds);
}

void apply_patches(const std::vector<BytePatch>& patches, std::uint64_t offset, std::uint8_t* buffer,
                   std::size_t length) {
    const std::uint64_t end = offset + length;
    // The first patch that may reach into the stretch: none is longer than a Void's header.
    auto it = std::ranges::lower_bound(patches, offset > 16 ? offset - 16 : 0, {}, &BytePatch::offset);
    for (; it != patches.end() && it->offset < end; ++it) {
        for (std::size_t i = 0; i < it->bytes.size(); ++i) {
            const std::uint64_t at = it->offset + i;
            if (at >= offset && at < end)
                buffer[at - offset] = it->bytes[i];
        }
    }
}

}  // namespace framework::media
