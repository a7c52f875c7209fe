/*
 * Works out new id orders without touching a store. For a drop, rows_moved turns pixels into whole
 * rows, clamped_target turns those into a row of the list, and drop_order places the dragged block
 * there. move_selected is independent of these and makes one pass of neighbour swaps.
 */
#include "order/reorder_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tolvex::order {

std::int64_t rows_moved(float offset_px) {
    // In double: 28 / 56 is exactly 0.5 either way, and no float error creeps into other halves.
    const double rows = std::round(static_cast<double>(offset_px) / static_cast<double>(TRACK_ROW_HEIGHT_PX));
    if (std::isnan(rows))
        return 0;
    // The bound is 2^63, which a double holds exactly while INT64_MAX does not; casting a value at
    // or past it would be undefined.
    if (rows >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (rows <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rows);
}

std::size_t clamped_target(std::size_t start, std::int64_t rows, std::size_t count) {
    const std::size_t last = count == 0 ? 0 : count - 1;
    if (rows < 0) {
        // Magnitude as unsigned: -INT64_MIN does not fit in a signed number.
        const std::uint64_t up = static_cast<std::uint64_t>(-(rows + 1)) + 1;
        // Start 5 with rows -3 gives up 3 and target 2; rows -7 stops at 0. The outer min covers a
        // start past the last row.
        return std::min(up >= start ? std::size_t{0} : start - up, last);
    }
    const std::uint64_t down = static_cast<std::uint64_t>(rows);
    const std::size_t target = down > std::numeric_limits<std::size_t>::max() - start ? last : start + down;
    return std::min(target, last);
}

std::optional<std::vector<std::string>> drop_order(const std::vector<std::string>& ids, std::size_t start_index,
                                                   std::int64_t rows, const RowIdSet& dragged) {
    if (rows == 0 || ids.empty())
        return std::nullopt;
    const std::size_t target = clamped_target(start_index, rows, ids.size());

    std::vector<std::string> moved;
    std::vector<std::string> rest;
    for (const auto& id : ids)
        (dragged.contains(id) ? moved : rest).push_back(id);

    // Moving up, the block goes before the row now at the target; otherwise after it.
    const std::size_t counted_end = target < start_index ? target : target + 1;
    // Counts only the rows that stay, because it indexes rest. In A B C D E, B dropped 2 down has
    // target 3 and counted_end 4, so A, C and D count and the result is A C D B E; D dropped 2 up
    // gives 1 and A D B C E.
    std::size_t insert_at = 0;
    for (std::size_t i = 0; i < counted_end && i < ids.size(); ++i)
        if (!dragged.contains(ids[i]))
            ++insert_at;
    insert_at = std::min(insert_at, rest.size());

    std::vector<std::string> order;
    order.reserve(ids.size());
    order.insert(order.end(), std::make_move_iterator(rest.begin()),
                 std::make_move_iterator(rest.begin() + static_cast<std::ptrdiff_t>(insert_at)));
    order.insert(order.end(), std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
    order.insert(order.end(), std::make_move_iterator(rest.begin() + static_cast<std::ptrdiff_t>(insert_at)),
                 std::make_move_iterator(rest.end()));
    return order;
}

std::vector<std::string> move_selected(std::vector<std::string> ids, const RowIdSet& selected, int direction) {
    const std::size_t n = ids.size();
    if (n < 2)
        return ids;
    if (direction < 0) {
        // Goes top down so that a block moves whole: with B and C selected, A B C becomes B A C,
        // then B C A. Bottom up, a single row would be swapped again at each step and run to the
        // top.
        for (std::size_t i = 1; i < n; ++i)
            if (selected.contains(ids[i]) && !selected.contains(ids[i - 1]))
                std::swap(ids[i], ids[i - 1]);
    } else {
        // Bottom up for the same reason; n is at least 2 here, so n - 1 cannot wrap.
        for (std::size_t i = n - 1; i >= 1; --i)
            if (selected.contains(ids[i - 1]) && !selected.contains(ids[i]))
                std::swap(ids[i], ids[i - 1]);
    }
    return ids;
}

}  // namespace tolvex::order
