#pragma once
// percent_encode: a text made safe for one query value or path piece of a web address. The unreserved
// characters (ASCII letters, digits, "-", ".", "_", "~") stay; every other byte, including each byte of a
// multi-byte UTF-8 character, becomes "%" and two upper-case hexadecimal digits. Pure; any thread.

#include <string>
#include <string_view>

namespace framework::net {

[[nodiscard]] std::string percent_encode(std::string_view text);

}  // namespace framework::net
