#pragma once
// Akzente und Umlaute aus der deutschen Wortliste: das deutsche Modell kennt kein "é" und lässt
// hie und da Punkte weg. Ein Wort, das ohne sie gelesen wurde und so nicht in der Liste steht,
// wohl aber mit ihnen, bekommt sie zurück ("Cafe" wird "Café").

#include <QHash>
#include <QString>

namespace tessavon::core::ocrengine {

struct Wortliste {
    // Gefaltet (klein, ohne Akzente und Umlautpunkte) auf das Wort, wie die Liste es schreibt;
    // nur Falten, die selbst kein Wort der Liste sind und nur zu einem Wort gehören.
    QHash<QString, QString> mit_zeichen;
};

// Liest die Liste (UTF-8, ein Wort je Zeile); DateiFehler, wenn sie fehlt oder nicht lesbar ist.
Wortliste lade_wortliste(const QString& pfad);

// Die Zeile mit den ergänzten Zeichen; Groß- und Kleinschreibung bleibt, wie gelesen.
QString _ergaenze_zeichen(const QString& zeile, const Wortliste& liste);

}  // namespace tessavon::core::ocrengine
