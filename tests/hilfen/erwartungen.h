#pragma once
// Kleine Prüfungen, die die Tests teilen.

#include "tessavon/core/fehler.h"

#include <QRgb>
#include <QString>
#include <exception>

namespace testhilfen {

// Der Text "Art: Meldung" des Fehlers, den `f` wirft, oder "(kein Fehler)".
template <typename F>
QString fehler_von(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return tessavon::core::fehlertext(e);
    }
    return QStringLiteral("(kein Fehler)");
}

// Auf wenige Stufen je Kanal genau: JPEG und Lanczos verwischen Kanten, nicht die Farbflächen.
inline bool etwa(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 12 && qAbs(qGreen(a) - qGreen(b)) <= 12 && qAbs(qBlue(a) - qBlue(b)) <= 12;
}

}  // namespace testhilfen
