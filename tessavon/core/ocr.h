#pragma once
// Text recognition with the local OCR engine; nothing leaves this machine.

#include "tessavon/core/bild.h"
#include "tessavon/core/ocrengine/engine.h"

#include <QString>
#include <memory>

namespace tessavon::core::ocr {

// The one engine of the process: empty until the first page needs OCR, then kept.
extern std::unique_ptr<ocrengine::Engine> _engine;

// The engine, created on the first call; a failed creation leaves `_engine` empty and throws.
ocrengine::Engine& _hole_engine();

// Gibt die Engine frei; vor dem Ende von main(), wenn kein Worker mehr läuft: die Laufzeit
// verträgt es nicht, erst beim Abbau der statischen Objekte zerstört zu werden.
void gib_engine_frei();

// The recognised lines joined with "\n" (no final break); "" when nothing was found.
// Creates the engine on first use; errors throw (OcrFehler, DateiFehler).
QString erkenne_text(const bild::Bild& bild);

}  // namespace tessavon::core::ocr
