// Zellstile: fette Schrift und das Zahlenformat der Beträge; Datumsformate erkennen.

#include "tessavon/core/xlsx/xlsx.h"
#include "tessavon/core/xlsx/intern.h"

#include <QRegularExpression>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace tessavon::core::xlsx {

namespace {

// Die Reihenfolge der Kinder des Stilteils nach dem Schema.
const std::vector<std::string> ORDNUNG_STILE = {
    "numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs", "cellStyles", "dxfs",
    "tableStyles", "colors", "extLst"};

// Eingebautes Zahlenformat "#,##0.00".
constexpr int FORMAT_BETRAG = 4;

// The count attribute has to match the real number of entries, so it is recounted after each
// addition.
void setze_zaehler(pugi::xml_node liste, const std::string& eintrag)
{
    const auto kinder = liste.children(eintrag.c_str());
    setze_attribut(liste, "count", std::to_string(std::distance(kinder.begin(), kinder.end())).c_str());
}

// Stile: danach fehlt der Mappe keine der Listen, die ein Zellstil braucht.
void bereite_stile_vor(Inhalt& m)
{
    Teil& s = m.stile;
    auto wurzel = s.wurzel();
    auto schriften = kind(wurzel, s, "fonts", ORDNUNG_STILE);
    // Index 0 must exist, because fette_schrift and stil_mit fall back to entry 0 for an index out
    // of range.
    if (!schriften.child(s.n("font").c_str())) {
        schriften.append_child(s.n("font").c_str()).append_child(s.n("sz").c_str()).append_attribute("val").set_value(11);
        setze_zaehler(schriften, s.n("font"));
    }
    auto xfs = kind(wurzel, s, "cellXfs", ORDNUNG_STILE);
    if (!xfs.child(s.n("xf").c_str())) {
        auto xf = xfs.append_child(s.n("xf").c_str());
        for (const char* a : {"numFmtId", "fontId", "fillId", "borderId"})
            xf.append_attribute(a).set_value(0);
        setze_zaehler(xfs, s.n("xf"));
    }
}

// Ein Zahlenformat, das Datum oder Zeit zeigt: ein eingebautes, oder ein Code, dessen erster
// Abschnitt d, m, y, h oder s außerhalb von Text in Anführungszeichen und außerhalb von Klammern
// außer [h], [m] und [s] hält.
bool ist_datumsformat(const Teil& s, int format)
{
    // These built-in formats are known by number and usually have no <numFmt> entry in the file.
    if ((format >= 14 && format <= 22) || (format >= 45 && format <= 47))
        return true;
    const std::string name = s.n("numFmt");
    for (auto f : s.wurzel().child(s.n("numFmts").c_str()).children(name.c_str())) {
        if (f.attribute("numFmtId").as_int(-1) != format)
            continue;
        // Quoted text and brackets go first, or the d in "[Red]0.00" would pass for a day. [h],
        // [mm] and the like stay, since they show elapsed time.
        static const QRegularExpression beiwerk(QStringLiteral(R"("[^"]*"|\[(?!hh?\]|mm?\]|ss?\])[^\]]*\])"));
        // A letter after a backslash is literal text and does not count.
        static const QRegularExpression datumsteil(QStringLiteral(R"((?<!\\)[dmyhsDMYHS])"));
        const QString code = QString::fromUtf8(f.attribute("formatCode").as_string()).section(u';', 0, 0);
        return QString(code).remove(beiwerk).contains(datumsteil);
    }
    return false;
}

bool ist_datumsstil(Inhalt& m, int stil)
{
    // Remembered per style, since a column of amounts asks for the same few styles again and
    // again. This holds because existing <xf> entries are not altered, new ones only appended.
    const auto gemerkt = m.datumsstil.find(stil);
    if (gemerkt != m.datumsstil.end())
        return gemerkt->second;
    const Teil& s = m.stile;
    const auto xfs = eintraege(s.wurzel().child(s.n("cellXfs").c_str()), s.n("xf"));
    const bool datum = stil >= 0 && stil < static_cast<int>(xfs.size())
        && ist_datumsformat(s, xfs[stil].attribute("numFmtId").as_int());
    return m.datumsstil[stil] = datum;
}

// Eine Zahl, kein Datum und keine Zeit: die sind in der Datei auch Zahlen, erkannt an ihrem Format.
bool ist_zahl(Inhalt& m, const pugi::xml_node& zelle)
{
    // A cell without a type is numeric by default. Cells with a formula or without a value do not
    // count as numbers here.
    const char* typ = zelle.attribute("t").as_string("n");
    return std::strcmp(typ, "n") == 0 && !zelle.child(m.formel_name.c_str())
        && *zelle.child(m.wert_name.c_str()).text().as_string() != '\0'
        && !ist_datumsstil(m, zelle.attribute("s").as_int(0));
}

// Index eines Eintrags von `liste` gleich `muster`; angehängt, wenn es keinen gibt.
int finde_oder_fuege_an(pugi::xml_node liste, const std::string& name, const pugi::xml_node& muster)
{
    // Compared as text, so equal attributes in another order count as different; that costs an
    // extra entry but changes no formatting.
    const QByteArray gesucht = serialisiert(muster);
    int index = 0;
    for (auto k : liste.children(name.c_str())) {
        if (serialisiert(k) == gesucht)
            return index;
        ++index;
    }
    // Appending at the end leaves the indexes of the older entries alone, which cells and styles
    // refer to. With three entries and no match, the new one gets index 3.
    liste.append_copy(muster);
    setze_zaehler(liste, name);
    return index;
}

// <b/> without a value means bold, <b val="0"/> does not.
bool ist_fett(const Teil& s, const pugi::xml_node& schrift)
{
    const auto b = schrift.child(s.n("b").c_str());
    return b && b.attribute("val").as_bool(true);
}

// Returns the index of a font like the given one, but bold. The list must not be empty, which
// bereite_stile_vor has seen to in stil_mit.
int fette_schrift(Inhalt& m, int schrift_index)
{
    Teil& s = m.stile;
    auto schriften = s.wurzel().child(s.n("fonts").c_str());
    const auto alle = eintraege(schriften, s.n("font"));
    const auto basis = alle[schrift_index >= 0 && schrift_index < static_cast<int>(alle.size()) ? schrift_index : 0];
    // The draft lives in a document of its own, so the list is untouched until it is clear that no
    // equal font exists. Being a copy, it does not alter the font other styles use.
    pugi::xml_document entwurf;
    auto schrift = entwurf.append_copy(basis);
    // An existing <b> may say val="0". The new one goes to the front each time, so the same base
    // font yields the same text and is found again.
    schrift.remove_child(s.n("b").c_str());
    schrift.prepend_child(s.n("b").c_str());
    return finde_oder_fuege_an(schriften, s.n("font"), schrift);
}

// Der Zellstil `alt` mit der Änderung; `alt` selbst, wenn er sie schon hat.
int stil_mit(Inhalt& m, int alt, Aenderung aenderung)
{
    if (const auto gemerkt = m.xf_fuer.find({alt, aenderung}); gemerkt != m.xf_fuer.end())
        return gemerkt->second;
    // Must come before the lists are read: alle[basis] needs at least one entry.
    bereite_stile_vor(m);
    Teil& s = m.stile;
    auto xfs = s.wurzel().child(s.n("cellXfs").c_str());
    const auto alle = eintraege(xfs, s.n("xf"));
    const int basis = alt >= 0 && alt < static_cast<int>(alle.size()) ? alt : 0;
    const auto xf = alle[basis];
    int ergebnis = basis;
    // Only the number format changes; font, fill and border come along with the copied <xf>. A
    // style with format 4 already is returned as it is.
    if (aenderung == Aenderung::BETRAG && xf.attribute("numFmtId").as_int() != FORMAT_BETRAG) {
        pugi::xml_document entwurf;
        auto neu = entwurf.append_copy(xf);
        setze_attribut(neu, "numFmtId", std::to_string(FORMAT_BETRAG).c_str());
        setze_attribut(neu, "applyNumberFormat", "1");
        ergebnis = finde_oder_fuege_an(xfs, s.n("xf"), neu);
    }
    if (aenderung == Aenderung::FETT) {
        const auto schriften = eintraege(s.wurzel().child(s.n("fonts").c_str()), s.n("font"));
        const int schrift = xf.attribute("fontId").as_int();
        // A font index out of range counts as not bold, and fette_schrift then starts from font 0.
        if (schrift < 0 || schrift >= static_cast<int>(schriften.size()) || !ist_fett(s, schriften[schrift])) {
            pugi::xml_document entwurf;
            auto neu = entwurf.append_copy(xf);
            setze_attribut(neu, "fontId", std::to_string(fette_schrift(m, schrift)).c_str());
            setze_attribut(neu, "applyFont", "1");
            ergebnis = finde_oder_fuege_an(xfs, s.n("xf"), neu);
        }
    }
    s.geaendert = true;
    // Filed under the index the cell carries, not under basis, so that an index out of range is
    // found next time too.
    m.xf_fuer[{alt, aenderung}] = ergebnis;
    return ergebnis;
}

void gestalte(Inhalt& m, pugi::xml_node zelle, Aenderung aenderung)
{
    const int alt = zelle.attribute("s").as_int(0);
    const int neu = stil_mit(m, alt, aenderung);
    // A cell without "s" counts as style 0 and gets the attribute only if its style really
    // changes.
    if (neu != alt)
        setze_attribut(zelle, "s", std::to_string(neu).c_str());
}

}  // namespace

// A missing cell is created, which can extend the sheet's range; zelle also marks the sheet as
// changed.
void setze_fett(Mappe& mappe, int zeile, int spalte)
{
    Inhalt& m = mappe.inhalt();
    gestalte(m, zelle(m, zeile, spalte), Aenderung::FETT);
}

// Touches existing cells only, with both column bounds included. Text, formulas, dates and empty
// cells keep their format.
void setze_betragsformat(Mappe& mappe, int erste_spalte, int letzte_spalte, int ab_zeile)
{
    Inhalt& m = mappe.inhalt();
    // No row may be added inside this loop, as that could move m.zeilen; gestalte only changes
    // attributes and the styles part.
    for (const Zeile& z : m.zeilen) {
        if (z.nummer < ab_zeile)
            continue;
        int spalte = 0;
        for (auto zelle : z.knoten.children(m.zelle_name.c_str())) {
            spalte = spalte_der(zelle, spalte);
            // Cells stand in column order, so nothing further right can match.
            if (spalte > letzte_spalte)
                break;
            if (spalte >= erste_spalte && ist_zahl(m, zelle))
                gestalte(m, zelle, Aenderung::BETRAG);
        }
    }
    m.blatt.geaendert = true;
}

}  // namespace tessavon::core::xlsx
