#pragma once
// Name und Fassung des Programms: der Fenstertitel und jedes Meldungsfenster tragen sie.

namespace tessavon {

inline constexpr const char* APP_NAME = "Tessavon";
inline constexpr const char* VERSION = "0.1.1";

}  // namespace tessavon
