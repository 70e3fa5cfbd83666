#include "features/onboarding_goals/connect_beat_parts.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QVBoxLayout>

namespace connect_parts {
QWidget* errorView(const QString& sentence, const QString& failure, std::function<void()> retry)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("connect-error"));
    auto* column = new QVBoxLayout(view);
    Zoom::setSpacing(view, column, 8);
    auto* head = new KitLabel(sentence, KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary), view);
    head->setAlignment(Qt::AlignHCenter);
    column->addWidget(head);
    if (!failure.isEmpty()) {
        auto* detail = new KitLabel(failure, KitText::small, ink(&AppTheme::txtTertiary), view);
        detail->setAlignment(Qt::AlignHCenter);
        detail->setMaxLines(3);
        column->addWidget(detail);
    }
    Zoom::addSpacing(view, column, 12);
    auto* button = new PrimaryButton(QStringLiteral("Retry"), view);
    button->setObjectName(QStringLiteral("connect-retry"));
    QObject::connect(button, &PrimaryButton::activated, view, [retry] { retry(); });
    column->addWidget(button, 0, Qt::AlignHCenter);
    return view;
}

QWidget* heroHeader(const QString& title, const QString& line)
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(view, column, 4);
    auto* head = new KitLabel(title, KitText::heading, ink(&AppTheme::txtPrimary), view);
    head->setObjectName(QStringLiteral("connect-title"));
    column->addWidget(head);
    if (!line.isEmpty())
        column->addWidget(new KitLabel(line, KitText::small, ink(&AppTheme::txtSecondary), view));
    return view;
}

QWidget* continueFooter(const QString& hint, const QString& buttonText, bool enabled,
    std::function<void()> onContinue, const QString& skipText, bool skipEnabled, std::function<void()> onSkip)
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    Zoom::setMargins(view, column, 0, 12, 0, 0);
    Zoom::setSpacing(view, column, 8);
    if (!hint.isEmpty()) {
        auto* label = new KitLabel(hint, KitText::small, ink(&AppTheme::txtTertiary), view);
        label->setObjectName(QStringLiteral("connect-hint"));
        label->setAlignment(Qt::AlignRight);
        column->addWidget(label);
    }
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(view, row, 12);
    row->addStretch(1);
    if (!skipText.isEmpty()) {
        auto* skip = new TextActionButton(skipText, view);
        skip->setObjectName(QStringLiteral("connect-footer-skip"));
        skip->setEnabled(skipEnabled && onSkip);
        QObject::connect(skip, &TextActionButton::activated, view, [onSkip] {
            if (onSkip)
                onSkip();
        });
        row->addWidget(skip, 0, Qt::AlignVCenter);
    }
    auto* button = new PrimaryButton(buttonText, view);
    button->setObjectName(QStringLiteral("connect-continue"));
    button->setEnabled(enabled);
    QObject::connect(button, &PrimaryButton::activated, view, [onContinue] { onContinue(); });
    row->addWidget(button, 0, Qt::AlignVCenter);
    column->addLayout(row);
    return view;
}

QWidget* messageView(const QString& heading, const QString& line, const QString& buttonText, bool enabled,
    std::function<void()> action)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("connect-message"));
    auto* column = new QVBoxLayout(view);
    Zoom::setSpacing(view, column, 8);
    auto* head = new KitLabel(heading, KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary), view);
    head->setAlignment(Qt::AlignHCenter);
    column->addWidget(head);
    auto* text = new KitLabel(line, KitText::small, ink(&AppTheme::txtTertiary), view);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    Zoom::addSpacing(view, column, 12);
    auto* button = new PrimaryButton(buttonText, view);
    button->setObjectName(QStringLiteral("connect-message-action"));
    button->setEnabled(enabled);
    QObject::connect(button, &PrimaryButton::activated, view, [action] { action(); });
    column->addWidget(button, 0, Qt::AlignHCenter);
    return view;
}

void clear(QVBoxLayout* column)
{
    const KitLayouts::FocusPlace focus(column->parentWidget());
    KitLayouts::clear(column, KitLayouts::Removal::later);
    focus.restore();
}
} // namespace connect_parts
