#include "account_state/account_scope.h"
#include "app/app_registration.h"
#include "auth/account_scope_end.h"
#include "auth/auth_fixture.h"
#include "auth/post_auth_navigation.h"
#include "shell/team_pill.h"
#include "stand_in_backend.h"
#include "test_environment.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_session.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Something a feature keeps for the account while it is signed in.
struct NotesDraft {
    QStringList lines;
};

// A scoped object with signals, which pages would hold through a QPointer.
class TaskBoardState : public QObject {
    Q_OBJECT
public:
    QString selected;
};

// The order scoped objects and resets went in.
QStringList& events()
{
    static QStringList list;
    return list;
}

struct Tracked {
    explicit Tracked(QString name)
        : name(std::move(name))
    { }
    ~Tracked() { events() << QStringLiteral("destroyed ") + name; }
    QString name;
};
struct FirstTracked : Tracked {
    FirstTracked()
        : Tracked(QStringLiteral("first"))
    { }
};
struct SecondTracked : Tracked {
    SecondTracked()
        : Tracked(QStringLiteral("second"))
    { }
};

QCoro::Task<Json> answerAfter(std::chrono::milliseconds delay, Json value)
{
    co_await QCoro::sleepFor(delay);
    co_return value;
}

// Holds answers back until the test lets them through.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

QCoro::Task<Json> answerWhenOpened(Gate* gate, Json value)
{
    co_await qCoro(gate, &Gate::opened);
    co_return value;
}

} // namespace

// Signs in against the in-process stand-in backend, fills everything that
// belongs to the account and its team, ends the scope (sign-out or team
// switch) and looks for what is left.
class TstAccountScope : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInBackend> _backend;
    std::unique_ptr<AuthFixture> _f;
    std::optional<SessionContext> _session;

    TeamContextViewModel& team() { return TeamContextViewModel::instance(); }
    ScopeContextViewModel& scope() { return ScopeContextViewModel::instance(); }

    // The application's acting-team notifier is the one the scope resets.
    NavigationContext page()
    {
        _f->page.team = &team();
        return _f->page.context();
    }

    void signIn(const QString& email)
    {
        _f->page.navigations.clear();
        const User user = run(_f->service->signInWithEmail(email, StandInAccounts::defaultPassword));
        QCOMPARE(user.email, email);
        _session = run(_f->service->fetchSessionContext());
        QVERIFY(_session);
        PostAuthNavigation::handlePostAuth(page(), *_session);
    }

    QList<SessionTeamMembership> memberships() const
    {
        return _f->service->sessionContext() ? _f->service->sessionContext()->memberships()
                                             : QList<SessionTeamMembership>();
    }

    std::unique_ptr<TeamPill> pill()
    {
        TeamPill::Sources sources;
        sources.team = &team();
        sources.sessionMemberships = [this]() -> std::optional<QList<SessionTeamMembership>> {
            if (!_f->service->sessionContext())
                return std::nullopt;
            return _f->service->sessionContext()->memberships();
        };
        return std::make_unique<TeamPill>([] {}, TeamPill::Options(), sources);
    }

    // Fills every cache there is for the signed-in account.
    void fillEverything()
    {
        run(DataCache::getOrFetch(
            300,
            [] {
                return answerAfter(0ms, Json { { "tasks", 3 } });
            },
            QStringLiteral("tasks")));
        QVERIFY(_f->prefs->contains(QStringLiteral("tasks_data")));
        const std::optional<SessionContext> cached
            = run(SessionContextCache::getSessionContext(*_f->service));
        QVERIFY(cached);
        scope().setAvailableSubjects({ Subject { QStringLiteral("s1"), QStringLiteral("North shop") } });
        scope().setCurrent(QStringLiteral("s1"));
        AccountScope::current().get<NotesDraft>().lines << QStringLiteral("call the supplier");
        AccountScope::current().get<TaskBoardState>().selected = QStringLiteral("t1");
        AppState::composerSession().setDraft(QStringLiteral("Summarise the week for "));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // What the application root registers at start-up.
        TeamContextViewModel::instance().setActiveTeamChangedCallback(
            [] { ScopeContextViewModel::instance().onActiveTeamChanged(); });
        registerAccountScopeParts();
    }

    void init()
    {
        _f = std::make_unique<AuthFixture>();
        QVERIFY(_f->start());
        _f->markResetDone();
        _backend = std::make_unique<StandInBackend>();
        QVERIFY(_backend->start(0));
        using Host = StandInBackend::Host;
        EnvConfig::overrideBaseUrlsForTesting(_backend->baseUrl(Host::api).toString(),
            _backend->baseUrl(Host::auth).toString(), _backend->baseUrl(Host::sm).toString(),
            _backend->baseUrl(Host::ai).toString());
        _f->service.reset();
        _f->client = std::make_unique<DioClient>();
        _f->client->setUi(_f->ui);
        run(_f->client->init());
        _f->service = std::make_unique<AuthService>(*_f->client);
        run(_f->service->initialize());
    }
    void cleanup()
    {
        // Leaves the process-wide state as a fresh start has it.
        run(endAccountScope(ScopeEnd::signOut));
        _f.reset();
        _backend.reset();
    }

    void nothingOfOneAccountReachesTheNext()
    {
        // A member of two teams picks the second leader.
        signIn(QStringLiteral("member@vesk.local"));
        QCOMPARE(_f->page.navigations, QStringList { QStringLiteral("/team-selector") });
        QCOMPARE(memberships().size(), 2);
        const SessionTeamMembership noor = memberships().at(1);
        team().setCurrentTeam(noor.leaderId, noor);
        team().setAvailableTeams(memberships());
        fillEverything();
        const std::unique_ptr<TeamPill> before = pill();
        QCOMPARE(before->labelText() + before->nameText(), QStringLiteral("Working for: Noor Haddad"));
        const QPointer<TaskBoardState> board = &AccountScope::current().get<TaskBoardState>();
        const quint64 generation = AccountScope::currentGeneration();

        run(_f->service->signOut(QStringLiteral("user_manual_drawer")));
        signIn(QStringLiteral("owner@vesk.local"));
        QCOMPARE(_f->page.navigations, QStringList { QStringLiteral("/dashboard") });

        // The owner acts for themselves.
        QVERIFY(!team().hasCurrentTeam());
        QVERIFY(!team().leaderId());
        QVERIFY(!team().permissions());
        QVERIFY(team().availableTeams().isEmpty());
        QVERIFY(!_f->prefs->contains(TeamContextViewModel::lastLeaderIdKey));
        const std::unique_ptr<TeamPill> after = pill();
        QCOMPARE(after->labelText() + after->nameText(), QStringLiteral("Working for: yourself"));
        QVERIFY(!after->hasActiveTeam());
        // No focus, no subjects of the member's leader.
        QVERIFY(!scope().scopeId());
        QVERIFY(scope().availableSubjects().isEmpty());
        for (const QString& key : _f->prefs->keys())
            QVERIFY2(!key.startsWith(ScopeContextViewModel::keyPrefix), qPrintable(key));
        // The data cache fetches again.
        int fetches = 0;
        const Json tasks = run(DataCache::getOrFetch(
            300,
            [&fetches] {
                ++fetches;
                return answerAfter(0ms, Json { { "tasks", 0 } });
            },
            QStringLiteral("tasks")));
        QCOMPARE(fetches, 1);
        QCOMPARE(tasks, (Json { { "tasks", 0 } }));
        // The cached session context is the owner's.
        const std::optional<SessionContext> cached
            = run(SessionContextCache::getSessionContext(*_f->service));
        QVERIFY(cached);
        QCOMPARE(cached->userId, QStringLiteral("user-owner"));
        // The scope's objects are fresh; the old ones are gone.
        QVERIFY(AccountScope::currentGeneration() > generation);
        QVERIFY(!board);
        QVERIFY(!AccountScope::current().has<NotesDraft>());
        QVERIFY(AccountScope::current().get<NotesDraft>().lines.isEmpty());
        QVERIFY(AccountScope::current().get<TaskBoardState>().selected.isEmpty());
        QVERIFY(AppState::composerSession().draft().isEmpty());
    }

    void teamSwitchEndsTheScope()
    {
        signIn(QStringLiteral("member@vesk.local"));
        const SessionTeamMembership olivia = memberships().at(0);
        const SessionTeamMembership noor = memberships().at(1);
        team().setCurrentTeam(olivia.leaderId, olivia);
        fillEverything();
        const QPointer<TaskBoardState> board = &AccountScope::current().get<TaskBoardState>();
        const quint64 generation = AccountScope::currentGeneration();
        _f->debugLines.clear();

        const TeamSwitch::Outcome outcome = run(TeamSwitch::run(page(), noor, *_f->service));
        QVERIFY(outcome.succeeded);

        // The switch's own choice stands; the team's state is fresh.
        QCOMPARE(team().leaderId(), std::optional<QString>(noor.leaderId));
        QCOMPARE(pill()->nameText(), QStringLiteral("Noor Haddad"));
        QCOMPARE(team().availableTeams().size(), 2);
        QVERIFY(!scope().scopeId());
        QCOMPARE(AccountScope::currentGeneration(), generation + 1);
        QVERIFY(!board);
        QVERIFY(AccountScope::current().get<NotesDraft>().lines.isEmpty());
        QVERIFY(!_f->prefs->contains(QStringLiteral("tasks_data")));
        QVERIFY(_f->prefs->contains(AuthService::userDataKey));
        run(SessionContextCache::getSessionContext(*_f->service));
        QVERIFY(_f->debugLines.contains(QStringLiteral("[SessionCache] Fetching fresh session context")));
        QVERIFY(_f->debugLines.contains(QStringLiteral("[ServiceLocator] Reset for team switch")));
        // The draft was typed for the first leader: it stays with them, and
        // nothing typed for them is sent on Noor's behalf.
        QVERIFY(AppState::composerSession().draft().isEmpty());
        AppState::composerSession().setDraft(QStringLiteral("Ask Noor's team about "));
        // Back to the first leader: the focus chosen for that team returns,
        // and so does the draft typed for them.
        const TeamSwitch::Outcome back = run(TeamSwitch::run(page(), olivia, *_f->service));
        QVERIFY(back.succeeded);
        QCOMPARE(scope().scopeId(), std::optional<QString>(QStringLiteral("s1")));
        QCOMPARE(AppState::composerSession().draft(), QStringLiteral("Summarise the week for "));
        // And Noor's again on the way back to Noor.
        QVERIFY(run(TeamSwitch::run(page(), noor, *_f->service)).succeeded);
        QCOMPARE(AppState::composerSession().draft(), QStringLiteral("Ask Noor's team about "));
        // Sign-out forgets every leader's draft: none comes back for the next
        // person, whoever they act for.
        run(_f->service->signOut(QStringLiteral("user_manual_drawer")));
        QVERIFY(AppState::composerSession().draft().isEmpty());
        signIn(QStringLiteral("member@vesk.local"));
        team().setCurrentTeam(olivia.leaderId, olivia);
        QVERIFY(AppState::composerSession().draft().isEmpty());
        team().setCurrentTeam(noor.leaderId, noor);
        QVERIFY(AppState::composerSession().draft().isEmpty());
    }

    void lateAnswersOfAnEndedScopeAreDropped()
    {
        signIn(QStringLiteral("member@vesk.local"));
        Gate gate;

        // A fetch of the member's data, held until after the sign-out.
        QCoro::Task<Json> pending = DataCache::getOrFetch(
            300,
            [&gate] {
                return answerWhenOpened(&gate, Json { { "tasks", 7 } });
            },
            QStringLiteral("late"));
        // A stored value younger than its age is answered at once and
        // fetched again in the background, which also answers late.
        _f->prefs->setString(QStringLiteral("fresh_data"), QStringLiteral("{\"v\":1}"));
        _f->prefs->setInt(QStringLiteral("fresh_data_time"), DataCache::nowSeconds());
        QCOMPARE(run(DataCache::getOrFetch(
                     300,
                     [&gate] {
                         return answerWhenOpened(&gate, Json { { "v", 2 } });
                     },
                     QStringLiteral("fresh"))),
            (Json { { "v", 1 } }));
        // A session read in flight while the user signs out.
        QCoro::Task<std::optional<SessionContext>> read = _f->service->fetchSessionContext();

        run(_f->service->signOut(QStringLiteral("user_manual_drawer")));
        QVERIFY(!run(std::move(read)));
        QVERIFY(!_f->service->sessionContext());

        signIn(QStringLiteral("owner@vesk.local"));
        Q_EMIT gate.opened();
        // The caller still gets its answer; nothing lands in the new scope.
        QCOMPARE(run(std::move(pending)), (Json { { "tasks", 7 } }));
        QVERIFY(!_f->prefs->contains(QStringLiteral("late_data")));
        QVERIFY(!_f->prefs->contains(QStringLiteral("fresh_data")));
    }

    void scopeObjectsAndResets()
    {
        events().clear();
        AccountScope::provide<NotesDraft>([] {
            auto draft = std::make_unique<NotesDraft>();
            draft->lines << QStringLiteral("from the factory");
            return draft;
        });
        const int teamReset = AccountScope::addReset(QStringLiteral("team-bound"),
            AccountScope::Binding::team, [] { events() << QStringLiteral("team-bound reset"); });
        const int failing = AccountScope::addReset(QStringLiteral("failing"), AccountScope::Binding::team,
            [] { throw std::runtime_error("disk full"); });
        const int accountReset = AccountScope::addAsyncReset(
            QStringLiteral("account-bound"), AccountScope::Binding::account, []() -> QCoro::Task<> {
                co_await QCoro::sleepFor(1ms);
                events() << QStringLiteral("account-bound reset");
            });
        QList<ScopeEnd> notified;
        const QMetaObject::Connection connection = connect(&AccountScopeNotifier::instance(),
            &AccountScopeNotifier::ended, this, [&notified](ScopeEnd reason) { notified << reason; });

        QCOMPARE(AccountScope::current().get<NotesDraft>().lines, QStringList { "from the factory" });
        AccountScope::current().get<FirstTracked>();
        AccountScope::current().get<SecondTracked>();
        run(endAccountScope(ScopeEnd::teamSwitch));
        QCOMPARE(events(), (QStringList { "destroyed second", "destroyed first", "team-bound reset" }));
        QVERIFY(_f->debugLines.contains(QStringLiteral("[AccountScope] Reset of failing failed: disk full")));

        events().clear();
        run(endAccountScope(ScopeEnd::signOut));
        QCOMPARE(events(), (QStringList { "team-bound reset", "account-bound reset" }));
        QCOMPARE(notified, (QList<ScopeEnd> { ScopeEnd::teamSwitch, ScopeEnd::signOut }));

        disconnect(connection);
        for (const int id : { teamReset, failing, accountReset })
            AccountScope::removeReset(id);
        AccountScope::provide<NotesDraft>([] { return std::make_unique<NotesDraft>(); });
        events().clear();
        run(endAccountScope(ScopeEnd::signOut));
        QVERIFY(events().isEmpty());
    }
};

VESK_TEST_MAIN(TstAccountScope)
#include "tst_account_scope.moc"
