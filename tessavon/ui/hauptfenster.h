#pragma once

namespace tessavon::ui {

// Runs the whole program: application object, style sheet, main window, event loop.
void main();

}  // namespace tessavon::ui
