#include "framework/core/in_parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace framework::core {

namespace {

// How long a thread of the crew keeps looking for the next round before it sleeps: a start's rounds
// come a millisecond or two apart, and a thread woken from sleep takes a tenth of a millisecond or more
// to start its piece.
constexpr auto LOOK_FOR_NEXT_ROUND = std::chrono::milliseconds(2);

// Whether this thread is running a piece: a call of in_parallel from inside one runs its own pieces on
// the thread, one after another (the crew is busy with the round that piece belongs to, and its caller
// holds the round).
thread_local bool in_piece = false;

struct InPiece {
    const bool outer = std::exchange(in_piece, true);
    ~InPiece() { in_piece = outer; }
};

// The threads that share the pieces with the caller. They are started at the first call that needs them
// and then wait for the next one, so a start that reads in several rounds pays for starting them once.
// Every piece is taken by whoever is free first, the caller too, so a round finishes even when no
// thread could be started. Never destroyed: the threads outlive every caller and end with the process.
class Crew {
public:
    void run(std::size_t count, const std::function<void(std::size_t)>& work) {
        const std::lock_guard one_round(m_round_mutex);
        std::unique_lock lock(m_mutex);
        hire(std::min(count, MAX_PIECES) - 1);
        m_work = &work;
        m_count = count;
        m_next = 1;  // the first piece is the caller's
        m_finished = 0;
        m_round.fetch_add(1, std::memory_order_release);
        lock.unlock();
        m_wake.notify_all();
        auto failure = run_piece(work, 0);
        lock.lock();
        finish_piece(std::move(failure));
        take_pieces(lock);
        m_done.wait(lock, [&] { return m_finished == m_count; });
        m_work = nullptr;
        failure = std::exchange(m_failure, nullptr);
        lock.unlock();
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    // Called with the lock held: the new threads wait for it before they look for a piece.
    void hire(std::size_t wanted) {
        while (m_threads < wanted) {
            try {
                std::thread([this] { serve(); }).detach();
            } catch (const std::system_error&) {
                return;  // fewer threads; the caller takes their pieces
            }
            ++m_threads;
        }
    }

    static std::exception_ptr run_piece(const std::function<void(std::size_t)>& work, std::size_t piece) {
        const InPiece marked;
        try {
            work(piece);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    // Called with the lock held; the first piece to fail gives the round its exception.
    void finish_piece(std::exception_ptr failure) {
        if (failure && !m_failure)
            m_failure = std::move(failure);
        if (++m_finished == m_count)
            m_done.notify_one();
    }

    // Runs pieces of the current round until none is left; called and returning with the lock held.
    void take_pieces(std::unique_lock<std::mutex>& lock) {
        while (m_work != nullptr && m_next < m_count) {
            const std::size_t piece = m_next++;
            const auto& work = *m_work;
            lock.unlock();
            auto failure = run_piece(work, piece);
            lock.lock();
            finish_piece(std::move(failure));
        }
    }

    void serve() {
        std::uint64_t seen = 0;
        for (;;) {
            const auto give_up = std::chrono::steady_clock::now() + LOOK_FOR_NEXT_ROUND;
            while (m_round.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < give_up)
                std::this_thread::yield();
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_round.load(std::memory_order_relaxed) != seen; });
            seen = m_round.load(std::memory_order_relaxed);
            take_pieces(lock);
        }
    }

    std::mutex m_round_mutex;  // one round at a time
    std::mutex m_mutex;        // everything below; m_round changes only while it is held
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::size_t m_threads = 0;
    const std::function<void(std::size_t)>* m_work = nullptr;
    std::size_t m_count = 0;
    std::size_t m_next = 0;
    std::size_t m_finished = 0;
    std::exception_ptr m_failure;
    std::atomic<std::uint64_t> m_round = 0;  // read without the lock by threads looking for the next round
};

}  // namespace

std::size_t pieces_for(std::size_t bytes, std::size_t piece_bytes) {
    const std::size_t cores = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    return std::clamp<std::size_t>(bytes / std::max<std::size_t>(piece_bytes, 1), 1, std::min(cores, MAX_PIECES));
}

void in_parallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count == 0)
        return;
    if (count == 1) {
        work(0);
        return;
    }
    if (in_piece) {
        std::exception_ptr failure;
        for (std::size_t piece = 0; piece < count; ++piece) {
            try {
                work(piece);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
        return;
    }
    static Crew* const crew = new Crew;
    crew->run(count, work);
}

bool all_in_parallel(std::size_t count, const std::function<bool(std::size_t)>& work) {
    std::vector<char> done(count, 0);
    in_parallel(count, [&](std::size_t piece) { done[piece] = work(piece) ? 1 : 0; });
    return std::find(done.begin(), done.end(), 0) == done.end();
}

}  // namespace framework::core
