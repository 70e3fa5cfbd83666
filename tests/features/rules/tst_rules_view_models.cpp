#include "fake_wait.h"
#include "features/rules/decisions_view_model.h"
#include "features/rules/rule_editor.h"
#include "rules_fixture.h"
#include "test_environment.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Serves GET /decisions from `rules`, paged by the request's page and limit,
// filtered by its status.
void serveRules(FakeHost& host, std::shared_ptr<QList<Json>> rules)
{
    host.on("GET", QStringLiteral("/decisions"), [rules](const FakeRequest& request, FakeResponder& r) {
        const int page = request.queryValue(QStringLiteral("page")).toInt();
        const int limit = request.queryValue(QStringLiteral("limit")).toInt();
        const QString status = request.queryValue(QStringLiteral("status"));
        QList<Json> matching;
        for (const Json& rule : *rules) {
            if (status.isEmpty() || QString::fromStdString(rule.value("status", std::string())) == status)
                matching << rule;
        }
        Json items = Json::array();
        for (int i = (page - 1) * limit; i < matching.size() && i < page * limit; ++i)
            items.push_back(matching[i]);
        r.json(200,
            RulesFixture::success(Json { { "items", items },
                { "pagination", { { "page", page }, { "limit", limit }, { "total", matching.size() } } } }));
    });
}

std::shared_ptr<QList<Json>> manyRules(int n)
{
    auto list = std::make_shared<QList<Json>>();
    for (int i = 0; i < n; ++i)
        *list << RulesFixture::rule(QStringLiteral("r%1").arg(i));
    return list;
}

QStringList ids(const QList<Decision>& rules)
{
    QStringList out;
    for (const Decision& r : rules)
        out << r.id;
    return out;
}

} // namespace

// The rule list and the rule editor against a loopback host: paging, the
// newest load, filters, and one change in flight per rule.
class TstRulesViewModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }

    void rulesArePagedUpToTheCap_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("capped");
        QTest::newRow("none") << 0 << 1 << 0 << false;
        QTest::newRow("a short page") << 42 << 1 << 42 << false;
        QTest::newRow("exactly 100") << 100 << 2 << 100 << false;
        QTest::newRow("250") << 250 << 3 << 250 << false;
        QTest::newRow("600") << 600 << 5 << 500 << true;
    }
    void rulesArePagedUpToTheCap()
    {
        QFETCH(int, total);
        QFETCH(int, requests);
        QFETCH(int, shown);
        QFETCH(bool, capped);
        serveRules(f.host, manyRules(total));
        DecisionsViewModel vm(std::nullopt, f.services());
        runTask(vm.reload());
        QCOMPARE(f.host.count("GET", QStringLiteral("/decisions")), requests);
        QCOMPARE(vm.rules().size(), shown);
        QCOMPARE(vm.lastLoadHadRules(), total > 0);
        QCOMPARE(vm.capNotice().isEmpty(), !capped);
        if (capped)
            QCOMPARE(vm.capNotice(), QStringLiteral("Showing your first 500 rules"));
        QCOMPARE(vm.controlsVisible(), total > 0);
    }

    void theNewestLoadWins()
    {
        // The first load (every status) is held; the second (PAUSED) answers
        // at once; the held answer arriving last must not replace it.
        QList<FakeResponder> held;
        f.host.on("GET", QStringLiteral("/decisions"), [&held](const FakeRequest& request, FakeResponder& r) {
            if (request.queryValue(QStringLiteral("status")).isEmpty()) {
                held << r;
                return;
            }
            r.json(200,
                RulesFixture::success(Json { { "items",
                    Json::array({ RulesFixture::rule(
                        QStringLiteral("paused"), QStringLiteral("p"), {}, QStringLiteral("PAUSED")) }) } }));
        });
        DecisionsViewModel vm(std::nullopt, f.services());
        vm.load();
        QTRY_COMPARE(held.size(), 1);
        vm.setStatusFilter(QStringLiteral("PAUSED"));
        QTRY_VERIFY(vm.state().list.isSettled());
        QCOMPARE(ids(vm.rules()), QStringList { QStringLiteral("paused") });
        held.first().json(200,
            RulesFixture::success(
                Json { { "items", Json::array({ RulesFixture::rule(QStringLiteral("old")) }) } }));
        QVERIFY(fakeSettle()); // let the stale answer arrive; nothing may change
        QCOMPARE(ids(vm.rules()), QStringList { QStringLiteral("paused") });
    }

    void aFailedLoadShowsTheErrorUntilARetry()
    {
        f.host.onSequence("GET", QStringLiteral("/decisions"),
            { FakeReply::json(500, Json { { "message", "down" } }),
                FakeReply::json(200,
                    RulesFixture::success(Json { { "items", Json::array({ RulesFixture::rule("a") }) } })) });
        DecisionsViewModel vm(std::nullopt, f.services());
        runTask(vm.reload());
        QVERIFY(vm.state().list.hasFailed());
        QVERIFY(vm.state().list.isSettled());
        runTask(vm.reload());
        QVERIFY(!vm.state().list.hasFailed());
        QCOMPARE(ids(vm.rules()), QStringList { QStringLiteral("a") });
    }

    void filtersGroupsAndCounts()
    {
        auto rules = std::make_shared<QList<Json>>();
        *rules << RulesFixture::rule("act", "Refund asked on WhatsApp", { "pipeline:messaging" }, "ACTIVE", 2)
               << RulesFixture::rule("watch", "Competitor news", { "news.layer3" })
               << RulesFixture::rule("noise", "Bot posts", { "twitter.layer2" }, "ARCHIVED", 1)
               << RulesFixture::rule("ig", "Instagram DM", { "pipeline:messaging", "provider:instagram-dm" });
        serveRules(f.host, rules);
        DecisionsViewModel vm(std::nullopt, f.services());
        runTask(vm.reload());

        const DecisionsViewModel::Counts counts = vm.counts();
        QCOMPARE(counts.actForYou, 1);
        QCOMPARE(counts.keepWatch, 2);
        QCOMPARE(counts.filterOut, 1);
        QCOMPARE(counts.paused, 1);
        const auto groups = vm.groups();
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].name, QStringLiteral("Act for you"));
        QCOMPARE(ids(groups[1].rules), (QStringList { "watch", "ig" }));
        QCOMPARE(groups[2].name, QStringLiteral("Filter out noise"));

        vm.setScopeFilter(QStringLiteral("msg:whatsapp"));
        QCOMPARE(ids(vm.filtered()), QStringList { QStringLiteral("act") });
        QCOMPARE(f.host.count("GET", QStringLiteral("/decisions")), 1); // no request for a place

        vm.setScopeFilter(std::nullopt);
        vm.setSearch(QStringLiteral("nothing like this"));
        QCOMPARE(vm.noMatchText(), QStringLiteral("Nothing matches your search."));
        vm.setSearch({});
        vm.setAutoSendOnly(true);
        QCOMPARE(ids(vm.filtered()), QStringList { QStringLiteral("act") }); // its second action sends alone
        vm.setScopeFilter(QStringLiteral("watch:news"));
        QCOMPARE(vm.noMatchText(), QStringLiteral("No rules send on their own yet."));
        vm.setAutoSendOnly(false);
        vm.setScopeFilter(QStringLiteral("business"));
        QCOMPARE(vm.noMatchText(), QStringLiteral("No rules apply here."));

        const ContextualListContent content = vm.snapshotContent();
        QCOMPARE(content.items.size(), 4); // every loaded rule, not only the passing ones
        QCOMPARE(content.summary.value(), QStringLiteral("3 active, 1 paused"));
        QCOMPARE(content.items[0].value("status", std::string()), std::string("ACTIVE"));

        vm.openRule(QStringLiteral("a/b"));
        QCOMPARE(f.opened, QStringList { QStringLiteral("/decisions/a%2Fb") });
    }

    void emptyStatesAndClearingFilters()
    {
        auto rules = std::make_shared<QList<Json>>();
        *rules << RulesFixture::rule("a");
        serveRules(f.host, rules);
        DecisionsViewModel vm(std::nullopt, f.services());
        runTask(vm.reload());
        vm.setStatusFilter(QStringLiteral("PAUSED"));
        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/decisions")), 2);
        QTRY_VERIFY(vm.state().list.isSettled());
        QVERIFY(vm.rules().isEmpty());
        QVERIFY(vm.controlsVisible()); // a filter is set
        QCOMPARE(vm.emptyTitle(), QStringLiteral("No rules match this filter"));
        QVERIFY(!vm.emptyOffersAdd());
        vm.clearFilters();
        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/decisions")), 3);
        QTRY_COMPARE(vm.rules().size(), 1);

        // An unknown place from the route filters nothing but counts as set.
        DecisionsViewModel fromRoute(QStringLiteral("watch:nowhere"), f.services());
        runTask(fromRoute.reload());
        QCOMPARE(fromRoute.filtered().size(), 1);
        QVERIFY(fromRoute.filterSet());
        QCOMPARE(rule_filters::scopeLabel(fromRoute.state().scopeFilter), QStringLiteral("All places"));

        f.refused << QStringLiteral("mandates_management");
        rules->clear();
        DecisionsViewModel viewer(std::nullopt, f.services());
        runTask(viewer.reload());
        QVERIFY(!viewer.controlsVisible());
        QCOMPARE(viewer.emptyTitle(), QStringLiteral("You haven't set any rules yet"));
        QVERIFY(!viewer.emptyOffersAdd());
        f.refused.clear();
        viewer.refreshPermissions();
        QVERIFY(viewer.emptyOffersAdd());
        viewer.addRule();
        QCOMPARE(f.seeds, QStringList { QStringLiteral("I'd like to add a rule: ") });
    }

    void aRuleLoadsWithItsExecutions()
    {
        f.host.onJson("GET", QStringLiteral("/decisions/gone"), 404, Json { { "message", "no" } });
        f.host.onJson("GET", QStringLiteral("/decisions/gone/executions"), 404, Json::object());
        RuleEditor missing(QStringLiteral("gone"), f.services());
        runTask(missing.loadNow());
        QVERIFY(!missing.state().rule);
        QVERIFY(missing.state().load.isSettled());
        QCOMPARE(f.host.count("GET", QStringLiteral("/decisions/gone/executions")), 1);
        QVERIFY(missing.state().executions.valueOr().isEmpty());
    }

    // The floor change fails while the switch change waits behind it: the
    // switch is sent only after the floor's answer, the failed floor alone is
    // undone, and the accepted switch stays.
    void aFailedChangeUndoesOnlyItself()
    {
        QList<FakeResponder> held;
        serveRule("r1", 0);
        f.host.on("PUT", QStringLiteral("/decisions/r1"),
            [&held](const FakeRequest&, FakeResponder& r) { held << r; });
        RuleEditor editor(QStringLiteral("r1"), f.services());
        runTask(editor.loadNow());
        QCOMPARE(editor.state().rule->relevanceScore, 5);

        editor.releaseFloor(8.4);
        editor.setAlertsOperator(false);
        QCOMPARE(editor.state().rule->relevanceScore, 8); // shown at once
        QVERIFY(!editor.state().rule->alertsOperator);
        QTRY_COMPARE(held.size(), 1);
        QVERIFY(fakeSettle());
        QCOMPARE(held.size(), 1); // the second waits
        QVERIFY(f.host.requests("PUT", QStringLiteral("/decisions/r1")).first().json()
            == (Json { { "relevanceScore", 8 } }));

        held[0].json(500, Json { { "message", "no" } });
        QTRY_COMPARE(held.size(), 2);
        QCOMPARE(editor.state().rule->relevanceScore, 5); // the floor is undone
        QVERIFY(!editor.state().rule->alertsOperator); // the switch is still on its way
        Json accepted = RulesFixture::rule("r1");
        accepted["alertsOperator"] = false;
        held[1].json(200, RulesFixture::success(accepted));
        QTRY_COMPARE(editor.changesInFlight(), 0);
        QCOMPARE(editor.state().rule->relevanceScore, 5);
        QVERIFY(!editor.state().rule->alertsOperator);
        QCOMPARE(f.toasts, QStringList { QStringLiteral("error|Couldn't save|Please try again.") });

        // Releasing on the current value sends nothing.
        editor.releaseFloor(5.2);
        QCOMPARE(editor.changesInFlight(), 0);
    }

    void statusToggleSaysWhatHappened_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("toast");
        QTest::newRow("active pauses") << "ACTIVE"
                                       << "PAUSED"
                                       << "warning|Rule paused|";
        QTest::newRow("paused turns on") << "PAUSED"
                                         << "ACTIVE"
                                         << "success|Rule turned on|";
        QTest::newRow("archived turns on") << "ARCHIVED"
                                           << "ACTIVE"
                                           << "success|Rule turned on|";
    }
    void statusToggleSaysWhatHappened()
    {
        QFETCH(QString, status);
        QFETCH(QString, sent);
        QFETCH(QString, toast);
        f.host.onJson("GET", QStringLiteral("/decisions/r1"), 200,
            RulesFixture::success(RulesFixture::rule("r1", "c", {}, status)));
        f.host.onJson(
            "GET", QStringLiteral("/decisions/r1/executions"), 200, RulesFixture::success(Json::array()));
        f.host.onJson("PUT", QStringLiteral("/decisions/r1"), 200,
            RulesFixture::success(RulesFixture::rule("r1", "c", {}, sent)));
        RuleEditor editor(QStringLiteral("r1"), f.services());
        runTask(editor.loadNow());
        editor.toggleStatus();
        QVERIFY(editor.state().toggling);
        editor.toggleStatus(); // ignored while busy
        QTRY_VERIFY(!editor.state().toggling);
        QCOMPARE(f.host.count("PUT", QStringLiteral("/decisions/r1")), 1);
        QCOMPARE(f.host.requests("PUT", QStringLiteral("/decisions/r1"))
                     .first()
                     .json()
                     .value("status", std::string()),
            sent.toStdString());
        QCOMPARE(f.toasts, QStringList { toast });
    }

    void conditionSaves()
    {
        serveRule("r1", 0);
        f.host.onSequence("PUT", QStringLiteral("/decisions/r1"),
            { FakeReply::json(500, Json::object()),
                FakeReply::json(200, RulesFixture::success(RulesFixture::rule("r1", "New words"))) });
        RuleEditor editor(QStringLiteral("r1"), f.services());
        runTask(editor.loadNow());
        editor.startEditingCondition();
        editor.saveCondition(QStringLiteral("   "));
        editor.startEditingCondition();
        editor.saveCondition(QStringLiteral(" A customer asks "));
        QVERIFY(!editor.state().editingCondition);
        QCOMPARE(f.host.count("PUT", QStringLiteral("/decisions/r1")), 0);

        editor.startEditingCondition();
        editor.saveCondition(QStringLiteral(" New words "));
        QTRY_VERIFY(!editor.state().savingCondition);
        QVERIFY(editor.state().editingCondition); // kept open after a failure
        QCOMPARE(f.toasts.last(), QStringLiteral("error|Couldn't save|Please try again."));
        editor.saveCondition(QStringLiteral("New words"));
        QTRY_VERIFY(!editor.state().editingCondition);
        QCOMPARE(editor.state().rule->condition, QStringLiteral("New words"));
        QVERIFY(f.host.requests("PUT", QStringLiteral("/decisions/r1")).last().json()
            == (Json { { "condition", "New words" } }));
        QCOMPARE(f.toasts.last(), QStringLiteral("success|Saved|"));
    }

    void actionListChanges()
    {
        serveRule("r1", 3);
        f.host.on("PUT", QStringLiteral("/decisions/r1"), [](const FakeRequest& request, FakeResponder& r) {
            Json rule = RulesFixture::rule("r1");
            rule["actions"] = request.json().value("actions", Json::array());
            // The server forgets the send choice of new actions.
            for (Json& a : rule["actions"]) {
                if (!a.contains("id"))
                    a.erase("requiresApproval");
            }
            r.json(200, RulesFixture::success(rule));
        });
        RuleEditor editor(QStringLiteral("r1"), f.services());
        runTask(editor.loadNow());
        const QList<DecisionAction> shown = editor.state().rule->actions;

        editor.removeAction(shown, 1);
        QCOMPARE(editor.state().rule->actions.size(), 2);
        QTRY_COMPARE(editor.changesInFlight(), 0);
        const Json sent = f.host.requests("PUT", QStringLiteral("/decisions/r1")).last().json();
        QCOMPARE(sent["actions"].size(), 2u);
        QVERIFY(sent["actions"][0]["id"] == Json("r1-a0"));
        QVERIFY(sent["actions"][1]["id"] == Json("r1-a2"));
        QVERIFY(sent["actions"][1]["sortOrder"] == Json(1));

        // A new action goes last with the old count as its order; the server
        // forgot its choice to send alone, which is said after "Saved".
        const auto result = action_editor::result(QStringLiteral("  Reply kindly "), 7.6, false);
        QVERIFY(result);
        editor.saveAction(std::nullopt, std::nullopt, *result);
        QTRY_COMPARE(editor.changesInFlight(), 0);
        const Json added
            = f.host.requests("PUT", QStringLiteral("/decisions/r1")).last().json()["actions"][2];
        QVERIFY(added["prose"] == Json("Reply kindly"));
        QVERIFY(added["relevanceScore"] == Json(8));
        QVERIFY(added["sortOrder"] == Json(2));
        QVERIFY(!added.contains("id"));
        QCOMPARE(f.toasts.mid(f.toasts.size() - 2),
            (QStringList { "success|Saved|",
                "error|Saved everything else|I can't remember your send choice for this one yet." }));

        // Editing keeps the id and order.
        const auto edit = action_editor::result(QStringLiteral("Changed"), 3, true);
        editor.saveAction(editor.state().rule->actions.first(), 0, *edit);
        QTRY_COMPARE(editor.changesInFlight(), 0);
        const Json edited
            = f.host.requests("PUT", QStringLiteral("/decisions/r1")).last().json()["actions"][0];
        QVERIFY(edited["id"] == Json("r1-a0"));
        QVERIFY(edited["sortOrder"] == Json(0));

        editor.moveAction(editor.state().rule->actions, 0, 0); // nothing
        editor.moveAction(editor.state().rule->actions, 0, 5); // out of range
        QCOMPARE(editor.changesInFlight(), 0);
    }

    // An edit opened while a removal was on its way lands on the action it
    // was opened on, also when the server refuses the removal and the list
    // shifts back under it.
    void anEditKeepsToItsActionWhenTheListShifts()
    {
        QList<FakeResponder> held;
        serveRule("r1", 3);
        f.host.on("PUT", QStringLiteral("/decisions/r1"),
            [&held](const FakeRequest&, FakeResponder& r) { held << r; });
        RuleEditor editor(QStringLiteral("r1"), f.services());
        runTask(editor.loadNow());
        editor.removeAction(editor.state().rule->actions, 0);
        // The editor opens on the first row shown now: the second action.
        const DecisionAction opened = editor.state().rule->actions.first();
        QVERIFY(opened.id == QStringLiteral("r1-a1"));
        QTRY_COMPARE(held.size(), 1);
        held[0].json(500, Json { { "message", "no" } });
        QTRY_COMPARE(editor.state().rule->actions.size(), 3);
        editor.saveAction(opened, 0, *action_editor::result(QStringLiteral("Reply in kind"), 6, true));
        QTRY_COMPARE(held.size(), 2);
        const Json sent = f.host.requests("PUT", QStringLiteral("/decisions/r1")).last().json()["actions"];
        QCOMPARE(sent.size(), 3u);
        QVERIFY(sent[0]["id"] == Json("r1-a0"));
        QVERIFY(sent[0]["prose"] != Json("Reply in kind"));
        QVERIFY(sent[1]["id"] == Json("r1-a1"));
        QVERIFY(sent[1]["prose"] == Json("Reply in kind"));
        held[1].json(200, RulesFixture::success(RulesFixture::rule("r1")));
        QTRY_COMPARE(editor.changesInFlight(), 0);

        // An action removed meanwhile takes no edit.
        f.toasts.clear();
        DecisionAction gone = opened;
        gone.id = QStringLiteral("r1-a9");
        editor.saveAction(gone, 0, *action_editor::result(QStringLiteral("x"), 6, true));
        QCOMPARE(editor.changesInFlight(), 0);
        QCOMPARE(f.toasts, QStringList { QStringLiteral("error|Couldn't save|Please try again.") });
    }

    void actionEditorRules()
    {
        QVERIFY(!action_editor::canSave(QStringLiteral("  ")));
        QVERIFY(!action_editor::result(QStringLiteral(" \n"), 5, true));
        QCOMPARE(action_editor::result(QStringLiteral("x"), 12, true)->relevanceScore, 10);
        QCOMPARE(action_editor::result(QStringLiteral("x"), 0.2, true)->relevanceScore, 1);
        const ActionEditorResult fresh = action_editor::startValues(std::nullopt);
        QCOMPARE(fresh.relevanceScore, 6);
        QVERIFY(fresh.requiresApproval);
        DecisionAction unset;
        unset.prose = QStringLiteral("p");
        QVERIFY(action_editor::startValues(unset).requiresApproval);
        unset.requiresApproval = false;
        QVERIFY(!action_editor::startValues(unset).requiresApproval);
    }

    void scopeSaveAndReadOnly()
    {
        serveRule("r1", 0);
        f.host.onSequence("PUT", QStringLiteral("/decisions/r1"),
            { FakeReply::json(500, Json::object()),
                FakeReply::json(
                    200, RulesFixture::success(RulesFixture::rule("r1", "c", { "news.layer3" }))) });
        RuleEditor editor(QStringLiteral("r1"), f.services());
        runTask(editor.loadNow());
        editor.saveScope({ QStringLiteral("news.layer3") });
        QVERIFY(editor.state().savingScope);
        QTRY_VERIFY(!editor.state().savingScope);
        QVERIFY(editor.state().rule->boundTo.isEmpty());
        editor.saveScope({ QStringLiteral("news.layer3") });
        QTRY_VERIFY(!editor.state().savingScope);
        QCOMPARE(editor.state().rule->boundTo, QStringList { QStringLiteral("news.layer3") });
        QCOMPARE(f.toasts, (QStringList { "error|Couldn't save|Please try again.", "success|Saved|" }));

        f.refused << QStringLiteral("mandates_management");
        editor.refreshPermissions();
        editor.setRelevanceScore(9);
        editor.setAlertsOperator(false);
        editor.removeAction(editor.state().rule->actions, 0);
        editor.saveScope({});
        editor.deleteRule();
        QCOMPARE(editor.changesInFlight(), 0);
        QVERIFY(f.dialogs.isEmpty());
    }

    void deletion()
    {
        serveRule("r1", 0);
        f.host.onSequence("DELETE", QStringLiteral("/decisions/r1"),
            { FakeReply::json(200, Json { { "status", "error" } }),
                FakeReply::json(200, Json { { "status", "success" } }) });
        RuleEditor editor(QStringLiteral("r1"), f.services());
        runTask(editor.loadNow());
        QSignalSpy gone(&editor, &RuleEditor::deleted);
        editor.deleteRule(); // dismissed
        QTRY_COMPARE(f.dialogs.size(), 1);
        QCOMPARE(f.dialogs.first(), QStringLiteral("Delete this rule?"));
        QCOMPARE(f.destructive, f.dialogs); // "Delete" / "Stop watching" in red
        f.confirmAnswers = { true, true };
        editor.deleteRule();
        QTRY_COMPARE(f.toasts.size(), 1);
        QCOMPARE(f.toasts.first(), QStringLiteral("error|Couldn't delete this rule|"));
        editor.deleteRule();
        QTRY_COMPARE(gone.size(), 1);
        QCOMPARE(f.toasts.last(), QStringLiteral("success|Rule deleted|"));
        QCOMPARE(f.host.count("DELETE", QStringLiteral("/decisions/r1")), 2);
    }

private:
    void serveRule(const char* id, int actions)
    {
        const QString rid = QString::fromLatin1(id);
        f.host.onJson("GET", QStringLiteral("/decisions/") + rid, 200,
            RulesFixture::success(RulesFixture::rule(
                rid, QStringLiteral("A customer asks"), {}, QStringLiteral("ACTIVE"), actions)));
        f.host.onJson("GET", QStringLiteral("/decisions/") + rid + QStringLiteral("/executions"), 200,
            RulesFixture::success(Json { { "items", Json::array() } }));
    }

    RulesFixture f;
};

VESK_TEST_MAIN(TstRulesViewModels)
#include "tst_rules_view_models.moc"
