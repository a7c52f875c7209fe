#pragma once
// in_parallel: work(0) … work(count - 1) at once, on the calling thread and up to MAX_PIECES - 1 threads
// kept for it (started at the first call, then looking for the next call for 2 ms before they sleep),
// returning when all have finished. For the few large jobs of a start that the caller waits for (reading
// and decoding a big kept store, parsing its library): spread over the cores, their bytes and their first
// touches of fresh memory take a fraction of the time. A queue of the blocking pool would leave them
// behind other jobs. Pieces no thread is free for are the caller's.
// pieces_for(bytes, piece_bytes) says how many pieces such a job is worth: one per `piece_bytes`, at most
// one per core and never more than MAX_PIECES. Any thread, one call at a time (a second caller waits);
// a call made from inside a piece (a long text in a piece of a list, decoded in pieces of its own) runs
// its pieces on that thread, in order, since the crew is taken by the round the piece belongs to. A piece
// may wait for one with a lower number, never for a higher one: piece 0 is the caller's and runs first,
// the others are taken in order. A piece that throws does not stop the others: the first exception is
// thrown to the caller once every piece has finished.

#include <cstddef>
#include <functional>

namespace framework::core {

inline constexpr std::size_t MAX_PIECES = 12;

[[nodiscard]] std::size_t pieces_for(std::size_t bytes, std::size_t piece_bytes);

void in_parallel(std::size_t count, const std::function<void(std::size_t)>& work);

// in_parallel for pieces that can fail: true when every piece's work answered true.
[[nodiscard]] bool all_in_parallel(std::size_t count, const std::function<bool(std::size_t)>& work);

}  // namespace framework::core
