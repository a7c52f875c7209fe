#include "skins/library/skin_error.h"

#include <utility>

namespace tolvex::skins {

SkinError skin_error_of(blobs::BlobError error) {
    using enum blobs::BlobErrorKind;
    SkinErrorKind kind = SkinErrorKind::Unreachable;
    switch (error.kind) {
        case NotFound:
        case BadName:
            kind = SkinErrorKind::Missing;
            break;
        case TooLarge:
            kind = SkinErrorKind::NotASkin;
            break;
        case NoDataFolder:
        case FolderRefused:
        case System:
            kind = SkinErrorKind::Unreachable;
            break;
    }
    return SkinError{kind, std::move(error.message)};
}

}  // namespace tolvex::skins
