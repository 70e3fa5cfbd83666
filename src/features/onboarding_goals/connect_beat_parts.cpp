#include "features/onboarding_goals/connect_beat_parts.h"

#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QVBoxLayout>

namespace connect_parts {
void mountInChrome(QWidget* page, QWidget* body, OnboardingChromeShell::Options frame)
{
    auto* scroll = new CenteredScrollView(body, 1008, KitInsets::symmetric(24, 20));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new OnboardingChromeShell(scroll, std::move(frame), page));
}

LoadFaces* loadFaces(QWidget* content)
{
    auto* faces = new LoadFaces(content);
    faces->setLoadingFace(OnboardingSkeleton::loadingFace());
    faces->setRetryLabel(QStringLiteral("Retry"));
    return faces;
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
    // Without a hint the line stays, hidden: the footer keeps its height
    // when the hint goes, so Continue does not move under the pointer.
    auto* label = new KitLabel(
        hint.isEmpty() ? QStringLiteral(" ") : hint, KitText::small, ink(&AppTheme::txtTertiary), view);
    label->setObjectName(QStringLiteral("connect-hint"));
    label->setAlignment(Qt::AlignRight);
    QSizePolicy keepRoom = label->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    label->setSizePolicy(keepRoom);
    label->setVisible(!hint.isEmpty());
    column->addWidget(label);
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

void clear(QVBoxLayout* column)
{
    const KitLayouts::FocusPlace focus(column->parentWidget());
    KitLayouts::clear(column, KitLayouts::Removal::later);
    focus.restore();
}
} // namespace connect_parts
