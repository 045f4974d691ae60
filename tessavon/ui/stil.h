#pragma once
// Ein Aussehen für das ganze Fenster: zehn Farben und das Stylesheet der Anwendung.

#include <QString>

namespace tessavon::ui::stil {

inline const QString PAPIER = QStringLiteral("#FAFAF7");
inline const QString PAPIER_TIEF = QStringLiteral("#F1F0EA");
inline const QString TINTE = QStringLiteral("#1B1D1B");
inline const QString GRAU = QStringLiteral("#62675F");
inline const QString GRUEN = QStringLiteral("#1F5A3D");
inline const QString GRUEN_DUNKEL = QStringLiteral("#143D29");
inline const QString GRUEN_HELL = QStringLiteral("#E4EDE6");
inline const QString ROT = QStringLiteral("#C43C2B");
inline const QString ORANGE = QStringLiteral("#B06A1F");
inline const QString LINIE = QStringLiteral("#DFDED4");

extern const QString QSS;

}  // namespace tessavon::ui::stil
