#pragma once

#include "contrast_ratio.h"
#include "data/onboarding/held_onboarding_transport.h"
#include "fake_wait.h"
#include "features/onboarding_plan/onboarding_plan_services.h"
#include "recording_navigation.h"
#include "recording_presenter.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/elegant_divider.h"
#include "ui/onboarding/onboarding_timers.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariantAnimation>

#include <functional>
#include <memory>
#include <optional>

// A 200 answer of the fake transport with `body`.
inline FakeOnboardingTransport::Reply ok(const Json& body)
{
    return FakeOnboardingTransport::json(200, body);
}

// Services for the plan-review pages over a fake transport and a hand-driven
// clock: navigations and toasts are recorded, the current path is settable.
struct PlanPageFixture {
    std::shared_ptr<HeldOnboardingTransport> transport = std::make_shared<HeldOnboardingTransport>();
    std::shared_ptr<FakeOnboardingTimers> timers = std::make_shared<FakeOnboardingTimers>();
    QStringList navigations;
    RecordingPresenter recorder;
    QStringList& toasts = recorder.shown; // titles
    QString path = QStringLiteral("/onboarding/decisions-plan");

    OnboardingPlanServices services()
    {
        OnboardingPlanServices s;
        auto fake = transport;
        s.planTransport = [fake] { return std::static_pointer_cast<OnboardingTransport>(fake); };
        s.rewriteTransport = s.planTransport;
        s.timers = timers.get();
        s.navigation = [this](QWidget*) { return recordingNavigation(navigations); };
        s.currentPath = [this](QWidget*) { return path; };
        s.userName = [] { return QStringLiteral("Ada"); };
        recorder.toastLine = [](const RecordingPresenter::Toast& toast) { return toast.title; };
        s.presenter = recorder.presenter();
        return s;
    }

    int count(const QByteArray& method, const QString& requestPath) const
    {
        int n = 0;
        for (const OnboardingRequest& request : transport->requests)
            n += request.method == method && request.path == requestPath ? 1 : 0;
        return n;
    }
};

// The sizes asked for by the skeleton blocks `page` shows, in order (a width
// of 0 spans the column).
inline QList<QSize> shownSkeletonBlocks(QWidget& page)
{
    QList<QSize> shapes;
    for (QWidget* block : page.findChildren<QWidget*>(QStringLiteral("skeleton-block"))) {
        if (block->isVisibleTo(&page))
            shapes << block->sizeHint();
    }
    return shapes;
}

// The widest skeleton block `page` shows, its sweep stepped to `share` of
// one period: the period, and the colours across its middle line at a
// tenth, a quarter, half and nine tenths of its width.
struct SkeletonSweep {
    int period = 0;
    QColor tenth, quarter, half, nineTenths;
};
inline std::optional<SkeletonSweep> sweepOfWidestBlock(QWidget& page, qreal share)
{
    QWidget* block = nullptr;
    for (QWidget* candidate : page.findChildren<QWidget*>(QStringLiteral("skeleton-block"))) {
        if (candidate->isVisible() && (!block || candidate->width() > block->width()))
            block = candidate;
    }
    QVariantAnimation* sweep = block ? block->findChild<QVariantAnimation*>() : nullptr;
    if (!sweep || sweep->state() != QAbstractAnimation::Running)
        return std::nullopt;
    sweep->setCurrentTime(int(sweep->duration() * share));
    // Drawn alone on a clear image, so a translucent band keeps its alpha.
    QImage image(block->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    block->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int y = image.height() / 2;
    const auto at = [&](qreal x) { return image.pixelColor(int(image.width() * x), y); };
    return SkeletonSweep { sweep->duration(), at(0.1), at(0.25), at(0.5), at(0.9) };
}

// Shows `page` as the active window, where the focus and Tab work.
inline bool showActive(QWidget& page, QSize size = QSize(1280, 800))
{
    page.resize(size);
    page.show();
    QApplication::setActiveWindow(&page);
    return QTest::qWaitForWindowActive(&page);
}

// The dividers of `page` (between the rows, under a card's header) that the
// dark theme leaves too faint to see (a contrast under 1.25 on their card),
// as "name: ratio" lines, or what kept them from being looked at; empty when
// every divider shows. The kit's faint black, right on the light card,
// vanishes on the dark one. The theme is light again afterwards.
inline QString darkDividerFaults(QWidget& page)
{
    ThemeController::instance().setDark(true, false);
    const bool settled = fakeSettle();
    QStringList faint;
    int shown = 0;
    for (const ElegantDivider* divider : page.findChildren<ElegantDivider*>()) {
        if (!divider->isVisibleTo(&page) || divider->width() == 0)
            continue;
        ++shown;
        const qreal contrast = contrastRatio(divider->colour(), AppTheme::bgCard(divider));
        if (contrast < 1.25)
            faint << QString::fromLatin1(divider->parentWidget()->metaObject()->className())
                    + QStringLiteral(": ") + QString::number(contrast, 'f', 2);
    }
    ThemeController::instance().setDark(false, false);
    if (!settled)
        return QStringLiteral("the page was still busy in the dark theme");
    if (shown == 0)
        return QStringLiteral("no divider shown");
    return faint.join(QStringLiteral(", "));
}

// A plan row's tint follows its tick over a moment: `tint` reads the row's
// tint, `toggle` flips its tick. Right after a flip the old look still
// shows, a quarter of a second later the new one; flipped back, it blends
// back to where it started.
inline void checkTintFollowsTheTick(const std::function<QColor()>& tint, const std::function<void()>& toggle)
{
    const QColor ticked = tint();
    QVERIFY(ticked.isValid());
    toggle();
    QCOMPARE(tint(), ticked);
    QTest::qWait(250);
    const QColor unticked = tint();
    QVERIFY(unticked != ticked);
    toggle();
    QCOMPARE(tint(), unticked);
    QTRY_COMPARE(tint(), ticked);
}

// Tabs from `from` on until `to` has the focus, at most `steps` times, and
// gives the stops on the way. `fault` tells the first stop that is not
// after the one before it in reading order (below it, or on its line and
// further right), or that `to` was not reached, with the walk as
// "name@x,y" in the scrolled column's coordinates.
inline QList<QWidget*> tabWalk(QWidget* from, QWidget* to, QString* fault, int steps = 80)
{
    const auto* view = from->window()->findChild<CenteredScrollView*>();
    QWidget* column = view ? view->widget() : from->window();
    const auto named = [](const QWidget* w) {
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    };
    QList<QWidget*> stops;
    QStringList walk;
    QRect last;
    fault->clear();
    from->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < steps; ++step) {
        QWidget* now = QApplication::focusWidget();
        if (!now || !column->isAncestorOf(now)) {
            *fault = QStringLiteral("left the column: ") + walk.join(u' ');
            return stops;
        }
        const QRect at(now->mapTo(column, QPoint()), now->size());
        stops << now;
        walk << named(now) + u'@' + QString::number(at.x()) + u',' + QString::number(at.y());
        const bool below = at.top() >= last.bottom();
        const bool sameLine = at.top() < last.bottom() && at.bottom() > last.top();
        if (step > 0 && fault->isEmpty() && !below && !(sameLine && at.left() >= last.left()))
            *fault = QStringLiteral("out of order at ") + walk.last();
        if (now == to || to->isAncestorOf(now)) {
            if (!fault->isEmpty())
                *fault += QStringLiteral(" in ") + walk.join(u' ');
            return stops;
        }
        last = at;
        QTest::keyClick(now, Qt::Key_Tab);
    }
    *fault = QStringLiteral("never reached the last stop: ") + walk.join(u' ');
    return stops;
}
