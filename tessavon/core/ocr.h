#pragma once
// Text recognition with the local OCR engine; nothing leaves this machine.

#include "tessavon/core/bild.h"

#include <QString>

namespace tessavon::core::ocr {

// The recognised lines joined with "\n" (no final break); "" when nothing was found.
// Creates the engine on first use; errors throw (OcrFehler, DateiFehler).
QString erkenne_text(const bild::Bild& bild);

}  // namespace tessavon::core::ocr
