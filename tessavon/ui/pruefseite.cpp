// Prüfseite: Liste der Belege, Vorschau ihrer Seiten und das Formular mit den erkannten Werten.
#include "tessavon/ui/hauptfenster.h"

#include "tessavon/core/fehler.h"
#include "tessavon/core/lader.h"
#include "tessavon/core/text.h"
#include "tessavon/ui/fensterbau.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

namespace tessavon::ui::hauptfenster {

using core::Beleg;
using core::Status;
using namespace fensterbau;

namespace {

// Ein gefülltes Feld zeigt den Anfang seines Textes, auch wenn er länger ist als das Feld.
void fuelle(QLineEdit* feld, const QString& text)
{
    feld->setText(text);
    // setText() leaves the cursor at the end, which would scroll a long text to its tail.
    feld->setCursorPosition(0);
}

// No validator is set, so the field takes any text; whether it is an amount is decided by
// _betrag_wert().
QLineEdit* betragsfeld()
{
    auto* feld = new QLineEdit;
    feld->setPlaceholderText(QStringLiteral("0,00"));
    feld->setAlignment(Qt::AlignRight);
    return feld;
}

// Die Seiten des Belegs in der Reihenfolge der Vorschau: seine eigene, dann die Folgeseiten.
QList<int> seitenliste(const Beleg& b)
{
    // Page 4 with the following pages 5 and 6 gives 4, 5, 6. The list is never empty, and
    // vorschau_nr is a position in it, not a page number of the file.
    return QList<int>{b.seite} + b.folgeseiten;
}

}  // namespace

QString _betrag_text(std::optional<double> wert)
{
    return wert ? core::text::zwei_stellen(*wert, u',') : QString();
}

std::optional<double> _betrag_wert(const QString& text)
{
    // The second trimming removes the gap left by the sign: "87,40 €" becomes "87,40 " and then
    // "87,40". A lone "€" ends up empty and counts as no amount.
    QString s = core::text::trimme(core::text::trimme(text).remove(u'€'));
    if (s.isEmpty())
        return std::nullopt;
    // The dots must go before the comma becomes one, or the decimal separator would be lost:
    // "1.234,56" turns into "1234,56" and then "1234.56". A typed dot never separates decimals, so
    // "87.40" reads as 8740.
    s.remove(u'.').replace(u',', u'.');
    // Vorzeichen, Ziffern, wahlweise Nachkommastellen und Exponent, sonst nichts (kein "inf", keine Leerzeichen).
    static const QRegularExpression zahl(
        QStringLiteral(R"(^[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?$)"));
    bool ok = false;
    const double wert = zahl.match(s).hasMatch() ? s.toDouble(&ok) : 0.0;
    if (!ok)
        throw core::WertFehler(QStringLiteral("keine Zahl: ") + text);
    return wert;
}

QPixmap bild_zu_pixmap(const core::bild::Bild& bild)
{
    const core::bild::Bild rgb = core::bild::in_rgb(bild);
    // This QImage only points into the pixels of rgb. The row length is passed because the rows
    // follow each other without padding; otherwise Qt would expect rows aligned to 4 bytes, for a
    // width of 101 that is 304 instead of 303, and the picture would be skewed.
    const QImage ansicht(reinterpret_cast<const uchar*>(rgb.pixel.constData()), rgb.breite, rgb.hoehe,
                         3 * rgb.breite, QImage::Format_RGB888);
    // Die Kopie besitzt ihre Pixel; `rgb` endet hier.
    return QPixmap::fromImage(ansicht.copy());
}

QWidget* Hauptfenster::_baue_pruefansicht()
{
    QWidget* seite = nullptr;
    auto* aussen = neue_seite(seite);
    aussen->addLayout(_baue_kopfzeile());
    auto* teiler = new QSplitter;
    dateiliste = new QListWidget;
    dateiliste->setMinimumWidth(220);
    teiler->addWidget(dateiliste);
    teiler->addWidget(_baue_vorschau());
    teiler->addWidget(_baue_formular());
    // Starting proportions only; the splitter scales them to the width it really gets and respects
    // the minimum widths of its parts.
    teiler->setSizes({220, 560, 300});
    // The stretch factor gives all spare height to the splitter, while header and footer keep
    // theirs.
    aussen->addWidget(teiler, 1);
    aussen->addLayout(_baue_fusszeile());
    connect(dateiliste, &QListWidget::currentRowChanged, this, &Hauptfenster::_liste_gewechselt);
    return seite;
}

QLayout* Hauptfenster::_baue_kopfzeile()
{
    auto* kopf = new QHBoxLayout;
    auto* titel = new QLabel(QStringLiteral("Werte prüfen"));
    titel->setObjectName(QStringLiteral("titel"));
    kopf->addWidget(titel);
    kopf->addStretch();
    // Stays empty until _zeige_beleg() writes position and name into it.
    zaehler = new QLabel;
    zaehler->setObjectName(QStringLiteral("zaehler"));
    kopf->addWidget(zaehler);
    kopf->addSpacing(14);
    auto* hilfe_knopf = knopf(QStringLiteral("Anleitung  (F1)"));
    kopf->addWidget(hilfe_knopf);
    connect(hilfe_knopf, &QPushButton::clicked, this, &Hauptfenster::zeige_hilfe);
    return kopf;
}

QWidget* Hauptfenster::_baue_vorschau()
{
    auto* mitte = new QWidget;
    auto* mitte_lay = new QVBoxLayout(mitte);
    mitte_lay->setContentsMargins(0, 0, 0, 0);
    bildbereich = new QScrollArea;
    bildlabel = new QLabel;
    bildlabel->setAlignment(Qt::AlignCenter);
    bildbereich->setWidget(bildlabel);
    // Lets the label fill the visible area, so that a small picture or the error text is centred;
    // a taller picture still scrolls.
    bildbereich->setWidgetResizable(true);
    mitte_lay->addWidget(bildbereich, 1);
    // The arrows and the page text sit in a widget of their own so that _zeige_vorschau() can hide
    // them in one go.
    blaetter_leiste = new QWidget;
    auto* blaetter = new QHBoxLayout(blaetter_leiste);
    blaetter->setContentsMargins(0, 6, 0, 0);
    blaetter->addStretch();
    // Beide Pfeile in natürlicher Breite: bei 44 Pixeln ließe der Innenabstand des Stylesheets ihnen keinen Platz.
    seite_zurueck = knopf(QStringLiteral("◀"));
    blaetter->addWidget(seite_zurueck);
    seite_info = new QLabel;
    seite_info->setObjectName(QStringLiteral("zaehler"));
    seite_info->setAlignment(Qt::AlignCenter);
    blaetter->addWidget(seite_info);
    seite_vor = knopf(QStringLiteral("▶"));
    blaetter->addWidget(seite_vor);
    blaetter->addStretch();
    mitte_lay->addWidget(blaetter_leiste);
    connect(seite_zurueck, &QPushButton::clicked, this, [this] { _blaettere(-1); });
    connect(seite_vor, &QPushButton::clicked, this, [this] { _blaettere(+1); });
    return mitte;
}

QWidget* Hauptfenster::_baue_formular()
{
    auto* form_widget = new QWidget;
    form_widget->setMinimumWidth(280);
    auto* form_aussen = new QVBoxLayout(form_widget);
    // Ohne Rand wie die Vorschau daneben, die Beschriftung über dem Feld: so passen jede Beschriftung
    // und der längste Eintrag der Belegart ganz in die Mindestbreite.
    form_aussen->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    f_art = new QComboBox;
    // Selects entry 0, an incoming invoice. That fits the state the form is built in: amount
    // fields enabled and the partner label reading "Lieferant".
    f_art->addItems(ART_NAMEN);
    form->addRow(QStringLiteral("Belegart"), f_art);
    f_datum = new QLineEdit;
    f_datum->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    form->addRow(QStringLiteral("Datum"), f_datum);
    // Kept as a member because _art_gewechselt() changes its text with the kind of receipt.
    l_partner = new QLabel(QStringLiteral("Lieferant"));
    f_lieferant = new QLineEdit;
    f_lieferant->setPlaceholderText(QStringLiteral("z. B. Hornbach"));
    form->addRow(l_partner, f_lieferant);
    f_netto = betragsfeld();
    form->addRow(QStringLiteral("Netto"), f_netto);
    f_ust = betragsfeld();
    form->addRow(QStringLiteral("USt"), f_ust);
    f_brutto = betragsfeld();
    form->addRow(QStringLiteral("Brutto"), f_brutto);
    form_aussen->addLayout(form);
    hinweis_label = new QLabel;
    hinweis_label->setObjectName(QStringLiteral("hinweis"));
    hinweis_label->setWordWrap(true);
    form_aussen->addWidget(hinweis_label);
    form_aussen->addStretch();
    uebernehmen = knopf(QStringLiteral("✓  Übernehmen und weiter"), QStringLiteral("primaer"));
    form_aussen->addWidget(uebernehmen);
    // Erst nach den Einträgen verbunden: beim Bau läuft der Wechsel der Belegart nicht.
    connect(f_art, &QComboBox::currentIndexChanged, this, &Hauptfenster::_art_gewechselt);
    connect(uebernehmen, &QPushButton::clicked, this, &Hauptfenster::_uebernehmen);
    return form_widget;
}

QLayout* Hauptfenster::_baue_fusszeile()
{
    auto* fuss = new QHBoxLayout;
    auto* zurueck = knopf(QStringLiteral("← Zurück"));
    fuss->addWidget(zurueck);
    auto* weiter = knopf(QStringLiteral("Überspringen →"));
    fuss->addWidget(weiter);
    sammel_knopf = knopf(QStringLiteral("✓✓ Alle erkannten bestätigen"));
    fuss->addWidget(sammel_knopf);
    fuss->addStretch();
    ls_getrennt = new QCheckBox(QStringLiteral("Lieferscheine getrennt ablegen"));
    // Reads the stored choice, ticked if there is none. The constructor therefore has to create
    // einstellungen before it builds this page.
    ls_getrennt->setChecked(einstellungen->value(QStringLiteral("lieferscheine_getrennt"), true).toBool());
    fuss->addWidget(ls_getrennt);
    sortieren_knopf = knopf(QStringLiteral("Sortieren …"), QStringLiteral("primaer"));
    fuss->addWidget(sortieren_knopf);
    // aktuell is read at the click, not when connecting. At either end of the list _springe()
    // ignores the step.
    connect(zurueck, &QPushButton::clicked, this, [this] { _springe(aktuell - 1); });
    connect(weiter, &QPushButton::clicked, this, [this] { _springe(aktuell + 1); });
    connect(sammel_knopf, &QPushButton::clicked, this, &Hauptfenster::_alle_erkannten_bestaetigen);
    connect(sortieren_knopf, &QPushButton::clicked, this, &Hauptfenster::_zur_ablage);
    return fuss;
}

void Hauptfenster::_fuelle_liste()
{
    // Clearing the list can change its current row, which must not reach _liste_gewechselt() while
    // the list is half built. The row has to be set again afterwards, as _zeige_beleg() does.
    const QSignalBlocker sperre(dateiliste);
    dateiliste->clear();
    for (const Beleg& b : belege)
        dateiliste->addItem(_listentext(b));
}

QString Hauptfenster::_listentext(const Beleg& b) const
{
    // at() throws for a status without an entry, so a new status needs its sign in STATUS_SYMBOL.
    return STATUS_SYMBOL.at(b.status) + QStringLiteral("  ") + b.anzeige_name();
}

void Hauptfenster::_art_gewechselt(int index)
{
    const QString art = ART_WERTE.value(index);
    const bool mit_betrag = art != QStringLiteral("lieferschein");
    // The fields are only locked; their text stays and is usable again after switching back.
    for (QLineEdit* feld : {f_netto, f_ust, f_brutto})
        feld->setEnabled(mit_betrag);
    l_partner->setText(art == QStringLiteral("ausgangsrechnung") ? QStringLiteral("Kunde")
                                                                 : QStringLiteral("Lieferant"));
}

void Hauptfenster::_liste_gewechselt(int reihe)
{
    // Row -1 means that no row is current. Skipping the receipt already shown keeps a click on it
    // from refilling the form and discarding typed values.
    if (reihe >= 0 && reihe < belege.size() && reihe != aktuell)
        _zeige_beleg(reihe);
}

void Hauptfenster::_springe(int index)
{
    if (index >= 0 && index < belege.size())
        _zeige_beleg(index);
}

void Hauptfenster::_zeige_beleg(int index)
{
    // The index must be valid, since belege.at() is not checked here; both _springe() and
    // _liste_gewechselt() test it first. Filling the form overwrites typed values that were not
    // confirmed.
    aktuell = index;
    const Beleg& b = belege.at(index);
    // The name is inserted last, because a "%2" within it would otherwise be replaced by the next
    // arg call.
    zaehler->setText(QStringLiteral("Beleg %1 von %2 – %3").arg(index + 1).arg(belege.size()).arg(b.anzeige_name()));
    {
        // Keeps setCurrentRow() from calling back through _liste_gewechselt(). That slot would
        // stop as well, but only because aktuell has already been set above.
        const QSignalBlocker sperre(dateiliste);
        dateiliste->setCurrentRow(index);
    }
    fuelle(f_datum, b.datum ? b.datum->toString(QStringLiteral("dd.MM.yyyy")) : QString());
    fuelle(f_lieferant, b.lieferant);
    // An unknown kind gives -1 from indexOf() and falls back to entry 0, while "lieferschein"
    // gives 2. A change of index runs _art_gewechselt(), which locks the amount fields; with an
    // unchanged index no signal comes and the fields already fit.
    f_art->setCurrentIndex(std::max(0, int(ART_WERTE.indexOf(b.art))));
    fuelle(f_netto, _betrag_text(b.netto));
    fuelle(f_ust, _betrag_text(b.ust));
    fuelle(f_brutto, _betrag_text(b.brutto));

    if (b.status == Status::FEHLER) {
        hinweis_label->setText(QStringLiteral("Datei nicht lesbar: ") + b.fehler);
    } else {
        // A copy, so the line about following pages is not added to the receipt itself each time
        // it is shown.
        QStringList hinweise = b.hinweise;
        if (!b.folgeseiten.isEmpty())
            hinweise.prepend(QStringLiteral("Enthält %1 Folgeseite(n) – wird als mehrseitiges PDF abgelegt")
                                 .arg(b.folgeseiten.size()));
        // An empty list clears the label, so no hint of the previous receipt remains.
        hinweis_label->setText(hinweise.join(QStringLiteral(" · ")));
    }
    // Has to precede the preview: position 2 from a three-page receipt would lie outside the list
    // of a single-page one.
    vorschau_nr = 0;
    _zeige_vorschau();
}

void Hauptfenster::_blaettere(int schritt)
{
    const int anzahl = 1 + int(belege.at(aktuell).folgeseiten.size());
    // Clamps to the existing pages: with three pages, a step of +1 from position 2 gives min(3, 2)
    // = 2, and -1 from position 0 gives 0.
    vorschau_nr = std::max(0, std::min(vorschau_nr + schritt, anzahl - 1));
    _zeige_vorschau();
}

void Hauptfenster::_zeige_vorschau()
{
    const Beleg& b = belege.at(aktuell);
    const QList<int> seitennummern = seitenliste(b);
    const bool mehrere = seitennummern.size() > 1;
    blaetter_leiste->setVisible(mehrere);
    if (mehrere) {
        seite_info->setText(QStringLiteral("Seite %1 von %2").arg(vorschau_nr + 1).arg(seitennummern.size()));
        seite_zurueck->setEnabled(vorschau_nr > 0);
        seite_vor->setEnabled(vorschau_nr < seitennummern.size() - 1);
    }
    try {
        // The page is loaded anew on each call, in the window's own thread. If anything here
        // throws, the text set below replaces the old picture, so no page of another receipt stays
        // visible.
        const QPixmap bild = bild_zu_pixmap(core::lader::lade_bild(b.quelle, seitennummern.at(vorschau_nr)));
        // A visible width of 560 gives a picture 544 wide; at 180 the result would be 164, and the
        // lower bound of 200 applies. The height follows in proportion.
        const int breite = bildbereich->viewport()->width() - 16;
        bildlabel->setPixmap(bild.scaledToWidth(std::max(200, breite), Qt::SmoothTransformation));
    } catch (...) {
        // Was auch schiefging: das Formular bleibt bedienbar, nur die Vorschau sagt es.
        bildlabel->setText(QStringLiteral("Vorschau nicht möglich"));
    }
}

}  // namespace tessavon::ui::hauptfenster
