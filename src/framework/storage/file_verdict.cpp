/*
 * Maps a failure's kind and the file's role to a verdict in one switch that keeps no state; for
 * the small file, read_small_file() turns that verdict into an Outcome, from which open() picks
 * the store's state.
 */
#include "framework/storage/file_verdict.h"

namespace framework::storage {

FileVerdict verdict_of(StoreFileRole role, const core::FileError& error) {
    using enum core::FileErrorKind;
    using Role = StoreFileRole;
    switch (error.kind) {
        case NotFound:
            return FileVerdict::Missing;
        case Link:
        case NotRegular:
            return FileVerdict::Foreign;
        case Folder:
            return role == Role::Small ? FileVerdict::Refused : FileVerdict::Foreign;
        case OtherOwner:
        case OpenToOthers:
        case TooLarge:
        case WrongSize:
            // A small file past the cap gives Refused, hence Outcome::Lasting and
            // MemoryOnlyUnread; Foreign would let become_open() rename it.
            return role == Role::Value || role == Role::Lock ? FileVerdict::Foreign : FileVerdict::Refused;
        case Refused:
            if (role == Role::Lock)
                return FileVerdict::Foreign;
            return role == Role::KeptAside ? FileVerdict::Refused : FileVerdict::Passing;
        case Passing:
        case ReadFailed:
            return role == Role::KeptAside ? FileVerdict::Refused : FileVerdict::Passing;
        case System:
            // Passing for the small file ends in stay_unread(), so a later call tries again.
            return role == Role::KeptAside || role == Role::Lock ? FileVerdict::Refused : FileVerdict::Passing;
    }
    return FileVerdict::Passing;  // every kind is listed above
}

}  // namespace framework::storage
