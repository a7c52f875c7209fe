/*
 * Changes the case of a text by repairing it to valid UTF-8 and passing it to ICU; the upper and
 * lower functions differ only in the ICU function they give to map_case. If ICU fails, the
 * repaired text comes back with its case unchanged.
 */
#include "wal/maki/value/case_mapping.h"

#include "wal/maki/value/unicode_text.h"

#include <unicode/ucasemap.h>
#include <unicode/utypes.h>

#include <limits>

namespace tolvex::wal::maki {

namespace {

using MapFunction = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

std::string map_case(std::string_view text, MapFunction map) {
    const std::string valid = repaired_utf8(text);
    if (valid.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 4))
        return valid;  // beyond ICU's 32-bit lengths; the engine's text cap keeps texts far below this
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* case_map = ucasemap_open("", 0, &status);
    if (U_FAILURE(status))
        return valid;
    // Case mapping can lengthen a text, so a little room is added to spare small growth a second
    // pass.
    std::string out(valid.size() + 16, '\0');
    status = U_ZERO_ERROR;
    int32_t length = map(case_map, out.data(), static_cast<int32_t>(out.size()), valid.data(),
                         static_cast<int32_t>(valid.size()), &status);
    // On overflow ICU still returns the full length needed, which sizes the second attempt
    // exactly. The status must be cleared first, since ICU functions do nothing when handed a
    // failure.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(length), '\0');
        status = U_ZERO_ERROR;
        length = map(case_map, out.data(), static_cast<int32_t>(out.size()), valid.data(),
                     static_cast<int32_t>(valid.size()), &status);
    }
    ucasemap_close(case_map);
    if (U_FAILURE(status))
        return valid;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace

std::string text_to_upper(std::string_view text) {
    return map_case(text, ucasemap_utf8ToUpper);
}

std::string text_to_lower(std::string_view text) {
    return map_case(text, ucasemap_utf8ToLower);
}

}  // namespace tolvex::wal::maki
