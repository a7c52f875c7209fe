#pragma once
// percent_encode: a text made safe to stand in an address's path or query. The unreserved characters
// (A to Z, a to z, 0 to 9, "-", ".", "_", "~") stay as they are; every other byte of the UTF-8 text becomes
// "%" and its two hexadecimal digits in upper case, so a space is "%20" and "é" is "%C3%A9".
// Pure; any thread.

#include <string>
#include <string_view>

namespace framework::net {

[[nodiscard]] std::string percent_encode(std::string_view text);

}  // namespace framework::net
