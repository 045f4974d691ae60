#include "tessavon/core/ocrengine/laufzeit.h"

#include "tessavon/core/fehler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tessavon::core::ocrengine {

namespace {

QString bibliothek_name()
{
#ifdef Q_OS_WIN
    return QStringLiteral("onnxruntime.dll");
#else
    return QStringLiteral("libonnxruntime.so.1");
#endif
}

const OrtApi* lade_api()
{
    // Diese Laufzeit legt sonst im Cache-Ordner des Benutzers eine Geräte-ID und eine
    // Warteschlange von Telemetrie-Ereignissen zum Hochladen an; gelesen wird die Variable beim Laden.
    qputenv("ORT_DISABLE_TELEMETRY", "1");
    const QString pfad = QDir(programmordner()).filePath(bibliothek_name());
    QLibrary bibliothek(pfad);
    if (!bibliothek.load()) {
        const QString erster_fehler = bibliothek.errorString();
        bibliothek.setFileNameAndVersion(QStringLiteral("onnxruntime"), 1);
        if (!bibliothek.load())
            throw OcrFehler(QStringLiteral("ONNX Runtime kann nicht geladen werden: %1 (%2)")
                                .arg(QDir::toNativeSeparators(pfad), erster_fehler));
    }
    using Basis = const OrtApiBase*(ORT_API_CALL*)();
    auto basis_holen = reinterpret_cast<Basis>(bibliothek.resolve("OrtGetApiBase"));
    const OrtApi* api = basis_holen ? basis_holen()->GetApi(ORT_API_VERSION) : nullptr;
    if (!api)
        throw OcrFehler(QStringLiteral("ONNX Runtime ist zu alt oder beschädigt: %1")
                            .arg(QDir::toNativeSeparators(bibliothek.fileName())));
    return api;
}

}  // namespace

QString programmordner()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// Die Laufzeit wird einmal je Prozess geladen; ihre API-Tabelle bleibt bis zum Ende gültig.
// Schlägt das Laden fehl, versucht es die nächste Seite erneut.
void lade_laufzeit()
{
    static std::once_flag einmal;
    std::call_once(einmal, [] { Ort::InitApi(lade_api()); });
}

// Die Umgebung der Laufzeit ohne Telemetrie: die offiziellen Windows-Builds schalten ihre
// Ereignisse nur auf diesem Weg ab.
Ort::Env neue_umgebung()
{
    Ort::Env umgebung{ORT_LOGGING_LEVEL_ERROR, "tessavon"};
    umgebung.DisableTelemetryEvents();
    return umgebung;
}

// Detektion und Leser legen je Seite Puffer von einigen MB an. glibc holt Blöcke dieser Größe
// sonst jedes Mal mit mmap frisch vom System und gibt sie danach zurück: jede Seite kostete
// Zehntausende Seitenfehler mit neu genullten Seiten, auf einem Thread ein Drittel der Zeit der
// Detektion (gemessen). In der Halde bleiben sie zur Wiederverwendung liegen; der Speicher
// wächst bis zur größten Seite und bleibt dann flach. Gilt für den ganzen Prozess.
void behalte_seitenspeicher()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

Ort::SessionOptions sitzungsoptionen(int threads)
{
    Ort::SessionOptions optionen;
    optionen.SetIntraOpNumThreads(threads);
    optionen.SetGraphOptimizationLevel(GraphOptimizationLevel::ORT_ENABLE_ALL);
    // Wartende Threads schlafen statt zu kreisen: schneller gemessen, wenn andere Programme
    // die Kerne teilen, und der Rechner bleibt bedienbar.
    optionen.AddConfigEntry("session.intra_op.allow_spinning", "0");
    // Jede Seite und jeder Zeilenstapel hat eigene Tensorgrößen. Eine Arena behält die größte von
    // allen, und die Speicherpläne je Form wachsen mit jeder neuen Größe: ohne beide bleibt der
    // Speicher über viele Seiten flach, bei gleicher Geschwindigkeit (gemessen).
    optionen.DisableCpuMemArena();
    optionen.DisableMemPattern();
    return optionen;
}

QByteArray lies_modelldatei(const QString& pfad)
{
    QFile datei(pfad);
    if (!datei.exists())
        throw DateiFehler(QStringLiteral("OCR-Modelldatei fehlt: %1").arg(QDir::toNativeSeparators(pfad)));
    if (!datei.open(QIODevice::ReadOnly))
        throw DateiFehler(QStringLiteral("OCR-Modelldatei kann nicht gelesen werden: %1")
                              .arg(QDir::toNativeSeparators(pfad)));
    const QByteArray inhalt = datei.readAll();
    if (inhalt.isEmpty())
        throw OcrFehler(QStringLiteral("OCR-Modelldatei ist leer: %1").arg(QDir::toNativeSeparators(pfad)));
    return inhalt;
}

Sitzung oeffne_sitzung(Ort::Env& umgebung, const QString& ordner, const char* name,
                       const Ort::SessionOptions& optionen)
{
    const QString datei = QDir(ordner).filePath(QString::fromLatin1(name));
    const QByteArray modell = lies_modelldatei(datei);
    const QString pfad = QDir::toNativeSeparators(datei);
    Sitzung s;
    s.name = QString::fromLatin1(name);
    try {
        s.session = Ort::Session(umgebung, modell.constData(), size_t(modell.size()), optionen);
    } catch (const Ort::Exception& f) {
        throw OcrFehler(QStringLiteral("OCR-Modell kann nicht geladen werden: %1 (%2)").arg(pfad, QString::fromUtf8(f.what())));
    }
    if (s.session.GetInputCount() != 1 || s.session.GetOutputCount() < 1)
        throw OcrFehler(QStringLiteral("OCR-Modell hat nicht genau einen Eingang: %1").arg(pfad));
    Ort::AllocatorWithDefaultOptions zuteiler;
    s.eingang = s.session.GetInputNameAllocated(0, zuteiler).get();
    s.ausgang = s.session.GetOutputNameAllocated(0, zuteiler).get();
    return s;
}

Ort::Value Sitzung::rechne(std::vector<float>& eingabe, const std::array<int64_t, 4>& form)
{
    const Ort::MemoryInfo speicher = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
    const char* ein_namen[] = {eingang.c_str()};
    const char* aus_namen[] = {ausgang.c_str()};
    Ort::Value wert = Ort::Value::CreateTensor<float>(speicher, eingabe.data(), eingabe.size(), form.data(), form.size());
    auto aus = session.Run(Ort::RunOptions{nullptr}, ein_namen, &wert, 1, aus_namen, 1);
    return std::move(aus.front());
}

std::vector<int64_t> form_von(const Ort::Value& wert, size_t rang, const Sitzung& s)
{
    const auto info = wert.GetTensorTypeAndShapeInfo();
    std::vector<int64_t> form = info.GetShape();
    bool gut = info.GetElementType() == ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT && form.size() == rang;
    for (const int64_t achse : form)
        gut = gut && achse > 0;
    if (!gut) {
        QStringList achsen;
        for (const int64_t achse : form)
            achsen.append(QString::number(achse));
        throw OcrFehler(QStringLiteral("OCR-Modell %1 liefert eine unerwartete Ausgabe (%2)")
                            .arg(s.name, achsen.join(QStringLiteral(" × "))));
    }
    return form;
}

}  // namespace tessavon::core::ocrengine
