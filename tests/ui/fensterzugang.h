#pragma once
// Der eine Zugang zum Inneren des Hauptfensters, wo ein Test nicht wie der Benutzer über die Seiten
// gehen kann: Belege übergeben wie der Arbeiter am Ende eines Laufs, und den Zustand lesen, den keine
// Seite zeigt. Das Fenster erklärt ihn zum Freund; das Programm selbst definiert ihn nicht. Auch die
// Bilder der Anleitung (tools/hilfebilder) stellen ihre Beispielbelege hierüber ein.

#include "tessavon/ui/hauptfenster.h"

namespace tessavon::ui::hauptfenster {

struct Fensterzugang {
    Hauptfenster& f;

    // Wie der Arbeiter am Ende eines Laufs: die Prüfseite zeigt den ersten Beleg. Mit `quellordner`
    // wie nach der Wahl dieses Ordners auf der Startseite.
    void uebergib(const QList<core::Beleg>& belege, const QString& quellordner = QString()) const
    {
        if (!quellordner.isEmpty())
            f.quellordner = quellordner;
        f._verarbeitung_fertig(belege);
    }
    // Wie der Arbeiter, wenn der Stapel als Ganzes scheitert.
    void scheitere(const QString& meldung) const { f._verarbeitung_gescheitert(meldung); }

    const QList<core::Beleg>& belege() const { return f.belege; }
    int aktuell() const { return f.aktuell; }
    const QHash<int, QString>& erkannter_lieferant() const { return f._erkannter_lieferant; }
    const core::aliase::Aliastabelle& alias_db() const { return f.alias_db; }
    const QString& quellordner() const { return f.quellordner; }
    const QString& zielordner() const { return f.zielordner; }
    // Der Arbeiter des letzten Laufs; ein Test kann einen eigenen einsetzen, der auf ihn wartet.
    std::unique_ptr<Verarbeiter>& worker() const { return f.worker; }
};

}  // namespace tessavon::ui::hauptfenster
