#pragma once
// The video and track ids the pasted-link tests write their links with. Test-only.

namespace tolvex::plugins::links {

inline constexpr const char* VID = "dQw4w9WgXcQ";
inline constexpr const char* SPID = "4uLU6hMCjMI75M1A2tKUQC";

}  // namespace tolvex::plugins::links
