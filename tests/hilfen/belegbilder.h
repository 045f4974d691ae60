#pragma once
// Realistic receipt pages for measuring the OCR: German till receipts and A4 invoices
// drawn with QPainter, then degraded like a photo or scan (slight turn, blur, noise,
// uneven light, JPEG artefacts). Each page comes with the text that is printed on it.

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
};

// The same `nummer` always gives the same page; even numbers are till receipts, odd ones
// invoices. Creates an offscreen QGuiApplication when none exists.
Belegbild belegbild(int nummer);
std::vector<Belegbild> belegbilder(int anzahl);

}  // namespace testhilfen
