// Das Paket einer Arbeitsmappe: seine XML-Teile und Beziehungen; anlegen, öffnen, speichern.

#include "tessavon/core/xlsx/xlsx.h"
#include "tessavon/core/xlsx/intern.h"

#include "tessavon/core/datei.h"
#include "tessavon/core/fehler.h"
#include "tessavon/core/xlsx/archiv.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tessavon::core::xlsx {

namespace {

// Die Teile einer neuen Mappe, von Grund auf geschrieben.
const char* const NEU_TYPEN =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";
const char* const NEU_PAKET_BEZ =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";
// The sheet's r:id must match the Id of the worksheet relationship in NEU_MAPPE_BEZ.
const char* const NEU_MAPPE =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<bookViews><workbookView activeTab="0"/></bookViews>)"
    R"(<sheets><sheet name="Tabelle1" sheetId="1" r:id="rId1"/></sheets>)"
    R"(</workbook>)";
// The targets are relative to the folder of the workbook: "styles.xml" means "xl/styles.xml". Both
// must agree with the names in NEU_TYPEN and in neue_mappe.
const char* const NEU_MAPPE_BEZ =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";
// The <dimension> has to be here, since aktualisiere_dimension updates one but never creates it.
const char* const NEU_BLATT =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<dimension ref="A1"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)"
    R"(<sheetFormatPr defaultRowHeight="15"/><sheetData/>)"
    R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
    R"(</worksheet>)";
// Also given to opened workbooks that have no styles. Excel reserves the first two fills for
// "none" and "gray125", so both are listed although the only cell style uses fill 0.
const char* const NEU_STILE =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Standard" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

const char* const TYP_STILE = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
const char* const BEZ_STILE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

// By default pugixml drops declaration, comments and processing instructions; here they are kept,
// so that a changed part loses none of them. parse_ws_pcdata_single keeps blanks that are an
// element's whole content, as in <t> </t>, while blanks between elements still go.
constexpr unsigned LESEN = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments
    | pugi::parse_pi | pugi::parse_ws_pcdata_single;

// Collects what pugixml writes. The output may arrive in several pieces, so each is appended.
struct Puffer : pugi::xml_writer {
    QByteArray daten;
    void write(const void* d, size_t n) override { daten.append(static_cast<const char*>(d), static_cast<qsizetype>(n)); }
};

QByteArray als_datei(const Teil& teil)
{
    Puffer p;
    // Raw format adds no indentation or line breaks, which would put blanks where the part had
    // none.
    teil.xml.save(p, "", pugi::format_raw, pugi::encoding_utf8);
    // Ein CR im Text kam aus "&#13;"; roh geschrieben läse es sich als LF zurück.
    p.daten.replace("\r", "&#13;");
    return p.daten;
}

// Returns false for broken XML or a missing root element; lies_teile turns that into an error
// naming the part. pugixml works on its own copy of the bytes, so inhalt need not outlive the
// call.
bool lade_teil(Teil& teil, const QString& name, const QByteArray& inhalt)
{
    teil.name = name;
    if (!teil.xml.load_buffer(inhalt.constData(), static_cast<size_t>(inhalt.size()), LESEN, pugi::encoding_auto)
        || !teil.wurzel())
        return false;
    // Der Teil wird als UTF-8 zurückgeschrieben, in welcher Kodierung er auch kam.
    if (auto kodierung = teil.xml.first_child().attribute("encoding"))
        kodierung.set_value("UTF-8");
    // Some writers prefix every element. A root "x:worksheet" gives the prefix "x:", and n("row")
    // then yields "x:row"; without a prefix the names stay bare.
    const std::string wurzel = teil.wurzel().name();
    const auto doppelpunkt = wurzel.find(':');
    teil.praefix = doppelpunkt == std::string::npos ? std::string() : wurzel.substr(0, doppelpunkt + 1);
    return true;
}

// "x:sheetData" becomes "sheetData", so names can be compared with the schema order whatever
// prefix the part uses.
std::string lokal(const pugi::xml_node& k)
{
    const char* name = k.name();
    const char* doppelpunkt = std::strchr(name, ':');
    return doppelpunkt ? doppelpunkt + 1 : name;
}

// Relationship types are compared by their ending, because the transitional and the strict form of
// the format use different URIs in front of it.
bool endet_auf(const char* text, const char* ende)
{
    const size_t a = std::strlen(text);
    const size_t b = std::strlen(ende);
    return a >= b && std::strcmp(text + a - b, ende) == 0;
}

// "xl/_rels/workbook.xml.rels" für "xl/workbook.xml".
QString bez_name(const QString& teil)
{
    const QFileInfo info(teil);
    // QFileInfo reports "." for a name without a folder; that must not end up in the entry name,
    // so "workbook.xml" gives "_rels/workbook.xml.rels".
    const QString ordner = info.path() == QStringLiteral(".") ? QString() : info.path() + u'/';
    return ordner + QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
}

// Das Ziel einer Beziehung als Teilname; relative Ziele beginnen im Ordner von `quelle`.
QString ziel_name(const QString& quelle, const char* ziel)
{
    // Targets are URIs, so "my%20sheet.xml" has to become "my sheet.xml" before it can match an
    // entry.
    const QString z = QUrl::fromPercentEncoding(QByteArray(ziel));
    // A leading slash means the root of the package, but entries in the archive have no slash in
    // front.
    if (z.startsWith(u'/'))
        return QDir::cleanPath(z.mid(1));
    // From "xl/workbook.xml", "worksheets/sheet1.xml" leads to "xl/worksheets/sheet1.xml", and
    // cleanPath resolves any "..". A source without a folder, or an empty one, starts at the root.
    const QString ordner = quelle.left(std::max<qsizetype>(quelle.lastIndexOf(u'/'), 0));
    return QDir::cleanPath(ordner.isEmpty() ? z : ordner + u'/' + z);
}

// Finds the first relationship that fits, or an empty node. External ones are passed over, since
// their target is not a part of the package.
pugi::xml_node beziehung(const Teil& bez, const std::function<bool(const pugi::xml_node&)>& passt)
{
    const std::string name = bez.n("Relationship");
    for (auto r : bez.wurzel().children(name.c_str()))
        if (std::strcmp(r.attribute("TargetMode").as_string("Internal"), "External") != 0 && passt(r))
            return r;
    return {};
}

// Die Beziehungs-ID eines <sheet>: sein Attribut "id" im Namensraum der Beziehungen.
const char* blatt_bez_id(const pugi::xml_node& blatt)
{
    // The prefix is up to the writer of the file, so only what follows the colon is compared.
    // sheetId has no colon and is not mistaken for it.
    for (auto a : blatt.attributes()) {
        const char* name = a.name();
        const char* doppelpunkt = std::strchr(name, ':');
        if (doppelpunkt && std::strcmp(doppelpunkt + 1, "id") == 0)
            return a.value();
    }
    return "";
}

QString neue_bez_id(const Teil& bez)
{
    for (int i = 1;; ++i) {
        const QString id = QStringLiteral("rId%1").arg(i);
        const QByteArray utf8 = id.toUtf8();
        if (!beziehung(bez, [&](const pugi::xml_node& r) { return std::strcmp(r.attribute("Id").as_string(), utf8.constData()) == 0; }))
            return id;
    }
}

// Eine Mappe ohne Stile bekommt den Stilteil einer neuen.
void fuege_stile_an(Inhalt& m)
{
    // A new part needs three things that agree: the part itself, a relationship from the workbook,
    // and its content type. Each touched part is marked, or speichere would leave it out.
    m.stile.name = ziel_name(m.mappe.name, "styles.xml");
    lade_teil(m.stile, m.stile.name, NEU_STILE);
    m.stile.geaendert = true;

    auto r = m.mappe_bez.wurzel().append_child(m.mappe_bez.n("Relationship").c_str());
    r.append_attribute("Id").set_value(neue_bez_id(m.mappe_bez).toUtf8().constData());
    r.append_attribute("Type").set_value(BEZ_STILE);
    // The bare file name is enough, as the styles lie in the folder of the workbook.
    r.append_attribute("Target").set_value(QFileInfo(m.stile.name).fileName().toUtf8().constData());
    m.mappe_bez.geaendert = true;

    // Content types name parts with a leading slash, unlike the entries of the archive.
    const QString teilname = u'/' + m.stile.name;
    const std::string override_name = m.typen.n("Override");
    // Ein übrig gebliebener Eintrag für den Teil ergäbe zwei.
    for (auto o : eintraege(m.typen.wurzel(), override_name))
        if (QString::fromUtf8(o.attribute("PartName").as_string()).compare(teilname, Qt::CaseInsensitive) == 0)
            m.typen.wurzel().remove_child(o);
    auto o = m.typen.wurzel().append_child(override_name.c_str());
    o.append_attribute("PartName").set_value(teilname.toUtf8().constData());
    o.append_attribute("ContentType").set_value(TYP_STILE);
    m.typen.geaendert = true;
}

}  // namespace

// Mappe owns its Inhalt through a pointer. Moving a Mappe leaves the Inhalt where it is, so the
// stored nodes, which point into its XML documents, stay valid.
Mappe::Mappe(std::unique_ptr<Inhalt> inhalt) : inhalt_(std::move(inhalt)) {}
// Defined here because unique_ptr can delete Inhalt only where the type is complete.
Mappe::~Mappe() = default;

QByteArray serialisiert(const pugi::xml_node& knoten)
{
    Puffer p;
    knoten.print(p, "", pugi::format_raw, pugi::encoding_utf8);
    return p.daten;
}

[[noreturn]] void keine_mappe(const QString& pfad, const QString& grund)
{
    throw DateiFehler(QStringLiteral("Keine lesbare Excel-Arbeitsmappe: %1 (%2)").arg(QDir::toNativeSeparators(pfad), grund));
}

// `name` comes without prefix and should stand in `ordnung`; otherwise a new element simply goes
// to the end. The part is not marked as changed here: setze_breite and stil_mit do that
// themselves.
pugi::xml_node kind(pugi::xml_node eltern, const Teil& teil, const char* name, const std::vector<std::string>& ordnung)
{
    if (auto k = eltern.child(teil.n(name).c_str()))
        return k;
    // The rank is the position in the list; a name that is not in it gets the list's size.
    const auto rang = [&](const std::string& n) { return std::find(ordnung.begin(), ordnung.end(), n) - ordnung.begin(); };
    const auto eigener = rang(name);
    for (auto k : eltern.children()) {
        const auto r = rang(lokal(k));
        // Inserted before the first child of higher rank. In a new sheet "cols" has rank 4 and
        // passes dimension (1), sheetViews (2) and sheetFormatPr (3), then goes before sheetData
        // (5). Unknown elements, comments and text are ignored.
        if (k.type() == pugi::node_element && r < static_cast<std::ptrdiff_t>(ordnung.size()) && r > eigener)
            return eltern.insert_child_before(teil.n(name).c_str(), k);
    }
    return eltern.append_child(teil.n(name).c_str());
}

// Overwrites an existing attribute in its place, so calling it again never produces a second one
// with the same name.
void setze_attribut(pugi::xml_node k, const char* name, const char* wert)
{
    auto a = k.attribute(name);
    if (!a)
        a = k.append_attribute(name);
    a.set_value(wert);
}

// The list is a snapshot: nodes may be removed while it is walked, as fuege_stile_an does, and
// entries can be reached by index.
std::vector<pugi::xml_node> eintraege(const pugi::xml_node& liste, const std::string& name)
{
    std::vector<pugi::xml_node> e;
    for (auto k : liste.children(name.c_str()))
        e.push_back(k);
    return e;
}

Mappe neue_mappe()
{
    auto inhalt = std::make_unique<Inhalt>();
    Inhalt& m = *inhalt;
    lade_teil(m.typen, QStringLiteral("[Content_Types].xml"), NEU_TYPEN);
    lade_teil(m.paket_bez, QStringLiteral("_rels/.rels"), NEU_PAKET_BEZ);
    lade_teil(m.mappe, QStringLiteral("xl/workbook.xml"), NEU_MAPPE);
    lade_teil(m.mappe_bez, QStringLiteral("xl/_rels/workbook.xml.rels"), NEU_MAPPE_BEZ);
    lade_teil(m.blatt, QStringLiteral("xl/worksheets/sheet1.xml"), NEU_BLATT);
    // m.archiv is empty, so there is nothing to copy from: a part not marked here would be absent
    // from the saved file.
    m.typen.geaendert = m.paket_bez.geaendert = m.mappe.geaendert = m.mappe_bez.geaendert = m.blatt.geaendert = true;
    m.stile.name = QStringLiteral("xl/styles.xml");
    lade_teil(m.stile, m.stile.name, NEU_STILE);
    m.stile.geaendert = true;
    // The plain names work because the template uses no prefix; an opened file goes through n()
    // instead.
    m.blatt_eintrag = m.mappe.wurzel().child("sheets").child("sheet");
    // Must follow the loading of the sheet. The path may be empty, since the template has no rows
    // that could be out of range.
    bereite_blatt_vor(m, QString());
    return Mappe(std::move(inhalt));
}

namespace {

// Die genannten Teile der Datei, jeder an seinen Platz; fehlt ein Teil oder ist er kein XML, ist die
// Datei keine Mappe.
void lies_teile(Inhalt& m, const QString& pfad, std::initializer_list<std::pair<Teil*, QString>> teile)
{
    QStringList namen;
    for (const auto& [teil, name] : teile)
        namen.append(name);
    // The contents come back in the order of the names, which is why the loop below can pair them
    // with a running index.
    const auto gelesen = archiv::lies(m.archiv, namen);
    if (const auto* grund = std::get_if<QString>(&gelesen))
        keine_mappe(pfad, *grund);
    const auto& inhalte = std::get<std::vector<QByteArray>>(gelesen);
    size_t i = 0;
    for (const auto& [teil, name] : teile)
        if (!lade_teil(*teil, name, inhalte[i++]))
            keine_mappe(pfad, QStringLiteral("fehlerhaftes XML in %1").arg(name));
}

// Der Name des Hauptdokuments, auf das die Beziehungen des Pakets zeigen.
QString hauptdokument(const Inhalt& m, const QString& pfad)
{
    const auto dokument = beziehung(m.paket_bez, [](const pugi::xml_node& r) {
        return endet_auf(r.attribute("Type").as_string(), "/officeDocument");
    });
    if (!dokument)
        keine_mappe(pfad, QStringLiteral("kein Hauptdokument"));
    // The relationships of the package start at its root, hence the empty source.
    return ziel_name(QString(), dokument.attribute("Target").as_string());
}

// Das aktive Blatt: activeTab zählt die Blätter in der Reihenfolge der Mappe; außerhalb heißt das erste.
void lies_aktives_blatt(Inhalt& m, const QString& pfad, const QString& mappe_name)
{
    const Teil& wb = m.mappe;
    const auto blaetter = eintraege(wb.wurzel().child(wb.n("sheets").c_str()), wb.n("sheet"));
    if (blaetter.empty())
        keine_mappe(pfad, QStringLiteral("kein Blatt"));
    // A missing bookViews or activeTab gives 0, the first sheet.
    const auto aktiv = wb.wurzel().child(wb.n("bookViews").c_str()).child(wb.n("workbookView").c_str())
                           .attribute("activeTab").as_uint(0);
    // With three sheets, activeTab 7 falls back to the first. The node points into the workbook
    // part, and setze_titel later renames the sheet through it.
    m.blatt_eintrag = blaetter[aktiv < blaetter.size() ? aktiv : 0];
    const char* id = blatt_bez_id(m.blatt_eintrag);
    const auto blatt_bez = beziehung(m.mappe_bez, [&](const pugi::xml_node& r) {
        return std::strcmp(r.attribute("Id").as_string(), id) == 0;
    });
    if (!blatt_bez)
        keine_mappe(pfad, QStringLiteral("Blatt ohne Inhalt"));
    // The active tab can be a chart sheet, which has no rows or cells; its relationship has
    // another type.
    if (!endet_auf(blatt_bez.attribute("Type").as_string(), "/worksheet"))
        keine_mappe(pfad, QStringLiteral("das aktive Blatt ist kein Tabellenblatt"));
    lies_teile(m, pfad, {{&m.blatt, ziel_name(mappe_name, blatt_bez.attribute("Target").as_string())}});
    // The type only says what the part should be, so the root element is checked as well.
    if (lokal(m.blatt.wurzel()) != "worksheet")
        keine_mappe(pfad, QStringLiteral("das aktive Blatt ist kein Tabellenblatt"));
}

// Die Stile der Mappe, oder die einer neuen, wo sie keine hat.
void lies_stile(Inhalt& m, const QString& pfad, const QString& mappe_name)
{
    const auto stil_bez = beziehung(m.mappe_bez, [](const pugi::xml_node& r) {
        return endet_auf(r.attribute("Type").as_string(), "/styles");
    });
    // A relationship to styles that cannot be read is an error; only a workbook without such a
    // relationship gets new ones.
    if (stil_bez)
        lies_teile(m, pfad, {{&m.stile, ziel_name(mappe_name, stil_bez.attribute("Target").as_string())}});
    else
        fuege_stile_an(m);
}

}  // namespace

// Each step needs the one before: the package relationships name the workbook, its relationships
// name sheet and styles, and the rows are read from the loaded sheet. A failure on the way throws,
// and the half-filled Inhalt is released.
Mappe oeffne(const QString& pfad)
{
    auto inhalt = std::make_unique<Inhalt>();
    Inhalt& m = *inhalt;
    // The bytes are kept for as long as the workbook lives, because speichere takes the unchanged
    // parts from them.
    m.archiv = datei::lies_ganz(pfad);
    lies_teile(m, pfad, {{&m.typen, QStringLiteral("[Content_Types].xml")}, {&m.paket_bez, QStringLiteral("_rels/.rels")}});
    const QString mappe_name = hauptdokument(m, pfad);
    lies_teile(m, pfad, {{&m.mappe, mappe_name}, {&m.mappe_bez, bez_name(mappe_name)}});
    lies_aktives_blatt(m, pfad, mappe_name);
    lies_stile(m, pfad, mappe_name);
    bereite_blatt_vor(m, pfad);
    return Mappe(std::move(inhalt));
}

// Writes the marked parts over their entries in the original archive. Neither the marks nor
// m.archiv change, so a second save, even to another path, again holds all changes since opening.
void speichere(const Mappe& mappe, const QString& pfad)
{
    const Inhalt& m = mappe.inhalt();
    archiv::Eintraege neu;
    for (const Teil* teil : {&m.typen, &m.paket_bez, &m.mappe, &m.mappe_bez, &m.blatt, &m.stile})
        if (teil->geaendert)
            neu.emplace_back(teil->name, als_datei(*teil));
    const auto daten = archiv::mit(m.archiv, neu);
    // The archive is complete in memory before the target is written, so a failure up to here does
    // not touch the file.
    if (!daten)
        throw DateiFehler(QStringLiteral("Arbeitsmappe lässt sich nicht zusammenstellen: ") + QDir::toNativeSeparators(pfad));
    datei::schreibe_ganz(pfad, *daten);
}

}  // namespace tessavon::core::xlsx
