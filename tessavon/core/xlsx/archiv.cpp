#include "tessavon/core/xlsx/archiv.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <zip.h>

namespace tessavon::core::xlsx::archiv {

namespace {

struct ZipSchliessen {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipSchliessen>;

struct QuelleFreigeben {
    void operator()(zip_source_t* q) const { zip_source_free(q); }
};
using Quelle = std::unique_ptr<zip_source_t, QuelleFreigeben>;

struct DateiSchliessen {
    void operator()(zip_file_t* d) const { zip_fclose(d); }
};

// Eine Quelle über einer Kopie von `daten`; die Referenz des Aufrufers hält sie über das Archiv
// hinaus am Leben, damit sich ein geschriebenes Archiv zurücklesen lässt. Die Quelle besitzt ihre
// Kopie: nach dem Schreiben gibt libzip den Puffer frei, mit dem sie begann.
Quelle quelle_ueber(const QByteArray& daten)
{
    void* kopie = daten.isEmpty() ? nullptr : std::malloc(static_cast<size_t>(daten.size()));
    if (kopie)
        std::memcpy(kopie, daten.constData(), static_cast<size_t>(daten.size()));
    else if (!daten.isEmpty())
        throw std::bad_alloc();
    zip_source_t* q = zip_source_buffer_create(kopie, static_cast<zip_uint64_t>(daten.size()), 1, nullptr);
    if (!q)
        std::free(kopie);
    return Quelle(q);
}

// Ein Archiv, das sich öffnet, nimmt eine Referenz auf seine Quelle; eines, das scheitert, keine.
Zip oeffne(zip_source_t* quelle, int modus)
{
    zip_t* zip = quelle ? zip_open_from_source(quelle, modus, nullptr) : nullptr;
    if (zip)
        zip_source_keep(quelle);
    return Zip(zip);
}

// Die Bytes des Eintrags, oder warum nicht. Mehr als angegeben kommt nicht heraus: erst zählt die
// angegebene Größe, und ein Strom, der darüber hinaus weitergeht, gilt als beschädigt.
std::variant<QByteArray, QString> entpacke(zip_t* zip, const QString& name)
{
    const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return QStringLiteral("Teil fehlt: %1").arg(name);
    zip_stat_t st;
    const QString kaputt = QStringLiteral("Teil lässt sich nicht entpacken: %1").arg(name);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return kaputt;
    if (st.size > static_cast<zip_uint64_t>(GROESSTER_TEIL))
        return QStringLiteral("Teil ist entpackt größer als %1 MB: %2").arg(GROESSTER_TEIL / (1024 * 1024)).arg(name);
    std::unique_ptr<zip_file_t, DateiSchliessen> datei(zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0));
    if (!datei)
        return kaputt;
    QByteArray inhalt(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    char mehr;
    if (zip_fread(datei.get(), inhalt.data(), st.size) != static_cast<zip_int64_t>(st.size)
        || zip_fread(datei.get(), &mehr, 1) != 0)
        return kaputt;
    return inhalt;
}

std::optional<QByteArray> lies_quelle(zip_source_t* quelle)
{
    if (zip_source_open(quelle) != 0)
        return std::nullopt;
    QByteArray daten;
    char puffer[1 << 16];
    zip_int64_t n;
    while ((n = zip_source_read(quelle, puffer, sizeof puffer)) > 0)
        daten.append(puffer, static_cast<qsizetype>(n));
    zip_source_close(quelle);
    if (n < 0)
        return std::nullopt;
    return daten;
}

}  // namespace

Gelesen lies(const QByteArray& archiv, const QStringList& namen)
{
    const Quelle quelle = quelle_ueber(archiv);
    const Zip zip = oeffne(quelle.get(), ZIP_RDONLY);
    if (!zip)
        return QStringLiteral("kein ZIP-Paket");
    std::vector<QByteArray> inhalte;
    for (const QString& name : namen) {
        auto inhalt = entpacke(zip.get(), name);
        if (auto* grund = std::get_if<QString>(&inhalt))
            return std::move(*grund);
        inhalte.push_back(std::get<QByteArray>(std::move(inhalt)));
    }
    return inhalte;
}

std::optional<QByteArray> mit(const QByteArray& archiv, const Eintraege& neu)
{
    const Quelle quelle = quelle_ueber(archiv);
    Zip zip = oeffne(quelle.get(), archiv.isEmpty() ? ZIP_CREATE | ZIP_TRUNCATE : 0);
    if (!zip)
        return std::nullopt;
    for (const auto& [name, inhalt] : neu) {
        // Die Bytes von `neu` überleben das Archiv, das sie erst beim Schließen liest.
        zip_source_t* teil = zip_source_buffer(zip.get(), inhalt.constData(), static_cast<zip_uint64_t>(inhalt.size()), 0);
        if (!teil)
            return std::nullopt;
        // Ein Eintrag wird entfernt und neu angefügt statt ersetzt: libzip packt den Ersatz eines
        // komprimierten Eintrags auf höchster Stufe, welche Stufe auch verlangt ist, und das kostet
        // ein großes Blatt eine halbe Sekunde. Nur die Reihenfolge der Einträge ändert sich, und die
        // übergeht ein Paket.
        const QByteArray utf8 = name.toUtf8();
        const zip_int64_t alt = zip_name_locate(zip.get(), utf8.constData(), ZIP_FL_NOCASE);
        const zip_int64_t index = alt >= 0 && zip_delete(zip.get(), static_cast<zip_uint64_t>(alt)) != 0
            ? -1 : zip_file_add(zip.get(), utf8.constData(), teil, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(teil);
            return std::nullopt;
        }
        // Die schnellste Deflate-Stufe: ein paar Prozent mehr Bytes für einen Bruchteil der Zeit.
        if (zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) != 0)
            return std::nullopt;
    }
    if (zip_close(zip.get()) != 0)
        return std::nullopt;
    zip.release();
    return lies_quelle(quelle.get());
}

}  // namespace tessavon::core::xlsx::archiv
