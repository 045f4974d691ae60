#include "tessavon/ui/hauptfenster.h"

#include "tessavon/app.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace tessavon::ui {

void main()
{
    int argc = 0;
    QApplication app(argc, nullptr);
    QMainWindow fenster;
    fenster.setWindowTitle(QStringLiteral("%1 %2").arg(APP_NAME, VERSION));
    fenster.setCentralWidget(new QLabel(QStringLiteral("Das Hauptfenster entsteht gerade.")));
    fenster.resize(1200, 780);
    fenster.show();
    app.exec();
}

}  // namespace tessavon::ui
