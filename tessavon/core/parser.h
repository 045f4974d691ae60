#pragma once
// Aus dem Belegtext Datum, Lieferant und Beträge ziehen.

#include "tessavon/core/aliase.h"

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

namespace tessavon::core::parser {

struct Parserergebnis {
    QString art;                      // "rechnung" oder "lieferschein"
    std::optional<QDate> datum;
    QString lieferant;
    std::optional<double> netto, ust, brutto;
    QStringList hinweise;

    bool operator==(const Parserergebnis&) const = default;
};

// --- Datum ---

// Tag, Monat und Jahr: 14.03.2026, 14/03/26, 14 03 2026.
const QRegularExpression& DATUM_MUSTER();
// 2026-03-14
const QRegularExpression& DATUM_ISO();
inline const QStringList DATUM_SCHLUESSEL = {
    QStringLiteral("rechnungsdatum"), QStringLiteral("belegdatum"), QStringLiteral("datum"),
    QStringLiteral("kaufdatum"), QStringLiteral("date"),
};

// Das Belegdatum: zuerst Zeilen mit Stichwort, dann das späteste Datum, nur in den letzten
// 2920 Tagen bis `heute` (ohne Angabe der heutige Tag).
std::optional<QDate> finde_datum(const QString& text, std::optional<QDate> heute = std::nullopt);
// Keines, wenn Tag, Monat und Jahr kein Kalenderdatum ergeben.
std::optional<QDate> _baue_datum(long long tag, long long monat, long long jahr);

// --- Beträge ---

const QRegularExpression& BETRAG_MUSTER();
// Eine Zeile, die nur "€" oder "EUR" hält.
const QRegularExpression& WAEHRUNG_ZEILE();
inline const QStringList BRUTTO_SCHLUESSEL = {
    QStringLiteral("zu zahlen"), QStringLiteral("endbetrag"), QStringLiteral("gesamtbetrag"),
    QStringLiteral("gesamtsumme"), QStringLiteral("rechnungsbetrag"), QStringLiteral("bruttobetrag"),
    QStringLiteral("brutto"), QStringLiteral("gesamt"), QStringLiteral("summe"), QStringLiteral("total"),
    QStringLiteral("zahlbetrag"),
};
inline const QStringList NETTO_SCHLUESSEL = {QStringLiteral("netto")};
inline const QStringList UST_SCHLUESSEL = {
    QStringLiteral("mwst"), QStringLiteral("ust"), QStringLiteral("umsatzsteuer"),
    QStringLiteral("mehrwertsteuer"), QStringLiteral("vat"), QStringLiteral("tax"),
};
// Zeilen mit einem dieser Wörter (auch im Wort) halten keinen Belegbetrag: Bargeld, Rückgeld,
// Telefon, Gewichte.
inline const QStringList KEIN_BETRAG = {
    QStringLiteral("gegeben"), QStringLiteral("rückgeld"), QStringLiteral("retour"), QStringLiteral("bar"),
    QStringLiteral("kartenzahlung"), QStringLiteral("trinkgeld"), QStringLiteral("uid"), QStringLiteral("atu"),
    QStringLiteral("tel"), QStringLiteral("fax"), QStringLiteral("kundennr"), QStringLiteral("plz"),
    QStringLiteral("menge"), QStringLiteral("gewicht"), QStringLiteral(" kg"), QStringLiteral("stück"),
    QStringLiteral("stueck"), QStringLiteral("stk"),
};

struct Betragskandidat {
    double wert;
    int zeile;       // Index unter allen Zeilen des Textes
    bool exklusiv;   // die beschriftete Zeile nannte nur diese Art
};

struct Betragskandidaten {
    QList<Betragskandidat> brutto, netto, ust;
};

struct Kombination {
    double netto, ust, brutto;
};

struct Betraege {
    std::optional<double> netto, ust, brutto;
    QStringList hinweise;
};

// "1.234,56", "1 234,56" -> 1234.56; Ziffern jeder Schrift werden als 0-9 gelesen.
double _zu_zahl(const QString& s);
// Netto-, Steuer- und Bruttobetrag mit ihren Hinweisen. Die Arithmetik entscheidet, nicht die Zeilenreihenfolge.
Betraege finde_betraege(const QString& text);
// Erste Kombination aus verschiedenen Zeilen mit netto + ust = brutto.
std::optional<Kombination> _konsistente_kombination(const Betragskandidaten& kandidaten);

// --- Lieferant ---

inline const QStringList BEKANNTE_LIEFERANTEN = {
    QStringLiteral("Hornbach"), QStringLiteral("Bauhaus"), QStringLiteral("Obi"), QStringLiteral("Hagebau"),
    QStringLiteral("Lagerhaus"), QStringLiteral("Zgonc"), QStringLiteral("Würth"), QStringLiteral("Sonepar"),
    QStringLiteral("Rexel"), QStringLiteral("Schäcke"), QStringLiteral("Holter"), QStringLiteral("Frauenthal"),
    QStringLiteral("Sikla"), QStringLiteral("Metro"), QStringLiteral("Transgourmet"), QStringLiteral("Billa"),
    QStringLiteral("Spar"), QStringLiteral("Hofer"), QStringLiteral("Lidl"), QStringLiteral("Penny"),
    QStringLiteral("MPreis"), QStringLiteral("Ikea"), QStringLiteral("Media Markt"), QStringLiteral("Saturn"),
    QStringLiteral("Conrad"), QStringLiteral("Amazon"), QStringLiteral("Libro"), QStringLiteral("Pagro"),
    QStringLiteral("Thalia"), QStringLiteral("OMV"), QStringLiteral("Shell"), QStringLiteral("BP"),
    QStringLiteral("Eni"), QStringLiteral("Jet"), QStringLiteral("Avanti"), QStringLiteral("Turmöl"),
    QStringLiteral("Asfinag"), QStringLiteral("ÖBB"), QStringLiteral("Westbahn"), QStringLiteral("A1"),
    QStringLiteral("Magenta"), QStringLiteral("Drei"), QStringLiteral("Post"), QStringLiteral("DHL"),
    QStringLiteral("DPD"), QStringLiteral("GLS"),
};
// Kopfzeilen, die den Lieferanten nicht nennen können.
const QRegularExpression& UNBRAUCHBARE_ZEILE();
// Rechtsformen: GmbH, AG, KG, OG, e.U., Ges.m.b.H., Co.
const QRegularExpression& FIRMENFORM();

// Kleinbuchstaben ohne Umlaute – die OCR liest 'WURTH' statt 'Würth'.
QString _normalisiere(const QString& s);
// Gelernte Aliase, dann bekannte Lieferanten, dann der Kopf des Belegs; leer, wenn nichts passt.
QString finde_lieferant(const QString& text, const aliase::Aliastabelle* aliase = nullptr);

// --- Einstieg ---

// "Seite 2 von 3", "SEITE 2/3": eine Seite, die den vorigen Beleg fortsetzt.
const QRegularExpression& FOLGESEITE_MUSTER();
bool ist_folgeseite(const QString& text);
bool ist_lieferschein(const QString& text);
Parserergebnis parse_beleg(const QString& text, const aliase::Aliastabelle* aliase = nullptr);

}  // namespace tessavon::core::parser
