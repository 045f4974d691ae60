#pragma once
// Small checks shared by the tests.

#include "tessavon/core/fehler.h"

#include <QRgb>
#include <QString>
#include <exception>

namespace testhilfen {

// The "Art: Meldung" text of the error `f` throws, or "(kein Fehler)".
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

// Within a few steps per channel: JPEG and Lanczos blur edges, not the colour fields.
inline bool etwa(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 12 && qAbs(qGreen(a) - qGreen(b)) <= 12 && qAbs(qBlue(a) - qBlue(b)) <= 12;
}

}  // namespace testhilfen
