#include "data/planning/connection_stream_settings.h"
#include "data/planning/decision.h"
#include "data/planning/input_stream.h"
#include "data/planning/mandate_proposal.h"
#include "planning_test_util.h"
#include "test_environment.h"

#include <QTest>
#include <QTimeZone>

// Standing rules, rule proposals, plan rows, input streams and connection
// stream settings as they travel.
class TstRuleRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decisionRoundTripKeepsKeyOrder()
    {
        const Json wire = parsed(R"({"id":"d1","userId":"u1","condition":"When asked","action":"Reply",
            "description":"x","status":"paused","priority":"urgent","relevanceScore":12,"triggerCount":3,
            "lastTriggeredAt":"2026-03-05T10:00:00.000Z","createdAt":"2026-01-01T00:00:00.000Z",
            "updatedAt":"2026-01-02T00:00:00.000Z","deletedAt":null,
            "actions":[{"id":"a3","prose":" third ","sortOrder":3},"junk",{"prose":"first","sortOrder":1,
            "requiresApproval":false},{"prose":"second","sortOrder":2}],"alertsOperator":false,
            "origin":"tolmen_authoring","boundTo":["pipeline:messaging"]})");
        const Decision d = Decision::fromJson(wire);
        QCOMPARE(d.status, DecisionStatus::PAUSED);
        QCOMPARE(d.priority, DecisionPriority::CRITICAL);
        QCOMPARE(d.relevanceScore, 12);
        QCOMPARE(d.actions.size(), 3);
        QCOMPARE(d.actions[0].prose, QStringLiteral("first"));
        QCOMPARE(d.actions[2].prose, QStringLiteral("third"));
        QVERIFY(!d.alertsOperator);
        const Json out = d.toJson();
        QCOMPARE(keysOf(out),
            words("id userId condition action description status priority triggerCount lastTriggeredAt "
                  "createdAt "
                  "updatedAt deletedAt actions origin boundTo"));
        QCOMPARE_JSON(out["priority"], Json("CRITICAL"));
        QCOMPARE_JSON(out["status"], Json("PAUSED"));
        QCOMPARE_JSON(out["origin"], Json("TOLMEN_AUTHORING"));
        QCOMPARE_JSON(out["lastTriggeredAt"], Json("2026-03-05T10:00:00.000Z"));
        QVERIFY(out["deletedAt"].is_null());
        QCOMPARE(keysOf(out["actions"][0]), words("prose relevanceScore sortOrder requiresApproval"));
        QCOMPARE(keysOf(out["actions"][2]), words("id prose relevanceScore sortOrder"));
        QCOMPARE_JSON(Decision::fromJson(out).toJson(), out);
    }

    void decisionEnumerationsFallBack()
    {
        QCOMPARE(decision_enums::priorityFromString(QStringLiteral("p1")), DecisionPriority::MEDIUM);
        QCOMPARE(decision_enums::statusFromString(QStringLiteral("deleted")), DecisionStatus::ACTIVE);
        QCOMPARE(decision_enums::originFromString(std::nullopt), DecisionOrigin::manual);
        const Decision bare = Decision::fromJson(Json::object());
        QCOMPARE(bare.relevanceScore, 5);
        QVERIFY(bare.alertsOperator);
        QCOMPARE_JSON(bare.toJson()["origin"], Json("MANUAL"));
        QVERIFY(bare.createdAt.isValid());
    }

    void decisionWrongTypesFail_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("floor as text") << QByteArray(R"({"relevanceScore":"7"})");
        QTest::newRow("floor as fraction") << QByteArray(R"({"relevanceScore":6.5})");
        QTest::newRow("scope not a list") << QByteArray(R"({"boundTo":"pipeline:messaging"})");
        QTest::newRow("scope of numbers") << QByteArray(R"({"boundTo":[1]})");
        QTest::newRow("bad date") << QByteArray(R"({"createdAt":"yesterday"})");
    }
    void decisionWrongTypesFail()
    {
        QFETCH(QByteArray, wire);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Decision::fromJson(*json::parse(wire)));
    }

    void actionFloorIsReadLeniently_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<int>("score");
        QTest::newRow("text") << QByteArray(R"({"relevanceScore":"7"})") << 7;
        QTest::newRow("zero clamps") << QByteArray(R"({"relevanceScore":0})") << 1;
        QTest::newRow("fifteen clamps") << QByteArray(R"({"relevanceScore":15})") << 10;
        QTest::newRow("word") << QByteArray(R"({"relevanceScore":"high"})") << 5;
        QTest::newRow("fraction truncates") << QByteArray(R"({"relevanceScore":6.9})") << 6;
        QTest::newRow("missing") << QByteArray("{}") << 5;
    }
    void actionFloorIsReadLeniently()
    {
        QFETCH(QByteArray, wire);
        QFETCH(int, score);
        QCOMPARE(DecisionAction::fromJson(*json::parse(wire)).relevanceScore, score);
    }

    void copyWithChangesOnlyTheGivenFields()
    {
        Decision d
            = Decision::fromJson(Json { { "id", "d" }, { "relevanceScore", 4 }, { "alertsOperator", true } });
        const Decision floorOnly = d.copyWith({ .relevanceScore = 8 });
        QCOMPARE(floorOnly.relevanceScore, 8);
        QVERIFY(floorOnly.alertsOperator);
        const Decision quiet = d.copyWith({ .alertsOperator = false });
        QCOMPARE(quiet.relevanceScore, 4);
        QVERIFY(!quiet.alertsOperator);
    }

    void previewsCutAt80()
    {
        Decision d;
        d.condition = QString(80, QLatin1Char('a'));
        d.action = QString(81, QLatin1Char('b'));
        QCOMPARE(d.conditionPreview(), d.condition);
        QCOMPARE(d.actionPreview(), QString(80, QLatin1Char('b')) + QStringLiteral("..."));
    }

    void executionsFallBackToNow()
    {
        const DecisionExecution e = DecisionExecution::fromJson(
            Json { { "type", "draft" }, { "summary", " s " }, { "createdAt", "yesterday" } });
        QCOMPARE(e.type, DecisionExecutionType::draft);
        QCOMPARE(e.summary, QStringLiteral("s"));
        QVERIFY(qAbs(e.createdAt.secsTo(QDateTime::currentDateTime())) < 5);
    }

    void mandateSpecRoundTripKeepsKeyOrder()
    {
        const MandateSpec spec = MandateSpec::fromJson(parsed(R"({"name":7,"condition":"c","action":"a",
            "actionType":"draft","priority":"critical","boundTo":["x",3],"updatesMandateId":"m1"})"));
        QCOMPARE(spec.name, QStringLiteral("7"));
        QCOMPARE(spec.actionType, MandateActionType::DRAFT);
        QCOMPARE(spec.priority, MandateSpecPriority::MEDIUM);
        QCOMPARE(spec.boundTo, words("x 3"));
        const Json out = spec.toJson();
        QCOMPARE(keysOf(out),
            words("name condition action boundTo actionType priority requiresApproval anchorSubjectIds "
                  "updatesMandateId boundToAddenda"));
        QCOMPARE_JSON(out["requiresApproval"], Json(false));
        QCOMPARE_JSON(MandateSpec::fromJson(out).toJson(), out);
        QCOMPARE(mandate_enums::priorityFromString(QStringLiteral("urgent")), MandateSpecPriority::URGENT);
        QCOMPARE(mandate_enums::actionTypeFromString(QStringLiteral("reply")), MandateActionType::NOTIFY);
        QCOMPARE(
            mandate_enums::dispositionFromWire(QStringLiteral("EXTEND")), MandateProposalDisposition::extend);
        QCOMPARE(mandate_enums::dispositionFromWire(QStringLiteral("replace")),
            MandateProposalDisposition::create);
        const MandateSpec edited = spec.copyWith({ .name = QStringLiteral("n"), .requiresApproval = true });
        QCOMPARE(edited.name, QStringLiteral("n"));
        QVERIFY(edited.requiresApproval);
        QCOMPARE(edited.updatesMandateId, spec.updatesMandateId);
        QCOMPARE(edited.condition, spec.condition);
    }

    void rulesPlanRowsCommitOnlyWhatTheyMay()
    {
        const DecisionGroupDto group = DecisionGroupDto::fromJson(parsed(R"({"groupKey":"g","title":"T",
            "rows":[{"rowKey":"r1","condition":"c","streams":["s"],"actions":["a"]},"junk"]})"));
        QCOMPARE(group.key, QStringLiteral("g"));
        QCOMPARE(group.rows.size(), 1);
        DecisionRowDto row = group.rows.first();
        QCOMPARE(row.severity, QStringLiteral("routine"));
        QVERIFY(row.ticked && row.editable && !row.edited);
        row.ticked = false;
        row.severity = QStringLiteral("urgent");
        QCOMPARE_JSON(row.toCommitJson(), parsed(R"({"rowKey":"r1","ticked":false})"));
        row.condition = QStringLiteral("new");
        row.edited = true;
        QCOMPARE_JSON(row.toCommitJson(),
            parsed(R"({"rowKey":"r1","ticked":false,"condition":"new","actions":["a"]})"));
        QVERIFY(DecisionGroupDto::fromJson(Json::object()).rows.isEmpty());
        QVERIFY_THROWS_EXCEPTION(json::TypeError, DecisionRowDto::fromJson(parsed(R"({"streams":[1]})")));
    }

    void streamSpecRoundTripAndCadenceEdit()
    {
        const InputStreamSpec spec = InputStreamSpec::fromJson(parsed(R"({"name":"n","provider":"meta_ads",
            "source":42,"kind":"poll","cadenceMinutes":90.8,"webhookMode":"weird","subjectId":"s",
            "tags":["a",1],"updatesStreamId":"st"})"));
        QCOMPARE(spec.provider, InputStreamProvider::metaAds);
        QCOMPARE(spec.source, QStringLiteral("42"));
        QCOMPARE(spec.cadenceMinutes, 90);
        QCOMPARE(spec.webhookMode, InputStreamWebhookMode::aggregated);
        const Json out = spec.toJson();
        QCOMPARE(keysOf(out),
            words("name provider source kind cadenceMinutes webhookMode subjectId tags updatesStreamId"));
        QCOMPARE_JSON(InputStreamSpec::fromJson(out).toJson(), out);
        QCOMPARE(keysOf(InputStreamSpec().toJson()), words("name provider source kind tags"));

        // Keep, set and clear the cadence: a cleared cadence is not sent again.
        QCOMPARE(spec.copyWith({ .name = QStringLiteral("m") }).cadenceMinutes, 90);
        QCOMPARE(spec.copyWith({ .cadenceMinutes = 30 }).cadenceMinutes, 30);
        const InputStreamSpec cleared = spec.copyWith({ .cadenceMinutes = clearField });
        QVERIFY(!cleared.cadenceMinutes);
        QVERIFY(!cleared.toJson().contains("cadenceMinutes"));
        QCOMPARE(cleared.name, spec.name);
    }

    void streamEnumerationsFollowTheirOwnCaseRules()
    {
        QCOMPARE(input_stream_enums::providerFromWire(QStringLiteral("Twitter")),
            InputStreamProvider::webhookGeneric);
        QCOMPARE(input_stream_enums::kindFromWire(QStringLiteral("webhook")), InputStreamKind::webhook);
        QCOMPARE(input_stream_enums::statusFromWire(QStringLiteral("paused")), InputStreamRowStatus::paused);
        QCOMPARE(input_stream_enums::webhookModeFromWire(QStringLiteral("realtime")),
            InputStreamWebhookMode::realtime);
        QCOMPARE(input_stream_enums::dispositionFromWire(QStringLiteral("UPDATE")),
            InputStreamProposalDisposition::update);
        QCOMPARE(input_stream_enums::label(InputStreamProvider::rtspCamera), QStringLiteral("RTSP camera"));
    }

    void streamRowsNameThemselves_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("name");
        QTest::newRow("own name trimmed")
            << QByteArray(R"({"name":"  Local  ","provider":"news"})") << QStringLiteral("Local");
        QTest::newRow("provider and source") << QByteArray(R"({"provider":"reddit","source":"r/bakery"})")
                                             << QStringLiteral("reddit: r/bakery");
        QTest::newRow("unknown provider as sent")
            << QByteArray(R"({"provider":"Mastodon"})") << QStringLiteral("Mastodon");
        QTest::newRow("nothing") << QByteArray("{}") << QString();
    }
    void streamRowsNameThemselves()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QString, name);
        QCOMPARE(InputStreamRow::fromJson(*json::parse(wire)).name, name);
    }

    void streamRowsReadConfigAndSubject()
    {
        const InputStreamRow topLevel = InputStreamRow::fromJson(parsed(
            R"({"webhookMode":"REALTIME","aggregationWindowMinutes":5,"subject":{"name":"  "},"subjectId":"s1",
            "displayName":"","lastSampledAt":"garbage","trackingBehavior":"true",
            "boundDecisions":[{"id":"d","summary":"s","scope":"x","filtersOut":true},7]})"));
        QVERIFY(!topLevel.webhookMode && !topLevel.aggregationWindowMinutes);
        QVERIFY(!topLevel.subjectName);
        QCOMPARE(topLevel.subjectId, QStringLiteral("s1"));
        QVERIFY(!topLevel.displayName);
        QVERIFY(!topLevel.lastSampledAt);
        QVERIFY(!topLevel.trackingBehavior);
        QCOMPARE(topLevel.boundDecisions.size(), 1);
        QCOMPARE(topLevel.boundDecisions.first().filtersOut, true);
        const InputStreamRow nested = InputStreamRow::fromJson(parsed(
            R"({"config":{"webhookMode":3,"aggregationWindowMinutes":15.5},"subject":{"name":" Crumb "}})"));
        QVERIFY(!nested.webhookMode);
        QCOMPARE(nested.aggregationWindowMinutes, 15);
        QCOMPARE(nested.subjectName, QStringLiteral("Crumb"));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, InputStreamRow::fromJson(parsed(R"({"cadenceMinutes":"5"})")));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, InputStreamRow::fromJson(parsed(R"({"tags":"a"})")));
    }

    void connectionSettingsDefaultsAndKinds()
    {
        const ConnectionStreamSettings empty = ConnectionStreamSettings::fromJson(Json::object());
        QCOMPARE(empty.kind, QStringLiteral("WEBHOOK"));
        QCOMPARE(empty.aggregationWindowMinutes, 10);
        QCOMPARE(empty.cadenceMinutes, 60);
        QVERIFY(!empty.id);
        QVERIFY(empty.isWebhookKind() && !empty.isPollKind() && empty.isAggregated());
        const ConnectionStreamSettings lower = ConnectionStreamSettings::fromJson(parsed(
            R"({"kind":"poll","watchedSurfaces":["a",3,null],"boundDecisions":{"id":"x"},"places":"p"})"));
        QVERIFY(!lower.isWebhookKind() && !lower.isPollKind());
        QCOMPARE(lower.watchedSurfaces, QStringList { QStringLiteral("a") });
        QVERIFY(lower.boundDecisions.isEmpty() && lower.places.isEmpty());
        const ConnectionStreamSettings cadence = lower.copyWith({ .cadenceMinutes = 15 });
        QCOMPARE(cadence.cadenceMinutes, 15);
        QCOMPARE(cadence.watchedSurfaces, lower.watchedSurfaces);
        QCOMPARE(cadence.webhookMode, lower.webhookMode);
        QCOMPARE(CadenceAdjustment::fromJson(
                     parsed(R"({"requested":5,"applied":15,"reason":"min","message":"m"})"))
                     .message,
            QStringLiteral("m"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, CadenceAdjustment::fromJson(parsed(R"({"applied":"15"})")));
    }

    void placeBoundStreamsLabelThemselves_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("label");
        QTest::newRow("zoho product from tag")
            << QByteArray(R"({"provider":"zoho","schemaTag":"zoho_inventory_event"})")
            << QStringLiteral("Zoho Inventory");
        QTest::newRow("known beats node label")
            << QByteArray(R"({"provider":"stripe","nodeLabel":"Main"})") << QStringLiteral("Stripe");
        QTest::newRow("node label") << QByteArray(R"({"provider":"employee_hub","nodeLabel":" Shop 2 "})")
                                    << QStringLiteral("Shop 2");
        QTest::newRow("provider in words")
            << QByteArray(R"({"provider":"employee_hub"})") << QStringLiteral("Employee Hub");
        QTest::newRow("no provider") << QByteArray("{}") << QStringLiteral("Account");
    }
    void placeBoundStreamsLabelThemselves()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QString, label);
        QCOMPARE(LocationScopedStream::fromJson(*json::parse(wire)).label, label);
    }

    void placeBoundStreamsScopeAndSubtitle()
    {
        const LocationScopedProductCheck check = [](const QString& product, const QString& provider) {
            return product == QLatin1String("shopify") || provider == QLatin1String("shopify");
        };
        const LocationScopedStream withNode = LocationScopedStream::fromJson(
            parsed(R"({"provider":"shopify","node":"n","placeShaped":false})"));
        QVERIFY(!withNode.isLocationScoped(check));
        const LocationScopedStream plain
            = LocationScopedStream::fromJson(parsed(R"({"provider":"shopify"})"));
        QVERIFY(plain.isLocationScoped(check));
        QVERIFY(!plain.isLocationScoped({}));
        const LocationScopedStream sameName = LocationScopedStream::fromJson(
            parsed(R"({"provider":"stripe","displayName":"STRIPE","status":"PAUSED"})"));
        QVERIFY(!sameName.accountSubtitle());
        QVERIFY(!sameName.isReachable());
        const LocationScopedStream other
            = LocationScopedStream::fromJson(parsed(R"({"provider":"stripe","displayName":" Olivia Ltd "})"));
        QCOMPARE(other.accountSubtitle(), QStringLiteral("Olivia Ltd"));
        QVERIFY(!OperatorPlace::fromJson(parsed(R"({"name":"Shop","subjectId":""})")).isUsable());
        const OperatorPlace place
            = OperatorPlace::fromJson(parsed(R"({"name":"Shop","subjectId":"s","hint":"  "})"));
        QVERIFY(place.isUsable());
        QVERIFY(!place.hint);
    }
};

VESK_TEST_MAIN(TstRuleRecords)
#include "tst_rule_records.moc"
