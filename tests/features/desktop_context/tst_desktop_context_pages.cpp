#include "desktop_context_harness.h"
#include "fake_wait.h"
#include "features/desktop_context/desktop_context_consent_flow.h"
#include "features/desktop_context/desktop_context_icons.h"
#include "features/desktop_context/desktop_context_settings_page.h"
#include "features/desktop_context/desktop_context_status_chip.h"
#include "features/desktop_context/desktop_context_status_pill.h"
#include "focus_ring_probe.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/modal_presence.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/setup_list_page.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_provider.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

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
        QTest::addColumn<QList<int>>("presses"); // 1 the right button, 0 the left one
        QTest::addColumn<QStringList>("shown"); // "index:primary:secondary:wide mark"
        QTest::addColumn<int>("agreed"); // 1 agreed, 0 refused, -1 still open
        QTest::newRow("not now") << QList<int> { 0 } << QStringList { "0:Next:Not now:0" } << 0;
        QTest::newRow("through") << QList<int> { 1, 1, 1 }
                                 << QStringList { "0:Next:Not now:0", "1:Next:Back:1", "2:Turn it on:Back:2" }
                                 << 1;
        QTest::newRow("back then on") << QList<int> { 1, 0, 1, 1, 1 }
                                      << QStringList { "0:Next:Not now:0", "1:Next:Back:1",
                                             "0:Next:Not now:0", "1:Next:Back:1", "2:Turn it on:Back:2" }
                                      << 1;
        QTest::newRow("back from the last stays open")
            << QList<int> { 1, 1, 0, 0 }
            << QStringList { "0:Next:Not now:0", "1:Next:Back:1", "2:Turn it on:Back:2", "1:Next:Back:1" }
            << -1;
    }
    void consentWalksItsThreeScreens()
    {
        QFETCH(QList<int>, presses);
        QFETCH(QStringList, shown);
        QFETCH(int, agreed);
        DesktopContextConsentCard card;
        card.resize(480, 460);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QSignalSpy finished(&card, &DesktopContextConsentCard::finished);
        QStringList seen;
        for (const int press : presses) {
            int wide = -1;
            const QList<QRectF> marks = DesktopContextConsentMarks::markRects(card.marks()->current(), 100);
            for (int i = 0; i < marks.size(); ++i) {
                if (marks.at(i).width() > marks.at(i).height())
                    wide = i;
            }
            seen << QStringLiteral("%1:%2:%3:%4")
                        .arg(card.index())
                        .arg(card.primaryButton()->text(), card.secondaryButton()->text())
                        .arg(wide);
            QWidget* button
                = press == 1 ? static_cast<QWidget*>(card.primaryButton()) : card.secondaryButton();
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        }
        QCOMPARE(seen, shown);
        if (agreed < 0) {
            QCOMPARE(finished.count(), 0);
        } else {
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished.at(0).at(0).toBool(), agreed == 1);
        }
    }

    void consentMovesItsPagesAndMarks()
    {
        DesktopContextConsentCard card;
        card.resize(480, 460);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QWidget* window = card.pages().at(0)->parentWidget();
        QCOMPARE(card.pages().size(), 3);
        QCOMPARE(card.pages().at(0)->geometry(), window->rect());
        QVERIFY(!card.pages().at(1)->isVisible());
        card.goNext();
        // The second screen slides into the window; the first leaves it.
        // A page stands in place a few frames before the slide ends.
        QTRY_COMPARE(card.pages().at(1)->geometry(), window->rect());
        QTRY_VERIFY(!card.pages().at(0)->isVisible());
        QCOMPARE(
            card.marks()->markColour(1), AppTheme::accentAdapted(&card, QColor::fromRgba(AppTheme::accent)));
        QVERIFY(qAbs(card.marks()->markColour(0).alphaF() - 0.3) < 0.01);
        card.goBack();
        card.goBack(); // nothing before the first
        QTRY_COMPARE(card.pages().at(0)->geometry(), window->rect());
        QCOMPARE(card.index(), 0);
    }

    void consentTellsWhatLinuxProtects()
    {
        const QStringList never = DesktopContextConsentFlow::screens().at(1).bullets;
        QVERIFY(never.at(0).contains(QStringLiteral("KeePassXC")));
        QVERIFY(never.at(1).contains(QStringLiteral("PIN-entry")));
        QVERIFY(!never.join(QLatin1Char(' ')).contains(QStringLiteral("Windows and Mac")));
    }

    void consentDialogLeavesTheModalCountAsItWas_data()
    {
        QTest::addColumn<bool>("agree"); // "Turn it on", or a tap outside on the last screen
        QTest::addColumn<bool>("dark");
        QTest::newRow("tap outside") << false << false;
        QTest::newRow("tap outside, dark") << false << true;
        QTest::newRow("turn it on") << true << false;
    }
    void consentDialogLeavesTheModalCountAsItWas()
    {
        QFETCH(bool, agree);
        QFETCH(bool, dark);
        ThemeProvider::instance().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        QWidget host;
        if (dark)
            AppTheme::setThemeOverride(&host, ThemeData::darkTheme());
        const QString theme = dark ? QStringLiteral("-dark") : QString();
        host.resize(800, 700);
        host.show();
        host.activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&host);
        const int before = ModalPresence::instance().count();
        bool done = false;
        bool answer = !agree;
        auto run = [](QWidget* h, bool* a, bool* d) -> QCoro::Task<> {
            *a = co_await DesktopContextConsentFlow::showOver(h);
            *d = true;
        };
        run(&host, &answer, &done);
        QTRY_VERIFY(ModalPresence::instance().count() > before);
        QTest::qWait(400); // the dialog's entrance
        if (!agree)
            shoot(&host, QStringLiteral("g41-consent-first") + theme);
        OverlayEntry* entry = OverlayHost::of(&host)->topEntry();
        QVERIFY(entry);
        auto* card = entry->findChild<DesktopContextConsentCard*>();
        QVERIFY(card);
        QCOMPARE(AppTheme::themeOf(card).dark, dark);
        card->goNext();
        card->goNext();
        QTest::qWait(300); // the pages' movement
        if (!agree)
            shoot(&host, QStringLiteral("g41-consent-last") + theme);
        QVERIFY(!done);
        if (agree) {
            QWidget* primary = card->primaryButton();
            QTest::mouseClick(primary, Qt::LeftButton, Qt::NoModifier, primary->rect().center());
        } else {
            QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        }
        QTRY_VERIFY(done);
        QCOMPARE(answer, agree);
        QTRY_COMPARE(ModalPresence::instance().count(), before);
        AppTheme::setThemeOverride(&host, std::nullopt);
        ThemeProvider::instance().setThemeMode(ThemeMode::light);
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
        shell.resize(240, 60);
        shell.show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&shell);
        DesktopContextStatusChip& rail = *railChip;
        DesktopContextStatusChip& label = *labelChip;
        QVERIFY(!rail.isVisible());
        QVERIFY(!label.isVisible());
        runTask(h.engine->enable());
        QVERIFY(rail.isVisible());
        QCOMPARE(rail.tooltipMessage(), QStringLiteral("I can see your screen"));
        QCOMPARE(rail.toolTip(), QString()); // the rail's bubble, not Qt's
        QCOMPARE(rail.dotColour(), AppTheme::accentAdapted(&rail, QColor::fromRgba(AppTheme::successGreen)));
        QCOMPARE(label.tooltipMessage(), QString());
        h.engine->pause();
        QCOMPARE(rail.tooltipMessage(), QStringLiteral("Paused"));
        shoot(&shell, QStringLiteral("g41-chip-paused"));
        // The same in the dark theme.
        ThemeProvider::instance().setThemeMode(ThemeMode::dark);
        AppTheme::setThemeOverride(&shell, ThemeData::darkTheme());
        QCOMPARE(AppTheme::themeOf(&label).dark, true);
        shoot(&shell, QStringLiteral("g41-chip-paused-dark"));
        AppTheme::setThemeOverride(&shell, std::nullopt);
        ThemeProvider::instance().setThemeMode(ThemeMode::light);
    }

    void floatingPillHidesWithTheChip()
    {
        Harness h;
        QWidget shell;
        auto* column = new QVBoxLayout(&shell);
        auto* pill = new DesktopContextStatusPill(h.services());
        column->addWidget(pill);
        shell.show();
        QVERIFY(!pill->isVisible());
        runTask(h.engine->enable());
        QVERIFY(pill->isVisible());
        QVERIFY(pill->chip()->isCompact());
        QVERIFY(pill->chip()->isVisible());
        QCOMPARE(pill->chip()->viewModel()->presentation().label, QStringLiteral("Watching"));
        // The chip sits inside the pill's padding, clear of the shadow's room.
        QTRY_VERIFY(pill->chip()->geometry().left() >= DesktopContextStatusPill::shadowMargin + 12);
        shell.resize(240, 90);
        QTRY_VERIFY(pill->width() < 200); // its smallest width, not the row's
        shoot(&shell, QStringLiteral("g41-status-pill"));
        h.engine->disable();
        QVERIFY(pill->isVisible()); // "Not watching" still shows
        QCOMPARE(pill->chip()->viewModel()->presentation().label, QStringLiteral("Not watching"));
    }

    void listCardsShowLockedRowsFirstAndEmptyLines()
    {
        Harness h;
        h.server.server.watchMode = QStringLiteral("selected");
        DesktopContextSettingsPage page(h.services());
        page.resize(1000, 2400);
        page.show();
        QTRY_COMPARE(page.listPage()->phase(), LoadFaces::Phase::content);
        // Rows of the cards on show (replaced cards may wait for deletion).
        const auto shown = [&page](const QString& name) {
            QList<QWidget*> rows;
            for (QWidget* row : page.findChildren<QWidget*>(name))
                if (row->isVisible())
                    rows << row;
            return rows;
        };
        const auto texts = [&page] {
            QStringList all;
            for (KitLabel* label : page.findChildren<KitLabel*>())
                if (label->isVisible())
                    all << label->text();
            return all;
        };
        QTRY_COMPARE(shown(QStringLiteral("lockedRow")).size(), 3);
        QCOMPARE(texts().count(QStringLiteral("Nothing picked yet.")), 2);
        QCOMPARE(shown(QStringLiteral("entryRow")).size(), 0);
        // The locked rows say what this desktop protects.
        QVERIFY(texts().join(QLatin1Char('|')).contains(QStringLiteral("PIN-entry")));
        QVERIFY(!texts().join(QLatin1Char('|')).contains(QStringLiteral("Windows and Mac")));

        h.server.server.allowedApps << DesktopContextExclusion::fromText(
            QStringLiteral("application"), QStringLiteral("Slack"));
        h.server.server.excludedDomains
            << DesktopContextExclusion::fromText(QStringLiteral("domain"), QStringLiteral("bank.example"));
        page.viewModel()->load(true);
        QTRY_COMPARE(shown(QStringLiteral("entryRow")).size(), 2);
        QCOMPARE(shown(QStringLiteral("lockedRow")).size(), 3);
        QCOMPARE(texts().count(QStringLiteral("Nothing picked yet.")), 1);
        // A row's cross removes its entry.
        const QList<QWidget*> rows = shown(QStringLiteral("entryRow"));
        QWidget* slackRow = nullptr;
        for (QWidget* row : rows) {
            for (KitLabel* label : row->findChildren<KitLabel*>())
                if (label->text() == u"Slack")
                    slackRow = row;
        }
        QVERIFY(slackRow);
        auto* cross = slackRow->findChild<QWidget*>(QStringLiteral("removeButton"));
        QVERIFY(cross);
        QTest::mouseClick(cross, Qt::LeftButton, Qt::NoModifier, cross->rect().center());
        QTRY_VERIFY(h.server.server.allowedApps.isEmpty());
        QCOMPARE(h.server.server.excludedDomains.size(), 1);
    }

    void typedEntriesGoThroughTheEntryDialog_data()
    {
        QTest::addColumn<QString>("what"); // "site" or "app"
        QTest::addColumn<bool>("excluded");
        QTest::addColumn<QString>("answer"); // "<none>" when the dialog is closed
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stored"); // "" when nothing is added
        QTest::newRow("off-limits site, as typed")
            << "site" << true << "HTTPS://WWW.MyBank.Example/login?next=1"
            << "Never look at this website"
            << "mybank.example";
        QTest::newRow("watched site") << "site" << false << "docs.example.org"
                                      << "Always watch this website"
                                      << "docs.example.org";
        QTest::newRow("site, blank") << "site" << true << "   "
                                     << "Never look at this website"
                                     << "";
        QTest::newRow("site, cancelled") << "site" << false << "<none>"
                                         << "Always watch this website"
                                         << "";
        QTest::newRow("off-limits app, trimmed") << "app" << true << "  keepassxc  "
                                                 << "Never look at this app"
                                                 << "keepassxc";
        QTest::newRow("watched app") << "app" << false << "Slack"
                                     << "Always watch this app"
                                     << "Slack";
        QTest::newRow("app, blank") << "app" << false << " "
                                    << "Always watch this app"
                                    << "";
    }
    // The cards are built again on every change: a choice made with the
    // arrow keys keeps the focus, and its ring, on the switch it was made on.
    void aChoiceMadeFromTheKeyboardKeepsTheFocus_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QVariant>("chosen");
        QTest::newRow("what I watch") << "watchModeChoice" << QVariant(QStringLiteral("selected"));
        QTest::newRow("how long I keep it") << "retentionChoice" << QVariant(30); // from 7 days
    }
    void aChoiceMadeFromTheKeyboardKeepsTheFocus()
    {
        QFETCH(QString, choice);
        QFETCH(QVariant, chosen);
        Harness h;
        DesktopContextSettingsPage page(h.services());
        page.resize(1000, 2400);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_COMPARE(page.listPage()->phase(), LoadFaces::Phase::content);
        const auto current = [&page, &choice]() -> ElegantSegmentedControl* {
            for (auto* control : page.findChildren<ElegantSegmentedControl*>(choice))
                if (control->isVisible())
                    return control;
            return nullptr;
        };
        QTRY_VERIFY(current());
        QPointer<ElegantSegmentedControl> before = current();
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Right);
        QTRY_VERIFY(!before);
        QTRY_VERIFY(current() && current()->selectedValue() == chosen);
        QTRY_VERIFY(current()->hasFocus());
        QVERIFY(drawsFocusRing(current()));
    }

    void typedEntriesGoThroughTheEntryDialog()
    {
        QFETCH(QString, what);
        QFETCH(bool, excluded);
        QFETCH(QString, answer);
        QFETCH(QString, title);
        QFETCH(QString, stored);
        Harness h;
        DesktopContextSettingsPage page(h.services());
        QStringList titles;
        page.setPrompt([&](QString, QString t) -> QCoro::Task<std::optional<QString>> {
            titles << t;
            if (answer == u"<none>")
                co_return std::nullopt;
            co_return answer;
        });
        QTRY_COMPARE(page.viewModel()->state().loading(), false);
        const int puts = h.server.puts;
        if (what == u"site")
            page.addWebsiteTyped(excluded);
        else
            page.applicationChosen(excluded, DesktopContextSettingsPage::manualValue());
        QCOMPARE(titles, QStringList { title });
        const DesktopContextSettings& server = h.server.server;
        const QList<DesktopContextExclusion>& list = what == u"site"
            ? (excluded ? server.excludedDomains : server.allowedDomains)
            : (excluded ? server.excludedApps : server.allowedApps);
        if (stored.isEmpty()) {
            QVERIFY(fakeSettle());
            QCOMPARE(h.server.puts, puts);
            QVERIFY(h.toasts.isEmpty());
        } else {
            QTRY_COMPARE(list.size(), 1);
            QCOMPARE(list.first().value, stored);
            QCOMPARE(list.first().label, stored);
        }
    }

    void applicationMenusEndWithTypingAndCarryTheChipIcons()
    {
        const QList<DesktopContextTopApplication> candidates { { QStringLiteral("<b>Gimp</b>"),
            QStringLiteral("org.gimp"), 3 } };
        for (const bool excluded : { true, false }) {
            const QList<ElegantPopupItem<QString>> items
                = DesktopContextSettingsPage::applicationMenu(candidates, excluded);
            QCOMPARE(items.size(), 2);
            QCOMPARE(items.at(0).value, QStringLiteral("org.gimp"));
            QCOMPARE(items.at(0).label, QStringLiteral("<b>Gimp</b>"));
            QCOMPARE(items.at(0).icon,
                desktop_context_icons::forAction(excluded ? DesktopContextChipAction::excludeCurrentApp
                                                          : DesktopContextChipAction::whatIveSeen));
            QCOMPARE(items.at(1).value, DesktopContextSettingsPage::manualValue());
            QCOMPARE(items.at(1).label, QStringLiteral("Enter an app name…"));
            QCOMPARE(items.at(1).icon, KitIcon::plus);
        }
        const auto menu = DesktopContextSettingsPage::applicationMenu({}, true);
        QCOMPARE(menu.size(), 1);
        QCOMPARE(menu.first().value, DesktopContextSettingsPage::manualValue());
        // Every chip action has an icon of its own.
        QSet<KitIcon> icons;
        for (const auto action : { DesktopContextChipAction::pause30,
                 DesktopContextChipAction::pauseIndefinite, DesktopContextChipAction::excludeCurrentApp,
                 DesktopContextChipAction::whatIveSeen, DesktopContextChipAction::turnOff })
            icons.insert(desktop_context_icons::forAction(action));
        QCOMPARE(icons.size(), 5);
        QVERIFY(!icons.contains(KitIcon::none));
    }

    void entryDialogAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer"); // "<none>" for no answer
        QTest::newRow("enter") << "enter"
                               << "bank.example";
        QTest::newRow("add") << "add"
                             << "bank.example";
        QTest::newRow("cancel") << "cancel"
                                << "<none>";
        QTest::newRow("tap outside") << "outside"
                                     << "<none>";
    }
    void entryDialogAnswers()
    {
        QFETCH(QString, how);
        QFETCH(QString, answer);
        QWidget host;
        host.resize(800, 700);
        host.show();
        host.activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&host);
        const int before = ModalPresence::instance().count();
        bool done = false;
        std::optional<QString> result = QStringLiteral("unset");
        auto run = [](QWidget* h, std::optional<QString>* r, bool* d) -> QCoro::Task<> {
            *r = co_await DesktopContextSettingsPage::promptManualEntry(
                h, QStringLiteral("e.g. mybank.com"), QStringLiteral("Never look at this website"));
            *d = true;
        };
        run(&host, &result, &done);
        QTRY_VERIFY(ModalPresence::instance().count() > before);
        OverlayEntry* entry = OverlayHost::of(&host)->topEntry();
        QVERIFY(entry);
        auto* field = entry->findChild<ElegantTextField*>(QStringLiteral("entryField"));
        QVERIFY(field);
        QTRY_COMPARE(QApplication::focusWidget(), field->editor()); // autofocus
        QTest::keyClicks(field->editor(), QStringLiteral("bank.example"));
        QTest::qWait(200); // the entrance
        if (how == u"enter") {
            shoot(&host, QStringLiteral("g41-entry-dialog"));
            QTest::keyClick(field->editor(), Qt::Key_Return);
        } else if (how == u"outside") {
            QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        } else {
            auto* button = entry->findChild<QWidget*>(
                how == u"add" ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton"));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        }
        QTRY_VERIFY(done);
        QCOMPARE(result.value_or(QStringLiteral("<none>")), answer);
        QTRY_COMPARE(ModalPresence::instance().count(), before);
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
        QTRY_COMPARE(page.listPage()->phase(), LoadFaces::Phase::content);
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
