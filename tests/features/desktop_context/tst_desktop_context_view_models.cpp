#include "config/brand_config.h"
#include "data/desktop_context/desktop_context_fakes.h"
#include "data/desktop_context/desktop_context_service.h"
#include "features/desktop_context/desktop_context_chip_view_model.h"
#include "features/desktop_context/desktop_context_settings_view_model.h"
#include "platform/memory_preferences_store.h"
#include "platform/preferences_store.h"
#include "task_runner.h"
#include "test_environment.h"

#include "desktop_context_harness.h"

#include <QApplication>
#include <QTest>

class TstDesktopContextViewModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageLoadsShowsItsCardsAndItsErrors()
    {
        Harness h;
        h.server.server.watchMode = QStringLiteral("everything");
        DesktopContextSettingsViewModel vm(h.services());
        QVERIFY(vm.state().loading());
        QVERIFY(vm.cards().isEmpty());
        runTask(vm.loadNow(false));
        QCOMPARE(vm.cards(),
            QStringList(
                { "master", "watchMode", "seen", "offLimitsApps", "offLimitsSites", "retention", "delete" }));
        QCOMPARE(vm.seenLine(), QString());
        QVERIFY(!vm.showsNothingPickedWarning());

        h.server.server.watchMode = QStringLiteral("selected");
        runTask(vm.loadNow(false));
        QCOMPARE(vm.cards().mid(3, 2), QStringList({ "watchedApps", "watchedSites" }));
        QVERIFY(vm.showsNothingPickedWarning());

        h.server.failGet = true;
        runTask(vm.loadNow(false));
        QCOMPARE(vm.state().error(),
            std::optional<QString>(QStringLiteral("Couldn't load your screen-awareness settings.")));
        QVERIFY(vm.cards().isEmpty());
        // The intro names this build's brand, not a fixed word.
        QVERIFY(DesktopContextSettingsViewModel::introDescription().startsWith(
            BrandConfig::appName() + QLatin1Char(' ')));
    }

    // The Nuvoro brand's intro reads "Nuvoro", not the full app name.
    void introNamesTheBrand_data()
    {
        QTest::addColumn<bool>("nuvoro");
        QTest::addColumn<QString>("start");
        QTest::newRow("Nuvoro brand") << true << QStringLiteral("Nuvoro can read the text on whatever app");
        QTest::newRow("Tarvenix brand")
            << false << QStringLiteral("Tarvenix can read the text on whatever app");
    }
    void introNamesTheBrand()
    {
        QFETCH(bool, nuvoro);
        QFETCH(QString, start);
        if (nuvoro)
            BrandConfig::initialize();
        const QString intro = DesktopContextSettingsViewModel::introDescription();
        BrandConfig::resetForTesting();
        QVERIFY2(intro.startsWith(start), qPrintable(intro));
    }

    void seenLineAndDates()
    {
        QCOMPARE(DesktopContextSettingsViewModel::formatDate(QDateTime(QDate(2026, 3, 5), QTime(23, 0))),
            QStringLiteral("Mar 5"));
        Harness h;
        DesktopContextSettingsViewModel vm(h.services());
        runTask(vm.loadNow(false));
        QCOMPARE(vm.seenLine(), QString()); // the fake's summary is empty
    }

    void switchingOnAsksConsentOncePerUser()
    {
        Harness h;
        h.channel->observe = true;
        DesktopContextSettingsViewModel vm(h.services());
        runTask(vm.loadNow(false));

        h.consentAnswer = false;
        runTask(vm.toggleMasterNow(true));
        QCOMPARE(h.consentAsked, 1);
        QCOMPARE(h.server.puts, 0);
        QVERIFY(!vm.state().captureRunning);

        h.consentAnswer = true;
        runTask(vm.toggleMasterNow(true));
        QCOMPARE(h.consentAsked, 2);
        QVERIFY(h.server.server.enabled);
        QCOMPARE(h.engine->status(), DesktopContextStatus::idle);
        QVERIFY(vm.state().captureRunning);
        QVERIFY(vm.state().settings->enabled);

        runTask(vm.toggleMasterNow(false));
        QCOMPARE(h.engine->status(), DesktopContextStatus::disabled);
        runTask(vm.toggleMasterNow(true));
        QCOMPARE(h.consentAsked, 2); // this user agreed already

        // A second account on the same device is asked again.
        h.user = QStringLiteral("u2");
        runTask(vm.toggleMasterNow(true));
        QCOMPARE(h.consentAsked, 3);
    }

    void hostThatCannotAttachSavesTheSwitchBackOff()
    {
        Harness h;
        h.channel->observe = false;
        desktop_context_consent::record(h.user);
        DesktopContextSettingsViewModel vm(h.services());
        runTask(vm.loadNow(false));
        runTask(vm.toggleMasterNow(true));
        QCOMPARE(h.engine->status(), DesktopContextStatus::unavailable);
        QVERIFY(!h.server.server.enabled);
        QCOMPARE(h.toasts.last(),
            QStringLiteral("error:I couldn't start watching your screen|Something stopped me from attaching. "
                           "Please try again."));
        QCOMPARE(h.engine->capability().probesStarted(), 2);
    }

    void failedSaveKeepsTheSettingsAndSaysSo()
    {
        Harness h;
        DesktopContextSettingsViewModel vm(h.services());
        runTask(vm.loadNow(false));
        h.server.failPut = true;
        vm.setRetention(30);
        QTRY_VERIFY(!vm.state().saving());
        QCOMPARE(vm.state().settings->retentionDays, 7);
        QCOMPARE(h.toasts.last(), QStringLiteral("error:Couldn't save that change"));
        h.server.failPut = false;
        vm.setRetention(30);
        QTRY_COMPARE(vm.state().settings->retentionDays, 30);
        QCOMPARE(h.engine->settings().retentionDays, 30); // the engine follows at once
    }

    void deleteEverythingAlsoEmptiesTheDevicesQueue()
    {
        Harness h;
        h.engine->buffer().push(DesktopContextEvent {}, h.user);
        h.server.deleted = 12;
        DesktopContextSettingsViewModel vm(h.services());
        runTask(vm.loadNow(false));
        runTask(vm.deleteEverythingNow(true));
        QCOMPARE(h.toasts.last(), QStringLiteral("ok:Deleted 12 captured screens."));
        QCOMPARE(h.box->count(), 0);
    }

    // A list change the server refuses says which change failed, and the
    // lists stay as they were.
    void failedListChangeSaysWhatFailed_data()
    {
        QTest::addColumn<bool>("excluded");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("website");
        QTest::addColumn<QString>("toast");
        QTest::newRow("off-limits app added")
            << true << true << false << QStringLiteral("Couldn't add that to your off-limits list");
        QTest::newRow("off-limits website added")
            << true << true << true << QStringLiteral("Couldn't add that website to your off-limits list");
        QTest::newRow("off-limits entry removed")
            << true << false << true << QStringLiteral("Couldn't update your off-limits list");
        QTest::newRow("watched app added")
            << false << true << false << QStringLiteral("Couldn't add that to your watch list");
        QTest::newRow("watched website added")
            << false << true << true << QStringLiteral("Couldn't add that website to your watch list");
        QTest::newRow("watched entry removed")
            << false << false << false << QStringLiteral("Couldn't update your watch list");
    }
    void failedListChangeSaysWhatFailed()
    {
        QFETCH(bool, excluded);
        QFETCH(bool, add);
        QFETCH(bool, website);
        QFETCH(QString, toast);
        Harness h;
        DesktopContextSettingsViewModel vm(h.services());
        runTask(vm.loadNow(false));
        const DesktopContextSettings before = *vm.state().settings;
        h.server.failGet = true;
        h.server.failPut = true;
        const int toasts = int(h.toasts.size());
        if (add && website)
            vm.addWebsite(excluded, QStringLiteral("news.example"));
        else if (add)
            vm.addTypedApplication(excluded, QStringLiteral("Slack"));
        else
            vm.removeEntry(excluded, website ? QStringLiteral("domain") : QStringLiteral("application"),
                QStringLiteral("news.example"));
        QTRY_COMPARE(int(h.toasts.size()), toasts + 1);
        QCOMPARE(h.toasts.last(), QStringLiteral("error:") + toast);
        QVERIFY(*vm.state().settings == before);
    }

    void websitesKeepTheirHostAndBadInputIsRefused()
    {
        Harness h;
        DesktopContextSettingsViewModel vm(h.services());
        runTask(vm.loadNow(false));
        vm.addWebsite(true, QStringLiteral("https://me@Mail.Example.com:8443/inbox"));
        QTRY_COMPARE(vm.state().settings->excludedDomains.size(), 1);
        QCOMPARE(vm.state().settings->excludedDomains.first().value, QStringLiteral("mail.example.com"));
        QVERIFY(h.engine->settings().excludedDomains.size() == 1);
        const int puts = h.server.puts;
        vm.addWebsite(true, QStringLiteral("not a site"));
        QCOMPARE(h.toasts.last(), QStringLiteral("error:That doesn't look like a website"));
        QCOMPARE(h.server.puts, puts);
        vm.removeEntry(true, QStringLiteral("domain"), QStringLiteral("MAIL.example.com"));
        QTRY_VERIFY(vm.state().settings->excludedDomains.isEmpty());
    }

    void applicationMenusLeaveOutWhatTheCardHolds_data()
    {
        QTest::addColumn<bool>("excluded");
        QTest::addColumn<QStringList>("listed"); // the card's own list
        QTest::addColumn<QStringList>("otherList"); // the other application card's
        QTest::addColumn<QStringList>("offered"); // candidates' ids, in order
        QTest::newRow("nothing listed")
            << true << QStringList {} << QStringList {} << QStringList { "org.gimp", "firefox", "code" };
        QTest::newRow("by name, any case")
            << true << QStringList { "GIMP" } << QStringList {} << QStringList { "firefox", "code" };
        QTest::newRow("by id, any case")
            << false << QStringList { "FireFox" } << QStringList {} << QStringList { "org.gimp", "code" };
        QTest::newRow("only the card's own list counts")
            << false << QStringList {} << QStringList { "Firefox", "code" }
            << QStringList { "org.gimp", "firefox", "code" };
    }
    void applicationMenusLeaveOutWhatTheCardHolds()
    {
        QFETCH(bool, excluded);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, otherList);
        QFETCH(QStringList, offered);
        Harness h;
        h.server.summary.eventsStored = 3;
        h.server.summary.topApplications = { { QStringLiteral("Gimp"), QStringLiteral("org.gimp"), 9 },
            { QStringLiteral("Firefox"), QStringLiteral("firefox"), 5 },
            { QStringLiteral("Code"), QStringLiteral("code"), 2 } };
        const auto entries = [](const QStringList& values) {
            QList<DesktopContextExclusion> list;
            for (const QString& v : values)
                list << DesktopContextExclusion::fromText(QStringLiteral("application"), v);
            return list;
        };
        (excluded ? h.server.server.excludedApps : h.server.server.allowedApps) = entries(listed);
        (excluded ? h.server.server.allowedApps : h.server.server.excludedApps) = entries(otherList);
        DesktopContextSettingsViewModel vm(h.services());
        runTask(vm.loadNow(false));
        QStringList ids;
        for (const DesktopContextTopApplication& app : vm.applicationCandidates(excluded))
            ids << app.applicationId;
        QCOMPARE(ids, offered);
    }

    void pickedOrTypedApplicationsAreStoredByName()
    {
        Harness h;
        h.server.summary.topApplications
            = { { QStringLiteral("Visual Studio Code"), QStringLiteral("code"), 4 } };
        DesktopContextSettingsViewModel vm(h.services());
        runTask(vm.loadNow(false));
        QVERIFY(vm.applicationCandidates(true).size() == 1);
        // No summary at all offers nothing.
        DesktopContextSettingsViewModel fresh(h.services());
        QVERIFY(fresh.applicationCandidates(true).isEmpty());

        vm.addCandidate(true, QStringLiteral("code"));
        QTRY_COMPARE(h.server.server.excludedApps.size(), 1);
        QCOMPARE(h.server.server.excludedApps.first().value, QStringLiteral("Visual Studio Code"));
        QCOMPARE(h.server.server.excludedApps.first().label, QStringLiteral("Visual Studio Code"));
        QTRY_VERIFY(vm.applicationCandidates(true).isEmpty()); // now on the list
        const int puts = h.server.puts;
        vm.addCandidate(false, QStringLiteral("unknown"));
        vm.addTypedApplication(false, QStringLiteral("   "));
        vm.addTypedApplication(false, QStringLiteral("  Slack  "));
        QTRY_COMPARE(h.server.server.allowedApps.size(), 1);
        QCOMPARE(h.server.server.allowedApps.first().value, QStringLiteral("Slack"));
        QCOMPARE(h.server.server.allowedApps.first().label, QStringLiteral("Slack"));
        QCOMPARE(h.server.puts, puts + 1);
    }

    void chipFollowsTheEngine()
    {
        Harness h;
        DesktopContextChipViewModel chip(h.services());
        using Tone = DesktopContextChipPresentation::Tone;
        QVERIFY(!chip.isVisible());
        runTask(h.engine->enable());
        QCOMPARE(chip.presentation(),
            (DesktopContextChipPresentation { Tone::green, "I can see your screen", "Watching", false }));
        DesktopContextSettings s;
        s.excludedApps << DesktopContextExclusion::fromText(
            QStringLiteral("application"), QStringLiteral("gimp"));
        h.engine->applyLocalSettings(s);
        h.channel->switchTo(window(QStringLiteral("GIMP"), QStringLiteral("gimp")));
        h.timeline.advance(DesktopContextService::debounceMs);
        QCOMPARE(chip.presentation().label, QStringLiteral("Off-limits here"));
        h.engine->pause();
        QCOMPARE(chip.presentation(),
            (DesktopContextChipPresentation { Tone::orange, "Paused", "Paused", false }));
        h.engine->disable();
        QCOMPARE(chip.presentation(),
            (DesktopContextChipPresentation { Tone::muted, "Not watching", "Not watching", true }));
    }

    void chipMenuAndItsActions()
    {
        Harness h;
        DesktopContextChipViewModel chip(h.services());
        runTask(h.engine->enable());
        QList<DesktopContextChipMenuEntry> menu = chip.menu();
        QCOMPARE(menu.size(), 5);
        QCOMPARE(menu.at(2).caption, QStringLiteral("Never look at this app"));
        QVERIFY(!menu.at(2).enabled);
        QVERIFY(menu.at(4).destructive);

        // A name that looks like markup is just text.
        h.channel->switchTo(window(QStringLiteral("<b>Notes</b>"), QStringLiteral("notes")));
        h.timeline.advance(DesktopContextService::debounceMs);
        menu = chip.menu();
        QCOMPARE(menu.at(2).caption, QStringLiteral("Never look at <b>Notes</b>"));
        QVERIFY(menu.at(2).enabled);
        runTask(chip.chooseNow(DesktopContextChipAction::excludeCurrentApp));
        QCOMPARE(h.toasts.last(), QStringLiteral("ok:Won't look at <b>Notes</b> anymore"));
        QVERIFY(h.engine->isExcludedHere());
        QCOMPARE(h.server.server.excludedApps.first().value, QStringLiteral("notes"));

        runTask(chip.chooseNow(DesktopContextChipAction::whatIveSeen));
        QCOMPARE(h.pushed, QStringList({ "/settings/screen-awareness" }));

        // Thirty minutes, then it watches again by itself.
        runTask(chip.chooseNow(DesktopContextChipAction::pause30));
        QCOMPARE(h.engine->status(), DesktopContextStatus::paused);
        h.timeline.advance(30 * 60'000);
        QCOMPARE(h.engine->status(), DesktopContextStatus::idle);

        // Turning off with the server unreachable still turns it off here.
        h.server.failPut = true;
        runTask(chip.chooseNow(DesktopContextChipAction::turnOff));
        QCOMPARE(h.engine->status(), DesktopContextStatus::disabled);
    }

    void quickEditsFromPageAndChipBothLand()
    {
        Harness h;
        DesktopContextSettingsViewModel vm(h.services());
        DesktopContextChipViewModel chip(h.services());
        runTask(vm.loadNow(false));
        runTask(h.engine->enable());
        h.channel->switchTo(window(QStringLiteral("Notes"), QStringLiteral("notes")));
        h.timeline.advance(DesktopContextService::debounceMs);
        vm.addWebsite(true, QStringLiteral("a.example"));
        chip.choose(DesktopContextChipAction::excludeCurrentApp);
        QTRY_COMPARE(h.server.server.excludedApps.size(), 1);
        QTRY_COMPARE(h.server.server.excludedDomains.size(), 1);
    }
};

VESK_TEST_MAIN(TstDesktopContextViewModels)
#include "tst_desktop_context_view_models.moc"
