#include "tessavon/core/aliase.h"

#include "tessavon/core/datei.h"
#include "tessavon/core/fehler.h"
#include "tessavon/core/text.h"

#include <QDir>
#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace tessavon::core::aliase {

namespace {

using Json = nlohmann::ordered_json;

// Die gelernten Namen einer gelesenen Datei; Einträge falscher Art werden übergangen, damit ein
// beschädigter Eintrag nicht alle anderen gelernten Namen kostet.
Aliastabelle als_tabelle(const Json& wurzel)
{
    Aliastabelle tabelle;
    if (!wurzel.is_object())
        return tabelle;
    for (const auto& [name, varianten] : wurzel.items()) {
        if (!varianten.is_array())
            continue;
        QStringList liste;
        for (const Json& v : varianten)
            if (v.is_string())
                liste.append(QString::fromStdString(v.get<std::string>()));
        tabelle.emplace_back(QString::fromStdString(name), std::move(liste));
    }
    return tabelle;
}

// Die gelesene Datei; ein verworfener Wert, wenn sie kein JSON ist.
Json gelesen(const QByteArray& inhalt)
{
    // Der Leser prüft das UTF-8 jeder Zeichenkette und weist fremde Bytes anderswo ab.
    return Json::parse(inhalt.constBegin(), inhalt.constEnd(), nullptr, false);
}

// Eine Datei, die etwas anderes als eine Namenstabelle hält, etwa nach einem Versehen beim
// Bearbeiten von Hand, kann noch alle bisher gelernten Namen enthalten: der Benutzer soll sie
// reparieren können.
bool haelt_unlesbares(const QString& pfad)
{
    if (!QFileInfo(pfad).isFile())
        return false;
    QByteArray inhalt;
    try {
        inhalt = datei::ohne_bom(datei::lies_ganz(pfad));
    } catch (const DateiFehler&) {
        return false;
    }
    return !inhalt.trimmed().isEmpty() && !gelesen(inhalt).is_object();
}

QByteArray als_json(const Aliastabelle& aliase)
{
    Json wurzel = Json::object();
    for (const auto& [name, varianten] : aliase) {
        Json liste = Json::array();
        for (const QString& v : varianten)
            liste.push_back(v.toStdString());
        wurzel[name.toStdString()] = std::move(liste);
    }
    // Eine JSON-Zeichenkette enthält nie einen rohen Zeilenumbruch: jedes "\n" ist ein Zeilenende des Layouts.
    QByteArray text = QByteArray::fromStdString(wurzel.dump(2, ' ', false, Json::error_handler_t::replace));
    text.replace("\n", "\r\n");
    return text;
}

}  // namespace

QString _datei_aus(const QString& appdata)
{
    // Bei einem leeren Wert landete die Datei im jeweiligen Arbeitsordner.
    const QString basis = appdata.isEmpty() ? QDir::homePath() : appdata;
    return QDir(basis).filePath(QStringLiteral("Tessavon/aliase.json"));
}

const QString& DATEI()
{
    static const QString pfad = _datei_aus(qEnvironmentVariable("APPDATA"));
    return pfad;
}

Aliastabelle lade()
{
    QByteArray inhalt;
    try {
        inhalt = datei::lies_ganz(DATEI());
    } catch (const DateiFehler&) {
        return {};
    }
    // Manche Editoren stellen eine BOM voran.
    return als_tabelle(gelesen(datei::ohne_bom(inhalt)));
}

void speichere(const Aliastabelle& aliase)
{
    const QString ordner = QFileInfo(DATEI()).absolutePath();
    if (!QDir().mkpath(ordner))
        throw DateiFehler(QStringLiteral("Ordner kann nicht angelegt werden: ") + QDir::toNativeSeparators(ordner));
    if (haelt_unlesbares(DATEI()))
        throw DateiFehler(QStringLiteral("Datei ist beschädigt und wird nicht überschrieben: ")
                          + QDir::toNativeSeparators(DATEI()));
    datei::schreibe_ganz(DATEI(), als_json(aliase));
}

Aliastabelle& lerne(Aliastabelle& aliase, const QString& erkannt, const QString& korrigiert)
{
    const QString variante = text::trimme(erkannt);
    const QString name = text::trimme(korrigiert);
    if (name.isEmpty() || variante.isEmpty() || text::klein(name) == text::klein(variante))
        return aliase;
    auto eintrag = std::find_if(aliase.begin(), aliase.end(), [&](const auto& e) { return e.first == name; });
    if (eintrag == aliase.end()) {
        aliase.emplace_back(name, QStringList());
        eintrag = std::prev(aliase.end());
    }
    if (!eintrag->second.contains(variante))
        eintrag->second.append(variante);
    return aliase;
}

}  // namespace tessavon::core::aliase
