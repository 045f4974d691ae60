#pragma once
// Independent checks of written workbooks with Python and openpyxl.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace testhilfen {

// Runs `skript` with the Python that CMake found with openpyxl (TESSAVON_PYTHON), `argumente` in
// sys.argv[1:], and returns what it prints as JSON; fails the test when the script fails.
QJsonValue python_json(const QString& skript, const QStringList& argumente = {});

// What openpyxl sees of a workbook: "titel" and "max_zeile" of the active sheet, "blaetter"
// (all sheet names), "breiten" (custom column widths by letter) and "zellen", every cell with
// a value, bold or a number format, in row order: "ref", "wert", "typ" (openpyxl's data type),
// "fett", "format", "fuellung".
QJsonObject xlsx_inhalt(const QString& pfad);
// The cell `ref` of an xlsx_inhalt, or an empty object.
QJsonObject zelle(const QJsonObject& inhalt, const QString& ref);

// Problems a spreadsheet program would complain about in the workbook at `pfad`: XML that is
// not well-formed, worksheet children out of schema order, rows or cells out of order, style
// indices outside cellXfs, a dimension that does leaves cells out, wrong count attributes.
QStringList xlsx_maengel(const QString& pfad);

}  // namespace testhilfen
