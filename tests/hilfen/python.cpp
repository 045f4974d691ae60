/*
 * Starts Python as a child process, reads the JSON it prints and hands it on as Qt values.
 * python_json does the process work; xlsx_inhalt and xlsx_maengel pass it one of the two embedded
 * scripts plus the workbook path and reshape the result. A failing run is recorded as a non-fatal
 * test failure and gives a null value, which callers turn into an empty object or list. zelle just
 * searches an object that xlsx_inhalt has already returned.
 */
#include "hilfen/python.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace testhilfen {

QJsonValue python_json(const QString& skript, const QStringList& argumente)
{
    QProcess python;
    python.start(QString::fromUtf8(TESSAVON_PYTHON), QStringList{QStringLiteral("-c"), skript} + argumente);
    // waitForFinished is also false when the process could not be started, so an absent
    // interpreter ends up here just like a run longer than 60 seconds. After an uncaught exception
    // Python exits with code 1 and puts the traceback on stderr, which becomes the failure text.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << TESSAVON_PYTHON << ": " << python.readAllStandardError().toStdString();
        // ADD_FAILURE does not leave the function, so the return is needed. The null value becomes
        // an empty object or array in toObject and toArray.
        return {};
    }
    QJsonParseError fehler;
    // The brackets wrap the output in an array so that a bare number or string parses as well: a
    // printed 5 becomes [5], and the value is element 0.
    const QJsonDocument dokument = QJsonDocument::fromJson("[" + python.readAllStandardOutput() + "]", &fehler);
    if (fehler.error != QJsonParseError::NoError) {
        ADD_FAILURE() << TESSAVON_PYTHON << " gab kein JSON aus: " << fehler.errorString().toStdString();
        return {};
    }
    // A script that prints nothing yields the valid text "[]"; at(0) is then an undefined value.
    return dokument.array().at(0);
}

namespace {

// With "-c" the path is sys.argv[1]. Formulas arrive as formula text, because the workbook is
// loaded without data_only, and default=str turns dates into strings, which json could not write
// otherwise.
const char* const INHALT_SKRIPT = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
zellen = []
for row in ws.iter_rows():
    for c in row:
        if c.value is not None or c.font.b or c.number_format != "General":
            zellen.append({"ref": c.coordinate, "wert": c.value, "typ": c.data_type,
                           "fett": bool(c.font.b), "format": c.number_format,
                           "fuellung": c.fill.fgColor.rgb if c.fill.fill_type else None})
print(json.dumps({"titel": ws.title, "blaetter": wb.sheetnames, "max_zeile": ws.max_row, "zellen": zellen,
                  "breiten": {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}},
                 default=str))
)PY";

// Findings are collected as strings, so an empty list means nothing was found. spalte turns
// letters into a 1-based number: "AB" is 1 * 26 + 2 = 28. A dimension of one cell, "A1", is
// doubled to "A1:A1" so that two corners always come out. An uncaught exception, for instance when
// a workbook has no styles part, ends the script with an error code and is reported by
// python_json.
const char* const MAENGEL_SKRIPT = R"PY(
import json, re, sys, zipfile
import xml.dom.minidom
from xml.etree import ElementTree as ET

M = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
ORDNUNG = ["sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
    "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
    "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
    "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
    "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls", "webPublishItems", "tableParts",
    "extLst"]
STILE = ["numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs", "cellStyles", "dxfs",
    "tableStyles", "colors", "extLst"]

def spalte(ref):
    n = 0
    for c in re.match("[A-Z]+", ref).group(0):
        n = n * 26 + ord(c) - 64
    return n

def name(ref):
    s = ""
    while ref:
        ref, r = divmod(ref - 1, 26)
        s = chr(65 + r) + s
    return s

def in_ordnung(wurzel, ordnung, teil):
    raenge = [ordnung.index(k.tag[len(M):]) for k in wurzel if k.tag.startswith(M) and k.tag[len(M):] in ordnung]
    return [] if raenge == sorted(raenge) else [teil + ": Kinder nicht in Schema-Reihenfolge"]

def zaehler(wurzel, teil):
    m = []
    for liste in wurzel.iter():
        if "count" in liste.attrib and len(liste) and liste.tag[len(M):] not in ("sst",):
            if int(liste.get("count")) != len(liste):
                m.append("%s: count von %s falsch" % (teil, liste.tag[len(M):]))
    return m

maengel = []
z = zipfile.ZipFile(sys.argv[1])
for n in z.namelist():
    if n.endswith(".xml") or n.endswith(".rels"):
        try:
            xml.dom.minidom.parseString(z.read(n))
        except Exception as e:
            maengel.append("%s: %s" % (n, e))
typen = [o.get("PartName").lower() for o in ET.fromstring(z.read("[Content_Types].xml"))
         if o.tag.endswith("Override")]
namen = {"/" + n.lower() for n in z.namelist()}
maengel += ["Inhaltstyp doppelt: " + t for t in set(typen) if typen.count(t) > 1]
maengel += ["Inhaltstyp ohne Teil: " + t for t in typen if t not in namen]
stile = ET.fromstring(z.read("xl/styles.xml"))
maengel += in_ordnung(stile, STILE, "styles") + zaehler(stile, "styles")
xfs = len(stile.find(M + "cellXfs"))
fonts = len(stile.find(M + "fonts"))
for i, xf in enumerate(stile.find(M + "cellXfs")):
    if int(xf.get("fontId", 0)) >= fonts:
        maengel.append("xf %d: fontId ausserhalb" % i)
for n in z.namelist():
    if not n.startswith("xl/worksheets/") or not n.endswith(".xml"):
        continue
    blatt = ET.fromstring(z.read(n))
    maengel += in_ordnung(blatt, ORDNUNG, n) + zaehler(blatt, n)
    vorige = 0
    zellen = []
    for row in blatt.find(M + "sheetData"):
        r = int(row.get("r"))
        if r <= vorige:
            maengel.append("%s: Zeile %d nach %d" % (n, r, vorige))
        vorige = r
        vorige_spalte = 0
        for c in row:
            ref = c.get("r")
            if int(re.search("[0-9]+", ref).group(0)) != r:
                maengel.append("%s: Zelle %s in Zeile %d" % (n, ref, r))
            s = spalte(ref)
            if s <= vorige_spalte:
                maengel.append("%s: Zelle %s nach Spalte %d" % (n, ref, vorige_spalte))
            vorige_spalte = s
            zellen.append((r, s))
            if int(c.get("s", 0)) >= xfs:
                maengel.append("%s: Zelle %s mit Stil ausserhalb von cellXfs" % (n, ref))
    dim = blatt.find(M + "dimension")
    if dim is not None and zellen:
        ecken = (dim.get("ref") + ":" + dim.get("ref")).split(":")[:2]
        (z1, s1), (z2, s2) = [(int(re.search("[0-9]+", e).group(0)), spalte(e)) for e in ecken]
        if not all(z1 <= r <= z2 and s1 <= s <= s2 for r, s in zellen):
            maengel.append("%s: dimension %s deckt nicht alle Zellen" % (n, dim.get("ref")))
print(json.dumps(maengel))
)PY";

}  // namespace

QJsonObject xlsx_inhalt(const QString& pfad)
{
    return python_json(QString::fromUtf8(INHALT_SKRIPT), {pfad}).toObject();
}

QJsonObject zelle(const QJsonObject& inhalt, const QString& ref)
{
    // The comparison is exact, so "a1" does not find "A1".
    for (const QJsonValue& z : inhalt[QStringLiteral("zellen")].toArray())
        if (z[QStringLiteral("ref")].toString() == ref)
            return z.toObject();
    // Empty also for a cell that exists but has no value, no bold type and the format "General",
    // since the script leaves those out.
    return {};
}

QStringList xlsx_maengel(const QString& pfad)
{
    QStringList maengel;
    // After a failed script the loop has nothing to visit and the list is empty as well; the
    // recorded test failure tells the two cases apart.
    for (const QJsonValue& m : python_json(QString::fromUtf8(MAENGEL_SKRIPT), {pfad}).toArray())
        maengel.append(m.toString());
    return maengel;
}

}  // namespace testhilfen
