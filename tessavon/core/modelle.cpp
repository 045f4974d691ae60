/*
 * Turns a Beleg into text: the name shown in lists, the target file name and a diagnostic dump,
 * plus the test whether enough is filled in. The functions read the record and change nothing in
 * it. The file name is joined from date, supplier and amount, each with a placeholder when
 * missing, so a name comes out even for an incomplete Beleg. The supplier part passes through
 * bereinige_dateiname, which drops unusable characters first, then shortens, then trims the edges.
 */
#include "tessavon/core/modelle.h"

#include "tessavon/core/text.h"

#include <QFileInfo>
#include <algorithm>

namespace tessavon::core {

QString status_text(Status s)
{
    switch (s) {
    case Status::NEU: return QStringLiteral("neu");
    case Status::ERKANNT: return QStringLiteral("erkannt");
    case Status::PRUEFEN: return QStringLiteral("prüfen");
    case Status::BESTAETIGT: return QStringLiteral("bestätigt");
    case Status::ABGELEGT: return QStringLiteral("abgelegt");
    case Status::FEHLER: return QStringLiteral("fehler");
    }
    // Reached when the value matches no enumerator, for instance after a cast from a number; the
    // result is then a null string.
    return {};
}

QString Beleg::anzeige_name() const
{
    QString name = QFileInfo(quelle).fileName();
    if (!mehrseitig)
        return name;
    // `seite` counts from 0, the display from 1: seite = 2 gives "S. 3".
    name += QStringLiteral(" · S. ") + QString::number(seite + 1);
    // The highest entry is searched because the list need not be sorted: seite 2 with folgeseiten
    // {4, 3} gives "S. 3–5". The check for an empty list also keeps max_element from returning an
    // end iterator that must not be dereferenced.
    if (!folgeseiten.isEmpty())
        name += u'–' + QString::number(*std::max_element(folgeseiten.begin(), folgeseiten.end()) + 1);
    return name;
}

bool Beleg::vollstaendig() const
{
    const bool basis = datum.has_value() && !text::trimme(lieferant).isEmpty();
    // A delivery note needs no amount; its file name carries none either.
    if (art == QStringLiteral("lieferschein"))
        return basis;
    return basis && brutto.has_value();
}

QString Beleg::dateiname() const
{
    const QString datumsteil = datum ? datum->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("0000-00-00");
    QString lieferantenteil = bereinige_dateiname(lieferant);
    if (lieferantenteil.isEmpty())
        lieferantenteil = QStringLiteral("Unbekannt");
    if (art == QStringLiteral("lieferschein"))
        return datumsteil + u'_' + lieferantenteil + QStringLiteral("_Lieferschein.pdf");
    // A missing amount and an amount of zero both end as "0,00", so the name alone does not tell
    // them apart.
    const QString betragsteil = brutto ? text::zwei_stellen(*brutto, u',') : QStringLiteral("0,00");
    return datumsteil + u'_' + lieferantenteil + u'_' + betragsteil + QStringLiteral(".pdf");
}

namespace {

bool ist_druckbar(char32_t c)
{
    // The space belongs to Separator_Space and would be rejected by the switch below, so it has to
    // be let through first.
    if (c == U' ')
        return true;
    switch (QChar::category(c)) {
    case QChar::Separator_Space: case QChar::Separator_Line: case QChar::Separator_Paragraph:
    case QChar::Other_Control: case QChar::Other_Format: case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse: case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}

}  // namespace

QString bereinige_dateiname(const QString& text)
{
    QString behalten;
    const QString getrimmt = text::trimme(text);
    // Ein einzelnes Surrogat (Kategorie Cs) fällt so weg; toUcs4 machte U+FFFD daraus.
    for (qsizetype i = 0; i < getrimmt.size();) {
        const qsizetype stelle = i;
        // Moves `i` past the code point; the loop has no other step. The view from `stelle` to `i`
        // therefore holds one UTF-16 unit, or two for a surrogate pair, and is kept or dropped
        // whole.
        const char32_t c = text::naechster_codepunkt(getrimmt, i);
        const QStringView zeichen = QStringView(getrimmt).sliced(stelle, i - stelle);
        if (ist_druckbar(c) && !VERBOTENE_ZEICHEN.contains(zeichen))
            behalten += zeichen;
    }
    // Nach dem Filter ist das Leerzeichen der einzige Leerraum.
    const QString zusammen = behalten.split(u' ', Qt::SkipEmptyParts).join(u' ');
    // Shortening comes before the edge trim, because the cut itself can leave a space or dot at
    // the end. Windows does not keep those at the end of a file name.
    QString s = text::anfang(zusammen, 60);
    qsizetype a = 0;
    qsizetype e = s.size();
    auto rand = [](QChar c) { return c == u' ' || c == u'.'; };
    while (a < e && rand(s[a]))
        ++a;
    while (e > a && rand(s[e - 1]))
        --e;
    return s.mid(a, e - a);
}

QString als_text(const Beleg& b)
{
    // 17 significant digits are enough to tell any two different doubles apart, so a dump shows
    // differences that two decimals would hide.
    auto betrag = [](const std::optional<double>& w) { return w ? QString::number(*w, 'g', 17) : QStringLiteral("None"); };
    QStringList seiten;
    for (int s : b.folgeseiten)
        seiten << QString::number(s);
    return QStringLiteral("Beleg(quelle=%1, seite=%2, mehrseitig=%3, folgeseiten=[%4], art=%5, status=%6, "
                          "datum=%7, lieferant=%8, netto=%9, ust=%10, brutto=%11, ocr_text=%12, "
                          "hinweise=[%13], fehler=%14, zieldatei=%15)")
        .arg(b.quelle).arg(b.seite).arg(b.mehrseitig ? "True" : "False", seiten.join(QStringLiteral(", ")), b.art,
             status_text(b.status), b.datum ? b.datum->toString(Qt::ISODate) : QStringLiteral("None"), b.lieferant)
        .arg(betrag(b.netto), betrag(b.ust), betrag(b.brutto), b.ocr_text, b.hinweise.join(QStringLiteral(", ")),
             b.fehler, b.zieldatei.value_or(QStringLiteral("None")));
}

}  // namespace tessavon::core
