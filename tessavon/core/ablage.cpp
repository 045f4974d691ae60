#include "tessavon/core/ablage.h"

#include "tessavon/core/bild.h"
#include "tessavon/core/datei.h"
#include "tessavon/core/fehler.h"
#include "tessavon/core/lader.h"
#include "tessavon/core/pdfdatei.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <new>

namespace tessavon::core::ablage {

const QStringList MONATSNAMEN = {
    QStringLiteral("Jänner"),    QStringLiteral("Februar"), QStringLiteral("März"),     QStringLiteral("April"),
    QStringLiteral("Mai"),       QStringLiteral("Juni"),    QStringLiteral("Juli"),     QStringLiteral("August"),
    QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};

namespace {

QString nativ(const QString& pfad)
{
    return QDir::toNativeSeparators(pfad);
}

QString artordner(const QString& art, bool lieferscheine_getrennt)
{
    if (art == QLatin1String("ausgangsrechnung"))
        return QStringLiteral("Ausgangsrechnungen");
    if (art == QLatin1String("lieferschein") && lieferscheine_getrennt)
        return QStringLiteral("Lieferscheine");
    return QStringLiteral("Eingangsrechnungen");
}

// Die Seite des Belegs, danach seine Folgeseiten, in dieser Reihenfolge, als neues Dokument.
void schreibe_auszug(const Beleg& beleg, const QString& ziel)
{
    const auto quelle = pdfdatei::lade(beleg.quelle);
    try {
        QPDFPageDocumentHelper quellseiten(quelle->pdf);
        quellseiten.pushInheritedAttributesToPage();  // jede Seite trägt ihre Größe und Ressourcen selbst
        const auto seiten = quellseiten.getAllPages();
        QList<int> auswahl{beleg.seite};
        auswahl += beleg.folgeseiten;
        for (int i : auswahl)
            pdfdatei::pruefe_seite(i, int(seiten.size()), beleg.quelle);
        QPDF neu;
        neu.emptyPDF();
        QPDFPageDocumentHelper neue_seiten(neu);
        for (int i : auswahl)
            neue_seiten.addPage(seiten[size_t(i)], false);  // fremde Seiten werden kopiert
        pdfdatei::speichere(neu, ziel);
    } catch (const Fehler&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {  // ein beschädigtes Objekt bemerkt qpdf erst beim Kopieren
        pdfdatei::wirf(pdfdatei::Problem::Beschaedigt, beleg.quelle);
    }
}

// Byte für Byte, mit Änderungszeit und Rechten der Quelle (schreibgeschützt bleibt es). Nur ein
// PDF, das sich noch mit Seiten öffnen lässt: eines, das seit dem Einlesen abgeschnitten wurde
// oder nur noch ein Platzhalter eines Cloud-Ordners ist, wird gemeldet statt kopiert.
// Geschrieben werden genau die geprüften Bytes.
void kopiere_pdf(const QString& quelle, const QString& ziel)
{
    const QDateTime zeit = QFileInfo(quelle).lastModified();
    datei::schreibe_ganz(ziel, pdfdatei::lade(quelle)->daten);
    // Die "User"-Rechte beschreiben den laufenden Benutzer, nicht die Datei; sie zu setzen gäbe
    // dem Eigentümer wieder Schreibrecht. Die Zeit setzen braucht Schreibzugriff, darum kommt
    // der Schreibschutz zuletzt.
    const QFile::Permissions rechte =
        QFile::permissions(quelle) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QFile f(ziel);
    const bool gesetzt = QFile::setPermissions(ziel, rechte | QFile::WriteOwner) && f.open(QIODevice::ReadWrite) &&
                         f.setFileTime(zeit, QFileDevice::FileModificationTime);
    f.close();
    if (!gesetzt || !QFile::setPermissions(ziel, rechte)) {
        QFile::setPermissions(ziel, rechte | QFile::WriteOwner);
        QFile::remove(ziel);  // keine Kopie mit falscher Zeit oder falschen Rechten bleibt liegen
        throw DateiFehler(QStringLiteral("Zeitstempel der Kopie kann nicht gesetzt werden: ") + nativ(ziel));
    }
}

void schreibe_bild(const QString& quelle, const QString& ziel)
{
    const bild::Bild b = bild::oeffne(quelle);
    bild::schreibe_pdf(b.modus() == QLatin1String("RGB") ? b : bild::in_rgb(b), ziel, 150.0);
}

}  // namespace

QString zielordner(const QString& basis, const Beleg& beleg, bool lieferscheine_getrennt)
{
    if (!beleg.datum || !beleg.datum->isValid())
        throw WertFehler(QStringLiteral("Beleg ohne Datum kann nicht abgelegt werden: ") + beleg.anzeige_name());
    const QDate& d = *beleg.datum;
    const QString monat = QStringLiteral("%1 %2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(MONATSNAMEN[d.month() - 1]);
    return QDir(basis).filePath(QString::number(d.year()) + QLatin1Char('/') +
                                artordner(beleg.art, lieferscheine_getrennt) + QLatin1Char('/') + monat);
}

QString lege_ab(const QString& basis, const Beleg& beleg, bool lieferscheine_getrennt)
{
    const QString ordner = zielordner(basis, beleg, lieferscheine_getrennt);
    if (!QDir().mkpath(ordner))
        throw DateiFehler(QStringLiteral("Ordner kann nicht angelegt werden: ") + nativ(ordner));
    const QString ziel = _freier_name(QDir(ordner).filePath(beleg.dateiname()));
    if (lader::endung(beleg.quelle) == lader::PDF_ENDUNG) {
        if (beleg.mehrseitig)
            schreibe_auszug(beleg, ziel);
        else
            kopiere_pdf(beleg.quelle, ziel);
    } else {
        schreibe_bild(beleg.quelle, ziel);
    }
    return ziel;
}

QString _freier_name(const QString& pfad)
{
    const auto belegt = [](const QString& p) {
        const QFileInfo info(p);
        return info.exists() || info.isSymLink();  // auch ein Link ins Leere belegt den Namen
    };
    if (!belegt(pfad))
        return pfad;
    const qsizetype laenge = lader::endung(pfad).size();
    const QString stamm = pfad.left(pfad.size() - laenge);  // Ordner und Name ohne Endung
    const QString endung = pfad.right(laenge);
    for (qint64 n = 2;; ++n) {
        const QString kandidat = QStringLiteral("%1 (%2)%3").arg(stamm, QString::number(n), endung);
        if (!belegt(kandidat))
            return kandidat;
    }
}

}  // namespace tessavon::core::ablage
