#include "ui/style/strip_palette.h"

QColor stripColorFor(const QString& key)
{
    quint32 hash = 0;
    const qsizetype n = key.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = key.at(i).unicode();
        quint32 codePoint = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(key.at(i + 1).unicode())) {
            const char16_t low = key.at(i + 1).unicode();
            codePoint = ((quint32(unit) & 0x3FF) * 1024 + 0x10000) | (quint32(low) & 0x3FF);
            ++i;
        }
        // Unsigned arithmetic wraps; masking keeps the low 31 bits exactly as
        // the same sum computed without overflow and then masked would.
        hash = (codePoint + hash * 31u) & 0x7FFFFFFFu;
    }
    return QColor::fromRgba(stripPalette[hash % stripPalette.size()]);
}
