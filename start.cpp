// Einstieg: alles geschieht im Modul des Hauptfensters. Ein Fehler, der dort herauskommt (das
// Fenster ließ sich nicht bauen), geht auf stderr und beendet den Prozess mit Code 1.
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
