#include "features/profile/profile_glyphs.h"

#include <QHash>

using namespace Qt::StringLiterals;

KitIcon profileFallbackGlyph(const QString& iconName)
{
    static const QHash<QString, KitIcon> glyphs { { u"newspaper"_s, KitIcon::newspaper },
        { u"news"_s, KitIcon::newspaper }, { u"x"_s, KitIcon::atSign }, { u"youtube"_s, KitIcon::circlePlay },
        { u"facebook"_s, KitIcon::thumbsUp }, { u"instagram"_s, KitIcon::camera },
        { u"linkedin"_s, KitIcon::briefcase }, { u"media"_s, KitIcon::image }, { u"play"_s, KitIcon::play },
        { u"magic"_s, KitIcon::sparkles }, { u"special"_s, KitIcon::sparkles } };
    return glyphs.value(iconName, KitIcon::circle);
}
