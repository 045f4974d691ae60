/*
 * Draws the test images and encodes them in memory, so a test gets finished bytes without managing
 * files. JPEG, WebP, BMP and TIFF pass through als_mat and OpenCV's encoders, while PNG uses Qt's
 * own writer and keeps palette images as they are. Orientation data is spliced into an already
 * encoded JPEG. Failures in encoding show up as GoogleTest expectations, not as return values.
 */
#include "hilfen/bilder.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <utility>
#include <vector>

namespace testhilfen {
namespace {

// QImage (RGB, grau oder mit Alpha) als OpenCV-Matrix in deren Kanalfolge.
cv::Mat als_mat(const QImage& bild)
{
    // Grey images keep their single channel and bit depth. The matrix over constBits() only
    // borrows the pixels, so clone() gives the result its own memory, independent of the QImage.
    if (bild.format() == QImage::Format_Grayscale8 || bild.format() == QImage::Format_Grayscale16) {
        const int typ = bild.format() == QImage::Format_Grayscale8 ? CV_8UC1 : CV_16UC1;
        return cv::Mat(bild.height(), bild.width(), typ, const_cast<uchar*>(bild.constBits()),
                       size_t(bild.bytesPerLine()))
            .clone();
    }
    if (bild.hasAlphaChannel()) {
        const QImage rgba = bild.convertToFormat(QImage::Format_RGBA8888);
        cv::Mat m(rgba.height(), rgba.width(), CV_8UC4, const_cast<uchar*>(rgba.constBits()),
                  size_t(rgba.bytesPerLine()));
        cv::Mat aus;
        cv::cvtColor(m, aus, cv::COLOR_RGBA2BGRA);
        return aus;
    }
    const QImage rgb = bild.convertToFormat(QImage::Format_RGB888);
    // The row stride must be passed because QImage pads rows to 4 bytes: 5 RGB pixels take 15
    // bytes but occupy 16. No clone is needed here, as cvtColor writes into newly allocated memory
    // before rgb is destroyed.
    cv::Mat m(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
              size_t(rgb.bytesPerLine()));
    cv::Mat aus;
    cv::cvtColor(m, aus, cv::COLOR_RGB2BGR);
    return aus;
}

QByteArray kodiere(const QImage& bild, const char* endung, const std::vector<int>& parameter = {})
{
    std::vector<uchar> puffer;
    EXPECT_TRUE(cv::imencode(endung, als_mat(bild), puffer, parameter)) << endung;
    return QByteArray(reinterpret_cast<const char*>(puffer.data()), qsizetype(puffer.size()));
}

}  // namespace

QImage viertelbild(int breite, int hoehe)
{
    QImage bild(breite, hoehe, QImage::Format_RGB888);
    // Integer division gives the extra column or row of an odd size to the right or lower half:
    // width 5 splits into 2 and 3.
    const int mx = breite / 2, my = hoehe / 2;
    // Zwei Zeilenmuster nach unten kopiert: schnell genug für Fotos mit vielen Megapixeln.
    QByteArray oben, unten;
    for (int x = 0; x < breite; ++x) {
        for (const auto& [zeile, farbe] : {std::pair{&oben, x < mx ? ROT : GRUEN}, std::pair{&unten, x < mx ? BLAU : WEISS}}) {
            *zeile += char(qRed(farbe));
            *zeile += char(qGreen(farbe));
            *zeile += char(qBlue(farbe));
        }
    }
    // Copies only the pixel bytes, since the pattern rows carry no padding while the scan lines
    // may.
    for (int y = 0; y < hoehe; ++y)
        memcpy(bild.scanLine(y), (y < my ? oben : unten).constData(), size_t(breite) * 3);
    return bild;
}

QByteArray als_jpeg(const QImage& bild, int qualitaet)
{
    return kodiere(bild, ".jpg", {cv::IMWRITE_JPEG_QUALITY, qualitaet});
}

QByteArray als_webp(const QImage& bild)
{
    return kodiere(bild, ".webp", {cv::IMWRITE_WEBP_QUALITY, 101});  // über 100: verlustfrei
}

QByteArray als_bmp(const QImage& bild)
{
    return kodiere(bild, ".bmp");
}

QByteArray als_tiff(const QList<QImage>& seiten)
{
    std::vector<cv::Mat> mats;
    for (const QImage& s : seiten)
        mats.push_back(als_mat(s));
    // imwritemulti writes to a path, hence the detour over a temporary folder. The file object is
    // declared after the folder, so it is closed before the folder is removed.
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("seiten.tif"));
    EXPECT_TRUE(cv::imwritemulti(QFile::encodeName(pfad).toStdString(), mats));
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QByteArray als_png(const QImage& bild)
{
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(bild.save(&puffer, "PNG"));
    return daten;
}

QImage als_palette(const QImage& bild)
{
    // These flags pick the nearest table colour for each pixel instead of dithering, so flat areas
    // stay flat.
    return bild.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

QByteArray mit_exif_orientierung(const QByteArray& jpeg, int orientierung)
{
    // "Exif\0\0", ein Little-Endian-TIFF-Kopf und ein IFD mit einem SHORT-Eintrag.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    // Lengths are spelled out because the literals contain zero bytes, at which a plain C string
    // would end.
    tiff += QByteArray("\x01\x00", 2);                          // ein Eintrag
    tiff += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8);  // 0x0112, SHORT, Anzahl 1
    // Little-endian puts the low byte first, so orientation 6 becomes 06 00 00 00 together with
    // the padding.
    tiff += char(orientierung);
    tiff += QByteArray(3, '\0');                                // Wert auf 4 Bytes aufgefüllt
    tiff += QByteArray(4, '\0');                                // kein weiteres IFD
    const QByteArray nutzlast = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes but not the marker: 6 + 26 bytes of payload give
    // 34, written high byte first as 00 22, unlike the little-endian TIFF part.
    const int laenge = int(nutzlast.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(laenge >> 8);
    segment += char(laenge & 0xFF);
    segment += nutzlast;
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    return jpeg.left(2) + segment + jpeg.mid(2);
}

void sorge_fuer_gui()
{
    if (qGuiApp)
        return;
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "a QCoreApplication cannot draw text";
    // Must happen before the application is constructed, which reads the variable; a platform
    // chosen from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps referring to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "tessavon-test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

QImage textbild(const QStringList& zeilen, int breite, int pixel)
{
    sorge_fuer_gui();
    QFont schrift(QStringLiteral("DejaVu Sans"));
    schrift.setPixelSize(pixel);
    const int abstand = pixel * 3 / 2;
    const int rand = pixel * 2;
    // With pixel 32 the spacing is 48 and the margin 64, so three lines give a height of 272. An
    // empty list still gets the height of one line.
    QImage bild(breite, 2 * rand + abstand * int(qMax<qsizetype>(zeilen.size(), 1)), QImage::Format_RGB888);
    bild.fill(Qt::white);
    QPainter maler(&bild);
    maler.setFont(schrift);
    maler.setPen(Qt::black);
    // drawText expects the baseline, so the ascent is added to put the top of the first line at
    // the margin.
    const int grundlinie = QFontMetrics(schrift).ascent();
    for (int i = 0; i < zeilen.size(); ++i)
        maler.drawText(rand, rand + i * abstand + grundlinie, zeilen.at(i));
    maler.end();
    return bild;
}

}  // namespace testhilfen
