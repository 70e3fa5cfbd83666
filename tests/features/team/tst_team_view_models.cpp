#include "features/team/member_edit_view_model.h"
#include "features/team/member_permissions.h"
#include "features/team/team_pages.h"
#include "features/team/team_view_models.h"
#include "navigation/page_chrome.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "shell/app_scaffold.h"
#include "test_environment.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

Json member(int n, const std::string& role = "MEMBER")
{
    return Json { { "id", "m" + std::to_string(n) }, { "userId", "u" + std::to_string(n) },
        { "name", "Member " + std::to_string(n) }, { "email", "m@x.test" }, { "role", role } };
}

Json page(int number, int count, int total, bool more)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(member((number - 1) * 20 + i));
    return Json { { "status", "success" },
        { "data",
            { { "items", items },
                { "pagination",
                    { { "page", number }, { "limit", 20 }, { "total", total }, { "hasMore", more } } } } } };
}

// The card showing `name` on `page`, if any.
ElegantCard* cardOf(QWidget* page, const QString& name)
{
    for (KitLabel* label : page->findChildren<KitLabel*>()) {
        if (label->text() != name)
            continue;
        for (QWidget* up = label->parentWidget(); up; up = up->parentWidget()) {
            if (auto* card = qobject_cast<ElegantCard*>(up); card && card->isTappable())
                return card;
        }
    }
    return nullptr;
}

class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

} // namespace

// The team page and the member page, against a loopback host.
class TstTeamViewModels : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    RecordingPresenter _presenter;
    QStringList& _opened = _presenter.shown;
    QStringList _granted { "team_management" };
    std::optional<bool>& _answer = _presenter.confirmAnswer;

    TeamServices services()
    {
        TeamServices s;
        s.client = _f->client.get();
        s.push = [this](QString location) { _opened << location; };
        s.go = [this](QString location) { _opened << QStringLiteral("go:") + location; };
        s.hasPermission = [this](QString key) { return _granted.contains(key); };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm& request) -> QString {
            return QStringLiteral("ask:") + request.title;
        };
        s.presenter = _presenter.presenter();
        s.pop = [this] { _opened << QStringLiteral("pop"); };
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _opened.clear();
        _granted = QStringList { "team_management" };
        _answer.reset();
    }
    void cleanup() { _f.reset(); }

    void pagesAsTheListScrolls()
    {
        _f->api.on("GET", "/teams/members", [](const FakeRequest& request, FakeResponder& r) {
            const int n = request.queryValue("page").toInt();
            r.json(200, page(n, n < 3 ? 20 : 5, 45, n < 3));
        });
        TeamPageViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().members.isSettled());
        QCOMPARE(vm.members().size(), 20);
        vm.scrolled(100, 1000); // far from the end
        QCOMPARE(_f->api.count("GET", "/teams/members"), 1);
        vm.scrolled(800, 1000);
        vm.scrolled(810, 1000); // one next page at a time
        QTRY_COMPARE(vm.members().size(), 40);
        vm.scrolled(900, 1000);
        QTRY_COMPARE(vm.members().size(), 45);
        QVERIFY(!vm.state().hasMore);
        vm.scrolled(1000, 1000);
        QCOMPARE(_f->api.count("GET", "/teams/members"), 3);
        QStringList pages;
        for (const FakeRequest& r : _f->api.requests("GET", "/teams/members"))
            pages << r.queryValue("page") + "/" + r.queryValue("limit");
        QCOMPARE(pages, QStringList({ "1/20", "2/20", "3/20" }));

        vm.openMember(vm.members().first());
        QCOMPARE(_opened, QStringList({ "/team/member/u0" }));
    }

    void aLateNextPageAfterARefreshIsDropped()
    {
        // The second page waits for the gate; the first page answers at once.
        Gate gate;
        TeamServices s = services();
        s.fetchPage = [&gate](PaginationParams params) -> QCoro::Task<PaginatedResponse<TeamMember>> {
            if (params.page == 2)
                co_await qCoro(&gate, &Gate::opened);
            co_return PaginatedResponse<TeamMember>::fromJson(
                page(params.page, 20, 45, true)["data"], &TeamMember::fromJson);
        };
        TeamPageViewModel vm(s);
        vm.load();
        QTRY_VERIFY(vm.state().members.isSettled());
        vm.loadMore();
        QVERIFY(vm.state().loadingMore());
        vm.load();
        QTRY_VERIFY(vm.state().members.isSettled());
        QVERIFY(!vm.state().loadingMore());
        Q_EMIT gate.opened();
        QCoreApplication::processEvents();
        QCOMPARE(vm.members().size(), 20);
        QCOMPARE(vm.state().currentPage, 1);
        QVERIFY(vm.state().hasMore && !vm.state().loadingMore()); // paging may go on from the fresh list
    }

    // F5 and Ctrl+R on the team page load the list again.
    void thePageReloadsOnTheRefreshKeys()
    {
        _f->api.on("GET", "/teams/members",
            [](const FakeRequest&, FakeResponder& r) { r.json(200, page(1, 5, 5, false)); });
        TeamPage teamPage(services());
        teamPage.resize(800, 600);
        teamPage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&teamPage));
        QTRY_COMPARE(_f->api.count("GET", "/teams/members"), 1);
        QTRY_VERIFY(teamPage.viewModel()->state().members.isSettled());
        teamPage.activateWindow();
        teamPage.setFocus();
        QTest::keyClick(&teamPage, Qt::Key_F5);
        QTRY_COMPARE(_f->api.count("GET", "/teams/members"), 2);
        QTRY_VERIFY(teamPage.viewModel()->state().members.isSettled());
        QTest::keyClick(&teamPage, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(_f->api.count("GET", "/teams/members"), 3);
    }

    void countsAndFailures()
    {
        Json items = Json::array({ member(1, "ADMIN"), member(2, "admin"), member(3), member(4, "VIEWER") });
        _f->api.onSequence("GET", "/teams/members",
            { FakeReply::json(200, Json { { "status", "success" }, { "data", items } }),
                FakeReply::json(200, Json { { "status", "error" } }) });
        TeamPageViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().members.isSettled());
        const TeamPageViewModel::RoleCounts c = vm.roleCounts();
        QCOMPARE(c.total, 4);
        QCOMPARE(c.admins, 1); // "admin" counts nowhere
        QCOMPARE(c.members, 1);
        QCOMPARE(c.viewers, 1);
        QVERIFY(!vm.state().hasMore); // one page without pagination
        vm.load();
        QTRY_VERIFY(vm.state().members.isSettled());
        QCOMPARE(vm.state().members.error(), QStringLiteral("Failed to load team members"));
        QCOMPARE(vm.members().size(), 4); // kept

        QCOMPARE(team_roles::initialOf("ann"), QStringLiteral("A"));
        QCOMPARE(team_roles::initialOf(""), QStringLiteral("?"));
        QCOMPARE(team_roles::toneOf("admin"), team_roles::Tone::other);
    }

    void permissionGroups()
    {
        const Json permissions { { "task_view", true }, { "contacts_view", false },
            { "brand_kit_view", true }, { "odd", "yes" }, { "task_management", false } };
        const QList<PermissionGroup> groups = MemberDetailViewModel::groupPermissions(permissions);
        QStringList shape;
        for (const PermissionGroup& g : groups) {
            QStringList keys;
            for (const MemberPermission& p : g.permissions)
                keys << p.key + (p.granted ? "+" : "-");
            shape << g.name + ":" + keys.join(',');
        }
        QCOMPARE(shape,
            QStringList(
                { "Tasks:task_view+,task_management-", "Contacts:contacts_view-", "Other:brand_kit_view+" }));
        QVERIFY(MemberDetailViewModel::groupPermissions(Json { { "x", 1 } }).isEmpty());
        QVERIFY(MemberDetailViewModel::groupPermissions(Json::array()).isEmpty());

        const QList<TaskSummaryCount> zeros
            = MemberDetailViewModel::taskSummary(Json { { "tasksByStatus", 3 } });
        QCOMPARE(zeros.size(), 4);
        QCOMPARE(zeros[1].label, QStringLiteral("Not started"));
        QCOMPARE(zeros[3].value, 0);
        const QList<TaskSummaryCount> counts = MemberDetailViewModel::taskSummary(
            Json { { "tasksByStatus", { { "total", 5 }, { "inProgress", 2 } } } });
        QCOMPARE(counts[0].value, 5);
        QCOMPARE(counts[2].value, 2);
    }

    void permissionTable()
    {
        // 55 keys, each once in the groups, none outside the saved order.
        QStringList shown;
        for (const member_permissions::Group& g : member_permissions::groups())
            for (const member_permissions::Row& r : g.rows)
                shown << r.key;
        QCOMPARE(member_permissions::savedOrder().size(), 55);
        QCOMPARE(shown.size(), 55);
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()),
            QSet<QString>(member_permissions::savedOrder().begin(), member_permissions::savedOrder().end()));
        QCOMPARE(member_permissions::groups().size(), 9);

        MemberPermissionFlags flags;
        flags.applyRole("MEMBER");
        QCOMPARE(flags.grantedCount(), 32);
        flags.applyRole("VIEWER");
        QCOMPARE(flags.grantedCount(), 23);
        QCOMPARE(flags.countText(), QStringLiteral("23 of 55 granted"));
        flags.applyRole("ADMIN");
        QCOMPARE(flags.grantedCount(), 55);
        QVERIFY(!flags.applyRole("OWNER"));
        QCOMPARE(flags.grantedCount(), 55);
        // The defaults keep every view key beside its manage key.
        for (const char* role : { "MEMBER", "VIEWER" }) {
            flags.applyRole(role);
            for (const member_permissions::Group& g : member_permissions::groups())
                for (const member_permissions::Row& r : g.rows)
                    if (r.turnsOn && flags.isOn(r.key))
                        QVERIFY2(flags.isOn(*r.turnsOn), qPrintable(r.key));
        }
    }

    void manageCarriesView()
    {
        MemberPermissionFlags flags;
        flags.set("goals_management", true);
        QVERIFY(flags.isOn("goals_view"));
        QVERIFY(flags.isLocked("goals_view"));
        flags.set("goals_view", false); // locked
        QVERIFY(flags.isOn("goals_view"));
        flags.set("goals_management", false);
        QVERIFY(!flags.isLocked("goals_view"));
        QVERIFY(flags.isOn("goals_view"));
        flags.set("files_view", true);
        flags.set("files_view", false);
        QVERIFY(!flags.isOn("files_management"));
        flags.set("ai_chat", true);
        QCOMPARE(flags.grantedCount(), 2); // goals_view and ai_chat
        flags.set("office_access", true);
        QCOMPARE(flags.grantedCount(), 2);

        // Seeded as stored: a manage key without its view key stays so.
        const MemberPermissionFlags seeded
            = MemberPermissionFlags::fromRecord(Json { { "task_management", true }, { "task_view", false },
                { "office_access", true }, { "ai_chat", "yes" } });
        QVERIFY(seeded.isOn("task_management"));
        QVERIFY(!seeded.isOn("task_view"));
        QVERIFY(seeded.isLocked("task_view"));
        const QList<std::pair<QString, bool>> saved = seeded.saved();
        QCOMPARE(saved.size(), 55);
        QCOMPARE(saved.first().first, QStringLiteral("ai_chat"));
        QVERIFY(!saved.first().second);
        QCOMPARE(saved[5], (std::pair<QString, bool> { "task_management", true }));
        QCOMPARE(saved[6], (std::pair<QString, bool> { "task_view", false }));
        QCOMPARE(saved.last().first, QStringLiteral("leader_support_manage"));
        QCOMPARE(member_permissions::roleDescription("VIEWER"),
            QStringLiteral("Read-only — can see what is happening, cannot change it."));
    }

    void editPage()
    {
        _f->api.onJson("GET", "/teams/members/:id", 200,
            Json { { "status", "success" },
                { "data",
                    { { "name", "Ann Lee" }, { "role", "MEMBER" }, { "introduction", "Hi" },
                        { "permissions", { { "goals_management", true }, { "goals_view", true } } } } } });
        _f->api.onJson("PATCH", "/teams/members/:id/permissions", 200, Json { { "status", "success" } });
        _f->api.onSequence("PATCH", "/teams/members/:id",
            { FakeReply::json(200, Json { { "status", "success" } }),
                FakeReply::json(200, Json { { "status", "error" } }) });
        _f->api.onJson("DELETE", "/teams/members/:id", 200, Json { { "status", "success" } });
        MemberEditViewModel vm(services(), "u1");
        vm.load();
        QTRY_VERIFY(vm.state().member.isSettled());
        QCOMPARE(vm.state().introduction, QStringLiteral("Hi"));
        QVERIFY(vm.state().flags.isLocked("goals_view"));
        QCOMPARE(MemberEditViewModel::initialsFor("  ann   lee  smith "), QStringLiteral("AL"));
        QCOMPARE(MemberEditViewModel::initialsFor(" "), QStringLiteral("?"));

        // A dismissed question changes the role and keeps the flags.
        vm.chooseRole("VIEWER");
        QTRY_COMPARE(vm.state().role, QStringLiteral("VIEWER"));
        QCOMPARE(vm.state().flags.grantedCount(), 2);
        _answer = true;
        vm.chooseRole("ADMIN");
        QTRY_COMPARE(vm.state().role, QStringLiteral("ADMIN"));
        QCOMPARE(_opened, QStringList({ "ask:Apply role defaults?", "ask:Apply role defaults?" }));
        QTRY_COMPARE(vm.state().flags.grantedCount(), 55);

        // Permissions first, then the profile with empty texts left out.
        vm.setIntroduction("");
        vm.save();
        QTRY_COMPARE(_opened.last(), QStringLiteral("pop"));
        QCOMPARE(_opened.at(_opened.size() - 2), QStringLiteral("toast:Member updated"));
        const QList<FakeRequest> patches = _f->api.requests();
        QStringList order;
        for (const FakeRequest& r : patches)
            if (r.method == "PATCH")
                order << r.rawPath;
        QCOMPARE(order, QStringList({ "/teams/members/u1/permissions", "/teams/members/u1" }));
        QVERIFY(_f->api.lastRequest("PATCH", "/teams/members/:id").json() == (Json { { "role", "ADMIN" } }));
        QCOMPARE(
            int(_f->api.lastRequest("PATCH", "/teams/members/:id/permissions").json()["permissions"].size()),
            55);
        vm.save();
        QTRY_COMPARE(_opened.last(), QStringLiteral("toast:Failed to save changes"));

        vm.remove();
        QTRY_COMPARE(_opened.last(), QStringLiteral("go:/team"));
        QCOMPARE(_opened.at(_opened.size() - 2), QStringLiteral("toast:Ann Lee removed from team"));

        // Without the right to manage the team nothing is sent.
        _granted.clear();
        _opened.clear();
        const int sent = _f->api.count();
        vm.save();
        vm.remove();
        MemberEditViewModel other(services(), "u2");
        other.load();
        QCOMPARE(_f->api.count(), sent);
        QCOMPARE(_opened,
            QStringList({ "toast:Access denied", "go:/team", "toast:Access denied", "go:/team",
                "toast:Access denied", "go:/team" }));
    }

    void memberPage()
    {
        _f->api.onSequence("GET", "/teams/members/:id",
            { FakeReply::json(200,
                  Json { { "status", "success" }, { "data", { { "role", "ADMIN" }, { "email", "a@x" } } } }),
                FakeReply::json(404, Json { { "status", "error" } }) });
        MemberDetailViewModel vm(services(), "u/1");
        QCOMPARE(vm.title(), QStringLiteral("Member Details"));
        QVERIFY(!vm.buildScreenSnapshot());
        vm.load();
        QTRY_VERIFY(vm.state().member.isSettled());
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/teams/members/u%2F1"));
        QCOMPARE(vm.title(), QStringLiteral("Member"));
        const std::optional<ScreenSnapshot> snapshot = vm.buildScreenSnapshot();
        QVERIFY(snapshot);
        QCOMPARE(snapshot->source, QStringLiteral("team.detail"));
        QCOMPARE(snapshot->targetEntityId, std::optional<QString>("u/1"));
        QVERIFY(snapshot->modules.first().envelope
            == (Json { { "id", "u/1" }, { "role", "ADMIN" }, { "email", "a@x" } }));
        vm.edit();
        QCOMPARE(_opened, QStringList({ "/team/member/u%2F1/edit" }));
        // Without the right to manage the team: refused, back to the team.
        _granted.clear();
        vm.edit();
        QCOMPARE(_opened.mid(1), QStringList({ "toast:Access denied", "go:/team" }));

        vm.load();
        QTRY_VERIFY(vm.state().member.isSettled());
        QCOMPARE(vm.error(), std::optional<QString>("Member not found"));
    }

    // A reload overtakes the load before it: the older answer, arriving
    // last, does not replace the member the newer one gave.
    void memberPageKeepsTheNewestAnswer()
    {
        _f->api.onSequence("GET", "/teams/members/:id",
            { FakeReply::json(200, Json { { "status", "success" }, { "data", { { "name", "Old" } } } })
                    .after(150),
                FakeReply::json(200, Json { { "status", "success" }, { "data", { { "name", "New" } } } }) });
        MemberDetailViewModel vm(services(), "u1");
        vm.load();
        vm.load();
        QTRY_COMPARE(vm.title(), QStringLiteral("New"));
        QTest::qWait(300);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("GET", "/teams/members/:id"), 2);
        QCOMPARE(vm.title(), QStringLiteral("New"));
    }

    // The header's joining tag reads the month and year only.
    void memberPageJoinedTag()
    {
        _f->api.onJson("GET", "/teams/members/:id", 200,
            Json { { "status", "success" },
                { "data", { { "name", "Ann" }, { "joinedAt", "2025-03-14T10:00:00Z" } } } });
        TeamMemberDetailPage page(QStringLiteral("u1"), services());
        page.resize(1000, 700);
        page.show();
        const auto joined = [&page] {
            for (const KitLabel* label : page.findChildren<KitLabel*>()) {
                if (label->text().startsWith(QLatin1String("Joined ")))
                    return label->text();
            }
            return QString();
        };
        QTRY_COMPARE(joined(), QStringLiteral("Joined Mar 2025"));
    }

    // The page's frame takes the member's name once the record is in, in
    // either layout.
    void memberPageTitleFollowsRecord_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name"); // empty: the record has none
        QTest::addColumn<QString>("title");
        QTest::newRow("narrow, named") << 700 << "Ann Lee"
                                       << "Ann Lee";
        QTest::newRow("expanded, named") << 1200 << "Ann Lee"
                                         << "Ann Lee";
        QTest::newRow("expanded, no name") << 1200 << ""
                                           << "Member";
    }
    void memberPageTitleFollowsRecord()
    {
        QFETCH(int, width);
        QFETCH(QString, name);
        QFETCH(QString, title);
        Json record { { "role", "ADMIN" }, { "email", "a@x" } };
        if (!name.isEmpty())
            record["name"] = name.toStdString();
        _f->api.onJson(
            "GET", "/teams/members/:id", 200, Json { { "status", "success" }, { "data", record } });
        PageChromeRegistry::instance().resetForTesting();
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* page = new TeamMemberDetailPage(QStringLiteral("u1"), services());
        auto* scaffold = page->findChild<AppScaffold*>();
        QVERIFY(scaffold);
        QCOMPARE(scaffold->title(), QStringLiteral("Member Details")); // until the record is in
        column->addWidget(page);
        window.resize(width, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(scaffold->isExpandedLayout(), width >= 840);
        const auto shown = [scaffold] {
            return scaffold->isExpandedLayout()
                ? PageChromeRegistry::instance().current().title.value_or(QString())
                : scaffold->appBar()->findChild<KitLabel*>()->text();
        };
        QTRY_COMPARE(shown(), title);
        QCOMPARE(scaffold->title(), title);
    }
    // A reload keeps the card of every member that looks the same, and with
    // it the focus and the scroll position; a renamed member's card shows
    // the new name. A failed reload offers its retry, which loads again.
    // A member card's tags and the count cards' captions hold their words
    // whole at every zoom, whether
    // the page opened zoomed or was zoomed once its cards showed: each tag
    // is as wide as its text on one line and stands inside its card, the
    // row wrapping rather than squeezing a tag into a second line, and the
    // cards standing one to a row once the zoomed pane is no longer wide.
    void theMemberTagsKeepTheirTextWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<bool>("zoomedLater");
        for (const qreal zoom : { 0.6, 1.0, 1.5, 2.0 }) {
            for (const int width : { 864, 800, 448 })
                QTest::addRow("%d at %.1f", width, zoom) << width << zoom << false;
        }
        QTest::newRow("864, zoomed to 2.0 once shown") << 864 << 2.0 << true;
        QTest::newRow("1216, zoomed to 2.0 once shown") << 1216 << 2.0 << true;
        QTest::newRow("1216, zoomed to 0.6 once shown") << 1216 << 0.6 << true;
        QTest::newRow("800, zoomed to 2.0 once shown") << 800 << 2.0 << true;
    }
    void theMemberTagsKeepTheirTextWhole()
    {
        QFETCH(int, width);
        QFETCH(qreal, zoom);
        QFETCH(bool, zoomedLater);
        Json items = Json::array();
        for (int i = 0; i < 4; ++i) {
            Json m = member(i, i == 0 ? "ADMIN" : i == 2 ? "VIEWER" : "MEMBER");
            m["status"] = i == 3 ? "SUSPENDED" : "ACTIVE";
            m["isPrimary"] = i == 0;
            items.push_back(m);
        }
        _f->api.onJson("GET", "/teams/members", 200, Json { { "status", "success" }, { "data", items } });
        ZoomScope scope;
        scope.setFactor(zoomedLater ? 1.0 : zoom);
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        auto* page = new TeamPage(services());
        column->addWidget(page);
        scope.resize(width, 700);
        scope.show();
        QTRY_VERIFY(cardOf(page, "Member 3"));
        if (zoomedLater)
            scope.setFactor(zoom);
        // The tags and the count cards' captions.
        const QStringList tags { "ADMIN", "MEMBER", "VIEWER", "ACTIVE", "SUSPENDED", "PRIMARY", "Total",
            "Admins", "Members", "Viewers" };
        const auto whole = [&]() -> QString {
            int seen = 0;
            for (KitLabel* label : page->findChildren<KitLabel*>()) {
                if (!tags.contains(label->text()) || !label->isVisibleTo(page))
                    continue;
                ++seen;
                if (label->width() < label->sizeHint().width())
                    return QStringLiteral("%1 is %2 wide for %3")
                        .arg(label->text())
                        .arg(label->width())
                        .arg(label->sizeHint().width());
                ElegantCard* card = nullptr;
                for (QWidget* up = label->parentWidget(); up && !card; up = up->parentWidget())
                    card = qobject_cast<ElegantCard*>(up);
                if (!card || !card->rect().contains(QRect(label->mapTo(card, QPoint()), label->size())))
                    return label->text() + QStringLiteral(" stands outside its card");
            }
            return seen == 13 ? QString() : QStringLiteral("%1 tags shown").arg(seen);
        };
        QTRY_COMPARE(whole(), QString());
    }

    void aReloadKeepsTheCardsFocusAndScroll()
    {
        const auto answer = [](const std::string& renamed) {
            Json items = Json::array();
            for (int i = 0; i < 20; ++i) {
                Json m = member(i);
                if (i == 3 && !renamed.empty())
                    m["name"] = renamed;
                items.push_back(m);
            }
            return Json { { "status", "success" }, { "data", items } };
        };
        _f->api.onSequence("GET", "/teams/members",
            { FakeReply::json(200, answer({})), FakeReply::json(200, answer({})),
                FakeReply::json(200, answer("Renamed")), FakeReply::json(500, Json { { "status", "error" } }),
                FakeReply::json(200, answer("Renamed")) });
        TeamPage page(services());
        page.resize(800, 600);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_VERIFY(cardOf(&page, "Member 12"));
        const QPointer<ElegantCard> twelve(cardOf(&page, "Member 12"));
        const QPointer<ElegantCard> three(cardOf(&page, "Member 3"));
        QScrollArea* area = nullptr;
        for (QScrollArea* a : page.findChildren<QScrollArea*>())
            if (a->widget() && a->widget()->isAncestorOf(twelve))
                area = a;
        QVERIFY(area);
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        // The card the focus goes to stands in view, as it does when tabbed to.
        area->ensureWidgetVisible(twelve);
        const int at = area->verticalScrollBar()->value();
        QVERIFY(at > 0);
        twelve->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(twelve->hasFocus());

        const auto reload = [&](int answers) {
            page.viewModel()->load();
            QTRY_VERIFY(_f->api.count("GET", "/teams/members") == answers
                && page.viewModel()->state().members.isSettled());
        };
        reload(2);
        // The page renders at the end of the turn the answer came in: the
        // same rows show no change to wait for, so the focus's return is.
        QTRY_VERIFY(twelve->hasFocus());
        QCOMPARE(cardOf(&page, "Member 12"), twelve.data());
        QCOMPARE(cardOf(&page, "Member 3"), three.data());
        QCOMPARE(area->verticalScrollBar()->value(), at);

        reload(3);
        QTRY_VERIFY(cardOf(&page, "Renamed"));
        QVERIFY(!three && !cardOf(&page, "Member 3"));
        QCOMPARE(cardOf(&page, "Member 12"), twelve.data());
        QVERIFY(twelve->hasFocus());
        QCOMPARE(area->verticalScrollBar()->value(), at);

        reload(4);
        auto* faces = page.findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        PrimaryButton* retry = faces->currentFace()->findChild<PrimaryButton*>();
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Try Again"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(_f->api.count("GET", "/teams/members"), 5);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        QCOMPARE(cardOf(&page, "Member 12"), twelve.data());
    }
};

VESK_TEST_MAIN(TstTeamViewModels)
#include "tst_team_view_models.moc"
