#include "account_state/change_feed.h"
#include "base/async.h"
#include "data/artifacts/brand_kit_repository.h"
#include "fake_wait.h"
#include "features/profile/brand_kit_view_model.h"
#include "features/profile/profile_hub_view_model.h"
#include "features/profile/profile_page.h"
#include "features/profile/profile_store.h"
#include "features/profile/research_context_view_model.h"
#include "features/profile/rule_preview.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "net/dio_client.h"
#include "net/net_fixture.h"
#include "platform/data_cache.h"
#include "shell/app_scaffold.h"
#include "shell/shell_icon_button.h"
#include "stand_in/stand_in_session.h"
#include "support/back_input.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/primary_button.h"
#include "ui/style/zoom_scope.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

Json hubRule(const char* id, const char* status)
{
    return Json { { "id", id }, { "userId", "u1" }, { "condition", "a competitor posts" },
        { "action", "draft a reply" }, { "description", "Watch them" }, { "status", status },
        { "priority", "HIGH" }, { "createdAt", "2026-01-01T00:00:00Z" },
        { "updatedAt", "2026-01-01T00:00:00Z" } };
}

Json hubRules(int count)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(hubRule(("r" + std::to_string(i)).c_str(), i == 0 ? "ACTIVE" : "PAUSED"));
    return Json {
        { "status", "success" },
        { "data",
            { { "items", items }, { "pagination", { { "page", 1 }, { "limit", 5 }, { "total", count } } } } }
    };
}

bool loggedLine(const QStringList& lines, const QString& start)
{
    for (const QString& line : lines) {
        if (line.startsWith(start))
            return true;
    }
    return false;
}

} // namespace

class TstProfileHub : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;
    QStringList _toasts;
    std::optional<QString> _editResult;
    QList<QString> _edited;

    ProfileServices services()
    {
        ProfileServices s;
        s.client = _f->client.get();
        s.presenter.toast
            = [this](ToastVariant, QString title, QString message) { _toasts << title + u'|' + message; };
        s.editInstructions = [this](QString title, QString text) -> QCoro::Task<std::optional<QString>> {
            _edited << title + u'|' + text;
            co_return _editResult;
        };
        return s;
    }

    void serveProfile(const char* name = "Ada")
    {
        _f->api.onJson("GET", "/user/profile", 200,
            Json { { "name", name }, { "email", "ada@x.test" }, { "researchContext", "Runs a bakery." },
                { "user", { { "name", "nested" } } } });
    }
    void servePrompts()
    {
        _f->api.onJson("GET", "/user/prompts", 200,
            Json { { "relevancePrompt", "R" }, { "tweetCreationPrompt", "Short tweets." },
                { "linkedinPostCreationPrompt", "" }, { "memeCreationPrompt", nullptr } });
    }
    void serveRules(int count) { _f->api.onJson("GET", "/decisions", 200, hubRules(count)); }

    // A shown window with an overlay host holding a hub over the served
    // profile, prompts and no rules.
    struct HubWindow {
        QWidget window;
        OverlayHost* host = nullptr;
        ProfilePage* page = nullptr;
    };
    std::unique_ptr<HubWindow> showHub(const ProfileServices& s, QSize size)
    {
        serveProfile();
        servePrompts();
        serveRules(0);
        auto hub = std::make_unique<HubWindow>();
        hub->window.resize(size);
        hub->host = OverlayHost::install(&hub->window);
        hub->page = new ProfilePage(s, &hub->window);
        hub->page->resize(size);
        hub->window.show();
        if (!QTest::qWaitForWindowExposed(&hub->window))
            return {};
        return hub;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(u"at"_s, u"rt"_s);
        _toasts.clear();
        _edited.clear();
        _editResult.reset();
        DataCache::clearAll();
    }
    void cleanup() { _f.reset(); }

    // The six prompt keys in order, each the server's text or "".
    void promptsReadIntoSixKeys()
    {
        const QMap<QString, QString> prompts
            = profile_store::promptsFrom(Json { { "tweetCreationPrompt", "a" },
                { "memeCreationPrompt", nullptr }, { "videoCreationPrompt", 3 } });
        QCOMPARE(prompts.keys().size(), 6);
        QCOMPARE(prompts.value(u"tweetCreationPrompt"_s), u"a"_s);
        QCOMPARE(prompts.value(u"memeCreationPrompt"_s), QString());
        QCOMPARE(prompts.value(u"videoCreationPrompt"_s), u"3"_s);
        QCOMPARE(prompts.value(u"relevancePrompt"_s), QString());
        QCOMPARE(profile_store::promptsFrom(Json::array({ 1 })).value(u"tweetCreationPrompt"_s), QString());
        QCOMPARE(profile_store::promptKeys().first(), u"relevancePrompt"_s);
        QCOMPARE(profile_store::promptKeys().last(), u"memeCreationPrompt"_s);
    }

    // The member acting for a leader: "user" over "profile", with name,
    // email and avatar from "user" unless null there.
    void leaderProfileMerge()
    {
        const Json body { { "data",
            { { "user", { { "name", nullptr }, { "email", "lead@x.test" }, { "role", "owner" } } },
                { "profile",
                    { { "name", "Lena" }, { "avatar", "https://a" }, { "researchContext", "R" } } } } } };
        const Json merged = profile_store::mergeLeaderProfile(profile_store::leaderContextValue(body));
        QCOMPARE(merged["name"], Json("Lena"));
        QCOMPARE(merged["email"], Json("lead@x.test"));
        QCOMPARE(merged["avatar"], Json("https://a"));
        QCOMPARE(merged["role"], Json("owner"));
        QCOMPARE(merged["researchContext"], Json("R"));
        QCOMPARE(profile_store::leaderContextValue(Json()), Json::object());
        QCOMPARE(profile_store::leaderContextValue(Json { { "data", nullptr }, { "x", 1 } })["x"], Json(1));
        QCOMPARE(profile_store::leaderContextKey(u"L1"_s), u"leader_context_L1"_s);
        QCOMPARE(profile_store::avatarInitial(QString()), u"?"_s);
        QCOMPARE(profile_store::avatarInitial(u"lena"_s), u"L"_s);
    }

    void researchPreviewCut_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("shown");
        QTest::newRow("200 of 200 whole") << 200 << 200 << 200;
        QTest::newRow("201 cut to 200 and dots") << 201 << 200 << 203;
        QTest::newRow("800 whole on wide") << 800 << 800 << 800;
        QTest::newRow("empty") << 0 << 200 << 0;
    }
    void researchPreviewCut()
    {
        QFETCH(int, length);
        QFETCH(int, limit);
        QFETCH(int, shown);
        const QString preview = profile_store::researchPreview(QString(length, u'a'), limit);
        QCOMPARE(preview.size(), shown);
        QCOMPARE(preview.endsWith(u"..."_s), length > limit);
    }

    // One load: the profile, the prompts and the first five rules, in that
    // order, through the cache.
    void loadReadsEverything()
    {
        serveProfile();
        servePrompts();
        serveRules(3);
        ProfileHubViewModel model(services());
        QVERIFY(model.state().isLoading());
        runTask(model.load());
        QVERIFY(!model.state().isLoading());
        QVERIFY(model.state().profile);
        QCOMPARE(profile_store::profileText(model.state().profile, "name"), u"Ada"_s);
        QCOMPARE(model.state().prompts.value(u"tweetCreationPrompt"_s), u"Short tweets."_s);
        QCOMPARE(model.state().prompts.value(u"memeCreationPrompt"_s), QString());
        QCOMPARE(model.state().prompts.size(), 6);
        QCOMPARE(model.state().decisions.size(), 3);
        const FakeRequest rules = _f->api.lastRequest("GET", "/decisions");
        QCOMPARE(rules.queryValue(u"page"_s), u"1"_s);
        QCOMPARE(rules.queryValue(u"limit"_s), u"5"_s);
        QCOMPARE(model.decisionsLink(true), u"Manage decisions"_s);
        QCOMPARE(model.decisionsLink(false), u"View all decisions"_s);
    }

    // What a failure of each request leaves, and the line it writes.
    void failuresKeepTheRest_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("hasProfile");
        QTest::addColumn<int>("rules");
        QTest::addColumn<QString>("line");
        QTest::newRow("profile") << "/user/profile" << false << 0 << "Profile page error: ";
        QTest::newRow("prompts") << "/user/prompts" << true << 2 << "Error fetching prompts: ";
        QTest::newRow("rules") << "/decisions" << true << 0 << "Error fetching decisions: ";
    }
    void failuresKeepTheRest()
    {
        QFETCH(QString, failing);
        QFETCH(bool, hasProfile);
        QFETCH(int, rules);
        QFETCH(QString, line);
        serveProfile();
        servePrompts();
        serveRules(2);
        _f->api.onJson("GET", failing, 500, Json { { "message", "down" } });
        ProfileHubViewModel model(services());
        runTask(model.load());
        QVERIFY(!model.state().isLoading());
        QCOMPARE(model.state().profile.has_value(), hasProfile);
        QCOMPARE(model.state().decisions.size(), rules);
        if (hasProfile)
            QCOMPARE(model.state().prompts.value(u"tweetCreationPrompt"_s),
                failing == u"/user/prompts" ? QString() : u"Short tweets."_s);
        QVERIFY2(loggedLine(_f->debugLines, line), qPrintable(_f->debugLines.join(u'\n')));
    }

    // A prompts reply that is no object gives six empty prompts, silently.
    void promptsNotAnObject()
    {
        serveProfile();
        serveRules(0);
        _f->api.onJson("GET", "/user/prompts", 200, Json::array({ "x" }));
        ProfileHubViewModel model(services());
        runTask(model.load());
        QCOMPARE(model.state().prompts.size(), 6);
        QCOMPARE(model.state().prompts.value(u"tweetCreationPrompt"_s), QString());
        QVERIFY(!loggedLine(_f->debugLines, u"Error fetching prompts: "_s));
    }

    // A refresh drops the cached profile and prompts (the server is asked
    // again), has the competitors reload, and a failing refresh keeps what
    // was shown.
    void refreshAsksAgainAndKeepsOnFailure()
    {
        serveProfile("Ada");
        servePrompts();
        serveRules(1);
        ProfileHubViewModel model(services());
        int reloads = 0;
        model.setCompetitorsReload([&reloads] { ++reloads; });
        runTask(model.load());
        serveProfile("Grace");
        runTask(model.refresh());
        QCOMPARE(reloads, 1);
        QCOMPARE(profile_store::profileText(model.state().profile, "name"), u"Grace"_s);
        _f->api.onJson("GET", "/user/profile", 500, Json { { "message", "down" } });
        runTask(model.refresh());
        QVERIFY(!model.state().isLoading());
        QCOMPARE(profile_store::profileText(model.state().profile, "name"), u"Grace"_s);
        QCOMPARE(model.state().decisions.size(), 1);
    }

    // The edited prompt is stored at once and sent alone; a refused save
    // puts the old text back with the error toast; leaving the editor
    // without a result sends nothing, an unchanged text is still sent.
    void promptEdit_data()
    {
        QTest::addColumn<int>("status"); // 0: the editor returned nothing
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("puts");
        QTest::newRow("saved") << 200 << "Punchy tweets."
                               << "Punchy tweets." << 1;
        QTest::newRow("unchanged still sent") << 200 << "Short tweets."
                                              << "Short tweets." << 1;
        QTest::newRow("refused") << 500 << "Punchy tweets."
                                 << "Short tweets." << 1;
        QTest::newRow("left without a result") << 0 << ""
                                               << "Short tweets." << 0;
    }
    void promptEdit()
    {
        QFETCH(int, status);
        QFETCH(QString, result);
        QFETCH(QString, kept);
        QFETCH(int, puts);
        serveProfile();
        servePrompts();
        serveRules(0);
        _f->api.onJson("PUT", "/user/prompts", status ? status : 200, Json { { "success", status == 200 } });
        ProfileHubViewModel model(services());
        runTask(model.load());
        if (status)
            _editResult = result;
        runTask(model.editPrompt(u"tweetCreationPrompt"_s, u"Tweet Creation"_s));
        QCOMPARE(_edited, QList<QString> { u"Tweet Creation|Short tweets."_s });
        QCOMPARE(_f->api.count("PUT", "/user/prompts"), puts);
        if (puts) {
            Json sent = Json::object();
            sent["tweetCreationPrompt"] = result.toStdString();
            QCOMPARE(_f->api.lastRequest("PUT", "/user/prompts").json(), sent);
        }
        QCOMPARE(model.state().prompts.value(u"tweetCreationPrompt"_s), kept);
        QCOMPARE(_toasts,
            status == 500 ? QStringList { u"Failed to update|Please try again."_s } : QStringList {});
    }

    // Only a tracker added (told by the change feed) reloads the hub;
    // coming back from the form does not.
    void addTrackerReloadsOnlyOnAnAdd_data()
    {
        QTest::addColumn<bool>("added");
        QTest::addColumn<int>("loads");
        QTest::newRow("added") << true << 2;
        QTest::newRow("nothing") << false << 1;
    }
    void addTrackerReloadsOnlyOnAnAdd()
    {
        QFETCH(bool, added);
        QFETCH(int, loads);
        ProfileServices s = services();
        int fetched = 0;
        QStringList opened;
        s.fetchProfile = [&fetched]() -> QCoro::Task<Json> {
            ++fetched;
            co_return Json { { "name", "Ada" } };
        };
        s.fetchPrompts = []() -> QCoro::Task<Json> { co_return Json::object(); };
        s.listDecisions = []() -> QCoro::Task<QList<Decision>> { co_return QList<Decision> {}; };
        s.push = [&opened, added](QString location) -> QCoro::Task<std::any> {
            opened << location;
            if (added)
                ChangeFeed::current().publish(ChangeKind::tracker, u"news"_s, ChangeWhat::created);
            co_return std::any();
        };
        ProfileHubViewModel model(s);
        runTask(model.load());
        runTask(model.addTracker(u"news"_s));
        QCOMPARE(opened, QStringList { u"/profile/track/news/add"_s });
        QTRY_COMPARE(fetched, loads);
        QVERIFY(fakeSettle());
        QCOMPARE(fetched, loads);
    }

    // Three rules: three previews and "Manage decisions" on a wide window,
    // two and "View all decisions" narrower; none: the empty card.
    void rulePreviewCounts_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("previews");
        QTest::addColumn<QString>("link");
        QTest::newRow("wide") << 3 << 3 << 3 << "Manage decisions";
        QTest::newRow("narrow") << 3 << 2 << 2 << "View all decisions";
        QTest::newRow("one") << 1 << 2 << 1 << "Manage decisions";
        QTest::newRow("none") << 0 << 3 << 0 << "";
    }
    void rulePreviewCounts()
    {
        QFETCH(int, rules);
        QFETCH(int, shown);
        QFETCH(int, previews);
        QFETCH(QString, link);
        QList<Decision> decisions;
        for (int i = 0; i < rules; ++i)
            decisions << Decision::fromJson(hubRule("r", "ACTIVE"));
        RulePreviewOptions options;
        options.shown = shown;
        RulePreview preview(decisions, options);
        QCOMPARE(preview.previewCount(), previews);
        QCOMPARE(preview.linkText(), link);
        QCOMPARE(preview.isEmptyCard(), rules == 0);
    }

    // The page: the skeleton while loading, the error state without a
    // profile, the research preview cut by the width.
    void pageStates()
    {
        serveProfile();
        servePrompts();
        serveRules(0);
        QString longText(201, u'b');
        Json profile { { "name", "Ada" }, { "researchContext", longText.toStdString() } };
        _f->api.onJson("GET", "/user/profile", 200, profile);
        ProfilePage page(services());
        QVERIFY(page.content());
        QCOMPARE(page.content()->objectName(), u"profileSkeleton"_s);
        page.resize(700, 800);
        page.show();
        QTRY_COMPARE(page.content()->objectName(), u"profileContent"_s);
        QVERIFY(!page.isExpandedLayout());
        QVERIFY(page.researchPreviewLabel());
        QCOMPARE(page.researchPreviewLabel()->text(), QString(200, u'b') + u"..."_s);

        _f->api.onJson("GET", "/user/profile", 500, Json { { "message", "down" } });
        DataCache::clearAll();
        ProfilePage failed(services());
        QTRY_COMPARE(failed.content()->objectName(), u"profileError"_s);
    }

    // The leader's research text shows to the leader and to a member whose
    // membership grants research_view; to another member not at all, in
    // either layout (its card would open the editor past the route's guard).
    void researchNeedsItsPermission_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("granted");
        QTest::newRow("narrow, granted") << 700 << true;
        QTest::newRow("narrow, not granted") << 700 << false;
        QTest::newRow("wide, granted") << 1200 << true;
        QTest::newRow("wide, not granted") << 1200 << false;
    }
    void researchNeedsItsPermission()
    {
        QFETCH(int, width);
        QFETCH(bool, granted);
        serveProfile();
        servePrompts();
        serveRules(0);
        _f->api.onJson(
            "GET", "/user/profile", 200, Json { { "name", "Ada" }, { "researchContext", "Runs a bakery." } });
        ProfileServices s = services();
        QStringList asked;
        s.sectionGate = [&asked, granted](const QString& permission) {
            asked << permission;
            return permission != u"research_view"_s || granted;
        };
        ProfilePage page(s);
        page.resize(width, 800);
        page.show();
        QTRY_COMPARE(page.content()->objectName(), u"profileContent"_s);
        QVERIFY(asked.contains(u"research_view"_s));
        QCOMPARE(page.researchPreviewLabel() != nullptr, granted);
        QCOMPARE(page.findChild<QWidget*>(u"profileResearch"_s) != nullptr, granted);
        QVERIFY(page.findChild<QWidget*>(u"profileCategoryRule"_s));
    }

    // Back on a hub that is the only page asks "Exit App": Exit closes the
    // application, Cancel or a dismissal keeps the page.
    void aLoneHubAsksBeforeExiting_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("quits");
        QTest::newRow("Exit") << u"confirmButton"_s << 1;
        QTest::newRow("Cancel") << u"cancelButton"_s << 0;
        QTest::newRow("dismissed") << QString() << 0;
    }
    void aLoneHubAsksBeforeExiting()
    {
        QFETCH(QString, answer);
        QFETCH(int, quits);
        ProfileServices s = services();
        int quit = 0;
        s.quitApplication = [&quit] { ++quit; };
        const auto hub = showHub(s, QSize(900, 700));
        QVERIFY(hub);
        OverlayHost* host = hub->host;
        ProfilePage* page = hub->page;
        page->back();
        QTRY_VERIFY(host->topEntry());
        OverlayEntry* dialog = host->topEntry();
        QCOMPARE(dialog->findChild<KitLabel*>(u"dialogTitle"_s)->text(), u"Exit App"_s);
        QCOMPARE(dialog->findChild<KitLabel*>(u"dialogBody"_s)->text(), u"Are you sure you want to exit?"_s);
        QCOMPARE(dialog->findChild<PrimaryButton*>(u"confirmButton"_s)->text(), u"Exit"_s);
        if (answer.isEmpty()) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            auto* button = dialog->findChild<QWidget*>(answer);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        }
        QTRY_VERIFY(!host->topEntry());
        QVERIFY(fakeSettle());
        QCOMPARE(quit, quits);
        QVERIFY(page->isVisible());
    }

    // Every back request (the arrow, Alt+Left, the Back key, the mouse's
    // back button) takes one step: a pushed hub pops; a lone hub asks "Exit
    // App" and stays. The question opens on its safe answer (Enter stays)
    // and a second request closes it instead of stacking another.
    void backArrowLeavesSystemBackAsks_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<QString>("landsOn"); // empty: stays and asks
        QTest::newRow("arrow, pushed") << u"arrow"_s << true << u"/start"_s;
        QTest::newRow("arrow, alone") << u"arrow"_s << false << QString();
        // Escape is no back step at all (it stays, and asks nothing).
        QTest::newRow("Alt+Left, pushed") << u"altLeft"_s << true << u"/start"_s;
        QTest::newRow("Escape, pushed") << u"escape"_s << true << u"/profile"_s;
        QTest::newRow("Escape, alone") << u"escape"_s << false << u"/profile"_s;
        QTest::newRow("Alt+Left, alone") << u"altLeft"_s << false << QString();
        QTest::newRow("Back key, alone") << u"backKey"_s << false << QString();
        QTest::newRow("mouse back, alone") << u"mouseBack"_s << false << QString();
    }
    void backArrowLeavesSystemBackAsks()
    {
        QFETCH(QString, input);
        QFETCH(bool, pushed);
        QFETCH(QString, landsOn);
        serveProfile();
        servePrompts();
        serveRules(0);
        ProfileServices s = services();
        int quit = 0;
        s.quitApplication = [&quit] { ++quit; };
        const auto plain = [](const RouteState&) -> QWidget* { return new QWidget; };
        RouterOptions options;
        options.initialLocation = pushed ? u"/start"_s : u"/profile"_s;
        options.routes = { Route::page(u"/start"_s, plain), Route::page(u"/login"_s, plain),
            Route::page(u"/profile"_s, [s](const RouteState&) -> QWidget* { return new ProfilePage(s); }) };
        Router router(std::move(options));
        QWidget* window = router.rootNavigator();
        OverlayHost* host = OverlayHost::install(window);
        window->resize(800, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (pushed)
            runDetached(router.push(u"/profile"_s));
        QTRY_VERIFY(window->findChild<ProfilePage*>() && window->findChild<ProfilePage*>()->isVisible());
        auto* scaffold = window->findChild<ProfilePage*>()->findChild<AppScaffold*>();
        QVERIFY(scaffold);
        QTRY_VERIFY(scaffold->leadingButton() && scaffold->leadingButton()->isVisible());
        QCOMPARE(scaffold->leadingButton()->toolTip(), u"Back"_s);

        QVERIFY(back_input::activate(window));
        // The arrow sits under an open question: a second request from it
        // comes by the Back key.
        const auto ask = [&](bool again) {
            if (input == u"arrow"_s && !again)
                QTest::mouseClick(scaffold->leadingButton(), Qt::LeftButton);
            else if (input == u"escape"_s)
                QTest::keyClick(scaffold, Qt::Key_Escape);
            else if (input == u"altLeft"_s)
                back_input::send(u"Alt+Left"_s, scaffold);
            else if (input == u"mouseBack"_s)
                back_input::send(u"mouse back"_s, scaffold);
            else
                back_input::send(u"Back key"_s, scaffold);
        };
        ask(false);

        if (landsOn.isEmpty()) {
            QTRY_VERIFY(host->topEntry());
            QCOMPARE(host->entries().size(), 1);
            QCOMPARE(host->topEntry()->findChild<KitLabel*>(u"dialogTitle"_s)->text(), u"Exit App"_s);
            QCOMPARE(router.currentLocation(), u"/profile"_s);
            ask(true);
            QTRY_VERIFY(!host->topEntry());
            QVERIFY(fakeSettle());
            QVERIFY(host->entries().isEmpty());
            QCOMPARE(router.currentLocation(), u"/profile"_s);
            // Asked again, Enter gives the safe answer: the app stays.
            ask(false);
            QTRY_VERIFY(host->topEntry());
            QTest::keyClick(
                QApplication::focusWidget() ? QApplication::focusWidget() : host->topEntry(), Qt::Key_Return);
            QTRY_VERIFY(!host->topEntry());
            QVERIFY(fakeSettle());
        } else {
            QTRY_COMPARE(router.currentLocation(), landsOn);
            QVERIFY(fakeSettle());
            QTest::qWait(20);
            QVERIFY(!host->topEntry());
        }
        QCOMPARE(quit, 0);
    }

    // "Add" opens the Add Tracker dialog (at most 400 wide, five types
    // without subtitles, Cancel); a chosen type opens its form, Cancel and a
    // tap outside open nothing.
    void addTrackerDialog_data()
    {
        QTest::addColumn<QString>("tap");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("YouTube") << u"profileAddTracker_youtube"_s
                                 << QStringList { u"/profile/track/youtube/add"_s };
        QTest::newRow("Cancel") << u"profileAddTrackerCancel"_s << QStringList {};
        QTest::newRow("outside") << QString() << QStringList {};
    }
    void addTrackerDialog()
    {
        QFETCH(QString, tap);
        QFETCH(QStringList, opened);
        ProfileServices s = services();
        QStringList pushed;
        s.push = [&pushed](QString location) -> QCoro::Task<std::any> {
            pushed << location;
            co_return std::any(false);
        };
        const auto hub = showHub(s, QSize(1000, 800));
        QVERIFY(hub);
        OverlayHost* host = hub->host;
        hub->page->openAddTracker();
        QWidget* dialog = nullptr;
        QTRY_VERIFY(
            (dialog = host->findChild<QWidget*>(u"profileAddTrackerDialog"_s)) && dialog->isVisible());
        QTRY_VERIFY(dialog->width() <= 400 && dialog->width() > 300);
        QStringList titles;
        for (const KitLabel* label : dialog->findChildren<KitLabel*>())
            titles << label->text();
        QCOMPARE(titles,
            (QStringList { u"Add Tracker"_s, u"Choose a content source to track"_s, u"News"_s,
                u"Twitter / X"_s, u"YouTube"_s, u"Facebook"_s, u"Instagram"_s }));
        if (tap.isEmpty()) {
            QTest::mouseClick(host->topEntry(), Qt::LeftButton, {}, QPoint(8, 8));
        } else {
            auto* target = dialog->findChild<QWidget*>(tap);
            QVERIFY(target);
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        }
        QTRY_VERIFY(!host->findChild<QWidget*>(u"profileAddTrackerDialog"_s));
        QVERIFY(fakeSettle());
        QCOMPARE(pushed, opened);
    }

    // The stand-in's profile, prompts and gaps through the real client: a
    // research context over 800 characters at the top level, six prompts
    // (some empty), an edited prompt kept, the saved research context read
    // back, and two of the gaps' four entries plus one untitled.
    void standInServesTheHub()
    {
        _f.reset();
        StandInSession session;
        QVERIFY(session.start());
        QVERIFY(session.signIn());
        DataCache::clearAll();
        ProfileServices s;
        s.presenter.toast = [this](ToastVariant, QString title, QString) { _toasts << title; };
        s.presenter.confirm
            = [](FeaturePresenter::Confirm) -> QCoro::Task<std::optional<bool>> { co_return true; };
        s.editInstructions = [](QString, QString) -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(u"Punchy."_s);
        };
        ProfileHubViewModel hub(s);
        runTask(hub.load());
        QVERIFY(hub.state().profile);
        QVERIFY(profile_store::researchContext(hub.state().profile).size() > 800);
        QVERIFY(!profile_store::profileText(hub.state().profile, "introduction").isEmpty());
        QCOMPARE(hub.state().prompts.size(), 6);
        QCOMPARE(hub.state().prompts.value(u"linkedinPostCreationPrompt"_s), QString());
        QVERIFY(hub.state().decisions.size() >= 3);
        runTask(hub.editPrompt(u"memeCreationPrompt"_s, u"Meme Creation"_s));
        QVERIFY(_toasts.isEmpty());
        runTask(hub.refresh());
        QCOMPARE(hub.state().prompts.value(u"memeCreationPrompt"_s), u"Punchy."_s);

        // The leader's profile for a member, through the cache key of the
        // leader.
        const Json leader = runTask(profile_store::loadLeaderProfile(s, u"leader-1"_s));
        QCOMPARE(leader["name"], Json("Olivia Owner"));

        ResearchContextViewModel about(QString(), s);
        runTask(about.fetchContent());
        runTask(about.fetchGaps());
        // The stand-in's untitled gap is left out.
        QCOMPARE(about.state().gaps.valueOr().size(), 2);
        for (const ResearchGap& gap : about.state().gaps.valueOr())
            QVERIFY(!gap.title.trimmed().isEmpty());
        about.setText(u"Bakes bread."_s);
        QVERIFY(runTask(about.save()));
        ResearchContextViewModel again(QString(), s);
        runTask(again.fetchContent());
        QCOMPARE(again.state().text, u"Bakes bread."_s);

        // A kit: a cleared font name is sent as null and the kit comes back
        // without it; a refused name keeps the edits with the error toast.
        _toasts.clear();
        BrandKitViewModel kits(s, [] { return true; });
        runTask(kits.load());
        const auto names = [&kits] {
            QStringList out;
            for (const BrandKit& kit : kits.state().kits())
                out << kit.name + (kit.isDefault ? u"*"_s : QString());
            return out;
        };
        QCOMPARE(names(), (QStringList { u"House style*"_s, u"Summer market"_s, u"Board papers"_s }));
        const QString id = kits.state().kits().first().id;
        runTask(kits.toggle(id));
        kits.editor(id)->headingFont.clear();
        QVERIFY(runTask(kits.save(id)));
        QVERIFY(!kits.editor(id)->isDirty());
        QCOMPARE(_toasts.last(), u"\"House style\" saved."_s);
        const BrandKitRepository repository(&DioClient::instance());
        BrandKitEdit cleared;
        cleared.headingFont = clearField;
        const BrandKit answered = runTask(repository.updateEdit(id, cleared));
        QVERIFY(!answered.headingFont);
        QVERIFY(answered.bodyFont);
        kits.editor(id)->name = u"A refused name"_s;
        QVERIFY(!runTask(kits.save(id)));
        QVERIFY(kits.editor(id)->isDirty());
        QCOMPARE(_toasts.last(), u"Could not save. Please try again."_s);
        runTask(kits.collapse(id, false));

        // Another kit made the default takes the flag from the first (saved
        // just now, so the newest of the others); a new kit is listed, and a
        // removed one is gone.
        const QString board = kits.state().kits().last().id;
        runTask(kits.setDefault(board));
        QCOMPARE(names(), (QStringList { u"Board papers*"_s, u"House style"_s, u"Summer market"_s }));
        kits.openNew();
        kits.editor(BrandKitViewModel::newKey)->name = u"Winter line"_s;
        QVERIFY(runTask(kits.save(BrandKitViewModel::newKey)));
        QCOMPARE(names().first(), u"Board papers*"_s);
        QVERIFY(names().contains(u"Winter line"_s));
        runTask(kits.remove(board));
        QCOMPARE(names().size(), 3);
        QVERIFY(!names().contains(u"Board papers"_s));
    }
    // Under the main pane's zoom the hub's page margins and a row's gap
    // between icon and texts grow with the text, and return with it.
    void hubLengthsFollowTheZoom()
    {
        serveProfile();
        servePrompts();
        serveRules(0);
        ZoomScope scope;
        scope.setFactor(1.5);
        scope.resize(700, 800);
        auto* page = new ProfilePage(services(), &scope);
        page->resize(700, 800);
        scope.show();
        QTRY_COMPARE(page->content()->objectName(), u"profileContent"_s);
        QVERIFY(!page->isExpandedLayout());
        QLayout* body = page->findChild<QWidget*>(u"profileBody"_s)->layout();
        auto* row = page->findChild<ElegantCard*>(u"hubRow"_s);
        QVERIFY(body && row);
        QLayout* line = nullptr;
        for (QWidget* w : row->findChildren<QWidget*>()) {
            if (qobject_cast<QHBoxLayout*>(w->layout()))
                line = w->layout();
        }
        QVERIFY(line);
        QCOMPARE(body->contentsMargins(), QMargins(24, 24, 24, 48));
        QCOMPARE(line->spacing(), 24);

        scope.setFactor(1.0);
        QCOMPARE(body->contentsMargins(), QMargins(16, 16, 16, 32));
        QCOMPARE(line->spacing(), 16);
    }
};

VESK_TEST_MAIN(TstProfileHub)
#include "tst_profile_hub.moc"
