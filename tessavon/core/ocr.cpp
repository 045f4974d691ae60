#include "tessavon/core/ocr.h"

#include "tessavon/core/fehler.h"

#include <cstdlib>

namespace tessavon::core::ocr {

std::unique_ptr<ocrengine::Engine> _engine;

ocrengine::Engine& _hole_engine()
{
    if (!_engine) {
        _engine = std::make_unique<ocrengine::Engine>();
        // Tesseract und ONNX Runtime legen beim Erstellen eigene statische Objekte an (etwa den
        // Zwischenspeicher der Wörterbücher). Was danach bei atexit eingetragen wird, läuft vor
        // deren Abbau: so wird die Engine auch dann rechtzeitig frei, wenn niemand sie freigibt.
        static const bool am_ende_frei = std::atexit(gib_engine_frei) == 0;
        Q_UNUSED(am_ende_frei);
    }
    return *_engine;
}

void gib_engine_frei()
{
    _engine.reset();
}

QString erkenne_text(const bild::Bild& bild)
{
    ocrengine::Engine& engine = _hole_engine();
    const bild::Bild rgb = bild::in_rgb(bild);
    if (rgb.pixel.size() != qsizetype(rgb.hoehe) * rgb.breite * 3)
        throw OcrFehler(QStringLiteral("Seitenbild ist unvollständig (%1 × %2 Pixel)").arg(rgb.breite).arg(rgb.hoehe));
    const auto texte =
        engine.erkenne(reinterpret_cast<const unsigned char*>(rgb.pixel.constData()), rgb.hoehe, rgb.breite);
    return texte ? texte->join(QLatin1Char('\n')) : QString();
}

}  // namespace tessavon::core::ocr
