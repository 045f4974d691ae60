// Text für Zellen: was XML nicht fassen kann, als _xHHHH_.

#include "tessavon/core/xlsx/xlsx.h"

#include "tessavon/core/text.h"

namespace tessavon::core::xlsx {

namespace {

// CR is left out although XML allows it, because a parser turns a raw CR into LF. Surrogates,
// U+FFFE and U+FFFF are excluded too.
bool ist_erlaubt(char32_t c)
{
    return c == 0x9 || c == 0xA || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
}

bool ist_hex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "_xHHHH_" ab Stelle i: so liest Excel ein maskiertes Zeichen.
bool liest_sich_als_maske(const QString& text, qsizetype i)
{
    return i + 6 < text.size() && text[i + 1] == u'x' && ist_hex(text[i + 2]) && ist_hex(text[i + 3])
        && ist_hex(text[i + 4]) && ist_hex(text[i + 5]) && text[i + 6] == u'_';
}

}  // namespace

// Works by code point and copies what is harmless. U+0001 becomes "_x0001_". Text that already
// looks like a mask has its underscore masked, so that it reads back literally: "_x000D_" becomes
// "_x005F_x000D_".
QString _maskiere(const QString& text)
{
    QString ergebnis;
    ergebnis.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // naechster_codepunkt moves i on, so the start is kept for the look ahead and the copy.
        const qsizetype stelle = i;
        const char32_t c = text::naechster_codepunkt(text, i);
        if (!ist_erlaubt(c) || c == u'\r')
            ergebnis += QStringLiteral("_x%1_").arg(QString::number(c, 16).toUpper().rightJustified(4, u'0'));
        else if (c == u'_' && liest_sich_als_maske(text, stelle))
            ergebnis += QStringLiteral("_x005F_");
        else
            ergebnis += QStringView(text).sliced(stelle, i - stelle);
    }
    return ergebnis;
}

}  // namespace tessavon::core::xlsx
