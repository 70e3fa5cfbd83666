// The small painted labels of the signed-in client (badges, pills, chips and
// counts) read against their own ground in the light and the dark theme: on
// every page the rail and its menus lead to, each one's darkest or lightest
// ink stands out from its fill by at least 4.5:1, as small text must.
#include "contrast_ratio.h"
#include "features/dashboard/widget_tile.h"
#include "navigation/shell_chrome_state.h"
#include "rail_pages.h"
#include "shell/desktop_shell.h"
#include "shell/menu_list_column.h"
#include "signed_in_window.h"
#include "test_environment.h"
#include "ui/composer/input_bar.h"
#include "ui/style/app_theme.h"
#include "ui/style/bundled_fonts.h"
#include "ui/style/theme_provider.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

struct Reading {
    QColor ground;
    QColor ink;
    qreal ratio = 21;
};

// The colour most of the rectangle shows is its ground; of the colours that
// cover a few pixels, the one farthest from the ground is its ink.
Reading read(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    Reading r;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            r.ground = QColor::fromRgb(it.key());
        }
    }
    qreal best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() < 3)
            continue;
        const qreal ratio = contrastRatio(QColor::fromRgb(it.key()), r.ground);
        if (ratio > best) {
            best = ratio;
            r.ink = QColor::fromRgb(it.key());
        }
    }
    r.ratio = best;
    return r;
}

// How what `focused` drew over `resting` (the same place, without its focus
// indicator) stands out from it: the contrast of each pixel that changed
// against itself before, taken at the upper quartile (past the smoothed
// edges); 1 when nothing changed.
qreal indicatorContrast(const QImage& resting, const QImage& focused)
{
    std::vector<qreal> ratios;
    for (int y = 0; y < std::min(resting.height(), focused.height()); ++y) {
        for (int x = 0; x < std::min(resting.width(), focused.width()); ++x) {
            const QColor before = resting.pixelColor(x, y);
            const QColor after = focused.pixelColor(x, y);
            if (qAbs(before.red() - after.red()) + qAbs(before.green() - after.green())
                    + qAbs(before.blue() - after.blue())
                > 24)
                ratios.push_back(contrastRatio(after, before));
        }
    }
    if (ratios.size() < 20)
        return 1;
    const auto body = ratios.begin() + qsizetype(ratios.size()) * 3 / 4;
    std::nth_element(ratios.begin(), body, ratios.end());
    return *body;
}

bool isBadge(const QWidget* w)
{
    static const QRegularExpression names(QStringLiteral("(Badge|Pill|Chip|Count)"));
    return w->isVisible() && w->width() > 4 && w->height() > 4 && w->height() <= 48 && w->width() <= 320
        && names.match(QString::fromLatin1(w->metaObject()->className())).hasMatch();
}

} // namespace

class TstBadgeContrast : public QObject {
    Q_OBJECT

    SignedInWindow _app;

    // The badges under the window that read below 4.5:1, described.
    QStringList faintBadges(const QString& where)
    {
        QStringList faint;
        const QImage shown = _app.window->grab().toImage();
        const qreal scale = shown.devicePixelRatio();
        for (QWidget* w : _app.window->findChildren<QWidget*>()) {
            if (!isBadge(w) || !w->isVisibleTo(_app.window.get())
                || w->visibleRegion().boundingRect() != w->rect())
                continue; // hidden, or partly scrolled out: read where it shows whole
            const QRect at(w->mapTo(_app.window.get(), QPoint(0, 0)), w->size());
            const QRect inWindow = at.intersected(_app.window->rect());
            // Not under a list's fading edge.
            bool atFadingEdge = false;
            for (QWidget* p = w->parentWidget(); p && !atFadingEdge; p = p->parentWidget()) {
                if (p->objectName() != QLatin1String("qt_scrollarea_viewport"))
                    continue;
                const QRect port(p->mapTo(_app.window.get(), QPoint(0, 0)), p->size());
                atFadingEdge = at.top() < port.top() + 48 || at.bottom() > port.bottom() - 48;
            }
            // Nor under the scrim the composer lays over the page's foot.
            if (const auto* shell = _app.window->findChild<DesktopShellV2*>();
                shell && shell->composerHost() && shell->composerHost()->isVisible())
                atFadingEdge = atFadingEdge
                    || at.bottom() > shell->composerHost()->mapTo(_app.window.get(), QPoint(0, 0)).y() - 40;
            if (atFadingEdge)
                continue;
            // Not covered by what floats over the page (the composer, a toast).
            QWidget* top = _app.window->childAt(at.center());
            if (inWindow != at || !top || (top != w && !w->isAncestorOf(top)))
                continue;
            const QRect px(
                QPoint(int(inWindow.x() * scale), int(inWindow.y() * scale)), inWindow.size() * scale);
            const Reading r = read(shown.copy(px));
            if (r.ratio < 4.5)
                faint << QStringLiteral("%1: %2 %3x%4, %5 on %6, %7:1")
                             .arg(where, QString::fromLatin1(w->metaObject()->className()))
                             .arg(w->width())
                             .arg(w->height())
                             .arg(r.ink.name(), r.ground.name())
                             .arg(r.ratio, 0, 'f', 2);
        }
        return faint;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(AppTheme::loadInterfaceFonts());
        QVERIFY(_app.open(QStringLiteral("owner@vesk.local")));
    }
    void cleanupTestCase()
    {
        ThemeProvider::instance().setThemeMode(ThemeMode::system);
        _app.close();
    }

    void everyBadgeReads_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QSize>("size");
        for (const ThemeMode theme : { ThemeMode::light, ThemeMode::dark }) {
            const QString name = theme == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark");
            for (const QSize size : { QSize(1280, 800), QSize(800, 700) })
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(name).arg(size.width())))
                    << int(theme) << size;
        }
    }
    void everyBadgeReads()
    {
        QFETCH(int, theme);
        QFETCH(QSize, size);
        ThemeProvider::instance().setThemeMode(ThemeMode(theme));
        _app.window->resize(size);
        // The theme's change fades in.
        QTest::qWait(800);
        QStringList faint;
        for (const QString& route : test_pages::railPages()) {
            // Some paths lead on to another (a redirect, the narrow home):
            // the page shown is read, under the path asked for.
            _app.router()->go(route);
            QTest::qWait(250);
            // Rows that fade in are read again once they have.
            if (!faintBadges(route).isEmpty()) {
                QTest::qWait(1000);
                faint << faintBadges(route);
            }
        }
        faint.removeDuplicates();
        for (const QString& line : std::as_const(faint))
            qWarning("%s", qPrintable(line));
        QVERIFY2(faint.isEmpty(), "badges that read below 4.5:1 (listed above)");
    }

    // The send button painted in a dashboard tile's queue reads at 4.5:1,
    // and the keyboard's ring on it stands at 3:1 against its fill.
    void theQueueSendPillReadsAndShowsItsRing_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << int(ThemeMode::light);
        QTest::newRow("dark") << int(ThemeMode::dark);
    }
    void theQueueSendPillReadsAndShowsItsRing()
    {
        QFETCH(int, theme);
        const auto restore = qScopeGuard([] { ThemeProvider::instance().setThemeMode(ThemeMode::system); });
        ThemeProvider::instance().setThemeMode(ThemeMode(theme));
        QTest::qWait(800); // the theme's change fades in
        QWidget* context = _app.window.get();
        HomeWidget widget;
        widget.id = QStringLiteral("tasks");
        widget.title = QStringLiteral("Tasks");
        widget.metadata = *json::parse(QByteArrayLiteral(
            R"({"actionQueue":{"items":[{"id":"p1","title":"Reply to Dana","primaryAction":{"label":"Send"}}]}})"));
        WidgetTileInputs inputs { widget };
        inputs.size = WidgetTileSize::large;
        inputs.set(TileFlag::canSendActions);
        inputs.set(TileFlag::canDecideActions);
        const WidgetTileLayout layout(inputs, 560, context);
        QImage resting(layout.width(), layout.height(), QImage::Format_ARGB32);
        resting.fill(AppTheme::bg(context));
        {
            QPainter p(&resting);
            layout.paint(p, context, {});
        }
        QStringList faint;
        int pills = 0;
        for (const WidgetTileFocusTarget& place : layout.focusTargets()) {
            if (place.hit.kind != WidgetTileHit::Kind::queueSend)
                continue;
            ++pills;
            const Reading label = read(resting.copy(place.rect.toAlignedRect()));
            if (label.ratio < 4.5)
                faint << QStringLiteral("send: %1 on %2, %3:1")
                             .arg(label.ink.name(), label.ground.name())
                             .arg(label.ratio, 0, 'f', 2);
            QImage focused = resting;
            {
                QPainter p(&focused);
                place.paintRing(p, context);
            }
            const qreal ring = indicatorContrast(resting, focused);
            if (ring < 3)
                faint << QStringLiteral("send's ring: %1:1").arg(ring, 0, 'f', 2);
        }
        QCOMPARE(pills, 1);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
    }

    // The composer's field, focused, shows a border that stands at 3:1
    // against what it replaces, on every page the composer floats over.
    void theComposerFieldShowsItsFocus_data() { everyBadgeReads_data(); }
    void theComposerFieldShowsItsFocus()
    {
        QFETCH(int, theme);
        QFETCH(QSize, size);
        const auto restore = qScopeGuard([] { ThemeProvider::instance().setThemeMode(ThemeMode::system); });
        ThemeProvider::instance().setThemeMode(ThemeMode(theme));
        _app.window->resize(size);
        _app.router()->go(QStringLiteral("/dashboard"));
        QTest::qWait(800);
        InputBar* bar = nullptr;
        for (InputBar* candidate : _app.window->findChildren<InputBar*>()) {
            if (candidate->isVisible())
                bar = candidate;
        }
        QVERIFY(bar);
        QPlainTextEdit* field = bar->field();
        const auto shown = [bar] {
            return bar->window()->grab(QRect(bar->mapTo(bar->window(), QPoint()), bar->size())).toImage();
        };
        field->clearFocus();
        QTRY_VERIFY(!field->hasFocus());
        const QImage resting = shown();
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        const qreal border = indicatorContrast(resting, shown());
        field->clearFocus();
        QVERIFY2(border >= 3, qPrintable(QStringLiteral("%1:1").arg(border, 0, 'f', 2)));
    }

    // The menu entries' counts are painted inside their tiles, not as
    // widgets of their own: their ink and card are read from the theme.
    void theMenuCountsRead()
    {
        const auto restore = qScopeGuard([] { ThemeProvider::instance().setThemeMode(ThemeMode::system); });
        for (const ThemeMode theme : { ThemeMode::light, ThemeMode::dark }) {
            ThemeProvider::instance().setThemeMode(theme);
            QImage image(QSize(40, 24), QImage::Format_ARGB32);
            image.fill(AppTheme::bgCard(_app.window.get()));
            QPainter p(&image);
            MenuCountChip::paint(p, QRectF(0, 0, 40, 24), 128, _app.window.get());
            p.end();
            const Reading r = read(image);
            QVERIFY2(r.ratio >= 4.5,
                qPrintable(QStringLiteral("%1 on %2: %3:1").arg(r.ink.name(), r.ground.name()).arg(r.ratio)));
        }
    }
};

VESK_TEST_MAIN(TstBadgeContrast)
#include "tst_badge_contrast.moc"
