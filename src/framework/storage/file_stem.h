#pragma once
// The part of a file name that stands for a storage key: the key itself when it is a plain file name,
// otherwise the key with every byte other than letters, digits, ".", "-" and "_" replaced by "_" and a
// hash of the whole key appended, so that no key can name a path outside its folder and two keys never
// share a name. Any thread: a pure function.

#include <string>
#include <string_view>

namespace framework::storage {

std::string file_stem_of_key(std::string_view key);

// True for a name made only of letters, digits, ".", "-" and "_", not beginning with ".": a name that
// stays inside its folder.
bool is_plain_file_name(std::string_view name);

}  // namespace framework::storage
