/*
 * Turns decoded FFmpeg sample buffers into stereo float frames at the end of a caller's vector.
 * append_stereo checks the arguments, then picks a packed or a planar loop and instantiates it
 * with a sample type and its converter. The loops read through load and hand each sample to the
 * converter, which keeps scaling apart from memory layout. No state is kept between calls.
 */
#include "audio/native/sample_convert.h"

#include <cmath>
#include <cstring>

namespace tolvex::audio {

namespace {

template <typename T>
T load(const std::uint8_t* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);  // planes are aligned in practice; this never assumes it
    return value;
}

// 0 becomes -1, the midpoint 128 becomes 0 and 255 becomes 0.9921875.
float from_u8(std::uint8_t v) {
    return static_cast<float>(v) / 128.0f - 1.0f;
}
float from_s16(std::int16_t v) {
    return static_cast<float>(v) / 32768.0f;
}
// The division runs in double, which holds a 32-bit integer exactly, so the value is rounded once,
// on the way to float; 2147483647 ends up as exactly 1.0.
float from_s32(std::int32_t v) {
    return static_cast<float>(static_cast<double>(v) / 2147483648.0);
}
float from_s64(std::int64_t v) {
    return static_cast<float>(static_cast<double>(v) / 9223372036854775808.0);
}
// Finite values are not clamped: 1.5 stays 1.5.
float from_flt(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
// The test comes after the narrowing because a finite double can exceed float's range: 1e300
// narrows to infinity and must become 0 too.
float from_dbl(double v) {
    const auto narrowed = static_cast<float>(v);
    return std::isfinite(narrowed) ? narrowed : 0.0f;
}

template <typename T, float (*Convert)(T)>
void append_packed(std::vector<StereoFrame>& out, const std::uint8_t* plane, int channels, int first, int count) {
    // The samples of a frame lie side by side, so the step covers all channels although at most
    // two are read: 16-bit audio with 6 channels steps 12 bytes, and first = 10 starts at byte
    // 120.
    const std::size_t stride = sizeof(T) * static_cast<std::size_t>(channels);
    const std::uint8_t* frame = plane + stride * static_cast<std::size_t>(first);
    for (int i = 0; i < count; ++i, frame += stride) {
        const float left = Convert(load<T>(frame));
        const float right = channels > 1 ? Convert(load<T>(frame + sizeof(T))) : left;
        out.push_back({left, right});
    }
}

template <typename T, float (*Convert)(T)>
void append_planar(std::vector<StereoFrame>& out, const std::uint8_t* const* planes, int channels, int first,
                   int count) {
    const std::uint8_t* left_plane = planes[0] + sizeof(T) * static_cast<std::size_t>(first);
    // Mono reads the left plane twice; planes[1] is not touched, as a one-channel buffer need not
    // have it.
    const std::uint8_t* right_plane =
        channels > 1 ? planes[1] + sizeof(T) * static_cast<std::size_t>(first) : left_plane;
    for (int i = 0; i < count; ++i) {
        const std::size_t offset = sizeof(T) * static_cast<std::size_t>(i);
        out.push_back({Convert(load<T>(left_plane + offset)), Convert(load<T>(right_plane + offset))});
    }
}

}  // namespace

bool append_stereo(std::vector<StereoFrame>& out, AVSampleFormat format, const std::uint8_t* const* planes,
                   int channels, int first, int count) {
    // An empty range counts as success: a count of 0 with a positive channel count gives true even
    // when planes is null. The other cases caught here give false.
    if (channels <= 0 || count <= 0 || first < 0 || planes == nullptr || planes[0] == nullptr)
        return channels > 0 && count == 0;
    if (av_sample_fmt_is_planar(format) && channels > 1 && planes[1] == nullptr)
        return false;
    out.reserve(out.size() + static_cast<std::size_t>(count));
    switch (format) {
        case AV_SAMPLE_FMT_U8:
            append_packed<std::uint8_t, from_u8>(out, planes[0], channels, first, count);
            return true;
        case AV_SAMPLE_FMT_S16:
            append_packed<std::int16_t, from_s16>(out, planes[0], channels, first, count);
            return true;
        case AV_SAMPLE_FMT_S32:
            append_packed<std::int32_t, from_s32>(out, planes[0], channels, first, count);
            return true;
        case AV_SAMPLE_FMT_S64:
            append_packed<std::int64_t, from_s64>(out, planes[0], channels, first, count);
            return true;
        case AV_SAMPLE_FMT_FLT:
            append_packed<float, from_flt>(out, planes[0], channels, first, count);
            return true;
        case AV_SAMPLE_FMT_DBL:
            append_packed<double, from_dbl>(out, planes[0], channels, first, count);
            return true;
        case AV_SAMPLE_FMT_U8P:
            append_planar<std::uint8_t, from_u8>(out, planes, channels, first, count);
            return true;
        case AV_SAMPLE_FMT_S16P:
            append_planar<std::int16_t, from_s16>(out, planes, channels, first, count);
            return true;
        case AV_SAMPLE_FMT_S32P:
            append_planar<std::int32_t, from_s32>(out, planes, channels, first, count);
            return true;
        case AV_SAMPLE_FMT_S64P:
            append_planar<std::int64_t, from_s64>(out, planes, channels, first, count);
            return true;
        case AV_SAMPLE_FMT_FLTP:
            append_planar<float, from_flt>(out, planes, channels, first, count);
            return true;
        case AV_SAMPLE_FMT_DBLP:
            append_planar<double, from_dbl>(out, planes, channels, first, count);
            return true;
        // The reserve above may have grown the capacity by now, but no frame has been added.
        default:
            return false;
    }
}

}  // namespace tolvex::audio
