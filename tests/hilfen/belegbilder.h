#pragma once
// Wirklichkeitsnahe Belegseiten für die Messung der OCR: deutsche Kassenbons und A4-Rechnungen
// mit Umlauten und ß in Namen, Straßen und Posten, mit QPainter gezeichnet und dann wie ein
// Scan verschlechtert (leichte Drehung, Unschärfe, Rauschen, ungleiches Licht, JPEG) oder wie
// ein Foto (Perspektive, stärkere Unschärfe und Lichtabfall, teils ein zweiter Bon am Rand).
// Jede Seite kommt mit dem Text, der auf ihr gedruckt ist.

#include <QDate>
#include <QImage>
#include <QString>
#include <vector>

namespace testhilfen {

struct Belegbild {
    QImage bild;        // RGB888; an A4 page is 1555 x 2200
    QString text;       // the printed lines top to bottom, columns of a line joined by blanks
    QDate datum;
    QString lieferant;  // the supplier line as printed
    double netto = 0;
    double ust = 0;
    double brutto = 0;
    bool a4 = false;    // invoice page, otherwise a till receipt
    bool foto = false;  // schräg fotografiert statt gescannt
    QStringList nachbar;  // Wörter und Beträge, die nur der angeschnittene Nachbarbon zeigt; leer: kein Nachbar
};

// Dieselbe `nummer` gibt immer dieselbe Seite; gerade Nummern sind Kassenbons (jeder zweite
// fotografiert, davon jeder zweite mit Nachbarbon), ungerade Rechnungen (jede dritte
// fotografiert). Erzeugt eine QGuiApplication ohne Bildschirm, wenn keine besteht.
Belegbild belegbild(int nummer);
std::vector<Belegbild> belegbilder(int anzahl);

}  // namespace testhilfen
