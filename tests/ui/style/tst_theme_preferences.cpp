#include "test_environment.h"

#include "platform/memory_preferences_store.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_provider.h"
#include "ui/style/zoom_provider.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Counts writes so that "nothing is written" can be checked.
class CountingStore : public MemoryPreferencesStore {
public:
    int writes = 0;
    void setDouble(const QString& key, double value) override
    {
        ++writes;
        MemoryPreferencesStore::setDouble(key, value);
    }
    void setString(const QString& key, const QString& value) override
    {
        ++writes;
        MemoryPreferencesStore::setString(key, value);
    }
};

// A focused page widget that records the keys that reach it.
class KeyRecorder : public QWidget {
public:
    QList<int> pressed;
    KeyRecorder() { setFocusPolicy(Qt::StrongFocus); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        pressed << event->key();
        event->accept();
    }
};

// One key press (or auto-repeat), delivered through the application so that
// application-wide key handlers see it first.
void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false)
{
    static quint64 timestamp = 1000;
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    event.setTimestamp(timestamp += 30);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestThemePreferences : public QObject {
    Q_OBJECT

    std::shared_ptr<CountingStore> _store;

private slots:
    void init()
    {
        _store = std::make_shared<CountingStore>();
        PreferencesStore::setInstance(_store);
        ThemeController::instance().setDark(false, false);
    }

    // --- Theme mode -----------------------------------------------------------

    void themeModeLoadsFromTheStore_data()
    {
        QTest::addColumn<QString>("stored"); // null: nothing stored
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("notifications");
        QTest::newRow("nothing stored") << QString() << int(ThemeMode::system) << 0;
        QTest::newRow("dark") << QStringLiteral("dark") << int(ThemeMode::dark) << 1;
        QTest::newRow("light") << QStringLiteral("light") << int(ThemeMode::light) << 1;
        QTest::newRow("system") << QStringLiteral("system") << int(ThemeMode::system) << 1;
        QTest::newRow("unknown name") << QStringLiteral("purple") << int(ThemeMode::system) << 1;
        QTest::newRow("case matters") << QStringLiteral("Dark") << int(ThemeMode::system) << 1;
    }

    void themeModeLoadsFromTheStore()
    {
        QFETCH(QString, stored);
        QFETCH(int, mode);
        QFETCH(int, notifications);
        if (!stored.isNull())
            _store->MemoryPreferencesStore::setString(QStringLiteral("theme_mode"), stored);

        ThemeProvider provider;
        QCOMPARE(int(provider.themeMode()), mode);
        QCOMPARE(ThemeController::instance().isDark(), mode == int(ThemeMode::dark));

        QSignalSpy spy(&provider, &ThemeProvider::changed);
        provider.load();
        QCOMPARE(spy.count(), notifications);
        QCOMPARE(_store->writes, 0);
    }

    void setThemeModeAnnouncesStoresAndSwitchesTheApplication()
    {
        ThemeProvider provider;
        QSignalSpy spy(&provider, &ThemeProvider::changed);
        provider.setThemeMode(ThemeMode::dark);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(_store->getString(QStringLiteral("theme_mode")), QStringLiteral("dark"));
        QVERIFY(ThemeController::instance().isDark());
        QTRY_COMPARE(ThemeController::instance().current(), ThemeData::darkTheme());

        // An equal mode does nothing.
        provider.setThemeMode(ThemeMode::dark);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(_store->writes, 1);
    }

    // Each press of "Toggle Dark Mode" changes what is seen: the cycle
    // system, light, dark passes over the step that would look the same.
    void toggleDarkChangesTheLook_data()
    {
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("light desktop: following it goes to dark")
            << false << int(ThemeMode::system) << int(ThemeMode::dark);
        QTest::newRow("light desktop: light goes to dark")
            << false << int(ThemeMode::light) << int(ThemeMode::dark);
        QTest::newRow("light desktop: dark goes to following it")
            << false << int(ThemeMode::dark) << int(ThemeMode::system);
        QTest::newRow("dark desktop: following it goes to light")
            << true << int(ThemeMode::system) << int(ThemeMode::light);
        QTest::newRow("dark desktop: light goes to dark")
            << true << int(ThemeMode::light) << int(ThemeMode::dark);
        QTest::newRow("dark desktop: dark goes to light, not to the same look")
            << true << int(ThemeMode::dark) << int(ThemeMode::light);
    }
    void toggleDarkChangesTheLook()
    {
        QFETCH(bool, systemDark);
        QFETCH(int, from);
        QFETCH(int, to);
        QCOMPARE(int(ThemeProvider::cycledFrom(ThemeMode(from), systemDark)), to);
        const auto looksDark = [systemDark](ThemeMode m) {
            return m == ThemeMode::system ? systemDark : m == ThemeMode::dark;
        };
        QVERIFY(looksDark(ThemeMode(to)) != looksDark(ThemeMode(from)));
    }

    void cycleGoesSystemLightDark()
    {
        ThemeProvider provider;
        QStringList stored;
        for (int i = 0; i < 4; ++i) {
            provider.cycle();
            stored << _store->getString(QStringLiteral("theme_mode")).value_or(QString());
        }
        QCOMPARE(stored,
            (QStringList { QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("system"),
                QStringLiteral("light") }));
        QCOMPARE(provider.themeMode(), ThemeMode::light);
    }

    void toggleDarkFlipsTheLookOnEachPress()
    {
        ThemeProvider provider;
        QList<bool> dark;
        for (int i = 0; i < 4; ++i) {
            provider.toggleDark();
            dark << provider.isDark();
        }
        for (int i = 1; i < dark.size(); ++i)
            QVERIFY(dark[i] != dark[i - 1]);
        QVERIFY(dark.first() != ThemeProvider::systemPrefersDark());
        QCOMPARE(_store->writes, 4);
    }

    void systemModeFollowsTheDesktop()
    {
        ThemeProvider provider;
        provider.setThemeMode(ThemeMode::dark);
        provider.setThemeMode(ThemeMode::system);
        QCOMPARE(provider.isDark(), ThemeProvider::systemPrefersDark());
        QCOMPARE(ThemeController::instance().isDark(), ThemeProvider::systemPrefersDark());
    }

    // --- Zoom -------------------------------------------------------------------

    void zoomLoadsSetsAndAnswersTheKeyboard_data()
    {
        QTest::addColumn<double>("stored"); // < 0: nothing stored
        QTest::addColumn<QString>("keys"); // + = - 0 9, K+ K- K0 keypad, r+ auto-repeat, n+ without Ctrl
        QTest::addColumn<double>("loaded");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("writes");
        QTest::addColumn<QString>("passedOn"); // keys that reached the page

        QTest::newRow("five Ctrl+plus from 1.0") << -1.0 << "+ + + + +" << 1.0 << 1.5 << 5 << "";
        QTest::newRow("equals zooms in") << -1.0 << "=" << 1.0 << 1.1 << 1 << "";
        QTest::newRow("at 2.0 zoom in writes nothing") << 2.0 << "+" << 2.0 << 2.0 << 0 << "";
        QTest::newRow("0.65 zoom out is clamped to 0.6") << 0.65 << "-" << 0.65 << 0.6 << 1 << "";
        QTest::newRow("0.65 zoom in") << 0.65 << "+" << 0.65 << 0.75 << 1 << "";
        QTest::newRow("at 0.6 zoom out writes nothing") << 0.6 << "- -" << 0.6 << 0.6 << 0 << "";
        QTest::newRow("stored 3.0 loads as 2.0") << 3.0 << "" << 2.0 << 2.0 << 0 << "";
        QTest::newRow("stored 0.1 loads as 0.6") << 0.1 << "" << 0.6 << 0.6 << 0 << "";
        QTest::newRow("load does not round") << 1.234 << "" << 1.234 << 1.234 << 0 << "";
        QTest::newRow("set rounds to two decimals") << 1.234 << "+" << 1.234 << 1.33 << 1 << "";
        QTest::newRow("Ctrl+0 resets") << 1.7 << "0" << 1.7 << 1.0 << 1 << "";
        QTest::newRow("reset at 1.0 writes nothing") << -1.0 << "0" << 1.0 << 1.0 << 0 << "";
        QTest::newRow("keypad keys") << -1.0 << "K+ K+ K-" << 1.0 << 1.1 << 3 << "";
        QTest::newRow("keypad 0") << 1.3 << "K0" << 1.3 << 1.0 << 1 << "";
        QTest::newRow("auto-repeat repeats") << -1.0 << "+ r+ r+" << 1.0 << 1.3 << 3 << "";
        QTest::newRow("Ctrl+9 reaches the page") << -1.0 << "9" << 1.0 << 1.0 << 0 << "9";
        QTest::newRow("plus without Ctrl reaches the page") << -1.0 << "n+ n=" << 1.0 << 1.0 << 0 << "+ =";
    }

    void zoomLoadsSetsAndAnswersTheKeyboard()
    {
        QFETCH(double, stored);
        QFETCH(QString, keys);
        QFETCH(double, loaded);
        QFETCH(double, expected);
        QFETCH(int, writes);
        QFETCH(QString, passedOn);
        if (stored >= 0)
            _store->MemoryPreferencesStore::setDouble(QStringLiteral("desktop_zoom_v1"), stored);

        ZoomProvider zoom;
        QCOMPARE(zoom.factor(), loaded);
        QCOMPARE(_store->writes, 0);

        KeyRecorder page;
        page.show();
        page.setFocus();
        QStringList reached;
        for (const QString& token : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
            bool repeat = false;
            QString key = token;
            if (key.startsWith(QLatin1Char('K')) && key.size() == 2) {
                modifiers |= Qt::KeypadModifier;
                key = key.mid(1);
            } else if (key.startsWith(QLatin1Char('r'))) {
                repeat = true;
                key = key.mid(1);
            } else if (key.startsWith(QLatin1Char('n'))) {
                modifiers = Qt::NoModifier;
                key = key.mid(1);
            }
            const int code = key == QLatin1String("+") ? Qt::Key_Plus
                : key == QLatin1String("=")            ? Qt::Key_Equal
                : key == QLatin1String("-")            ? Qt::Key_Minus
                : key == QLatin1String("0")            ? Qt::Key_0
                                                       : Qt::Key_9;
            const qsizetype before = page.pressed.size();
            press(&page, code, modifiers, repeat);
            if (page.pressed.size() > before)
                reached << key;
        }
        QCOMPARE(zoom.factor(), expected); // exact: the factor is rounded to two decimals
        QCOMPARE(_store->writes, writes);
        QCOMPARE(reached.join(QLatin1Char(' ')), passedOn);
        if (writes > 0)
            QCOMPARE(_store->getDouble(QStringLiteral("desktop_zoom_v1")), expected);
    }

    void zoomAnnouncesOnlyRealChanges()
    {
        ZoomProvider zoom;
        QSignalSpy spy(&zoom, &ZoomProvider::changed);
        zoom.reset();
        QCOMPARE(spy.count(), 0);
        zoom.zoomIn();
        zoom.zoomOut();
        QCOMPARE(spy.count(), 2);

        // A reload with nothing new says nothing; a stored change is announced.
        zoom.load();
        QCOMPARE(spy.count(), 2);
        _store->MemoryPreferencesStore::setDouble(QStringLiteral("desktop_zoom_v1"), 1.25);
        zoom.load();
        QCOMPARE(spy.count(), 3);
        QCOMPARE(zoom.factor(), 1.25);
    }

    void keyHandlerGoesWithTheProvider()
    {
        KeyRecorder page;
        page.show();
        page.setFocus();
        {
            ZoomProvider zoom;
            press(&page, Qt::Key_Plus, Qt::ControlModifier);
            QCOMPARE(zoom.factor(), 1.1);
            QVERIFY(page.pressed.isEmpty());
        }
        press(&page, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(page.pressed, QList<int> { Qt::Key_Plus });
    }

    void shortcutOverrideActsOnceAndReleasesNever()
    {
        ZoomProvider zoom;
        const QKeyEvent release(QEvent::KeyRelease, Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(!zoom.handleKey(release));
        QCOMPARE(zoom.factor(), 1.0);

        // The window system's order: shortcut override, then the press.
        KeyRecorder page;
        page.show();
        page.setFocus();
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Minus, Qt::ControlModifier);
        override.setTimestamp(5);
        QKeyEvent keyPress(QEvent::KeyPress, Qt::Key_Minus, Qt::ControlModifier);
        keyPress.setTimestamp(5);
        QApplication::sendEvent(&page, &override);
        QApplication::sendEvent(&page, &keyPress);
        QCOMPARE(zoom.factor(), 0.9);
        QVERIFY(page.pressed.isEmpty());
    }

    void zoomScopeFollowsTheProvider()
    {
        ZoomProvider zoom;
        ZoomScope scope;
        auto* inside = new QWidget(&scope);
        scope.follow(zoom);
        zoom.zoomIn();
        zoom.zoomIn();
        QCOMPARE(ZoomScope::factorAt(inside), 1.2);
        QCOMPARE(AppTheme::text(inside, TextRole::bodyMedium).font.pixelSize(), 19); // 16 * 1.2 = 19.2
    }

    // --- Application theme switch -------------------------------------------------

    void switchAnimatesThroughTheTokensAndEndsOnTheTarget()
    {
        ThemeController& controller = ThemeController::instance();
        QList<QColor> grounds;
        QMetaObject::Connection c = connect(&controller, &ThemeController::changed, this,
            [&] { grounds << controller.current().tokens->ground; });
        controller.setDark(true);
        QVERIFY(controller.isDark());
        QVERIFY(controller.isAnimating());
        QTRY_VERIFY(!controller.isAnimating());
        disconnect(c);

        QCOMPARE(controller.current(), ThemeData::darkTheme());
        QCOMPARE(grounds.last(), VeskTokens::dark().ground);
        QVERIFY(grounds.size() >= 2);
        // Every step lies on the straight line between the two grounds.
        const QColor from = VeskTokens::light().ground;
        const QColor to = VeskTokens::dark().ground;
        for (const QColor& g : grounds) {
            const double t = double(from.red() - g.red()) / (from.red() - to.red());
            QVERIFY(t >= 0.0 && t <= 1.0);
            QVERIFY(qAbs(from.green() + (to.green() - from.green()) * t - g.green()) <= 1.0);
            QVERIFY(qAbs(from.blue() + (to.blue() - from.blue()) * t - g.blue()) <= 1.0);
        }
        // Plain Qt widgets follow through the application palette.
        QCOMPARE(QApplication::palette().color(QPalette::Window), VeskTokens::dark().ground);
    }

    void switchBackMidwayEndsOnTheFirstTheme()
    {
        ThemeController& controller = ThemeController::instance();
        controller.setDark(true);
        controller.setDark(false);
        QVERIFY(!controller.isDark());
        QTRY_VERIFY(!controller.isAnimating());
        QCOMPARE(controller.current(), ThemeData::lightTheme());
    }

    void switchWithoutAnimationIsOneChange()
    {
        ThemeController& controller = ThemeController::instance();
        QSignalSpy spy(&controller, &ThemeController::changed);
        controller.setDark(true, false);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(controller.current(), ThemeData::darkTheme());
        controller.setDark(true);
        controller.setDark(true, false);
        QCOMPARE(spy.count(), 1);
    }
};

VESK_TEST_MAIN(TestThemePreferences)
#include "tst_theme_preferences.moc"
