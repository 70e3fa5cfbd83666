// Every page the rail and its menus lead to, by keyboard alone at both
// widths: each control a click presses (one under the pointing hand) is a
// stop of the Tab chain, or a member of a group the arrows move in; and each
// stop Tab lands on shows the focus ring, shows whole inside the scroll areas
// round it and lies clear of the floating composer. Scrolled to its end, no
// page leaves a control under the composer.
#include "features/dashboard/mobile_widget_carousel.h"
#include "rail_pages.h"
#include "shell/desktop_shell.h"
#include "signed_in_window.h"
#include "test_environment.h"
#include "ui/composer/composer.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/focus_in_view.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/roving_focus_group.h"
#include "ui/style/bundled_fonts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextEdit>

namespace {

QString describe(const QWidget* w)
{
    QString text = w->accessibleName();
    if (text.isEmpty())
        text = w->toolTip();
    if (text.isEmpty())
        text = w->objectName();
    const QWidget* parent = w->parentWidget();
    return QStringLiteral("%1 \"%2\" in %3")
        .arg(QString::fromLatin1(w->metaObject()->className()), text.left(40),
            parent ? QString::fromLatin1(parent->metaObject()->className()) : QString());
}

// Shown to a person now: visible, enabled and not wholly scrolled away.
bool shown(const QWidget* w, const QWidget* window)
{
    return w->isVisibleTo(window) && w->isEnabled() && w->width() > 2 && w->height() > 2
        && !w->visibleRegion().isEmpty();
}

// The narrow home's carousel keeps the cards beside the one in view out of
// the Tab chain: its arrows bring one into view, and its controls with it.
bool besideTheCarouselsCard(const QWidget* w)
{
    for (const QWidget* above = w; above; above = above->parentWidget()) {
        if (const auto* card = qobject_cast<const MobileCarouselCard*>(above))
            return !card->isCurrent();
    }
    return false;
}

// A text entry shows its focus by its caret.
bool editsText(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// Whether `w`, focused, shows it when drawn now: the kit's ring, or the
// focused border of the field it edits in. Drawn through grab(), which
// paints whether or not the window flushes.
bool ringShows(QWidget* w)
{
    for (QWidget* above = w->parentWidget(); above; above = above->parentWidget()) {
        if (auto* field = qobject_cast<ElegantTextField*>(above))
            return field->isEditorFocused();
    }
    KitPaint::forgetLastFocusRingWidget();
    w->grab();
    // Only `w` and what it holds paint now: a ring drawn for the list round
    // its current row, or by that row, is w's.
    const QWidget* ring = KitPaint::lastFocusRingWidget();
    return ring && (ring == w || ring->isAncestorOf(w) || w->isAncestorOf(ring));
}

QRect globalRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The rectangle the composer covers (over the page on a narrow window, under
// it on a wide one), empty while it is hidden.
QRect composerRect(QWidget* window)
{
    const auto* shell = window->findChild<DesktopShellV2*>();
    if (!shell || !shell->composerHost() || !shell->composerHost()->isVisible())
        return QRect();
    return globalRect(shell->composerHost());
}

bool insideComposer(const QWidget* w, QWidget* window)
{
    const auto* shell = window->findChild<DesktopShellV2*>();
    return shell && shell->composerHost()
        && (shell->composerHost() == w || shell->composerHost()->isAncestorOf(w));
}

// Why the focused `w` is not in sight, or empty when it is.
QString outOfSight(QWidget* w, QWidget* window)
{
    const QRect at = globalRect(w);
    int viewTop = window->mapToGlobal(QPoint()).y();
    bool innermost = true;
    for (QWidget* above = w->parentWidget(); above && above != window; above = above->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(above);
        if (!area || !area->viewport()->isAncestorOf(w))
            continue;
        const QRect port = globalRect(area->viewport());
        if (innermost)
            viewTop = port.top();
        innermost = false;
        // Taller or wider than the view: its start shows.
        const bool fits = at.height() <= port.height() && at.width() <= port.width();
        if (fits ? !port.contains(at) : !port.contains(at.topLeft()))
            return QStringLiteral("scrolled out of view");
    }
    // One taller than the room above the composer shows from its top there.
    const QRect composer = composerRect(window);
    const bool tall = !composer.isEmpty() && at.height() > composer.top() - viewTop;
    if (!insideComposer(w, window) && (tall ? composer.contains(at.topLeft()) : composer.intersects(at)))
        return QStringLiteral("under the composer");
    // Nor under a page's own composer (an approval's reply bar floats over
    // the review's foot); its own controls lie inside it.
    for (const Composer* bar : window->findChildren<Composer*>()) {
        if (!bar->isVisible() || insideComposer(bar, window) || bar->isAncestorOf(w)
            || !globalRect(bar).intersects(at))
            continue;
        // Drawn over it (a toast) is not under it.
        const QWidget* top = window->childAt(window->mapFromGlobal(globalRect(bar).intersected(at).center()));
        if (top && (top == bar || bar->isAncestorOf(top)))
            return QStringLiteral("under the page's composer");
    }
    return QString();
}

} // namespace

class TstKeyboardSweep : public QObject {
    Q_OBJECT

    SignedInWindow _app;

    // The controls a click presses that the keyboard cannot reach.
    QStringList unreachable(const QString& route)
    {
        QWidget* window = _app.window.get();
        QSet<const QWidget*> grouped;
        for (RovingFocusGroup* group : window->findChildren<RovingFocusGroup*>()) {
            for (QWidget* member : group->members())
                grouped.insert(member);
        }
        QStringList found;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->testAttribute(Qt::WA_SetCursor) || w->cursor().shape() != Qt::PointingHandCursor
                || !shown(w, window))
                continue;
            const QWidget* stop = w->focusProxy() ? w->focusProxy() : w;
            if (!(stop->focusPolicy() & Qt::TabFocus) && !grouped.contains(stop)
                && !besideTheCarouselsCard(w))
                found << QStringLiteral("%1: %2 takes clicks but no Tab").arg(route, describe(w));
        }
        return found;
    }

    // Tabs once round the window's chain; what each stop fails to show.
    QStringList tabRound(const QString& route)
    {
        QWidget* window = _app.window.get();
        QStringList found;
        window->activateWindow();
        QApplication::setActiveWindow(window);
        window->setFocus(Qt::OtherFocusReason);
        QSet<QWidget*> seen;
        for (int step = 0; step < 400; ++step) {
            QWidget* before = QApplication::focusWidget();
            QTest::keyClick(before ? before : window, Qt::Key_Tab);
            // What a person sees: the frame after the key.
            QCoreApplication::processEvents();
            QWidget* now = QApplication::focusWidget();
            if (!now || seen.contains(now))
                break;
            seen.insert(now);
            if (const QString why = outOfSight(now, window); !why.isEmpty())
                found << QStringLiteral("%1: %2 focused %3").arg(route, describe(now), why);
            else if (!editsText(now) && !ringShows(now))
                found << QStringLiteral("%1: %2 focused without a ring").arg(route, describe(now));
        }
        return found;
    }

    // Scrolled to the end, the page's controls that lie under the composer.
    QStringList underComposer(const QString& route)
    {
        QWidget* window = _app.window.get();
        const QRect composer = composerRect(window);
        // The pages' own composers (an approval's reply bar).
        QList<const Composer*> bars;
        for (const Composer* bar : window->findChildren<Composer*>()) {
            if (bar->isVisible() && !insideComposer(bar, window))
                bars << bar;
        }
        if (composer.isEmpty() && bars.isEmpty())
            return {};
        for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
            if (area->isVisible())
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        }
        QTest::qWait(50);
        QStringList found;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !shown(w, window) || insideComposer(w, window)
                || w == window || w->isAncestorOf(window->findChild<DesktopShellV2*>()->composerHost()))
                continue;
            // Only the part a person can see (and click) counts.
            const QRect visible = w->visibleRegion().boundingRect().translated(w->mapToGlobal(QPoint(0, 0)));
            if (visible.intersects(composer))
                found << QStringLiteral("%1: %2 lies under the composer").arg(route, describe(w));
            for (const Composer* bar : std::as_const(bars)) {
                if (bar->isAncestorOf(w) || !globalRect(bar).intersects(visible))
                    continue;
                const QWidget* top
                    = window->childAt(window->mapFromGlobal(globalRect(bar).intersected(visible).center()));
                if (top && (top == bar || bar->isAncestorOf(top)))
                    found << QStringLiteral("%1: %2 lies under the page's composer").arg(route, describe(w));
            }
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(AppTheme::loadInterfaceFonts());
        QVERIFY(_app.open(QStringLiteral("owner@vesk.local")));
    }
    void cleanupTestCase() { _app.close(); }

    void everyPageByKeyboard_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("800x700") << QSize(800, 700);
    }
    // An approval's own reply bar: its buttons show clear of the composer
    // and take Tab, at both widths.
    void anApprovalKeepsItsControlsClearOfTheComposer_data() { everyPageByKeyboard_data(); }
    void anApprovalKeepsItsControlsClearOfTheComposer()
    {
        QFETCH(QSize, size);
        _app.window->resize(size);
        QTest::qWait(100);
        const QString route = QStringLiteral("/pending-action/pa-dm");
        _app.router()->go(route);
        QTest::qWait(600);
        QStringList faults;
        faults << tabRound(route) << underComposer(route);
        for (const QString& line : std::as_const(faults))
            qWarning("%s", qPrintable(line));
        QVERIFY2(faults.isEmpty(), "keyboard faults (listed above)");
    }

    void everyPageByKeyboard()
    {
        QFETCH(QSize, size);
        _app.window->resize(size);
        QTest::qWait(100);
        QStringList faults;
        for (const QString& route : test_pages::railPages()) {
            _app.router()->go(route);
            QTest::qWait(250);
            faults << unreachable(route) << tabRound(route) << underComposer(route);
        }
        faults.removeDuplicates();
        for (const QString& line : std::as_const(faults))
            qWarning("%s", qPrintable(line));
        QVERIFY2(faults.isEmpty(), "keyboard faults (listed above)");
    }
};

VESK_TEST_MAIN(TstKeyboardSweep)
#include "tst_keyboard_sweep.moc"
