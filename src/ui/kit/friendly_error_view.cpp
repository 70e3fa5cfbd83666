#include "ui/kit/friendly_error_view.h"

#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

FriendlyErrorView::FriendlyErrorView(const FriendlyErrorContent& error, bool retryAvailable, QWidget* parent)
    : QWidget(parent)
{
    auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    auto* card = new ElegantCard(CardStyles::standard);
    card->setAccentColour(QColor::fromRgba(AppTheme::accent));
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ElegantSectionLabel(error.title));
    layout->addSpacing(px(6));
    layout->addWidget(new KitLabel(error.message, KitText::body, ink(&AppTheme::txtSecondary)));

    QString label;
    switch (error.action) {
    case FriendlyErrorAction::retry:
        label = QStringLiteral("Try again");
        break;
    case FriendlyErrorAction::reconnect:
        label = QStringLiteral("Open Connections");
        break;
    case FriendlyErrorAction::signIn:
        label = QStringLiteral("Sign in");
        break;
    case FriendlyErrorAction::none:
        break;
    }
    if (!label.isEmpty()) {
        _button = new PrimaryButton(label);
        layout->addSpacing(px(16));
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(_button);
        layout->addLayout(row);
        switch (error.action) {
        case FriendlyErrorAction::retry:
            _button->setEnabled(retryAvailable);
            connect(_button, &PrimaryButton::activated, this, &FriendlyErrorView::retryRequested);
            break;
        case FriendlyErrorAction::reconnect:
            connect(_button, &PrimaryButton::activated, this,
                [this] { Q_EMIT navigationRequested(QStringLiteral("/settings")); });
            break;
        case FriendlyErrorAction::signIn:
            connect(_button, &PrimaryButton::activated, this,
                [this] { Q_EMIT navigationRequested(QStringLiteral("/login")); });
            break;
        case FriendlyErrorAction::none:
            break;
        }
    }
    card->setChild(column);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(px(20), px(20), px(20), px(20));
    outer->addWidget(new CenteredOnDesktop(card, 1280, 96));
    outer->addStretch(1);
}
