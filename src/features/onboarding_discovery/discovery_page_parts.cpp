#include "features/onboarding_discovery/discovery_page_parts.h"

#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace discovery_parts {
void mountInChrome(QWidget* page, QWidget* body, OnboardingChromeShell::Options frame)
{
    auto* scroll = new CenteredScrollView(body, 1008, KitInsets::symmetric(24, 20));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new OnboardingChromeShell(scroll, std::move(frame), page));
}

LoadFaces* beatFaces(QWidget* content, const QString& sentence, const QString& heading, const QString& line)
{
    auto* faces = new LoadFaces(content);
    faces->setLoadingFace(OnboardingSkeleton::loadingFace());
    faces->setFailedTitle(sentence);
    faces->setRetryLabel(QStringLiteral("Retry"));
    if (!heading.isEmpty())
        faces->setEmptyContent({ heading, line });
    return faces;
}

PrimaryButton* emptyAction(QObject* context, std::function<void()> action)
{
    auto* button = new PrimaryButton(QString());
    button->setObjectName(QStringLiteral("discovery-empty-action"));
    QObject::connect(button, &PrimaryButton::activated, context, [action] { action(); });
    return button;
}

void showFailure(LoadFaces* faces, const QString& failure)
{
    faces->setFailed(failure);
    faces->currentFace()->setObjectName(QStringLiteral("discovery-error"));
}

bool showView(LoadFaces* faces, const BeatPageModel& model, PrimaryButton* emptyAction)
{
    if (emptyAction) {
        emptyAction->setText(model.label(QStringLiteral("Continue")));
        emptyAction->setEnabled(!model.saving());
    }
    faces->show(model.load(), emptyAction && !model.hasContent(),
        model.hasContent() ? LoadFaces::OverValue::content : LoadFaces::OverValue::faces);
    if (faces->phase() == LoadFaces::Phase::failed)
        faces->currentFace()->setObjectName(QStringLiteral("discovery-error"));
    return faces->phase() == LoadFaces::Phase::content;
}

QWidget* actionColumn(const QList<QWidget*>& actions)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(holder, column, 8);
    for (QWidget* action : actions)
        column->addWidget(action, 0, Qt::AlignHCenter);
    return holder;
}

QWidget* errorView(const QString& sentence, const QString& failure, std::function<void()> retry)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("discovery-error"));
    auto* column = new QVBoxLayout(view);
    Zoom::setSpacing(view, column, 12);
    auto* head = new KitLabel(sentence, KitText::subtitle, ink(&AppTheme::txtPrimary), view);
    head->setAlignment(Qt::AlignHCenter);
    column->addWidget(head);
    auto* detail = new KitLabel(failure, KitText::small, ink(&AppTheme::txtSecondary), view);
    detail->setAlignment(Qt::AlignHCenter);
    detail->setMaxLines(3);
    column->addWidget(detail);
    auto* button = new PrimaryButton(QStringLiteral("Retry"), view);
    button->setObjectName(QStringLiteral("discovery-retry"));
    QObject::connect(button, &PrimaryButton::activated, view, [retry] { retry(); });
    column->addWidget(button, 0, Qt::AlignHCenter);
    return view;
}

QWidget* heroHeader(const QString& title, const QString& line)
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(view, column, 6);
    auto* head = new KitLabel(title, KitText::heading, ink(&AppTheme::txtPrimary), view);
    head->setObjectName(QStringLiteral("discovery-title"));
    column->addWidget(head);
    if (!line.isEmpty())
        column->addWidget(new KitLabel(line, KitText::small, ink(&AppTheme::txtSecondary), view));
    return view;
}

void clear(QVBoxLayout* column)
{
    KitLayouts::clear(column, KitLayouts::Removal::later);
}
BeatPageModel::Calls beatCalls(QWidget* page, const OnboardingDiscoveryServices& services)
{
    const QPointer<QWidget> guard(page);
    BeatPageModel::Calls calls;
    calls.go = [guard, services](const QString& route) {
        if (guard)
            services.navigationFor(guard).navigate(route);
    };
    calls.afterFrame = [guard, services](std::function<void()> fn) {
        if (guard)
            services.runAfterFrame(guard, std::move(fn));
    };
    return calls;
}

TapChip::TapChip(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , _onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void TapChip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        tap();
}

void TapChip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        tap();
    else
        QWidget::keyPressEvent(event);
}

void TapChip::tap()
{
    if (!_onTap)
        return;
    auto run = _onTap;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [run] { run(); }, Qt::QueuedConnection);
}

} // namespace discovery_parts
