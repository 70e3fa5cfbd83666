#include "features/competitors/handle_cleaning.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QRegularExpression pattern(const QString& text)
{
    return QRegularExpression(u"^(?:"_s + text + u")"_s, QRegularExpression::CaseInsensitiveOption);
}

QList<CompetitorPlatformSpec> buildSpecs()
{
    const QString secure = u"https?://(?:www\\.)?"_s;
    return {
        { u"TWITTER"_s, u"https://x.com/"_s, u"elonmusk"_s,
            { pattern(secure + u"(?:twitter\\.com|x\\.com)/"_s) } },
        { u"LINKEDIN"_s, u"https://www.linkedin.com/"_s, u"in/satyanadella  ·  company/microsoft"_s,
            { pattern(secure + u"linkedin\\.com/"_s), pattern(u"(?:www\\.)?linkedin\\.com/"_s) } },
        { u"INSTAGRAM"_s, u"https://www.instagram.com/"_s, u"natgeo"_s,
            { pattern(secure + u"instagram\\.com/"_s) } },
        { u"YOUTUBE"_s, u"https://www.youtube.com/@"_s, u"mkbhd"_s,
            { pattern(secure + u"youtube\\.com/(?:@|c/|channel/)?"_s) } },
        { u"TIKTOK"_s, u"https://www.tiktok.com/@"_s, u"khaby.lame"_s,
            { pattern(secure + u"tiktok\\.com/@?"_s) } },
    };
}

} // namespace

namespace handle_cleaning {

const QList<CompetitorPlatformSpec>& specs()
{
    static const QList<CompetitorPlatformSpec> all = buildSpecs();
    return all;
}

const CompetitorPlatformSpec* specFor(const QString& key)
{
    for (const CompetitorPlatformSpec& spec : specs()) {
        if (spec.key == key)
            return &spec;
    }
    return nullptr;
}

QString normalize(const CompetitorPlatformSpec& spec, const QString& text)
{
    QString out = text.trimmed();
    for (const QRegularExpression& re : spec.patterns) {
        const QRegularExpressionMatch match = re.match(out);
        if (match.hasMatch())
            out.remove(0, match.capturedLength());
    }
    if (out.startsWith(u'@'))
        out.remove(0, 1);
    if (const qsizetype q = out.indexOf(u'?'); q >= 0)
        out.truncate(q);
    if (const qsizetype h = out.indexOf(u'#'); h >= 0)
        out.truncate(h);
    while (out.endsWith(u'/'))
        out.chop(1);
    return out;
}

bool insertsSeveral(const QString& before, const QString& after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before.at(head) == after.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    return after.size() - head - tail > 1;
}

} // namespace handle_cleaning
