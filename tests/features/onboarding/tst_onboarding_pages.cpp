#include "config/brand_config.h"
#include "contrast_ratio.h"
#include "data/account/ai_consent_status.h"
#include "fake_wait.h"
#include "features/onboarding/ai_consent_view_model.h"
#include "features/onboarding/areas_picker.h"
#include "features/onboarding/completion_wording.h"
#include "features/onboarding/key_and_file_cards.h"
#include "features/onboarding/module_picker_page.h"
#include "features/onboarding/onboarding_pages.h"
#include "features/onboarding/research_confirm_card.h"
#include "features/onboarding/team_invites.h"
#include "focus_ring_probe.h"
#include "test_environment.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_card_frame.h"
#include "ui/style/app_theme.h"
#include "walker_fixture.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>
#include <functional>

namespace {

QCoro::Task<> shortPause()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(10);
    co_await timer;
}

// A connect that notes the provider and succeeds after a short pause.
AreasPickerModel::Connect connectingAfterAPause(QStringList& connects)
{
    return [&connects](const AreaConnector& connector) -> QCoro::Task<ConnectOutcome> {
        connects << connector.provider;
        co_await shortPause();
        co_return ConnectOutcome::connected;
    };
}

QDateTime local(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

QString iso(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// Presses Tab from the focused widget (else `start`) until `name` has the
// focus; null when it never does before the chain comes round.
QWidget* tabTo(QWidget* start, const QString& name)
{
    QWidget* first = nullptr;
    for (int i = 0; i < 40; ++i) {
        QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : start;
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == first)
            return nullptr;
        if (now->objectName() == name)
            return now;
        if (!first)
            first = now;
    }
    return nullptr;
}

// The names of the Tab stops inside `root` from its first on, once round
// (a primary button by its text).
QStringList tabStopsIn(QWidget* root)
{
    QStringList names;
    QWidget* first = nullptr;
    for (int i = 0; i < 40; ++i) {
        QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : root;
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == first)
            break;
        if (!first)
            first = now;
        if (!root->isAncestorOf(now))
            continue;
        const auto* button = qobject_cast<PrimaryButton*>(now);
        names << (button ? u"PrimaryButton "_qs + button->text() : now->objectName());
    }
    return names;
}

} // namespace

class TestOnboardingPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void briefingWording_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("briefing");
        QTest::addColumn<QString>("wording");
        const QDateTime midnight = local(2026, 3, 3, 0, 0); // a Tuesday
        QTest::newRow("today after midnight")
            << midnight << local(2026, 3, 3, 0, 30) << u"today at 12:30 AM"_qs;
        QTest::newRow("tomorrow afternoon")
            << midnight << local(2026, 3, 4, 13, 5) << u"tomorrow at 1:05 PM"_qs;
        QTest::newRow("noon") << midnight << local(2026, 3, 3, 12, 5) << u"today at 12:05 PM"_qs;
        QTest::newRow("later this week") << midnight << local(2026, 3, 6, 7, 30) << u"Friday at 7:30 AM"_qs;
        QTest::newRow("eight days ahead")
            << midnight << local(2026, 3, 11, 7, 30) << u"Wednesday, 11 March at 7:30 AM"_qs;
        QTest::newRow("already passed") << local(2026, 3, 3, 9, 0) << local(2026, 3, 3, 7, 30) << QString();
    }

    void briefingWording()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, briefing);
        QFETCH(QString, wording);
        QCOMPARE(completion_wording::briefingWording(iso(briefing), now).value_or(QString()), wording);
    }

    void tomorrowIsTheNextCalendarDayAcrossAClockChange()
    {
        // Where the zone moves its clocks, midnight plus 24 hours is not the
        // next midnight; the next calendar day still reads "tomorrow".
        const QTimeZone zone("Europe/Berlin");
        if (!zone.isValid())
            QSKIP("no time zone data");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        const QDateTime now = local(2026, 3, 28, 23, 30); // the clocks go forward in the night
        QCOMPARE(
            completion_wording::briefingWording(iso(local(2026, 3, 29, 23, 45)), now).value_or(QString()),
            u"tomorrow at 11:45 PM"_qs);
        qunsetenv("TZ");
        tzset();
    }

    // On a computer set to UTC, the first report of a leader in India reads
    // in India's time and says so, as the plan pages do ("Times shown in
    // India (IST) time"); an unknown zone falls back to the computer's.
    void theFirstReportIsSaidInTheLeadersZone()
    {
        if (!QTimeZone("Asia/Kolkata").isValid())
            QSKIP("no time zone data");
        qputenv("TZ", "UTC");
        tzset();
        const QDateTime now(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC); // Monday, in India and in UTC
        WalkerCompletion completion;
        // 8:00 on Tuesday in India is 2:30 in UTC.
        completion.firstBriefingAt = u"2026-03-03T02:30:00.000Z"_qs;
        completion.timezone = u"Asia/Kolkata"_qs;
        completion.timezoneRegionLabel = u"India (IST)"_qs;
        const QString india = completion_wording::heroLine(completion, now);
        completion.timezoneRegionLabel.reset();
        const QString byId = completion_wording::heroLine(completion, now);
        completion.timezone = u"Nowhere/Else"_qs;
        const QString unknown = completion_wording::heroLine(completion, now);
        qunsetenv("TZ");
        tzset();
        QCOMPARE(india, u"Your first morning report is set for tomorrow at 8:00 AM, India (IST) time."_qs);
        QCOMPARE(byId, u"Your first morning report is set for tomorrow at 8:00 AM, Asia/Kolkata time."_qs);
        QVERIFY2(unknown.startsWith(u"Your first morning report is set for tomorrow at 2:30 AM, "_qs),
            qPrintable(unknown));
    }

    void heroLineAndRows()
    {
        const QDateTime now = local(2026, 3, 3, 8, 0);
        QCOMPARE(completion_wording::heroLine(std::nullopt, now),
            u"Here's what we'll be doing for you. Numbers will firm up as the engine finishes setting things up."_qs);
        WalkerCompletion completion;
        completion.firstBriefingAt = u"not a date"_qs;
        completion.streamsCount = 2;
        QCOMPARE(
            completion_wording::heroLine(completion, now), u"First signals usually land within a day."_qs);
        completion.streamsCount = 0;
        QCOMPARE(completion_wording::heroLine(completion, now),
            u"I'll get to work as soon as you connect an account."_qs);
        completion.firstBriefingAt = iso(local(2026, 3, 4, 7, 30));
        // Without the leader's zone: the computer's, named by its id.
        QCOMPARE(completion_wording::heroLine(completion, now),
            u"Your first morning report is set for tomorrow at 7:30 AM, "_qs
                + QString::fromUtf8(QTimeZone::systemTimeZoneId()) + u" time."_qs);

        const QList<completion_wording::SummaryRow> empty = completion_wording::summaryRows(std::nullopt);
        QCOMPARE(empty.size(), 4);
        for (const completion_wording::SummaryRow& row : empty)
            QCOMPARE(row.value, u"0"_qs);
        completion.modulesActivated = { u"crm"_qs, u"content-calendar"_qs, u"x__y"_qs };
        const completion_wording::SummaryRow modules = completion_wording::summaryRows(completion).first();
        QCOMPARE(modules.value, u"3"_qs);
        QCOMPARE(modules.caption, u"Crm · Content Calendar · X Y"_qs);
    }

    void completePageLeavesOnboarding()
    {
        OnboardingFixture fixture;
        QStringList steps;
        OnboardingServices services = fixture.services();
        services.endRehearsal = [&steps] { steps << u"rehearsal"_qs; };
        services.clearSession = [&steps] { steps << u"session"_qs; };
        OnboardingCompletePage page(std::nullopt, services);
        QCOMPARE(page.openDashboardButton()->objectName(), u"open-dashboard-button"_qs);
        Q_EMIT page.openDashboardButton()->activated();
        QCOMPARE(steps, (QStringList { u"rehearsal"_qs, u"session"_qs }));
        QCOMPARE(fixture.navigations, QStringList { u"/dashboard"_qs });
    }

    void teamInvitesChecksEveryRow()
    {
        OnboardingFixture fixture;
        fixture.transport->on("POST", u"/onboarding/team-invites"_qs,
            FakeOnboardingTransport::json(
                200, Json::parse(R"({"teamInvites":{"invites":[]},"dispatch":{"sent":2}})")));
        int saved = 0;
        TeamInvitesViewModel model(OnboardingTeamInvitesApi(fixture.transport),
            [&saved](const TeamInvitesSaveResult& result) { saved += int(result.sent); });
        model.send();
        QCOMPARE(model.state().rows.first().error.value_or(QString()), u"Email is required"_qs);
        QCOMPARE(model.state().error.value_or(QString()), u"Some rows need fixing"_qs);
        QVERIFY(fixture.transport->requests.isEmpty());
        QVERIFY(!model.canRemove());

        const int first = model.state().rows[0].id;
        model.setEmail(first, u"nodot@host"_qs);
        model.addRow();
        const int second = model.state().rows[1].id;
        model.setEmail(second, u"noat.example.com"_qs);
        model.addRow();
        const int third = model.state().rows[2].id;
        model.setEmail(third, u"  ana@team.io "_qs);
        model.setRole(third, TeamInviteRole::admin);
        model.send();
        QCOMPARE(model.state().rows[0].error.value_or(QString()), u"Looks malformed"_qs);
        QCOMPARE(model.state().rows[1].error.value_or(QString()), u"Looks malformed"_qs);
        QVERIFY(!model.state().rows[2].error);
        QVERIFY(fixture.transport->requests.isEmpty());

        model.removeRow(first);
        model.setEmail(second, u"ana@team.io"_qs); // duplicates are both sent
        model.send();
        QTRY_COMPARE(saved, 2);
        QCOMPARE(json::dump(fixture.transport->last("POST", u"/onboarding/team-invites"_qs)->body),
            QByteArray(R"({"invites":[{"email":"ana@team.io","role":"EDITOR","moduleIds":[]},)"
                       R"({"email":"ana@team.io","role":"ADMIN","moduleIds":[]}]})"));
        QVERIFY(model.state().saving()); // the page is on its way out
    }

    void teamInvitesSkipAndItsFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::newRow("no body") << QByteArray() << 200;
        QTest::newRow("refused") << QByteArray(R"({"message":"Only owners may invite admins"})") << 403;
        QTest::newRow("dispatch no object") << QByteArray(R"({"dispatch":[]})") << 200;
        QTest::newRow("sent no integer") << QByteArray(R"({"dispatch":{"sent":"2"}})") << 200;
    }

    void teamInvitesSkipAndItsFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        OnboardingFixture fixture;
        fixture.transport->on(
            "POST", u"/onboarding/team-invites"_qs, FakeOnboardingTransport::text(status, reply));
        int saved = 0;
        TeamInvitesViewModel model(
            OnboardingTeamInvitesApi(fixture.transport), [&saved](const TeamInvitesSaveResult&) { ++saved; });
        model.skip();
        QTRY_VERIFY(!model.state().saving());
        QCOMPARE(saved, 0);
        QCOMPARE(model.state().error.value_or(QString()), u"Couldn't skip — try again."_qs);
        QCOMPARE(json::dump(fixture.transport->requests.first().body), QByteArray(R"({"invites":[]})"));
    }

    void teamInvitesCardShowsRemoveFromTwoRows()
    {
        OnboardingFixture fixture;
        TeamInvitesViewModel model(OnboardingTeamInvitesApi(fixture.transport), {});
        TeamInvitesCard card(&model);
        card.show();
        auto removes = [&card] {
            int shown = 0;
            for (QWidget* button : card.findChildren<QWidget*>(u"team-invite-remove"_qs))
                shown += button->isVisibleTo(&card) ? 1 : 0;
            return shown;
        };
        QCOMPARE(removes(), 0);
        model.addRow();
        QTRY_COMPARE(removes(), 2);
        QCOMPARE(card.emailFields().size(), 2);
    }

    // On the page, Tab goes from the top bar through the rows, then to the
    // actions below them: on arrival with one row, and after "Add another"
    // (pressed from the keyboard), whose new row's field takes the focus.
    void teamInvitesTabGoesThroughTheRowsFirst_data()
    {
        QTest::addColumn<int>("added");
        QTest::newRow("on arrival") << 0;
        QTest::newRow("after Add another") << 1;
        QTest::newRow("after Add another twice") << 2;
    }
    void teamInvitesTabGoesThroughTheRowsFirst()
    {
        QFETCH(int, added);
        OnboardingFixture fixture;
        QWidget window;
        auto* page = new TeamInvitesPage(fixture.services(), &window);
        window.resize(1280, 800);
        page->resize(window.size());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* card = page->card();
        auto* add = card->findChild<QWidget*>(u"team-invites-add"_qs);
        QVERIFY(add);
        for (int i = 0; i < added; ++i) {
            add->setFocus(Qt::TabFocusReason);
            QTest::keyClick(add, Qt::Key_Space);
            QTRY_COMPARE(page->card()->emailFields().size(), i + 2);
            QCOMPARE(QApplication::focusWidget(), page->card()->emailFields().last()->editor());
        }
        QStringList stops;
        for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
            if (card->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                stops << (w->objectName().isEmpty() ? w->parentWidget()->objectName() : w->objectName());
        }
        QStringList expected;
        for (int i = 0; i <= added; ++i)
            expected << u"team-invite-email"_qs << u"team-invite-role"_qs << u"team-invite-remove"_qs;
        expected << u"team-invites-add"_qs << u"team-invites-send"_qs << u"team-invites-skip"_qs;
        QCOMPARE(stops, expected);
    }

    void consentAgreesOnceAndHandsOver()
    {
        OnboardingFixture fixture;
        OnboardingServices services = fixture.services();
        int grants = 0;
        QStringList steps;
        services.grantConsent = [&grants]() -> QCoro::Task<AiConsentStatus> {
            ++grants;
            co_await shortPause();
            co_return AiConsentStatus {};
        };
        services.applyConsent = [&steps](const AiConsentStatus&) { steps << u"apply"_qs; };
        services.markConsentShown = [&steps] {
            steps << u"marker"_qs;
            throw std::runtime_error("disk full"); // not fatal
        };
        services.fetchSession
            = []() -> QCoro::Task<std::optional<SessionContext>> { co_return SessionContext {}; };
        services.postAuth
            = [&steps](const NavigationContext&, const SessionContext&) { steps << u"post-auth"_qs; };
        AiConsentViewModel model(fixture.context(), services);
        model.agree();
        model.agree();
        model.notNow();
        QVERIFY(!model.buttonsEnabled());
        QTRY_VERIFY(!model.state().saving());
        QCOMPARE(grants, 1);
        QCOMPARE(steps, (QStringList { u"apply"_qs, u"marker"_qs, u"post-auth"_qs }));
        QVERIFY(fixture.navigations.isEmpty());
    }

    void consentFailuresAndSignOut()
    {
        OnboardingFixture fixture;
        OnboardingServices services = fixture.services();
        services.grantConsent = []() -> QCoro::Task<AiConsentStatus> {
            throw std::runtime_error("Server returned an unexpected response shape.");
            co_return AiConsentStatus {};
        };
        QStringList reasons;
        services.signOut = [&reasons](QString reason) -> QCoro::Task<> {
            reasons << reason;
            throw std::runtime_error("offline");
            co_return;
        };
        AiConsentViewModel model(fixture.context(), services);
        model.agree();
        QTRY_VERIFY(model.state().error.has_value());
        QCOMPARE(*model.state().error, u"Couldn't save that. Try again in a moment."_qs);
        QVERIFY(model.buttonsEnabled());
        model.notNow();
        QTRY_COMPARE(fixture.navigations, QStringList { u"/login"_qs });
        QCOMPARE(reasons, QStringList { u"ai_consent_gate_sign_out"_qs });
        QVERIFY(!model.state().signingOut);

        // A session that cannot be read after the grant goes home.
        OnboardingFixture second;
        OnboardingServices fine = second.services();
        fine.grantConsent = []() -> QCoro::Task<AiConsentStatus> { co_return AiConsentStatus {}; };
        fine.applyConsent = [](const AiConsentStatus&) {};
        fine.markConsentShown = [] {};
        fine.fetchSession = []() -> QCoro::Task<std::optional<SessionContext>> { co_return std::nullopt; };
        AiConsentViewModel home(second.context(), fine);
        home.agree();
        QTRY_COMPARE(second.navigations, QStringList { u"/dashboard"_qs });
    }

    void privacyLinkOpensOnlyHttps_data()
    {
        QTest::addColumn<QUrl>("address");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("toast");
        QTest::newRow("https") << QUrl(u"https://vesk.example/privacy"_qs) << true << false;
        QTest::newRow("https that fails") << QUrl(u"https://vesk.example/privacy"_qs) << false << true;
        QTest::newRow("plain http") << QUrl(u"http://vesk.example/privacy"_qs) << true << true;
        QTest::newRow("a file") << QUrl(u"file:///etc/passwd"_qs) << true << true;
    }

    void privacyLinkOpensOnlyHttps()
    {
        QFETCH(QUrl, address);
        QFETCH(bool, opens);
        QFETCH(bool, toast);
        OnboardingFixture fixture;
        OnboardingServices services = fixture.services();
        QList<QUrl> opened;
        QStringList toasts;
        services.privacyPolicyUrl = [address] { return address; };
        services.openExternal = [&opened, opens](const QUrl& url) {
            opened << url;
            return opens;
        };
        services.presenter.toast
            = [&toasts](ToastVariant, const QString& title, const QString&) { toasts << title; };
        AiConsentViewModel model(fixture.context(), services);
        model.openPrivacyPolicy();
        QCOMPARE(opened.size(), address.scheme() == u"https" ? 1 : 0);
        QCOMPARE(toasts, toast ? QStringList { u"Could not open link"_qs } : QStringList {});
    }

    void areasPickerChoicesAndOutputs()
    {
        const Json reply = Json::parse(R"({"areas": [
            {"key": "social", "title": "Social", "available": true, "defaultChecked": true,
             "connectors": [{"provider": "linkedin", "displayName": "LinkedIn"}, {"provider": "x", "displayName": "X"}],
             "goals": [{"id": "g1", "title": "Reach", "selected": true}, {"id": "g2", "title": "Leads"}]},
            {"key": "hidden", "title": "Hidden", "available": true, "defaultChecked": true, "placement": "absent"},
            {"key": "reviews", "title": "Reviews", "available": false, "defaultChecked": true, "placement": "section"},
            {"key": "press", "title": "Press", "available": true,
             "goals": [{"id": "g3", "title": "Coverage", "selected": true}]}]})");
        int generations = 0;
        AreasPickerModel::Generate generate = [&reply, &generations]() -> QCoro::Task<ModulePickerCatalog> {
            ++generations;
            const ModulePickerCatalog catalog = ModulePickerCatalog::fromJson(reply);
            co_return catalog;
        };
        QStringList connects;
        const AreasPickerModel::Connect connect = connectingAfterAPause(connects);
        AreasPickerModel model(generate, connect, FeaturePresenter {});
        model.load();
        QTRY_VERIFY(model.state().load.isSettled());
        QCOMPARE(model.state().checked, (QStringList { u"social"_qs, u"reviews"_qs }));
        QCOMPARE(model.state().selectedGoals, (QStringList { u"g1"_qs, u"g3"_qs }));
        model.toggleArea(u"hidden"_qs); // absent: ignored
        model.toggleGoal(u"g1"_qs); // deselected in a checked area: not sent
        model.toggleGoal(u"g2"_qs);
        model.toggleArea(u"social"_qs);
        model.toggleArea(u"social"_qs); // rechecked: moves to the end
        QCOMPARE(json::dump(model.editedOutputs()),
            QByteArray(R"({"areas":["reviews","social"],"goalIds":["g2","g3"]})"));

        const AreaConnector linkedin = model.state().areas.first().connectors.first();
        const AreaConnector x = model.state().areas.first().connectors.last();
        model.connectConnector(linkedin);
        model.connectConnector(x); // one connect at a time
        QTRY_VERIFY(!model.state().connecting);
        QCOMPARE(connects, QStringList { u"linkedin"_qs });
        QVERIFY(model.connected(linkedin));
        QCOMPARE(generations, 2); // the connect states were read again
        QCOMPARE(model.state().checked, (QStringList { u"reviews"_qs, u"social"_qs })); // choices kept

        model.toggleArea(u"reviews"_qs);
        model.toggleArea(u"social"_qs);
        QVERIFY(!model.canContinue());
    }

    void areasPickerErrorCases()
    {
        const Json onlyAbsent
            = Json::parse(R"({"areas": [{"key": "a", "available": true, "placement": "absent"}]})");
        AreasPickerModel absent(
            [&onlyAbsent]() -> QCoro::Task<ModulePickerCatalog> {
                const ModulePickerCatalog catalog = ModulePickerCatalog::fromJson(onlyAbsent);
                co_return catalog;
            },
            {}, FeaturePresenter {});
        absent.load();
        QTRY_VERIFY(absent.state().load.isSettled());
        QVERIFY(absent.showsError());
        const Json noGoals
            = Json::parse(R"({"areas": [{"key": "a", "available": true, "defaultChecked": true}]})");
        AreasPickerModel plain(
            [&noGoals]() -> QCoro::Task<ModulePickerCatalog> {
                const ModulePickerCatalog catalog = ModulePickerCatalog::fromJson(noGoals);
                co_return catalog;
            },
            {}, FeaturePresenter {});
        plain.load();
        QTRY_VERIFY(plain.state().load.isSettled());
        QCOMPARE(json::dump(plain.editedOutputs()), QByteArray(R"({"areas":["a"]})"));
    }

    // The picker's options that fail to load show the kit's failure with a
    // quiet Retry in the step, none of the rows; Retry asks again and the
    // rows show in the faces.
    void areasPickerCardRetriesAFailedLoad()
    {
        const Json reply
            = Json::parse(R"({"areas": [{"key": "press", "title": "Press", "available": true}]})");
        int generations = 0;
        AreasPickerModel::Generate generate = [&reply, &generations]() -> QCoro::Task<ModulePickerCatalog> {
            if (++generations == 1)
                throw std::runtime_error("HTTP 503 generate unavailable");
            const ModulePickerCatalog catalog = ModulePickerCatalog::fromJson(reply);
            co_return catalog;
        };
        AreasPickerModel::Connect connect = [](const AreaConnector&) -> QCoro::Task<ConnectOutcome> {
            co_return ConnectOutcome::connected;
        };
        AreasPickerCard card([](const SubstepResult&) {}, generate, connect);
        card.resize(800, 600);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto* faces = card.findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        QWidget* failure = faces->currentFace();
        QVERIFY(!card.findChild<QWidget*>(u"area-row-press"_qs));
        bool said = false;
        for (KitLabel* label : failure->findChildren<KitLabel*>())
            said = said
                || (label->isVisible() && label->text() == u"I couldn't load your options just now."_qs);
        QVERIFY(said);
        QList<TextActionButton*> retries;
        for (TextActionButton* button : failure->findChildren<TextActionButton*>()) {
            if (button->isVisible())
                retries << button;
        }
        QCOMPARE(retries.size(), 1);
        QCOMPARE(retries.first()->text(), u"Retry"_qs);
        for (PrimaryButton* button : failure->findChildren<PrimaryButton*>())
            QVERIFY(!button->isVisible());

        QTest::mouseClick(retries.first(), Qt::LeftButton);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        QCOMPARE(generations, 2);
        QWidget* row = card.findChild<QWidget*>(u"area-row-press"_qs);
        QVERIFY(row && row->isVisible());
    }

    // A keyboard alone walks the picker: the rows and their chips are Tab
    // stops in reading order before "Continue", each shows the ring, and
    // Space taps as a click does; the rebuilt rows give the focus back to
    // the control tapped (or to its row when that no longer takes taps).
    void areasPickerWalksByKeyboard()
    {
        const Json reply = Json::parse(R"({"areas": [
            {"key": "marketing", "title": "Marketing", "available": true, "defaultChecked": true,
             "connectors": [{"provider": "instagram", "displayName": "Instagram"}],
             "goals": [{"id": "reach", "title": "Reach more people"}]},
            {"key": "reviews", "title": "Reviews", "available": true,
             "goals": [{"id": "reach", "title": "Reach more people"}]},
            {"key": "press", "title": "Press", "available": false}]})");
        // Read over the network, so the rows come once the card is in its page.
        AreasPickerModel::Generate generate = [&reply]() -> QCoro::Task<ModulePickerCatalog> {
            co_await shortPause();
            const ModulePickerCatalog catalog = ModulePickerCatalog::fromJson(reply);
            co_return catalog;
        };
        QStringList connects;
        const AreasPickerModel::Connect connect = connectingAfterAPause(connects);
        QList<Json> commits;
        // In a window after a control of the page's (as the top bar is).
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* before = new PrimaryButton(u"Back"_qs, &window);
        column->addWidget(before);
        auto* card = new AreasPickerCard(
            [&commits](const SubstepResult& result) { commits << result.editedOutputs; }, generate, connect);
        column->addWidget(card);
        window.resize(800, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(card->findChild<QWidget*>(u"area-row-reviews"_qs));
        before->setFocus(Qt::TabFocusReason);
        // The row that takes no taps is passed by.
        QCOMPARE(tabStopsIn(card),
            (QStringList { u"area-row-marketing"_qs, u"area-connector-marketing-instagram"_qs,
                u"area-goal-marketing-reach"_qs, u"area-row-reviews"_qs, u"PrimaryButton Continue"_qs }));

        card->setFocus(Qt::OtherFocusReason);
        QPointer<QWidget> reviews = tabTo(card, u"area-row-reviews"_qs);
        QVERIFY(reviews);
        QVERIFY(drawsFocusRing(reviews));
        QTest::keyClick(reviews, Qt::Key_Space);
        QTRY_VERIFY(!reviews); // the rows were built again
        QCOMPARE(card->model()->state().checked, (QStringList { u"marketing"_qs, u"reviews"_qs }));
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), u"area-row-reviews"_qs);
        QTRY_VERIFY(focused->isVisible()); // the rebuilt rows show on a later turn
        QVERIFY(drawsFocusRing(focused));

        // The goal shows under both areas: the focus stays on the one tapped.
        QWidget* goal = card->findChild<QWidget*>(u"area-goal-reviews-reach"_qs);
        QVERIFY(goal);
        goal->setFocus(Qt::TabFocusReason);
        QTest::keyClick(goal, Qt::Key_Return);
        QTRY_COMPARE(card->model()->state().selectedGoals, QStringList { u"reach"_qs });
        QCOMPARE(QApplication::focusWidget()->objectName(), u"area-goal-reviews-reach"_qs);

        // A connecting chip takes no taps: its row keeps the focus.
        QWidget* instagram = card->findChild<QWidget*>(u"area-connector-marketing-instagram"_qs);
        QVERIFY(instagram);
        instagram->setFocus(Qt::TabFocusReason);
        QTest::keyClick(instagram, Qt::Key_Enter);
        QTRY_VERIFY(card->model()->state().connecting);
        QCOMPARE(connects, QStringList { u"instagram"_qs });
        QCOMPARE(QApplication::focusWidget()->objectName(), u"area-row-marketing"_qs);
        QTRY_VERIFY(!card->model()->state().connecting);

        // Space on the ticked row unticks it; Continue sends what the keys chose.
        QWidget* marketing = QApplication::focusWidget();
        QTest::keyClick(marketing, Qt::Key_Space);
        QTRY_COMPARE(card->model()->state().checked, QStringList { u"reviews"_qs });
        QCOMPARE(QApplication::focusWidget()->objectName(), u"area-row-marketing"_qs);
        auto* frame = card->findChild<OnboardingCardFrame*>();
        QVERIFY(frame);
        QWidget* proceed = frame->primaryButton();
        QVERIFY(proceed);
        proceed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(proceed, Qt::Key_Space);
        QTRY_COMPARE(commits.size(), 1);
        QCOMPARE(json::dump(commits.first()), QByteArray(R"({"areas":["reviews"],"goalIds":["reach"]})"));
    }

    // The rows sit at the height their content needs at the card's width:
    // no blank band inside the card that would go when another area is
    // checked, so the card keeps its rows in place while they are ticked.
    void areasPickerRowsKeepTheirPlaceWhenTicked_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x700") << QSize(800, 700);
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void areasPickerRowsKeepTheirPlaceWhenTicked()
    {
        QFETCH(QSize, size);
        const Json reply = Json::parse(R"({"areas": [
            {"key": "marketing", "title": "Marketing", "available": true, "defaultChecked": true,
             "question": "Should the assistant look after Marketing?",
             "connectors": [{"provider": "instagram", "displayName": "Instagram"}],
             "goals": [{"id": "g-reach", "title": "Reach more people"}]},
            {"key": "reviews", "title": "Reviews", "available": true,
             "question": "Should the assistant look after Reviews?",
             "connectors": [{"provider": "instagram", "displayName": "Instagram"}],
             "goals": [{"id": "g-reach", "title": "Reach more people"}]},
            {"key": "finance", "title": "Finance", "available": false}]})");
        AreasPickerModel::Generate generate = [&reply]() -> QCoro::Task<ModulePickerCatalog> {
            const ModulePickerCatalog catalog = ModulePickerCatalog::fromJson(reply);
            co_return catalog;
        };
        auto* card = new AreasPickerCard([](const SubstepResult&) {}, generate, {});
        CenteredScrollView view(card, 720, KitInsets::symmetric(32, 40));
        view.resize(size);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(card->findChild<QWidget*>(u"area-row-reviews"_qs));
        QVERIFY(fakeSettle());
        // The blank band of a row: its height above what its layout needs.
        const auto slack = [card](const QString& name) {
            QWidget* row = card->findChild<QWidget*>(name);
            return row ? row->height() - row->layout()->totalHeightForWidth(row->width()) : -1;
        };
        const auto frameSlack = [card] {
            auto* frame = card->findChild<OnboardingCardFrame*>();
            return frame->height() - frame->layout()->totalHeightForWidth(frame->width());
        };
        QCOMPARE(slack(u"area-row-marketing"_qs), 0);
        QCOMPARE(slack(u"area-row-reviews"_qs), 0);
        QCOMPARE(frameSlack(), 0);
        const int marketingHeight = card->findChild<QWidget*>(u"area-row-marketing"_qs)->height();
        card->model()->toggleArea(u"reviews"_qs);
        QTRY_VERIFY(card->findChild<QWidget*>(u"area-connector-reviews-instagram"_qs));
        QVERIFY(fakeSettle());
        QCOMPARE(slack(u"area-row-marketing"_qs), 0);
        QCOMPARE(slack(u"area-row-reviews"_qs), 0);
        QCOMPARE(card->findChild<QWidget*>(u"area-row-marketing"_qs)->height(), marketingHeight);
    }

    // A click on a chip that takes no taps stays with the chip: its row is
    // not toggled by it.
    void areasPickerDoneChipKeepsTheClickFromItsRow()
    {
        const Json reply = Json::parse(R"({"areas": [
            {"key": "marketing", "title": "Marketing", "available": true, "defaultChecked": true,
             "connectors": [{"provider": "instagram", "displayName": "Instagram", "connected": true}]}]})");
        AreasPickerModel::Generate generate = [&reply]() -> QCoro::Task<ModulePickerCatalog> {
            const ModulePickerCatalog catalog = ModulePickerCatalog::fromJson(reply);
            co_return catalog;
        };
        AreasPickerCard card([](const SubstepResult&) {}, generate, {});
        card.resize(800, 600);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QWidget* done = nullptr;
        QTRY_VERIFY((done = card.findChild<QWidget*>(u"area-connector-marketing-instagram"_qs)));
        QCOMPARE(done->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(done, Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(card.model()->state().checked, QStringList { u"marketing"_qs });
    }

    // The file card's area is a Tab stop with the ring; Space, Return and
    // Enter open the picker as a tap does, and "Change" hands its focus back
    // to the area when it clears the file.
    void fileAreaOpensFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
    }
    void fileAreaOpensFromTheKeyboard()
    {
        QFETCH(int, key);
        int opened = 0;
        FileUploadCard::Picker picker
            = [&opened](QStringList) -> QCoro::Task<std::optional<PickedFileHandle>> {
            ++opened;
            co_return PickedFileHandle { u"menu.pdf"_qs, 2048 };
        };
        FileUploadCard card(
            SubstepDescriptor {
                u"m"_qs, u"s"_qs, SubstepAnswerType::fileUpload, Json { { "question", "Your menu" } } },
            [](const SubstepResult&) {}, picker);
        card.resize(700, 400);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        card.setFocus(Qt::OtherFocusReason);
        QWidget* area = tabTo(&card, u"file-upload-drop-target"_qs);
        QVERIFY(area);
        QVERIFY(drawsFocusRing(area));
        auto* icon = area->findChild<KitIconView*>();
        QVERIFY(icon && icon->isVisible());
        const QColor idle = icon->colour();
        QTest::keyClick(area, Qt::Key(key));
        QTRY_VERIFY(card.chosen().has_value());
        QCOMPARE(opened, 1);
        QCOMPARE(card.chosen()->fileName, u"menu.pdf"_qs);
        QCOMPARE(icon->colour(), QColor::fromRgba(AppTheme::primary));
        QVERIFY(icon->colour() != idle);
        // The chosen file's indigo reads on the dark theme's area as well.
        ThemeController::instance().setDark(true, false);
        const qreal darkContrast = contrastRatio(icon->colour(), AppTheme::bgSecondary(area));
        ThemeController::instance().setDark(false, false);
        QVERIFY2(darkContrast >= 3.0, qPrintable(QString::number(darkContrast)));
        QCOMPARE(QApplication::focusWidget(), area);
        // The dialog's window took the focus and gave it back: the ring is back too.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(area, &away);
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(area, &back);
        QVERIFY(drawsFocusRing(area));

        auto* change = card.findChild<QWidget*>(u"file-upload-clear"_qs);
        QVERIFY(change && change->isVisible());
        change->setFocus(Qt::TabFocusReason);
        QTest::keyClick(change, Qt::Key_Space);
        QVERIFY(!card.chosen());
        QCOMPARE(opened, 1); // cleared without opening the picker
        QCOMPARE(QApplication::focusWidget(), area);
        QVERIFY(drawsFocusRing(area));
    }

    // Shown in place of the page before (its Continue), the invites page
    // takes the focus into its first e-mail field and the closing page onto
    // "Open dashboard", not into the top bar.
    void aPageOpenedInPlaceOfAnotherTakesTheFocus_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("team invites") << "invites";
        QTest::newRow("set up") << "complete";
    }
    void aPageOpenedInPlaceOfAnotherTakesTheFocus()
    {
        QFETCH(QString, which);
        OnboardingFixture fixture;
        PageInPlace place;
        QVERIFY(place.show(u"Continue"_qs));
        QWidget* page = nullptr;
        std::function<QWidget*()> expected;
        if (which == u"invites") {
            auto* invites = new TeamInvitesPage(fixture.services());
            page = invites;
            expected = [invites] { return invites->card()->emailFields().first()->editor(); };
        } else {
            auto* complete = new OnboardingCompletePage(std::nullopt, fixture.services());
            page = complete;
            expected = [complete] { return complete->openDashboardButton(); };
        }
        place.open(page);
        QVERIFY(fakeSettle());
        QCOMPARE(QApplication::focusWidget(), expected());
    }

    // Shown in place of the walker (its last card's Continue), the picker
    // takes the focus into its first row, ring and all, not into its top
    // bar: whether its options came before the page showed or after.
    void modulePickerPageTakesTheFocusIntoItsRows_data()
    {
        QTest::addColumn<bool>("optionsFirst");
        QTest::newRow("options read before it shows") << true;
        QTest::newRow("options read after it shows") << false;
    }
    void modulePickerPageTakesTheFocusIntoItsRows()
    {
        QFETCH(bool, optionsFirst);
        OnboardingFixture fixture;
        fixture.transport->on("POST", u"/onboarding/substep/module-picker/picker/generate"_qs,
            FakeOnboardingTransport::json(
                200, Json::parse(R"({"areas": [{"key": "a", "available": true}]})")));
        PageInPlace place;
        QVERIFY(place.show(u"Skip for now"_qs));
        auto* page = new ModulePickerPage(fixture.services());
        if (optionsFirst)
            QVERIFY(fakeSettle());
        place.open(page);
        QVERIFY(fakeSettle());
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        QCOMPARE(now->objectName(), u"area-row-a"_qs);
        QTRY_VERIFY(now->isVisible());
        QVERIFY(drawsFocusRing(now));
    }

    void modulePickerPageCommitsOnceThroughTheSharedClient()
    {
        OnboardingFixture fixture;
        fixture.transport->on("POST", u"/onboarding/substep/module-picker/picker/generate"_qs,
            FakeOnboardingTransport::json(
                200, Json::parse(R"({"areas": [{"key": "a", "available": true}]})")));
        auto commitTransport = std::make_shared<FakeOnboardingTransport>();
        commitTransport->onSequence("POST", u"/onboarding/substep/module-picker/picker/commit"_qs,
            { FakeOnboardingTransport::json(500, Json::object()),
                FakeOnboardingTransport::json(200, Json::object()) });
        QStringList toasts;
        OnboardingServices services = fixture.services();
        services.presenter.toast
            = [&toasts](ToastVariant, const QString& title, const QString&) { toasts << title; };
        ModulePickerPage page(services, commitTransport);
        SubstepResult result;
        result.editedOutputs = Json { { "areas", Json::array({ "a" }) } };
        page.commit(result);
        QTRY_VERIFY(!page.busy());
        QCOMPARE(toasts, QStringList { u"Couldn't save your selections. Please try again."_qs });
        QVERIFY(fixture.navigations.isEmpty());
        page.commit(result);
        page.commit(result); // busy: ignored
        QTRY_COMPARE(fixture.navigations, QStringList { u"/onboarding/walker"_qs });
        QCOMPARE(commitTransport->requests.size(), qsizetype(2));
        QCOMPARE(json::dump(commitTransport->requests.last().body),
            QByteArray(R"({"editedOutputs":{"areas":["a"]}})"));
    }

    void researchCardKeepsConfidentChipsAndCommitsLabels()
    {
        const Json reply = Json::parse(R"({"candidates": [
            {"id": "a", "label": "Baker", "confidence": 0.6}, {"id": "b", "label": "Lyon", "confidence": 0.59},
            {"id": "c", "label": "Baker", "confidence": 0.9}], "summary": "NO SIGNAL on the basics"})");
        QList<Json> commits;
        bool failCommit = true;
        int done = 0;
        ResearchConfirmModel model(
            [&reply]() -> QCoro::Task<SubstepGenerateResult> {
                const SubstepGenerateResult result = SubstepGenerateResult::fromJson(reply);
                co_return result;
            },
            [&commits, &failCommit](Json outputs) -> QCoro::Task<> {
                commits << outputs;
                if (failCommit)
                    throw std::runtime_error("HTTP 500");
                co_return;
            },
            [&done] { ++done; });
        model.fetch();
        QTRY_VERIFY(model.state().load.isSettled());
        QCOMPARE(model.state().picked, (QStringList { u"a"_qs, u"c"_qs }));
        QVERIFY(model.noSignal());
        QCOMPARE(json::dump(model.editedOutputs(u"   "_qs)),
            QByteArray(R"({"pickedCandidates":["Baker","Baker"]})"));
        model.toggle(u"a"_qs);
        model.toggle(u"b"_qs);
        model.commit(u" We also cater. "_qs);
        QTRY_VERIFY(!model.state().committing);
        QCOMPARE(json::dump(commits.first()),
            QByteArray(R"({"pickedCandidates":["Lyon","Baker"],"freeText":"We also cater."})"));
        QCOMPARE(model.state().commitError.value_or(QString()),
            u"Something went wrong on my end. Give it another try in a moment."_qs);
        model.fetch(); // Retry: the suggestions again
        QTRY_VERIFY(model.state().load.isSettled());
        QCOMPARE(model.state().picked, (QStringList { u"a"_qs, u"c"_qs }));
        failCommit = false;
        model.commit(QString());
        QTRY_COMPARE(done, 1);
        QVERIFY(model.state().committing);
    }

    // A tap keeps the chips and the typed text where they are; the chip
    // fills with the accent and its label turns white.
    void researchCardTapsChangeTheChipsInPlace()
    {
        OnboardingFixture fixture;
        fixture.transport->on("POST", u"/onboarding/substep/research/press/generate"_qs,
            FakeOnboardingTransport::json(
                200, Json::parse(R"({"candidates": [{"id": "a", "label": "Baker", "confidence": 0.9},
                    {"id": "b", "label": "Lyon", "confidence": 0.2}]})")));
        ResearchConfirmCard card(
            OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(fixture.transport)),
            u"research"_qs, u"press"_qs, u"Press"_qs, std::nullopt, std::nullopt, [] {});
        QTRY_COMPARE(card.findChildren<QWidget*>(u"research-candidate"_qs).size(), qsizetype(2));
        const QList<QWidget*> chips = card.findChildren<QWidget*>(u"research-candidate"_qs);
        QPointer<QWidget> lyon;
        for (QWidget* chip : chips)
            if (chip->findChild<KitLabel*>()->text() == u"Lyon"_qs)
                lyon = chip;
        QVERIFY(lyon);
        const QColor resting = lyon->findChild<KitLabel*>()->colour();
        card.freeText()->setText(u"We also cater"_qs);

        card.model()->toggle(u"b"_qs);
        QVERIFY(lyon);
        QCOMPARE(card.findChildren<QWidget*>(u"research-candidate"_qs), chips);
        QTRY_COMPARE(lyon->findChild<KitLabel*>()->colour(), QColor(Qt::white));
        QCOMPARE(card.freeText()->text(), u"We also cater"_qs);
        card.model()->toggle(u"b"_qs);
        QTRY_COMPARE(lyon->findChild<KitLabel*>()->colour(), resting);
    }

    // A failed look-up says so under the step's heading; Retry looks again
    // and the chips take the failure's place.
    void researchCardRetriesAFailedLookUp()
    {
        OnboardingFixture fixture;
        fixture.transport->onSequence("POST", u"/onboarding/substep/research/press/generate"_qs,
            { FakeOnboardingTransport::failWith(u"look-up down"_qs),
                FakeOnboardingTransport::json(200,
                    Json::parse(R"({"candidates": [{"id": "a", "label": "Baker", "confidence": 0.9}]})")) });
        ResearchConfirmCard card(
            OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(fixture.transport)),
            u"research"_qs, u"press"_qs, u"Press"_qs, std::nullopt, std::nullopt, [] {});
        card.show();
        QTRY_VERIFY(card.model()->state().load.hasFailed());
        auto* failure = card.findChild<OnboardingCardFrame*>();
        QVERIFY(failure && failure->isVisible());
        QCOMPARE(failure->headingLabel()->text(), u"Press"_qs);
        QCOMPARE(failure->error(), u"Something went wrong on my end. Give it another try in a moment."_qs);
        QVERIFY(card.findChildren<QWidget*>(u"research-candidate"_qs).isEmpty());
        Q_EMIT failure->primaryActivated();
        QTRY_COMPARE(card.findChildren<QWidget*>(u"research-candidate"_qs).size(), qsizetype(1));
        QVERIFY(!failure->isVisible());
        QVERIFY(card.freeText()->isVisible());
    }

    void consentPageOutsideTheGateHasNoDecisionRow()
    {
        OnboardingFixture fixture;
        AiConsentPage settings(false, false, fixture.services());
        QVERIFY(!settings.agreeButton());
        QVERIFY(!settings.findChild<QWidget*>(u"ai-consent-error"_qs));
        AiConsentPage gate(true, true, fixture.services());
        QVERIFY(gate.agreeButton());
        QCOMPARE(gate.agreeButton()->text(), u"Agree and continue"_qs);
    }

    // Shown in place of the page that had the focus (the sign-in page), the
    // gate hands the keyboard to its own first control, not to the top
    // strip's buttons.
    void consentGateTakesTheFocusIntoThePage()
    {
        OnboardingFixture fixture;
        PageInPlace place;
        // The whole page in view, so that its ring can be seen.
        QVERIFY(place.show(u"Sign in"_qs, QSize(1280, 1600)));
        auto* page = new AiConsentPage(true, true, fixture.services());
        place.open(page);
        QVERIFY(fakeSettle());
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        QCOMPARE(now->objectName(), u"ai-consent-privacy-link"_qs);
        QVERIFY(drawsFocusRing(now));
    }

    // Opened beside a menu whose row keeps the focus (the settings pages),
    // the read-only page still takes the keyboard into itself and opens at
    // its top ("How ... uses AI" in view), and a resize of the window does
    // not scroll it: its only control lies below the fold.
    void consentPageOpensAtItsTopAndStaysThere_data()
    {
        QTest::addColumn<QSize>("opened");
        QTest::addColumn<QSize>("resized");
        QTest::newRow("1280x800, narrowed to 800x700") << QSize(1280, 800) << QSize(800, 700);
        QTest::newRow("800x700, widened to 1280x800") << QSize(800, 700) << QSize(1280, 800);
    }
    void consentPageOpensAtItsTopAndStaysThere()
    {
        QFETCH(QSize, opened);
        QFETCH(QSize, resized);
        OnboardingFixture fixture;
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* menu = new QPushButton(u"AI and your data"_qs);
        row->addWidget(menu);
        auto* pages = new QStackedLayout;
        pages->addWidget(new QWidget);
        row->addLayout(pages, 1);
        window.resize(opened);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        menu->setFocus(Qt::TabFocusReason);
        QTest::keyClick(menu, Qt::Key_Shift); // the last input is a key
        auto* page = new AiConsentPage(false, false, fixture.services());
        pages->addWidget(page);
        pages->setCurrentWidget(page);
        QVERIFY(fakeSettle());
        auto* view = page->findChild<CenteredScrollView*>();
        QVERIFY(view);
        QScrollBar* bar = view->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the page is taller than its view");
        QCOMPARE(QApplication::focusWidget()->objectName(), u"ai-consent-privacy-link"_qs);
        QCOMPARE(bar->value(), 0);
        window.resize(resized);
        QVERIFY(fakeSettle());
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        // Tab from the link and back brings it into view as ever.
        QWidget* link = QApplication::focusWidget();
        menu->setFocus(Qt::TabFocusReason);
        link->setFocus(Qt::TabFocusReason);
        QVERIFY(bar->value() > 0);
    }

    // The page names the running brand; the Nuvoro brand reads "Nuvoro".
    void consentPageNamesTheBrand_data()
    {
        QTest::addColumn<bool>("nuvoro");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Nuvoro brand")
            << true
            << QStringList { u"How Nuvoro uses AI"_qs,
                   u"To do its work, Nuvoro sends parts of your information to AI "
                   u"services run by other companies."_qs,
                   u"Posts and articles Nuvoro researches for you"_qs,
                   u"Google also turns spoken replies into audio, indexes your notes, "
                   u"emails and messages so Nuvoro can search them, and receives the "
                   u"search queries Nuvoro sends for live web research, alongside "
                   u"Perplexity"_qs };
        QTest::newRow("Tarvenix brand")
            << false
            << QStringList { u"How Tarvenix uses AI"_qs,
                   u"To do its work, Tarvenix sends parts of your information to AI "
                   u"services run by other companies."_qs,
                   u"Posts and articles Tarvenix researches for you"_qs,
                   u"Google also turns spoken replies into audio, indexes your "
                   u"notes, emails and messages so Tarvenix can search them, and "
                   u"receives the search queries Tarvenix sends for live web "
                   u"research, alongside Perplexity"_qs };
    }

    void consentPageNamesTheBrand()
    {
        QFETCH(bool, nuvoro);
        QFETCH(QStringList, texts);
        if (nuvoro)
            BrandConfig::initialize();
        OnboardingFixture fixture;
        AiConsentPage page(false, false, fixture.services());
        QStringList shown;
        for (const KitLabel* label : page.findChildren<KitLabel*>())
            shown << label->text();
        BrandConfig::resetForTesting();
        for (const QString& text : texts)
            QVERIFY2(shown.contains(text), qPrintable(text));
        QVERIFY(!shown.join(u' ').contains(nuvoro ? u"Tarvenix"_qs : u"Nuvoro"_qs));
    }
};

VESK_TEST_MAIN(TestOnboardingPages)
#include "tst_onboarding_pages.moc"
