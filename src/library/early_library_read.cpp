#include "library/early_library_read.h"

#include "framework/core/data_folder.h"
#include "framework/core/file_handle.h"
#include "framework/core/private_file.h"
#include "framework/storage/early_value.h"
#include "persist/persist.h"
#include "persist/track_json.h"
#include "persist/track_list_reader.h"

#include <fcntl.h>
#include <system_error>
#include <thread>
#include <utility>

namespace tolvex::library {

namespace {

// The kept library's tracks from its file: read straight into the tracks, or, for a list the pieces do
// not take, read whole and parsed as the store's own load would.
std::optional<std::vector<Track>> tracks_of(const framework::storage::EarlyValueFile& opened) {
    const int fd = opened.handle.get();
    if (auto tracks = persist::read_track_list_file(fd, opened.file.bytes))
        return tracks;
    const auto text = framework::core::read_open_file(fd, opened.file.bytes);
    if (!text || text->size() != opened.file.bytes)
        return std::nullopt;
    if (auto tracks = persist::read_stored<std::vector<Track>>(*text))
        return std::move(*tracks);
    return std::nullopt;
}

}  // namespace

// The read and its result; the thread writes `file` and `tracks`, read only after the join.
struct EarlyLibraryRead::Running {
    std::thread thread;
    std::optional<framework::storage::ValueFile> file;
    std::optional<std::vector<Track>> tracks;

    void join() {
        if (thread.joinable())
            thread.join();
    }
    ~Running() { join(); }
};

std::shared_ptr<void> EarlyLibraryRead::start() {
    m_running.reset();
    const auto data_folder = framework::core::data_folder_handle();
    if (!data_folder)
        return nullptr;
    framework::core::FileHandle folder(::fcntl(*data_folder, F_DUPFD_CLOEXEC, 0));
    if (!folder.is_open())
        return nullptr;
    auto read = std::make_shared<Running>();
    try {
        read->thread = std::thread([read = read.get(), folder = std::move(folder)] {
            try {
                auto opened = framework::storage::open_value_file_early(folder.get(), persist::LIBRARY_KEY);
                if (!opened)
                    return;
                if (auto tracks = tracks_of(*opened)) {
                    read->tracks = std::move(*tracks);
                    read->file = std::move(opened->file);
                }
            } catch (...) {
                // Out of memory, say: the store's own read tries again and reports it.
                read->file.reset();
                read->tracks.reset();
            }
        });
    } catch (const std::system_error&) {
        return nullptr;
    }
    m_running = read;
    return read;
}

std::optional<std::vector<Track>> EarlyLibraryRead::take() {
    const auto read = std::exchange(m_running, {}).lock();
    if (!read)
        return std::nullopt;
    read->join();
    auto tracks = std::exchange(read->tracks, std::nullopt);
    if (!tracks || !read->file || !framework::storage::storage().holds_value_file(persist::LIBRARY_KEY, *read->file))
        return std::nullopt;
    persist::detail::note_readable(persist::LIBRARY_KEY);
    return tracks;
}

}  // namespace tolvex::library
