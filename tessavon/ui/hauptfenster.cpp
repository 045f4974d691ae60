#include "tessavon/ui/hauptfenster.h"

#include "tessavon/app.h"
#include "tessavon/core/ablage.h"
#include "tessavon/core/fehler.h"
#include "tessavon/core/lader.h"
#include "tessavon/core/liste.h"
#include "tessavon/core/ocr.h"
#include "tessavon/core/text.h"
#include "tessavon/core/verarbeitung.h"
#include "tessavon/ui/fensterbau.h"
#include "tessavon/ui/hilfe.h"
#include "tessavon/ui/stil.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLibraryInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <set>

namespace tessavon::ui::hauptfenster {

using core::Beleg;
using core::Status;
using namespace fensterbau;

namespace {

// Ein gefülltes Feld zeigt den Anfang seines Textes, auch wenn er länger ist als das Feld.
void fuelle(QLineEdit* feld, const QString& text)
{
    feld->setText(text);
    feld->setCursorPosition(0);
}

QLineEdit* betragsfeld()
{
    auto* feld = new QLineEdit;
    feld->setPlaceholderText(QStringLiteral("0,00"));
    feld->setAlignment(Qt::AlignRight);
    return feld;
}

// The receipt's pages in preview order: its own page, then the continuation pages.
QList<int> seitenliste(const Beleg& b)
{
    return QList<int>{b.seite} + b.folgeseiten;
}

}  // namespace

// ---------------------------------------------------------------- module functions

QString _betrag_text(std::optional<double> wert)
{
    return wert ? core::text::zwei_stellen(*wert, u',') : QString();
}

std::optional<double> _betrag_wert(const QString& text)
{
    QString s = core::text::trimme(core::text::trimme(text).remove(u'€'));
    if (s.isEmpty())
        return std::nullopt;
    s.remove(u'.').replace(u',', u'.');
    // Sign, digits, optional fraction, optional exponent: nothing else (no "inf", no blanks).
    static const QRegularExpression zahl(
        QStringLiteral(R"(^[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?$)"));
    bool ok = false;
    const double wert = zahl.match(s).hasMatch() ? s.toDouble(&ok) : 0.0;
    if (!ok)
        throw core::WertFehler(QStringLiteral("keine Zahl: ") + text);
    return wert;
}

std::optional<QDate> _lies_datum(const QString& text)
{
    static const QRegularExpression datum = core::text::muster(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})$)"));
    const QRegularExpressionMatch m = datum.match(core::text::trimme(text));
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(int(core::text::ziffernwert(m.capturedView(3))), int(core::text::ziffernwert(m.capturedView(2))),
                  int(core::text::ziffernwert(m.capturedView(1))));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QPixmap bild_zu_pixmap(const core::bild::Bild& bild)
{
    const core::bild::Bild rgb = core::bild::in_rgb(bild);
    const QImage ansicht(reinterpret_cast<const uchar*>(rgb.pixel.constData()), rgb.breite, rgb.hoehe,
                         3 * rgb.breite, QImage::Format_RGB888);
    // The copy owns its pixels; `rgb` goes out of scope here.
    return QPixmap::fromImage(ansicht.copy());
}

// ---------------------------------------------------------------- frame

Hauptfenster::Hauptfenster()
    : QMainWindow(nullptr)
{
    _aktualisiere_titel();
    resize(1200, 780);
    // Kleiner nicht: darüber bleiben Fußzeile, Formular samt mehrzeiligem Hinweis und jede Seite ganz.
    setMinimumSize(1000, 660);
    // Der Speicher des Systems (unter Windows die Registry); Tests lenken ihn über das
    // Standardformat in eine INI-Datei um.
    einstellungen = new QSettings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("Palvenor"),
                                  QStringLiteral("Tessavon"), this);
    alias_db = core::aliase::lade();
    belege.clear();
    aktuell = 0;
    _erkannter_lieferant.clear();
    seiten = new QStackedWidget;
    setCentralWidget(seiten);
    seite_start = _baue_start();
    seite_arbeit = _baue_verarbeitung();
    seite_pruefen = _baue_pruefansicht();
    seite_fertig = _baue_abschluss();
    for (QWidget* seite : {seite_start, seite_arbeit, seite_pruefen, seite_fertig})
        seiten->addWidget(seite);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &Hauptfenster::zeige_hilfe);
}

Hauptfenster::~Hauptfenster()
{
    if (worker)
        worker->wait();
}

void Hauptfenster::closeEvent(QCloseEvent* ereignis)
{
    if (worker && worker->isRunning()) {
        const auto antwort = QMessageBox::question(
            this, APP, QStringLiteral("Die Verarbeitung läuft noch. Jetzt beenden? Es wurde noch nichts abgelegt."),
            QMessageBox::Yes | QMessageBox::No);
        if (antwort != QMessageBox::Yes)
            return ereignis->ignore();
        // Der Arbeiter liest nur, während eines Laufs wird nichts geschrieben: nicht auf ihn warten.
        // Nur Einstellungen aus der Prüfung davor, die Qt noch nicht geschrieben hat, kommen noch auf die Platte.
        einstellungen->sync();
        std::_Exit(0);
    }
    QMainWindow::closeEvent(ereignis);
}

void Hauptfenster::zeige_hilfe()
{
    hilfe::HilfeDialog dialog(this);
    dialog.exec();
}

void Hauptfenster::_aktualisiere_titel()
{
    setWindowTitle(APP + u' ' + QString::fromUtf8(VERSION));
}

void Hauptfenster::_melde(const QString& text)
{
    QMessageBox::warning(this, APP, text);
}

// ---------------------------------------------------------------- review page

QWidget* Hauptfenster::_baue_pruefansicht()
{
    QWidget* seite = nullptr;
    auto* aussen = neue_seite(seite);

    auto* kopf = new QHBoxLayout;
    auto* titel = new QLabel(QStringLiteral("Werte prüfen"));
    titel->setObjectName(QStringLiteral("titel"));
    kopf->addWidget(titel);
    kopf->addStretch();
    zaehler = new QLabel;
    zaehler->setObjectName(QStringLiteral("zaehler"));
    kopf->addWidget(zaehler);
    kopf->addSpacing(14);
    auto* hilfe_knopf = knopf(QStringLiteral("Anleitung  (F1)"));
    kopf->addWidget(hilfe_knopf);
    aussen->addLayout(kopf);

    auto* teiler = new QSplitter;
    dateiliste = new QListWidget;
    dateiliste->setMinimumWidth(220);
    teiler->addWidget(dateiliste);

    auto* mitte = new QWidget;
    auto* mitte_lay = new QVBoxLayout(mitte);
    mitte_lay->setContentsMargins(0, 0, 0, 0);
    bildbereich = new QScrollArea;
    bildlabel = new QLabel;
    bildlabel->setAlignment(Qt::AlignCenter);
    bildbereich->setWidget(bildlabel);
    bildbereich->setWidgetResizable(true);
    mitte_lay->addWidget(bildbereich, 1);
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
    teiler->addWidget(mitte);

    auto* form_widget = new QWidget;
    form_widget->setMinimumWidth(280);
    auto* form_aussen = new QVBoxLayout(form_widget);
    // Ohne Rand wie die Vorschau daneben, die Beschriftung über dem Feld: so passen jede Beschriftung
    // und der längste Eintrag der Belegart ganz in die Mindestbreite.
    form_aussen->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    f_art = new QComboBox;
    f_art->addItems(ART_NAMEN);
    form->addRow(QStringLiteral("Belegart"), f_art);
    f_datum = new QLineEdit;
    f_datum->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    form->addRow(QStringLiteral("Datum"), f_datum);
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
    teiler->addWidget(form_widget);
    teiler->setSizes({220, 560, 300});
    aussen->addWidget(teiler, 1);

    auto* fuss = new QHBoxLayout;
    auto* zurueck = knopf(QStringLiteral("← Zurück"));
    fuss->addWidget(zurueck);
    auto* weiter = knopf(QStringLiteral("Überspringen →"));
    fuss->addWidget(weiter);
    sammel_knopf = knopf(QStringLiteral("✓✓ Alle erkannten bestätigen"));
    fuss->addWidget(sammel_knopf);
    fuss->addStretch();
    ls_getrennt = new QCheckBox(QStringLiteral("Lieferscheine getrennt ablegen"));
    ls_getrennt->setChecked(einstellungen->value(QStringLiteral("lieferscheine_getrennt"), true).toBool());
    fuss->addWidget(ls_getrennt);
    sortieren_knopf = knopf(QStringLiteral("Sortieren …"), QStringLiteral("primaer"));
    fuss->addWidget(sortieren_knopf);
    aussen->addLayout(fuss);

    connect(hilfe_knopf, &QPushButton::clicked, this, &Hauptfenster::zeige_hilfe);
    connect(dateiliste, &QListWidget::currentRowChanged, this, &Hauptfenster::_liste_gewechselt);
    connect(seite_zurueck, &QPushButton::clicked, this, [this] { _blaettere(-1); });
    connect(seite_vor, &QPushButton::clicked, this, [this] { _blaettere(+1); });
    connect(f_art, &QComboBox::currentIndexChanged, this, &Hauptfenster::_art_gewechselt);
    connect(uebernehmen, &QPushButton::clicked, this, &Hauptfenster::_uebernehmen);
    connect(zurueck, &QPushButton::clicked, this, [this] { _springe(aktuell - 1); });
    connect(weiter, &QPushButton::clicked, this, [this] { _springe(aktuell + 1); });
    connect(sammel_knopf, &QPushButton::clicked, this, &Hauptfenster::_alle_erkannten_bestaetigen);
    connect(sortieren_knopf, &QPushButton::clicked, this, &Hauptfenster::_zur_ablage);
    return seite;
}

void Hauptfenster::_fuelle_liste()
{
    const QSignalBlocker sperre(dateiliste);
    dateiliste->clear();
    for (const Beleg& b : belege)
        dateiliste->addItem(_listentext(b));
}

QString Hauptfenster::_listentext(const Beleg& b) const
{
    return STATUS_SYMBOL.at(b.status) + QStringLiteral("  ") + b.anzeige_name();
}

void Hauptfenster::_art_gewechselt(int index)
{
    const QString art = ART_WERTE.value(index);
    const bool mit_betrag = art != QStringLiteral("lieferschein");
    for (QLineEdit* feld : {f_netto, f_ust, f_brutto})
        feld->setEnabled(mit_betrag);
    l_partner->setText(art == QStringLiteral("ausgangsrechnung") ? QStringLiteral("Kunde")
                                                                 : QStringLiteral("Lieferant"));
}

void Hauptfenster::_liste_gewechselt(int reihe)
{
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
    aktuell = index;
    const Beleg& b = belege.at(index);
    zaehler->setText(QStringLiteral("Beleg %1 von %2 – %3").arg(index + 1).arg(belege.size()).arg(b.anzeige_name()));
    {
        const QSignalBlocker sperre(dateiliste);
        dateiliste->setCurrentRow(index);
    }
    fuelle(f_datum, b.datum ? b.datum->toString(QStringLiteral("dd.MM.yyyy")) : QString());
    fuelle(f_lieferant, b.lieferant);
    f_art->setCurrentIndex(std::max(0, int(ART_WERTE.indexOf(b.art))));
    fuelle(f_netto, _betrag_text(b.netto));
    fuelle(f_ust, _betrag_text(b.ust));
    fuelle(f_brutto, _betrag_text(b.brutto));

    if (b.status == Status::FEHLER) {
        hinweis_label->setText(QStringLiteral("Datei nicht lesbar: ") + b.fehler);
    } else {
        QStringList hinweise = b.hinweise;
        if (!b.folgeseiten.isEmpty())
            hinweise.prepend(QStringLiteral("Enthält %1 Folgeseite(n) – wird als mehrseitiges PDF abgelegt")
                                 .arg(b.folgeseiten.size()));
        hinweis_label->setText(hinweise.join(QStringLiteral(" · ")));
    }
    vorschau_nr = 0;
    _zeige_vorschau();
}

void Hauptfenster::_blaettere(int schritt)
{
    const int anzahl = 1 + int(belege.at(aktuell).folgeseiten.size());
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
        const QPixmap bild = bild_zu_pixmap(core::lader::lade_bild(b.quelle, seitennummern.at(vorschau_nr)));
        const int breite = bildbereich->viewport()->width() - 16;
        bildlabel->setPixmap(bild.scaledToWidth(std::max(200, breite), Qt::SmoothTransformation));
    } catch (...) {
        // Whatever went wrong, the form stays usable; the preview just says so.
        bildlabel->setText(QStringLiteral("Vorschau nicht möglich"));
    }
}

// ---------------------------------------------------------------- confirming

void Hauptfenster::_uebernehmen()
{
    Beleg& b = belege[aktuell];
    const std::optional<QDate> datum = _lies_datum(f_datum->text());
    if (!datum)
        return _melde(QStringLiteral("Bitte das Datum als TT.MM.JJJJ eingeben."));
    const QString lieferant = core::text::trimme(f_lieferant->text());
    if (lieferant.isEmpty())
        return _melde(QStringLiteral("Bitte einen Lieferanten eingeben."));
    const QString art = ART_WERTE.value(f_art->currentIndex());
    std::optional<double> netto, ust, brutto;
    if (art != QStringLiteral("lieferschein")) {
        try {
            netto = _betrag_wert(f_netto->text());
            ust = _betrag_wert(f_ust->text());
            brutto = _betrag_wert(f_brutto->text());
        } catch (const core::WertFehler&) {
            return _melde(QStringLiteral("Beträge bitte als Zahl mit Komma eingeben, z. B. 87,40."));
        }
        if (!brutto)
            return _melde(QStringLiteral("Ohne Brutto-Betrag kann der Beleg nicht benannt werden.\n"
                                         "Ist es ein Lieferschein? Dann die Belegart umstellen."));
    }

    const QString erkannt = _erkannter_lieferant.value(aktuell);
    if (art == QStringLiteral("ausgangsrechnung")) {
        // On an outgoing invoice the recognised name is the user's own company.
        if (!erkannt.isEmpty())
            einstellungen->setValue(QStringLiteral("eigene_firma"), erkannt);
    } else if (!erkannt.isEmpty() && erkannt != lieferant) {
        core::aliase::lerne(alias_db, erkannt, lieferant);  // extends alias_db in place
        try {
            core::aliase::speichere(alias_db);
        } catch (const std::exception& e) {
            // The receipt is still confirmed; the name stays learned until the program ends.
            _melde(QStringLiteral("Der Beleg wird übernommen, aber „aliase.json“ konnte nicht geschrieben werden – "
                                  "der gelernte Name gilt nur bis zum Programmende.\n")
                   + core::fehlertext(e));
        }
    }

    b.datum = datum;
    b.lieferant = lieferant;
    b.netto = netto;
    b.ust = ust;
    b.brutto = brutto;
    b.art = art;
    b.status = Status::BESTAETIGT;
    b.hinweise.clear();
    dateiliste->item(aktuell)->setText(_listentext(b));

    int naechster = std::min(aktuell + 1, int(belege.size()) - 1);
    for (int i = aktuell + 1; i < belege.size(); ++i)
        if (belege.at(i).status == Status::ERKANNT || belege.at(i).status == Status::PRUEFEN) {
            naechster = i;
            break;
        }
    _zeige_beleg(naechster);
}

void Hauptfenster::_alle_erkannten_bestaetigen()
{
    QList<int> erkannte;
    for (int i = 0; i < belege.size(); ++i)
        if (belege.at(i).status == Status::ERKANNT)
            erkannte << i;
    const qsizetype n = erkannte.size();
    if (n == 0)
        return _melde(QStringLiteral("Keine automatisch erkannten Belege offen –\ndie restlichen brauchen deinen Blick."));
    const auto antwort = QMessageBox::question(
        this, APP,
        QStringLiteral("%1 Belege wurden ohne Auffälligkeiten erkannt.\nAlle auf einmal bestätigen?").arg(n),
        QMessageBox::Yes | QMessageBox::No);
    if (antwort != QMessageBox::Yes)
        return;
    for (const int i : erkannte) {
        belege[i].status = Status::BESTAETIGT;
        dateiliste->item(i)->setText(_listentext(belege.at(i)));
    }
    QList<int> zu_pruefen;
    for (int i = 0; i < belege.size(); ++i)
        if (belege.at(i).status == Status::PRUEFEN)
            zu_pruefen << i;
    if (!zu_pruefen.isEmpty()) {
        QMessageBox::information(this, APP,
                                 QStringLiteral("%1 Belege bestätigt.\n%2 Beleg(e) brauchen noch deinen Blick.")
                                     .arg(n)
                                     .arg(zu_pruefen.size()));
        _zeige_beleg(zu_pruefen.first());
    } else {
        QMessageBox::information(this, APP,
                                 QStringLiteral("%1 Belege bestätigt – alles erledigt, du kannst sortieren.").arg(n));
        _zeige_beleg(aktuell);
    }
}

// ---------------------------------------------------------------- filing

namespace {

// Höchstens acht Zeilen, dann eine mit der Zahl der übrigen.
QString kurzliste(const QStringList& zeilen)
{
    QString text = zeilen.mid(0, 8).join(u'\n');
    if (zeilen.size() > 8)
        text += QStringLiteral("\n… und %1 weitere").arg(zeilen.size() - 8);
    return text;
}

}  // namespace

void Hauptfenster::_zur_ablage()
{
    QList<int> bestaetigt;
    QList<int> offen;
    for (int i = 0; i < belege.size(); ++i) {
        const Status s = belege.at(i).status;
        if (s == Status::BESTAETIGT)
            bestaetigt << i;
        else if (s == Status::ERKANNT || s == Status::PRUEFEN)
            offen << i;
    }
    if (bestaetigt.isEmpty())
        return _melde(QStringLiteral("Noch kein Beleg bestätigt – bitte zuerst Werte prüfen und übernehmen."));
    if (!offen.isEmpty()) {
        const auto antwort = QMessageBox::question(
            this, APP,
            QStringLiteral("%1 Beleg(e) sind noch nicht geprüft und werden NICHT abgelegt.\n"
                           "Trotzdem %2 bestätigte Belege sortieren?")
                .arg(offen.size())
                .arg(bestaetigt.size()),
            QMessageBox::Yes | QMessageBox::No);
        if (antwort != QMessageBox::Yes)
            return;
    }
    const QString ordner = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Zielordner für die sortierten Belege wählen"), quellordner);
    if (ordner.isEmpty())
        return;
    zielordner = ordner;

    QSet<core::liste::Listenschluessel> vorhandene;
    try {
        vorhandene = core::liste::lese_vorhandene(zielordner);
    } catch (const std::exception& e) {
        return _melde(QStringLiteral("Die Belegliste im Zielordner konnte nicht gelesen werden.\n")
                      + core::fehlertext(e));
    }
    QList<int> dubletten;
    for (const int i : bestaetigt) {
        const auto schluessel = core::liste::schluessel(belege.at(i));
        if (schluessel && vorhandene.contains(*schluessel))
            dubletten << i;
    }
    if (!dubletten.isEmpty()) {
        QStringList namen;
        for (const int i : dubletten)
            namen << QStringLiteral("• ") + belege.at(i).dateiname();
        QMessageBox box(this);
        box.setWindowTitle(APP);
        box.setText(QStringLiteral("%1 Beleg(e) stehen laut Belegliste schon im Zielordner:\n\n").arg(dubletten.size())
                    + kurzliste(namen) + QStringLiteral("\n\nWie soll damit umgegangen werden?"));
        QPushButton* ueberspringen = box.addButton(QStringLiteral("Doppelte überspringen"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Trotzdem ablegen"), QMessageBox::DestructiveRole);
        QPushButton* abbrechen = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        box.exec();
        const QAbstractButton* gewaehlt = box.clickedButton();
        if (!gewaehlt || gewaehlt == abbrechen)
            return;
        if (gewaehlt == ueberspringen) {
            for (const int i : dubletten) {
                belege[i].status = Status::PRUEFEN;
                belege[i].hinweise = {QStringLiteral("Bereits im Zielordner abgelegt (laut Belegliste) – übersprungen")};
                dateiliste->item(i)->setText(_listentext(belege.at(i)));
                bestaetigt.removeOne(i);
            }
            if (bestaetigt.isEmpty())
                return _melde(QStringLiteral("Alle Belege waren bereits abgelegt – nichts zu tun."));
        }
    }

    const bool getrennt = ls_getrennt->isChecked();
    einstellungen->setValue(QStringLiteral("lieferscheine_getrennt"), getrennt);
    // Je gescheitertem Beleg eine Zeile mit dem Grund; er bleibt bestätigt für einen neuen Versuch.
    QStringList fehlgeschlagen;
    QList<Beleg> abgelegte;
    for (const int i : bestaetigt) {
        Beleg& b = belege[i];
        try {
            b.zieldatei = core::ablage::lege_ab(zielordner, b, getrennt);
            b.status = Status::ABGELEGT;
        } catch (const std::exception& e) {
            fehlgeschlagen << QStringLiteral("• %1 – %2").arg(b.anzeige_name(), core::fehlertext(e));
        } catch (...) {
            fehlgeschlagen << QStringLiteral("• ") + b.anzeige_name();
        }
        abgelegte << b;
    }
    QString listenfehler;
    try {
        core::liste::schreibe_listen(zielordner, abgelegte);
    } catch (const std::exception& e) {
        listenfehler = core::fehlertext(e);
    }

    const qsizetype erfolgreich = bestaetigt.size() - fehlgeschlagen.size();
    QString text = listenfehler.isEmpty()
                       ? QStringLiteral("%1 Belege abgelegt, Belegliste.xlsx und .csv erstellt.").arg(erfolgreich)
                       : QStringLiteral("%1 Belege abgelegt, aber die Belegliste konnte nicht geschrieben werden:\n%2")
                             .arg(erfolgreich)
                             .arg(listenfehler);
    if (!fehlgeschlagen.isEmpty())
        text += QStringLiteral("\n%1 Beleg(e) konnten nicht kopiert werden.\n").arg(fehlgeschlagen.size())
                + kurzliste(fehlgeschlagen);
    if (!offen.isEmpty())
        text += QStringLiteral("\n%1 ungeprüfte Belege blieben unverändert im Quellordner.").arg(offen.size());
    std::set<int> jahre;
    for (const Beleg& b : abgelegte)
        if (b.datum)
            jahre.insert(b.datum->year());
    if (!jahre.empty()) {
        QStringList spannen;
        for (const int j : jahre)
            spannen << QStringLiteral("%1 bis Ende %2").arg(j).arg(j + 7);
        text += QStringLiteral("\n\nZur Info: Aufbewahrungspflicht 7 Jahre (§ 132 BAO) – Belege aus ")
                + spannen.join(QStringLiteral(", ")) + u'.';
    }
    fertig_text->setText(text);
    seiten->setCurrentWidget(seite_fertig);
}

// ---------------------------------------------------------------- done page

QWidget* Hauptfenster::_baue_abschluss()
{
    QWidget* seite = nullptr;
    auto* lay = neue_seite(seite);
    lay->addStretch();
    fertig_titel = zentriertes_label(QStringLiteral("Fertig!"), QStringLiteral("titel"));
    lay->addWidget(fertig_titel);
    lay->addSpacing(8);
    fertig_text = zentriertes_label(QString(), QStringLiteral("untertitel"));
    // Die Aufbewahrungszeile eines Archivs über viele Jahre bricht um, statt abgeschnitten zu werden.
    fertig_text->setWordWrap(true);
    lay->addWidget(fertig_text);
    lay->addSpacing(20);
    auto* oeffnen = knopf(QStringLiteral("Zielordner öffnen"), QStringLiteral("primaer"));
    lay->addWidget(oeffnen, 0, Qt::AlignHCenter);
    lay->addSpacing(8);
    auto* nochmal = knopf(QStringLiteral("Weiteren Ordner verarbeiten"));
    lay->addWidget(nochmal, 0, Qt::AlignHCenter);
    lay->addStretch();
    connect(oeffnen, &QPushButton::clicked, this, [this] {
        if (!QFileInfo(zielordner).isDir() || !QDesktopServices::openUrl(QUrl::fromLocalFile(zielordner)))
            _melde(QStringLiteral("Der Zielordner lässt sich nicht öffnen – gibt es ihn noch?\n")
                   + QDir::toNativeSeparators(zielordner));
    });
    connect(nochmal, &QPushButton::clicked, this, [this] { seiten->setCurrentWidget(seite_start); });
    return seite;
}

// ---------------------------------------------------------------- program

QStringList _uebersetzungsordner()
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString _lade_uebersetzung(QTranslator& uebersetzer, const QStringList& ordner)
{
    for (const QString& o : ordner)
        if (uebersetzer.load(QStringLiteral("qtbase_de"), o))
            return uebersetzer.filePath();
    return {};
}

void main(int& argc, char** argv)
{
    QApplication app(argc, argv);
    // Both need the program folder, so the application object comes first.
    core::aliase::DATEI();
    hilfe::BILDER();
    // Ohne die Datei bleiben nur Qts eigene Knöpfe und Dialoge englisch.
    QTranslator qt_deutsch;
    if (!_lade_uebersetzung(qt_deutsch, _uebersetzungsordner()).isEmpty())
        app.installTranslator(&qt_deutsch);
    app.setStyleSheet(stil::QSS);
    {
        Hauptfenster fenster;  // wartet beim Abbau auf den Worker
        fenster.show();
        app.exec();
    }
    core::ocr::gib_engine_frei();
}

}  // namespace tessavon::ui::hauptfenster
