#include "features/social/campaigns_analytics_page.h"

#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

CampaignsAnalyticsPage::CampaignsAnalyticsPage(QWidget* parent)
    : QWidget(parent)
{
    auto body = new QWidget;
    auto column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 24, 48, 24, 48);
    Zoom::setSpacing(body, column, 16);
    auto circle = new ElegantCard(
        CardStyle { KitInsets::all(20), 36, ElegantElevation::flat, ink(&AppTheme::bgTertiary) });
    circle->setChild(new KitIconView(KitIcon::megaphone, 32, ink(&AppTheme::txtSecondary)));
    circle->setFixedSize(ZoomScope::px(body, 72), ZoomScope::px(body, 72));
    column->addWidget(circle, 0, Qt::AlignHCenter);
    auto heading = new KitLabel(QStringLiteral("Campaign reporting is on the way"), KitText::heading);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    auto text = new KitLabel(
        QStringLiteral("Performance for your email, WhatsApp, SMS, and in-app broadcasts will "
                       "surface here. The backend is mid-overhaul; this page activates as soon "
                       "as the per-channel reporting pipeline lands."),
        KitText::body, ink(&AppTheme::txtSecondary));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addStretch(1);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("analytics.campaigns"), QStringLiteral("Campaigns"),
            QStringLiteral("Performance for the email / WhatsApp / SMS / in-app campaigns I've run."),
            QStringLiteral("What are your"),
            QStringLiteral("the Diwali outreach SMS hit 88% delivery, 14% click-through.") } };
    options.showBack = true;
    options.scrollable = true;
    options.maxContentWidth = 520;
    AppScaffold::fill(this, QStringLiteral("Campaigns Analytics"), body, options);
}
