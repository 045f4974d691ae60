// Entry point: everything happens in the main window module.
#include "tessavon/ui/hauptfenster.h"

int main()
{
    tessavon::ui::hauptfenster::main();
    return 0;
}
