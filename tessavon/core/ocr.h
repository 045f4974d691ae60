#pragma once
// Texterkennung mit der lokalen OCR-Engine; nichts verlässt diesen Rechner.

#include "tessavon/core/bild.h"
#include "tessavon/core/ocrengine/engine.h"

#include <QString>
#include <memory>

namespace tessavon::core::ocr {

// Die eine Engine des Prozesses: leer, bis die erste Seite OCR braucht, dann behalten.
extern std::unique_ptr<ocrengine::Engine> _engine;

// Die Engine, beim ersten Aufruf angelegt; scheitert das, bleibt `_engine` leer, und es wird geworfen.
ocrengine::Engine& _hole_engine();

// Gibt die Engine frei; vor dem Ende von main(), wenn kein Worker mehr läuft: die Laufzeit
// verträgt es nicht, erst beim Abbau der statischen Objekte zerstört zu werden.
void gib_engine_frei();

// Die erkannten Zeilen, mit "\n" verbunden (ohne Umbruch am Ende); "", wenn nichts gefunden wurde.
// Legt die Engine beim ersten Gebrauch an; Fehler werden geworfen (OcrFehler, DateiFehler).
QString erkenne_text(const bild::Bild& bild);

}  // namespace tessavon::core::ocr
