#include "desktop_context_harness.h"
#include "features/desktop_context/desktop_context_consent_flow.h"
#include "features/desktop_context/desktop_context_settings_page.h"
#include "features/desktop_context/desktop_context_status_chip.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/overlays/modal_presence.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/setup_list_page.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_provider.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

namespace {

// Saves what a widget shows when VESK_SHOTS names a folder (the harness's
// screenshots); does nothing otherwise.
void shoot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VESK_SHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class TstDesktopContextPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void consentWalksItsThreeScreens_data()
    {
        QTest::addColumn<QList<int>>("answers"); // 1 primary, 0 secondary, -1 dismissed
        QTest::addColumn<QStringList>("shown"); // "index:primary:secondary"
        QTest::addColumn<bool>("agreed");
        QTest::newRow("not now") << QList<int> { 0 } << QStringList { "0:Next:Not now" } << false;
        QTest::newRow("through") << QList<int> { 1, 1, 1 }
                                 << QStringList { "0:Next:Not now", "1:Next:Back", "2:Turn it on:Back" }
                                 << true;
        QTest::newRow("back then on") << QList<int> { 1, 0, 1, 1, 1 }
                                      << QStringList { "0:Next:Not now", "1:Next:Back", "0:Next:Not now",
                                             "1:Next:Back", "2:Turn it on:Back" }
                                      << true;
        QTest::newRow("dismissed on the last")
            << QList<int> { 1, 1, -1 } << QStringList { "0:Next:Not now", "1:Next:Back", "2:Turn it on:Back" }
            << false;
    }
    void consentWalksItsThreeScreens()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, shown);
        QFETCH(bool, agreed);
        const QList<DesktopContextConsentScreen> screens = DesktopContextConsentFlow::screens();
        QStringList seen;
        int next = 0;
        const DesktopContextConsentFlow::ShowScreen show
            = [&](const DesktopContextConsentScreen& screen, QString primary,
                  QString secondary) -> QCoro::Task<std::optional<bool>> {
            int index = 0;
            while (screens.at(index).title != screen.title)
                ++index;
            seen << QString::number(index) + QLatin1Char(':') + primary + QLatin1Char(':') + secondary;
            const int answer = answers.value(next++, -1);
            if (answer < 0)
                co_return std::nullopt;
            co_return answer == 1;
        };
        QCOMPARE(runTask(DesktopContextConsentFlow::run(show)), agreed);
        QCOMPARE(seen, shown);
    }

    void consentTellsWhatLinuxProtects()
    {
        const QStringList never = DesktopContextConsentFlow::screens().at(1).bullets;
        QVERIFY(never.at(0).contains(QStringLiteral("KeePassXC")));
        QVERIFY(never.at(1).contains(QStringLiteral("PIN-entry")));
        QVERIFY(!never.join(QLatin1Char(' ')).contains(QStringLiteral("Windows and Mac")));
    }

    void consentDialogLeavesTheModalCountAsItWas()
    {
        QWidget host;
        host.resize(800, 700);
        host.show();
        host.activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&host);
        const int before = ModalPresence::instance().count();
        bool done = false;
        bool answer = true;
        auto run = [](QWidget* h, bool* a, bool* d) -> QCoro::Task<> {
            *a = co_await DesktopContextConsentFlow::showOver(h);
            *d = true;
        };
        run(&host, &answer, &done);
        QTRY_VERIFY(ModalPresence::instance().count() > before);
        QTest::qWait(400); // the dialog's entrance
        shoot(&host, QStringLiteral("g41-consent-first"));
        // A tap outside the dialog refuses.
        OverlayEntry* entry = OverlayHost::of(&host)->topEntry();
        QVERIFY(entry);
        QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_VERIFY(done);
        QVERIFY(!answer);
        QCOMPARE(ModalPresence::instance().count(), before);
    }

    void chipHidesWhileUnavailableAndFollowsTheEngine()
    {
        Harness h;
        QWidget shell;
        auto* row = new QHBoxLayout(&shell);
        auto* railChip = new DesktopContextStatusChip(false, h.services());
        auto* labelChip = new DesktopContextStatusChip(true, h.services());
        row->addWidget(railChip);
        row->addWidget(labelChip);
        shell.show();
        DesktopContextStatusChip& rail = *railChip;
        DesktopContextStatusChip& label = *labelChip;
        QVERIFY(!rail.isVisible());
        QVERIFY(!label.isVisible());
        runTask(h.engine->enable());
        QVERIFY(rail.isVisible());
        QCOMPARE(rail.toolTip(), QStringLiteral("I can see your screen"));
        QCOMPARE(rail.dotColour(), AppTheme::accentAdapted(&rail, QColor::fromRgba(AppTheme::successGreen)));
        QCOMPARE(label.toolTip(), QString());
        h.engine->pause();
        QCOMPARE(rail.toolTip(), QStringLiteral("Paused"));
        shoot(&label, QStringLiteral("g41-chip-paused"));
    }

    void settingsPageShowsItsCardsThroughTheHarness_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light 1280x800") << false << QSize(1280, 800);
        QTest::newRow("dark 1280x800") << true << QSize(1280, 800);
        QTest::newRow("light 800x700") << false << QSize(800, 700);
        QTest::newRow("dark 800x700") << true << QSize(800, 700);
    }
    void settingsPageShowsItsCardsThroughTheHarness()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        ThemeProvider::instance().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        Harness h;
        h.server.server.excludedDomains
            << DesktopContextExclusion::fromText(QStringLiteral("domain"), QStringLiteral("bank.example"));
        h.server.server.excludedApps << DesktopContextExclusion::fromText(
            QStringLiteral("application"), QStringLiteral("<i>gimp</i>"));
        DesktopContextSettingsPage page(h.services());
        if (dark)
            AppTheme::setThemeOverride(&page, ThemeData::darkTheme());
        page.resize(size);
        page.show();
        QTRY_COMPARE(page.listPage()->state(), SetupListPage::State::list);
        QCOMPARE(page.viewModel()->cards().size(), 7);
        QCOMPARE(AppTheme::themeOf(&page).dark, dark);
        shoot(&page,
            QStringLiteral("g41-settings-") + (dark ? QStringLiteral("dark-") : QStringLiteral("light-"))
                + QString::number(size.width()));
        AppTheme::setThemeOverride(&page, std::nullopt);
        ThemeProvider::instance().setThemeMode(ThemeMode::light);
    }
};

VESK_TEST_MAIN(TstDesktopContextPages)
#include "tst_desktop_context_pages.moc"
