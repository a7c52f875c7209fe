/*
 * Turns an errno value, or a fault the reader itself found, into a FileError with kind, text and
 * number. The overloads meet in the two-argument file_error, which words the message; they differ
 * only in how the kind is chosen.
 */
#include "framework/core/file_error.h"

#include <cerrno>
#include <cstring>

namespace framework::core {

namespace {

FileErrorKind kind_of(int error_number) {
    // Asked first, so that the list of passing errors stands in one place and the switch below
    // sees only lasting ones.
    if (is_passing_error(error_number))
        return FileErrorKind::Passing;
    switch (error_number) {
        case ENOENT:
        case ENOTDIR:
            return FileErrorKind::NotFound;
        case EFBIG:
            return FileErrorKind::TooLarge;
        case ELOOP:
            return FileErrorKind::Link;
        case EISDIR:
            return FileErrorKind::Folder;
        case EPERM:
        case EACCES:
            return FileErrorKind::Refused;
        default:
            return FileErrorKind::System;
    }
}

std::string message_of(FileErrorKind kind, int error_number) {
    // The errno decides before the kind does: the kind's own words below are reached only with
    // error number 0, so NotRegular with 0 reads "it is not a regular file".
    if (error_number == ELOOP)
        return "it is a link";
    if (error_number != 0)
        return std::strerror(error_number);
    switch (kind) {
        case FileErrorKind::NotRegular:
            return "it is not a regular file";
        case FileErrorKind::WrongSize:
            return "its size is not the size it was written with";
        case FileErrorKind::OtherOwner:
            return "it belongs to another user";
        case FileErrorKind::OpenToOthers:
            return "others can write it";
        default:
            return "it cannot be read";
    }
}

}  // namespace

bool is_passing_error(int error_number) {
    switch (error_number) {
        case EIO:
        case EMFILE:
        case ENFILE:
        case ENOMEM:
        case EINTR:
        case EAGAIN:
            return true;
        default:
            return false;
    }
}

FileError file_error(int error_number) {
    return file_error(kind_of(error_number), error_number);
}

FileError read_error(int error_number) {
    // ENOENT from a read becomes ReadFailed here, where file_error would call it NotFound.
    return file_error(is_passing_error(error_number) ? FileErrorKind::Passing : FileErrorKind::ReadFailed,
                      error_number);
}

FileError file_error(FileErrorKind kind, int error_number) {
    return FileError{{kind, message_of(kind, error_number)}, error_number};
}

}  // namespace framework::core
