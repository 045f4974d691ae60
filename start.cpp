// Entry point: everything happens in the main window module. An error that escapes it
// (the window could not be built) is reported on stderr and ends the process with code 1.
#include "tessavon/core/fehler.h"
#include "tessavon/ui/hauptfenster.h"

#include <cstdio>

int main(int argc, char** argv)
{
    try {
        tessavon::ui::hauptfenster::main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Tessavon konnte nicht starten: %s\n", qUtf8Printable(tessavon::core::fehlertext(e)));
        return 1;
    }
    return 0;
}
