#pragma once
// Das Hauptfenster: Ordner wählen, Werte prüfen, sortieren – vier Seiten in einem Stapel.

#include "tessavon/core/aliase.h"
#include "tessavon/core/bild.h"
#include "tessavon/core/lader.h"
#include "tessavon/core/modelle.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QThread>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSettings;
class QStackedWidget;
class QTranslator;

namespace tessavon::ui::hauptfenster {

// Eintrag i der Belegart-Auswahl steht für ART_WERTE[i].
inline const QStringList ART_WERTE = {
    QStringLiteral("rechnung"), QStringLiteral("ausgangsrechnung"), QStringLiteral("lieferschein")};
inline const QStringList ART_NAMEN = {
    QStringLiteral("Eingangsrechnung"), QStringLiteral("Ausgangsrechnung (an Kunden)"),
    QStringLiteral("Lieferschein (ohne Betrag)")};

// Das Zeichen vor einem Beleg in der Liste der Prüfseite.
inline const std::map<core::Status, QString> STATUS_SYMBOL = {
    {core::Status::NEU, QStringLiteral("…")},
    {core::Status::ERKANNT, QStringLiteral("✓")},
    {core::Status::PRUEFEN, QStringLiteral("!")},
    {core::Status::BESTAETIGT, QStringLiteral("✓✓")},
    {core::Status::ABGELEGT, QStringLiteral("📁")},
    {core::Status::FEHLER, QStringLiteral("✗")},
};

// ---- Der Start des Programms: hauptfenster.cpp

// Das ganze Programm: Anwendungsobjekt, Stylesheet, Hauptfenster, Ereignisschleife.
// Bekommt die Argumente des Prozesses, wie Qt sie verlangt; das Programm selbst kennt keine Optionen.
void main(int& argc, char** argv);

// Wo Qts eigene deutsche Texte (Standardknöpfe, Dateidialog) gesucht werden: im Ordner
// "translations" neben dem Programm, danach in Qts eigenem Übersetzungsordner.
QStringList _uebersetzungsordner();
// Lädt "qtbase_de.qm" aus dem ersten der Ordner, der sie hat; gibt den Pfad der geladenen Datei
// zurück, "" wenn keiner sie hat (dann bleiben Qts Texte englisch, der Start geht weiter).
QString _lade_uebersetzung(QTranslator& uebersetzer, const QStringList& ordner);

// ---- Betragstexte und Vorschau der Prüfseite: pruefseite.cpp

// "87,40"; "" für keinen Betrag.
QString _betrag_text(std::optional<double> wert);
// Feldtext zu Betrag: "€" und Tausenderpunkte fallen weg, das Komma trennt die Nachkommastellen;
// ein leeres Feld ist kein Betrag. Wirft core::WertFehler für Text, der keine Zahl ist.
std::optional<double> _betrag_wert(const QString& text);
// Eine eigenständige Pixmap eines Seitenbildes (graue Seiten werden RGB).
QPixmap bild_zu_pixmap(const core::bild::Bild& bild);

// ---- Das Datum des Formulars beim Bestätigen: bestaetigen.cpp

// TT.MM.JJJJ (Tag und Monat mit einer oder zwei Ziffern, das Jahr mit genau vier), ein Datum, das
// es im Kalender gibt, ringsum nur Leerzeichen; sonst keines.
std::optional<QDate> _lies_datum(const QString& text);

// ---- Arbeiter im Hintergrund: arbeitsseite.cpp

// Ein Stapel Seiten je Objekt, ein Objekt je Lauf.
class Verarbeiter : public QThread {
    Q_OBJECT
public:
    Verarbeiter(QList<core::lader::Belegseite> seiten, const core::aliase::Aliastabelle* alias_db,
                QString eigene_firma = QString());

    const QList<core::lader::Belegseite> seiten;
    // Die Tabelle des Fensters selbst; hier nur gelesen.
    const core::aliase::Aliastabelle* const alias_db;
    const QString eigene_firma;

signals:
    void fortschritt(int fertig, int gesamt, QString name);
    void alles_fertig(QList<tessavon::core::Beleg> belege);
    // Der Stapel als Ganzes scheiterte (der Fehler einer einzelnen Seite kommt nie hierher).
    void fehlgeschlagen(QString meldung);

protected:
    void run() override;
};

// Zugang der Tests zu Belegen und Zustand (tests/ui/fensterzugang.h); das Programm definiert ihn nicht.
struct Fensterzugang;

// Das Fenster nach seinen Seiten: jede Gruppe steht in der Datei, die sie nennt. Von außen gibt es
// nur den Bau, das Zeigen und das Schließen; alles andere geht über die Knöpfe seiner Seiten.
class Hauptfenster : public QMainWindow {
    Q_OBJECT
    friend struct Fensterzugang;

    // ---- Rahmen: hauptfenster.cpp
public:
    Hauptfenster();
    // Wartet auf einen laufenden Stapel: er liest noch die Seiten und die Aliastabelle.
    ~Hauptfenster() override;

protected:
    // Während eines Laufs fragt das Schließen nach: Ja beendet den Prozess sofort, Nein lässt Fenster
    // und Lauf weiterlaufen.
    void closeEvent(QCloseEvent* ereignis) override;

private slots:
    void zeige_hilfe();

private:
    void _aktualisiere_titel();
    void _melde(const QString& text);
    // Eine Frage mit Ja und Nein; nur Ja gilt als Ja.
    bool _frage(const QString& text);

    QSettings* einstellungen = nullptr;
    core::aliase::Aliastabelle alias_db;
    QList<core::Beleg> belege;
    int aktuell = 0;
    QHash<int, QString> _erkannter_lieferant;
    QStackedWidget* seiten = nullptr;
    QWidget* seite_start = nullptr;
    QWidget* seite_arbeit = nullptr;
    QWidget* seite_pruefen = nullptr;
    QWidget* seite_fertig = nullptr;

    // ---- Startseite: startseite.cpp
private slots:
    void ordner_waehlen();

private:
    QWidget* _baue_start();

    QString quellordner;  // leer bis zur ersten Wahl

    // ---- Arbeitsseite und Arbeiter: arbeitsseite.cpp
private slots:
    void _fortschritt(int fertig, int gesamt, const QString& name);
    void _verarbeitung_fertig(const QList<core::Beleg>& belege);
    void _verarbeitung_gescheitert(const QString& meldung);

private:
    QWidget* _baue_verarbeitung();
    void starte_verarbeitung(const QList<core::lader::Belegseite>& seiten);

    QLabel* arbeit_label = nullptr;
    QLabel* arbeit_datei = nullptr;
    QProgressBar* balken = nullptr;
    std::unique_ptr<Verarbeiter> worker;

    // ---- Prüfseite mit Vorschau und Formular: pruefseite.cpp
private slots:
    void _art_gewechselt(int index);
    void _liste_gewechselt(int reihe);

private:
    QWidget* _baue_pruefansicht();
    // Die Teile der Prüfseite: Kopfzeile, Vorschau mit Blätterleiste, Formular, Fußzeile.
    QLayout* _baue_kopfzeile();
    QWidget* _baue_vorschau();
    QWidget* _baue_formular();
    QLayout* _baue_fusszeile();
    void _fuelle_liste();
    QString _listentext(const core::Beleg& b) const;
    void _springe(int index);
    void _zeige_beleg(int index);
    void _blaettere(int schritt);
    void _zeige_vorschau();

    QLabel* zaehler = nullptr;
    QListWidget* dateiliste = nullptr;
    QLabel* bildlabel = nullptr;
    QScrollArea* bildbereich = nullptr;
    QWidget* blaetter_leiste = nullptr;
    QPushButton* seite_zurueck = nullptr;
    QLabel* seite_info = nullptr;
    QPushButton* seite_vor = nullptr;
    QComboBox* f_art = nullptr;
    QLineEdit* f_datum = nullptr;
    QLabel* l_partner = nullptr;
    QLineEdit* f_lieferant = nullptr;
    QLineEdit* f_netto = nullptr;
    QLineEdit* f_ust = nullptr;
    QLineEdit* f_brutto = nullptr;
    QLabel* hinweis_label = nullptr;
    QPushButton* uebernehmen = nullptr;
    QPushButton* sammel_knopf = nullptr;
    QCheckBox* ls_getrennt = nullptr;
    QPushButton* sortieren_knopf = nullptr;
    int vorschau_nr = 0;

    // ---- Bestätigen auf der Prüfseite: bestaetigen.cpp
private slots:
    void _uebernehmen();
    void _alle_erkannten_bestaetigen();

private:
    // Lernt aus der Bestätigung: die eigene Firma einer Ausgangsrechnung oder einen korrigierten Lieferanten.
    void _lerne_lieferant(const QString& art, const QString& lieferant);
    // Der nächste Beleg nach dem gezeigten, der noch geprüft werden will; sonst der folgende oder der letzte.
    int _naechster_offener() const;

    // ---- Ablage, „Sortieren …“: ablage_ablauf.cpp
private slots:
    void _zur_ablage();

private:
    struct Ablageergebnis;
    // Die bestätigten Belege, die die Belegliste des Zielordners schon führt; keine Antwort, wenn
    // sie sich nicht lesen ließ (das ist dann gemeldet).
    std::optional<QList<int>> _finde_schon_gelistete(const QList<int>& bestaetigt);
    // Fragt, was mit ihnen geschehen soll; false heißt abbrechen. Übersprungene fallen aus `bestaetigt`.
    bool _frage_nach_doppelten(const QList<int>& dubletten, QList<int>& bestaetigt);
    void _ueberspringe(const QList<int>& dubletten, QList<int>& bestaetigt);
    Ablageergebnis _lege_bestaetigte_ab(const QList<int>& bestaetigt, bool getrennt);
    // Die Zusammenfassung auf der Abschlussseite, die dann gezeigt wird.
    void _zeige_ergebnis(const Ablageergebnis& ergebnis, qsizetype offen);

    QString zielordner;  // leer bis zur ersten Wahl

    // ---- Abschlussseite: abschlussseite.cpp
private slots:
    void _oeffne_zielordner();

private:
    QWidget* _baue_abschluss();

    QLabel* fertig_titel = nullptr;
    QLabel* fertig_text = nullptr;
};

}  // namespace tessavon::ui::hauptfenster
