#pragma once
// Name and version of the program: the window title and every message box use them.

namespace tessavon {

inline constexpr const char* APP_NAME = "Tessavon";
inline constexpr const char* VERSION = "0.1.1";

}  // namespace tessavon
