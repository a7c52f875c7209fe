/*
 * Turns 8 random bytes into an id, keeping no state here.
 */
#include "library/new_id.h"

#include "framework/core/random_bytes.h"

namespace tolvex::library {

std::string new_id() {
    return framework::core::random_hex(8);
}

}  // namespace tolvex::library
