#include "shell/shell_icons.h"

#include <QHash>

namespace shell_icons {

KitIcon glyphFor(const QString& asset)
{
    static const QHash<QString, KitIcon> glyphs {
        // The rail's modes.
        { QStringLiteral("monogram.svg"), KitIcon::layoutDashboard },
        { QStringLiteral("conversation.svg"), KitIcon::messageSquarePlus },
        { QStringLiteral("notification.svg"), KitIcon::bell },
        { QStringLiteral("setup.svg"), KitIcon::slidersHorizontal },
        { QStringLiteral("ccc.svg"), KitIcon::gauge },
        { QStringLiteral("settings.svg"), KitIcon::settings },
        // Menu entries.
        { QStringLiteral("post.svg"), KitIcon::send },
        { QStringLiteral("audit.svg"), KitIcon::clipboardCheck },
        { QStringLiteral("target.svg"), KitIcon::target },
        { QStringLiteral("mentions.svg"), KitIcon::atSign },
        { QStringLiteral("social-media.svg"), KitIcon::share2 },
        { QStringLiteral("personalized.svg"), KitIcon::userCog },
        { QStringLiteral("notes.svg"), KitIcon::stickyNote },
        { QStringLiteral("account.svg"), KitIcon::briefcase },
        { QStringLiteral("website.svg"), KitIcon::globe },
        { QStringLiteral("automated.svg"), KitIcon::workflow },
        { QStringLiteral("calendar.svg"), KitIcon::calendar },
        { QStringLiteral("folder.svg"), KitIcon::folder },
        { QStringLiteral("business.svg"), KitIcon::building2 },
        { QStringLiteral("messaging.svg"), KitIcon::messageSquare },
        { QStringLiteral("email.svg"), KitIcon::mail },
        { QStringLiteral("mic.svg"), KitIcon::mic },
        { QStringLiteral("magic.svg"), KitIcon::sparkles },
        { QStringLiteral("faq.svg"), KitIcon::circleHelp },
        { QStringLiteral("documents.svg"), KitIcon::files },
        { QStringLiteral("qr_code.svg"), KitIcon::qrCode },
        { QStringLiteral("invoice.svg"), KitIcon::receipt },
        { QStringLiteral("wallet.svg"), KitIcon::wallet },
        { QStringLiteral("cloud.svg"), KitIcon::cloud },
        { QStringLiteral("contact.svg"), KitIcon::contact },
        { QStringLiteral("contacts.svg"), KitIcon::bookUser },
        { QStringLiteral("star.svg"), KitIcon::star },
        { QStringLiteral("activity.svg"), KitIcon::activity },
        { QStringLiteral("analytics.svg"), KitIcon::barChart },
        { QStringLiteral("policy.svg"), KitIcon::scrollText },
        { QStringLiteral("campaign.svg"), KitIcon::megaphone },
        { QStringLiteral("supporter.svg"), KitIcon::heartHandshake },
        { QStringLiteral("tasks.svg"), KitIcon::listChecks },
        { QStringLiteral("team.svg"), KitIcon::users },
        { QStringLiteral("updates.svg"), KitIcon::newspaper },
        { QStringLiteral("crown.svg"), KitIcon::crown },
        { QStringLiteral("password.svg"), KitIcon::keyRound },
        { QStringLiteral("privacy.svg"), KitIcon::shieldCheck },
        { QStringLiteral("export.svg"), KitIcon::upload },
        { QStringLiteral("version.svg"), KitIcon::badgeInfo },
        { QStringLiteral("help.svg"), KitIcon::circleHelp },
        // Top-bar actions.
        { QStringLiteral("terminal.svg"), KitIcon::squareTerminal },
    };
    const QString name = asset.section(QLatin1Char('/'), -1);
    return glyphs.value(name, KitIcon::none);
}

bool paint(QPainter& painter, const QRectF& rect, const QString& asset, const QColor& colour)
{
    const QString path = asset.contains(QLatin1Char('/')) ? asset : QStringLiteral("assets/icons/") + asset;
    if (KitIcons::paintSvg(painter, rect, path, colour))
        return true;
    const KitIcon glyph = glyphFor(asset);
    if (glyph == KitIcon::none)
        return false;
    KitIcons::paint(painter, rect, glyph, colour);
    return true;
}

} // namespace shell_icons
