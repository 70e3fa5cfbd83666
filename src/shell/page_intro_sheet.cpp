#include "shell/page_intro_sheet.h"

#include "base/async.h"
#include "navigation/router.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr PrimaryButtonStyle needMoreHelpButton { KitInsets::symmetric(20, 12), 8, 44 };

} // namespace

QCoro::Task<> showPageIntroSheet(const QWidget* context, PageIntroContent card)
{
    QPointer<Router> router = routerFor(context);
    ElegantRawSheetOptions options;
    options.backgroundColor = AppTheme::bg(context);
    options.topCornerRadius = 20;
    options.showDragHandle = true;
    OverlayContent<bool> content = [card, router](const OverlayCloser<bool>& closer) -> QWidget* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        Zoom::setMargins(body, column, 0, 0, 0, 20);
        Zoom::setSpacing(body, column, 0);
        column->addWidget(new PageIntroCard(card, true, body));
        Zoom::addSpacing(body, column, 16);
        // The button keeps 20 pixels from the sheet's sides.
        auto* row = new QHBoxLayout;
        Zoom::setMargins(body, row, 20, 0, 20, 0);
        column->addLayout(row);
        auto* help = new PrimaryButton(QStringLiteral("Need more help"), body, needMoreHelpButton);
        help->setObjectName(QStringLiteral("needMoreHelp"));
        help->setFillWidth(true);
        QObject::connect(help, &PrimaryButton::activated, body, [closer, router] {
            closer.dismiss();
            if (router)
                runDetached(router->push(QStringLiteral("/help")));
        });
        row->addWidget(help);
        return body;
    };
    auto sheet = showElegantRawSheet<bool>(context, std::move(content), options);
    co_await std::move(sheet);
}
