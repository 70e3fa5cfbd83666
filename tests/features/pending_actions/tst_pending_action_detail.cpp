#include "data/pending_actions/pending_action_fields.h"
#include "fake_wait.h"
#include "features/pending_actions/decision_draft_detail.h"
#include "features/pending_actions/pending_action_detail_view_model.h"
#include "feed_recorder.h"
#include "pending_actions_fixture.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Json)

namespace {

Json dmRecord(const char* status = "PENDING")
{
    return Json { { "id", "pa-1" }, { "actionType", "DM_REPLY" }, { "status", status }, { "updatedAt", "t0" },
        { "payload", { { "platform", "instagram" }, { "draftText", "Server draft" } } } };
}

enum class Decision {
    approveBroadcast,
    approve,
    markPosted,
    decline,
    declineBroadcast,
    approveDecisionDraft,
    emailReply
};

} // namespace

Q_DECLARE_METATYPE(Decision)

// The detail page's rules without widgets, against a loopback fake host:
// loading, every decision's request and toast, the redraft and composer,
// multi-recipient sends, downloads and links.
class TstPendingActionDetail : public QObject {
    Q_OBJECT

    PendingActionsFixture _f;

    std::unique_ptr<PendingActionDetailViewModel> loaded(const QString& id, const Json& record)
    {
        _f.serve(QString(id).replace(u'/', QStringLiteral("%2F")), record);
        auto vm = std::make_unique<PendingActionDetailViewModel>(id, _f.services());
        runTask(vm->load());
        return vm;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_f.start()); }
    void init() { _f.reset(); }

    void loadsOrFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<bool>("loads");
        QTest::newRow("status success")
            << 200 << Json { { "status", "success" }, { "data", dmRecord() } } << true;
        QTest::newRow("success true") << 200 << Json { { "success", true }, { "data", dmRecord() } } << true;
        QTest::newRow("status error")
            << 200 << Json { { "status", "error" }, { "data", dmRecord() } } << false;
        QTest::newRow("server error") << 500 << Json { { "message", "boom" } } << false;
        QTest::newRow("plain text") << 200 << Json("not json at all") << false;
    }
    void loadsOrFails()
    {
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(bool, loads);
        _f.host.onJson("GET", QStringLiteral("/broadcast/pending-actions/pa-1"), status, body);
        PendingActionDetailViewModel vm(QStringLiteral("pa-1"), _f.services());
        runTask(vm.load());
        QVERIFY(vm.state().action.isSettled());
        QCOMPARE(vm.state().action.hasValue(), loads);
        QCOMPARE(
            vm.state().action.error(), loads ? QString() : QStringLiteral("Failed to load pending action"));
        if (loads) {
            // The draft editor is filled from the loaded record.
            QCOMPARE(vm.state().draftText, QStringLiteral("Server draft"));
            QVERIFY(vm.composerEligible());
        }
    }

    void anIdTravelsAsOneSegment()
    {
        _f.serve(QStringLiteral(":id"), dmRecord());
        PendingActionDetailViewModel vm(QStringLiteral("pa/../x"), _f.services());
        runTask(vm.load());
        QCOMPARE(_f.host.lastRequest().rawPath, QStringLiteral("/broadcast/pending-actions/pa%2F..%2Fx"));
        QCOMPARE(_f.host.lastRequest().param(QStringLiteral("id")), QStringLiteral("pa/../x"));
        QVERIFY(vm.state().action.hasValue());
    }

    void theNewestLoadWins()
    {
        Json older = dmRecord();
        older["payload"]["draftText"] = "older";
        Json newer = dmRecord();
        newer["payload"]["draftText"] = "newer";
        constexpr int lateMs = 400; // the older answer comes this much later
        _f.host.onSequence("GET", QStringLiteral("/broadcast/pending-actions/pa-1"),
            { FakeReply::json(200, Json { { "status", "success" }, { "data", older } }).after(lateMs),
                FakeReply::json(200, Json { { "status", "success" }, { "data", newer } }) });
        PendingActionDetailViewModel vm(QStringLiteral("pa-1"), _f.services());
        vm.reload();
        QVERIFY(_f.host.waitForRequests(1));
        runTask(vm.load());
        QCOMPARE(vm.state().draftText, QStringLiteral("newer"));
        QTest::qWait(lateMs + 200); // the older answer arrives meanwhile
        QVERIFY(fakeSettle());
        QCOMPARE(vm.state().draftText, QStringLiteral("newer"));
    }

    void decisions_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<Decision>("decision");
        QTest::addColumn<QString>("prompt"); // the typed reason, "-" for a cancelled dialog
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<Json>("sent"); // null: nothing expected
        QTest::addColumn<QString>("toast");
        const Json calendar { { "id", "pa-1" }, { "actionType", "CALENDAR_CREATE" },
            { "status", "PENDING" } };
        const Json email { { "id", "pa-1" }, { "actionType", "EMAIL_REPLY" }, { "status", "PENDING" },
            { "payload", { { "draftReplyText", "  Hi Dana  " } } } };
        const Json ok { { "status", "success" } };
        QTest::newRow("post now") << Json { { "status", "PENDING" } } << Decision::approveBroadcast << ""
                                  << "/broadcast/pending-actions/pa-1/approve" << 200 << ok << Json()
                                  << "success|Approved|";
        QTest::newRow("post now fails with a message")
            << Json { { "status", "PENDING" } } << Decision::approveBroadcast << ""
            << "/broadcast/pending-actions/pa-1/approve" << 400 << Json { { "message", " Token expired " } }
            << Json() << "error|Couldn't approve this|Token expired";
        QTest::newRow("dm sends the trimmed draft")
            << dmRecord() << Decision::approve << ""
            << "/pending-actions/pa-1/approve" << 200 << ok << Json { { "draftText", "Server draft" } }
            << "success|Approved|";
        QTest::newRow("calendar sends an empty object")
            << calendar << Decision::approve << ""
            << "/pending-actions/pa-1/approve" << 200 << ok << Json::object() << "success|Approved|";
        QTest::newRow("501 with an operator message")
            << calendar << Decision::approve << ""
            << "/pending-actions/pa-1/approve" << 501
            << Json { { "operatorMessage", "  Post from the app  " } } << Json::object()
            << "warning|Can't post there|Post from the app";
        QTest::newRow("501 without any message")
            << calendar << Decision::approve << ""
            << "/pending-actions/pa-1/approve" << 501 << Json { { "operatorMessage", "  " } }
            << Json::object()
            << "warning|Not ready to send yet|We are still wiring this up. Your draft is saved.";
        QTest::newRow("400 with a message")
            << calendar << Decision::approve << ""
            << "/pending-actions/pa-1/approve" << 400 << Json { { "message", "Calendar not connected" } }
            << Json::object() << "error|Couldn't approve this|Calendar not connected";
        QTest::newRow("decline with a reason") << calendar << Decision::decline << "  too early  "
                                               << "/pending-actions/pa-1/reject" << 200 << ok
                                               << Json { { "reason", "too early" } } << "warning|Declined|";
        QTest::newRow("decline with a blank reason")
            << calendar << Decision::decline << "   "
            << "/pending-actions/pa-1/reject" << 200 << ok << Json::object() << "warning|Declined|";
        QTest::newRow("broadcast decline")
            << Json { { "status", "PENDING" } } << Decision::declineBroadcast << "no"
            << "/broadcast/pending-actions/pa-1/reject" << 200 << ok << Json { { "reason", "no" } }
            << "warning|Declined|";
        QTest::newRow("mark as posted fails")
            << Json { { "status", "PENDING" } } << Decision::markPosted << ""
            << "/broadcast/pending-actions/pa-1/approve" << 500 << Json::object() << Json()
            << "error|Failed to mark as posted|";
        QTest::newRow("decision draft 501 ignores the operator message")
            << Json { { "actionType", "DECISION_DRAFT" } } << Decision::approveDecisionDraft << ""
            << "/pending-actions/pa-1/approve" << 501 << Json { { "operatorMessage", "x" } }
            << Json { { "chosenChannel", "email" } }
            << "warning|Not ready to send yet|We are still wiring this up. Your draft is saved.";
        QTest::newRow("decision draft fails")
            << Json { { "actionType", "DECISION_DRAFT" } } << Decision::approveDecisionDraft << ""
            << "/pending-actions/pa-1/approve" << 409 << Json { { "message", "Stale" } }
            << Json { { "chosenChannel", "email" } } << "error|Failed to approve|Stale";
        QTest::newRow("e-mail reply") << email << Decision::emailReply << ""
                                      << "/pending-actions/pa-1/approve" << 200 << ok
                                      << Json { { "draftText", "Hi Dana" } } << "success|Reply sent|";
        QTest::newRow("e-mail reply 501")
            << email << Decision::emailReply << ""
            << "/pending-actions/pa-1/approve" << 501 << Json::object() << Json { { "draftText", "Hi Dana" } }
            << "warning|Not ready to send yet|We are still wiring this up. Your draft is saved.";
    }
    void decisions()
    {
        QFETCH(Json, record);
        QFETCH(Decision, decision);
        QFETCH(QString, prompt);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(Json, answer);
        QFETCH(Json, sent);
        QFETCH(QString, toast);
        auto vm = loaded(QStringLiteral("pa-1"), record);
        _f.host.onJson("POST", path, status, answer);
        _f.promptAnswers.push_back(prompt);
        switch (decision) {
        case Decision::approveBroadcast:
            runTask(vm->doApproveBroadcast());
            break;
        case Decision::approve:
            runTask(vm->doApprove(QStringLiteral("Approved"), false));
            break;
        case Decision::markPosted:
            runTask(vm->doMarkPosted());
            break;
        case Decision::decline:
            runTask(vm->doDecline(false, true));
            break;
        case Decision::declineBroadcast:
            runTask(vm->doDecline(true, true));
            break;
        case Decision::approveDecisionDraft:
            runTask(vm->doApproveDecisionDraft(QStringLiteral("email")));
            break;
        case Decision::emailReply:
            runTask(vm->doApproveEmailReply());
            break;
        }
        QCOMPARE(_f.host.count("POST", path), 1);
        if (!sent.is_null())
            QVERIFY2(_f.host.lastRequest("POST", path).json() == sent,
                _f.host.lastRequest("POST", path).body.constData());
        QCOMPARE(_f.toasts, QStringList { toast });
        QVERIFY(!vm->state().isProcessing);
        // A success reloads the record; a failure leaves it.
        QCOMPARE(
            _f.host.count("GET", QStringLiteral("/broadcast/pending-actions/pa-1")), status < 300 ? 2 : 1);
    }

    void markAsPostedSendsUtcWithItsZone()
    {
        auto vm = loaded(QStringLiteral("pa-1"), Json { { "status", "PENDING" } });
        _f.host.onJson(
            "POST", QStringLiteral("/broadcast/pending-actions/pa-1/approve"), 200, Json::object());
        runTask(vm->doMarkPosted());
        const Json sent
            = _f.host.lastRequest("POST", QStringLiteral("/broadcast/pending-actions/pa-1/approve")).json();
        QVERIFY(sent["manuallyPosted"] == Json(true));
        const QString postedAt = json::toQString(sent["postedAt"].get<std::string>());
        QVERIFY2(postedAt.endsWith(u'Z'), qPrintable(postedAt));
        QVERIFY(qAbs(json::parseDateTime(postedAt)->secsTo(QDateTime::currentDateTimeUtc())) < 60);
        QCOMPARE(_f.toasts, QStringList { QStringLiteral("success|Marked as posted|") });
    }

    void aCancelledDeclineSendsNothingAndTheNextDialogStartsEmpty()
    {
        auto vm = loaded(QStringLiteral("pa-1"), dmRecord());
        _f.host.onJson("POST", QStringLiteral("/pending-actions/pa-1/reject"), 200, Json::object());
        _f.promptAnswers.push_back(std::nullopt);
        runTask(vm->doDecline(false, true));
        QCOMPARE(_f.host.count("POST", QStringLiteral("/pending-actions/pa-1/reject")), 0);
        // The decision draft's direct decline has no dialog and no reason.
        runTask(vm->doDecline(false, false));
        QVERIFY(_f.host.lastRequest("POST", QStringLiteral("/pending-actions/pa-1/reject")).json()
            == Json::object());
        QCOMPARE(_f.dialogs, QStringList { QStringLiteral("Decline this draft") });
    }

    void aSecondTapWhileBusySendsNothing()
    {
        auto vm = loaded(QStringLiteral("pa-1"), dmRecord());
        _f.host.onReply("POST", QStringLiteral("/pending-actions/pa-1/approve"),
            FakeReply::json(200, Json::object()).after(300));
        vm->approve();
        QTRY_VERIFY(vm->state().isProcessing);
        vm->approve();
        vm->decline();
        runTask(vm->doApprove(QStringLiteral("Approved"), false));
        QTRY_VERIFY_WITH_TIMEOUT(!vm->state().isProcessing, 5000);
        QCOMPARE(_f.host.count("POST", QStringLiteral("/pending-actions/pa-1/approve")), 1);
        QCOMPARE(_f.host.count("POST", QStringLiteral("/pending-actions/pa-1/reject")), 0);
        QVERIFY(_f.dialogs.isEmpty());
    }

    void handlerMessageOnlyWhenAsked()
    {
        auto vm = loaded(
            QStringLiteral("pa-1"), Json { { "actionType", "REVIEW_REPLY" }, { "status", "PENDING" } });
        _f.host.onJson("POST", QStringLiteral("/pending-actions/pa-1/approve"), 200,
            Json { { "message", " Logged it " } });
        runTask(vm->doApprove(QStringLiteral("Marked as posted"), true));
        runTask(vm->doApprove(QStringLiteral("Approved"), false));
        QCOMPARE(_f.toasts,
            (QStringList {
                QStringLiteral("success|Marked as posted|Logged it"), QStringLiteral("success|Approved|") }));
    }

    void redraftsFromGuidance()
    {
        auto vm = loaded(QStringLiteral("pa-1"), dmRecord());
        _f.host.onJson("POST", QStringLiteral("/pending-actions/pa-1/regenerate-draft"), 200,
            Json { { "status", "success" },
                { "data",
                    { { "status", "PENDING" }, { "payload", { { "draftText", "Second draft" } } } } } });
        QVERIFY(vm->composerSend(QStringLiteral("  shorter please  ")));
        QTRY_VERIFY(!vm->state().isRegenerating);
        QVERIFY(_f.host.lastRequest().json() == (Json { { "guidance", "shorter please" } }));
        QCOMPARE(vm->state().draftText, QStringLiteral("Second draft"));
        QCOMPARE(pending_fields::text(vm->record(), "updatedAt"), QStringLiteral("t0"));
        QCOMPARE(vm->state().aiStatus, AiStatusRowState::idle);
        QCOMPARE(_f.toasts, QStringList { QStringLiteral("success|Draft updated|") });
        // The record is merged, not reloaded.
        QCOMPARE(_f.host.count("GET", QStringLiteral("/broadcast/pending-actions/pa-1")), 1);
        QVERIFY(!vm->composerSend(QStringLiteral("   ")));
        QCOMPARE(_f.host.count("POST", QStringLiteral("/pending-actions/pa-1/regenerate-draft")), 1);
    }

    void aRedraftOfTheWrongShapeKeepsTheDraft_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("success true is not enough")
            << 200 << Json { { "success", true }, { "data", { { "payload", Json::object() } } } }
            << "error|Couldn't update the draft|Please try again.";
        QTest::newRow("server message") << 422 << Json { { "message", "No thread context" } }
                                        << "error|Couldn't update the draft|No thread context";
    }
    void aRedraftOfTheWrongShapeKeepsTheDraft()
    {
        QFETCH(int, status);
        QFETCH(Json, answer);
        QFETCH(QString, toast);
        auto vm = loaded(QStringLiteral("pa-1"), dmRecord());
        _f.host.onJson("POST", QStringLiteral("/pending-actions/pa-1/regenerate-draft"), status, answer);
        runTask(vm->doRegenerate(std::nullopt));
        QCOMPARE(vm->state().draftText, QStringLiteral("Server draft"));
        QCOMPARE(_f.toasts, QStringList { toast });
        QVERIFY(!vm->state().isRegenerating);
    }

    void composerModes()
    {
        auto vm = loaded(QStringLiteral("pa-1"), dmRecord());
        _f.host.onJson("POST", QStringLiteral("/pending-actions/pa-1/regenerate-draft"), 200,
            Json { { "status", "success" }, { "data", { { "payload", { { "draftText", "AI draft" } } } } } });
        vm->setComposerMode(ComposerMode::aiRegen);
        vm->setComposerMode(ComposerMode::aiRegen);
        QTRY_VERIFY(!vm->state().isRegenerating);
        QCOMPARE(_f.host.count("POST", QStringLiteral("/pending-actions/pa-1/regenerate-draft")), 1);
        QVERIFY(!vm->composerSend(QStringLiteral("ignored in AI mode")));
        vm->setComposerMode(ComposerMode::you);
        _f.toasts.clear();
        QVERIFY(vm->composerSend(QStringLiteral("  My own words  ")));
        QCOMPARE(vm->state().draftText, QStringLiteral("My own words"));
        QCOMPARE(_f.toasts, QStringList { QStringLiteral("info|Draft updated. Tap Approve to send it.|") });
        QCOMPARE(_f.host.count("POST", QStringLiteral("/pending-actions/pa-1/regenerate-draft")), 1);
        // A reload with the same server draft keeps the leader's text; a
        // changed server draft replaces it.
        Json redrafted = dmRecord();
        redrafted["payload"]["draftText"] = "AI draft";
        _f.serve(QStringLiteral("pa-1"), redrafted);
        runTask(vm->load());
        QCOMPARE(vm->state().draftText, QStringLiteral("My own words"));
        redrafted["payload"]["draftText"] = "Changed on the server";
        _f.serve(QStringLiteral("pa-1"), redrafted);
        runTask(vm->load());
        QCOMPARE(vm->state().draftText, QStringLiteral("Changed on the server"));
        vm->setComposerMode(ComposerMode::aiRegen);
        QTRY_VERIFY(!vm->state().isRegenerating);
        QCOMPARE(_f.host.count("POST", QStringLiteral("/pending-actions/pa-1/regenerate-draft")), 2);
    }

    void emailEditorRefillsWhenEmptied()
    {
        auto vm = loaded(QStringLiteral("pa-1"),
            Json { { "actionType", "EMAIL_REPLY" }, { "status", "PENDING" },
                { "payload", { { "draftReplyText", "Draft" } } } });
        QCOMPARE(vm->state().emailReply, QStringLiteral("Draft"));
        vm->setEmailReply(QStringLiteral("Edited"));
        runTask(vm->load());
        QCOMPARE(vm->state().emailReply, QStringLiteral("Edited"));
        vm->setEmailReply(QString());
        runTask(vm->load());
        QCOMPARE(vm->state().emailReply, QStringLiteral("Draft"));
    }

    void approvesAllRecipients_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("asks");
        QTest::newRow("twenty: no dialog") << 20 << false;
        QTest::newRow("twenty-one: asks first") << 21 << true;
    }
    void approvesAllRecipients()
    {
        QFETCH(int, count);
        QFETCH(bool, asks);
        Json recipients = Json::array();
        for (int i = 0; i < count; ++i)
            recipients.push_back(Json { { "subjectId", "s" + std::to_string(i) }, { "channel", "email" } });
        auto vm = loaded(QStringLiteral("pa-1"),
            Json { { "status", "PENDING" }, { "payload", { { "recipients", recipients } } } });
        _f.host.onJson("GET", QStringLiteral("/pending-actions/pa-1/recipients-summary"), 200,
            Json { { "status", "success" },
                { "data",
                    { { "recipientsHash", "h1" }, { "channelMix", { { "whatsapp", 12 }, { "email", 9 } } },
                        { "totalCount", 1 } } } });
        _f.host.onJson("POST", QStringLiteral("/pending-actions/pa-1/approve-all"), 200, Json::object());
        _f.confirmAnswers.push_back(true);
        runTask(vm->doApproveAllWithFriction(count));
        QCOMPARE(_f.host.count("GET", QStringLiteral("/pending-actions/pa-1/recipients-summary")), 1);
        QVERIFY(_f.host.lastRequest("POST", QStringLiteral("/pending-actions/pa-1/approve-all")).json()
            == (Json { { "recipientsHash", "h1" } }));
        QCOMPARE(_f.dialogs.isEmpty(), !asks);
        if (asks)
            QCOMPARE(_f.dialogs.front(),
                QStringLiteral("Send to all of them?|I'm about to send to 1 recipient. Once approved, it "
                               "goes out.|12 WHATSAPP · 9 EMAIL"));
        QCOMPARE(_f.toasts, QStringList { QStringLiteral("success|Sent to everyone|") });
    }

    void aChangedRecipientListReloads()
    {
        auto vm = loaded(QStringLiteral("pa-1"),
            Json { { "status", "PENDING" },
                { "payload", { { "recipients", Json::array({ Json { { "id", "r1" } } }) } } } });
        vm->toggleRecipient(Json { { "id", "r1" } });
        vm->toggleRecipient(Json { { "name", "no id" } });
        QCOMPARE(vm->state().selectedRecipientIds, QStringList { QStringLiteral("r1") });
        _f.host.onJson(
            "GET", QStringLiteral("/pending-actions/pa-1/recipients-summary"), 500, Json::object());
        _f.host.onJson("POST", QStringLiteral("/pending-actions/pa-1/approve-all"), 409,
            Json { { "message", "changed" } });
        runTask(vm->doApproveAllWithFriction(1));
        // The fingerprint could not be fetched: the approval goes without one.
        QVERIFY(_f.host.lastRequest("POST", QStringLiteral("/pending-actions/pa-1/approve-all")).json()
            == Json::object());
        QCOMPARE(_f.toasts,
            QStringList { QStringLiteral("warning|Recipients updated — review again|The list changed since I "
                                         "checked. Pull up the latest below.") });
        QCOMPARE(_f.host.count("GET", QStringLiteral("/broadcast/pending-actions/pa-1")), 2);
        QCOMPARE(vm->state().selectedRecipientIds, QStringList { QStringLiteral("r1") });
        _f.toasts.clear();
        _f.host.onJson(
            "POST", QStringLiteral("/pending-actions/pa-1/approve-recipients"), 200, Json::object());
        runTask(vm->doApproveSelectedRecipients());
        QVERIFY(_f.host.lastRequest("POST", QStringLiteral("/pending-actions/pa-1/approve-recipients")).json()
            == (Json { { "recipientIds", Json::array({ "r1" }) } }));
        QVERIFY(vm->state().selectedRecipientIds.isEmpty());
        QCOMPARE(_f.toasts, QStringList { QStringLiteral("success|Approved|") });
    }

    void aMissingSummaryStopsApproveAll()
    {
        auto vm = loaded(QStringLiteral("pa-1"), Json { { "status", "PENDING" } });
        _f.host.onJson("GET", QStringLiteral("/pending-actions/pa-1/recipients-summary"), 200,
            Json { { "status", "error" } });
        runTask(vm->doApproveAllWithFriction(30));
        QCOMPARE(_f.toasts, QStringList { QStringLiteral("error|No recipient summary available|") });
        QCOMPARE(_f.host.count("POST", QStringLiteral("/pending-actions/pa-1/approve-all")), 0);
        QVERIFY(!vm->state().isProcessing);
    }

    void downloadsSafelyAndReportsFailures()
    {
        QTemporaryDir dir;
        _f.folder = dir.path();
        QFile existing(QDir(dir.path()).filePath(QStringLiteral("menu.jpg")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        auto vm = loaded(QStringLiteral("pa-1"), Json { { "status", "PENDING" } });
        const QList<Json> items { Json { { "url", "https://cdn.example.com/a.jpg" },
                                      { "filename", "../../etc/menu.jpg" } },
            Json { { "filename", "no-url.jpg" } },
            Json { { "url", "https://broken.example/b.jpg" }, { "filename", "b\x01.jpg" } } };
        runTask(vm->doDownloadAll(items, QStringLiteral("images")));
        QCOMPARE(_f.downloads.size(), 2);
        QCOMPARE(_f.downloads.front(),
            QStringLiteral("https://cdn.example.com/a.jpg -> ")
                + QDir(dir.path()).filePath(QStringLiteral("menu (2).jpg")));
        QVERIFY(_f.downloads.back().endsWith(QStringLiteral("/b.jpg")));
        QCOMPARE(_f.toasts,
            QStringList {
                QStringLiteral("warning|Downloaded 1 images (2 failed)|Not downloaded: no-url.jpg, b.jpg") });
        QVERIFY(!vm->state().isDownloading);
    }

    void opensOnlySafeLinks()
    {
        auto vm = loaded(QStringLiteral("pa-1"),
            Json { { "platformConfig",
                { { "platformAppScheme", "javascript:alert(1)" },
                    { "platformWebUrl", "https://instagram.com/x" } } } });
        vm->openPlatform();
        QCOMPARE(_f.launched, QStringList { QStringLiteral("https://instagram.com/x") });
        _f.launched.clear();
        vm->openLink(QStringLiteral("http://plain.example/post"));
        vm->openLink(QStringLiteral("file:///etc/passwd"));
        vm->openLink(QStringLiteral("https://facebook.com/post/1"));
        QCOMPARE(_f.launched, QStringList { QStringLiteral("https://facebook.com/post/1") });
        vm->openRoute(QStringLiteral("/settings/accounts"));
        vm->openRoute(QStringLiteral("/dashboard"));
        vm->openRoute(QStringLiteral("https://evil.example/settings"));
        vm->openRoute(QStringLiteral("/settings/../dashboard"));
        QCOMPARE(_f.opened, QStringList { QStringLiteral("/settings/accounts") });
    }

    // A supplied e-mail address or phone number is saved on the contact, then
    // the draft is composed again for the resolved channel and the host
    // reloads; the detail is closed afterwards (the compose request is built
    // inside the wait, so a mishandled temporary shows here).
    void suppliedRecipientComposesAgain_data()
    {
        QTest::addColumn<Json>("payload");
        QTest::addColumn<bool>("updateFails");
        QTest::addColumn<QStringList>("expected"); // the calls, in order
        QTest::addColumn<QString>("recipientError");
        const Json recipient { { "contactId", "contact-7" }, { "name", "Dana Whitfield" } };
        QTest::newRow("the channel") << Json { { "phase", "drafted" }, { "channel", "email" },
            { "artifactKind", "invoice_follow_up" }, { "missingInfo", "email" }, { "recipient", recipient } }
                                     << false
                                     << QStringList { "update contact-7 email=dana@example.com phone=-",
                                            "compose pa-9 email", "reload" }
                                     << "";
        QTest::newRow("the chosen channel first")
            << Json { { "phase", "drafted" }, { "channel", "email" }, { "chosenChannel", "whatsapp" },
                   { "missingInfo", "phone" }, { "recipient", recipient } }
            << false
            << QStringList { "update contact-7 email=dana@example.com phone=-", "compose pa-9 whatsapp",
                   "reload" }
            << "";
        QTest::newRow("no channel: saved only")
            << Json { { "phase", "drafted" }, { "missingInfo", "email" }, { "recipient", recipient } }
            << false << QStringList { "update contact-7 email=dana@example.com phone=-" } << "";
        QTest::newRow("a failed save composes nothing")
            << Json { { "phase", "drafted" }, { "channel", "email" }, { "missingInfo", "email" },
                   { "recipient", recipient } }
            << true << QStringList { "update contact-7 email=dana@example.com phone=-" }
            << "Something went wrong. Try again.";
    }

    void suppliedRecipientComposesAgain()
    {
        QFETCH(Json, payload);
        QFETCH(bool, updateFails);
        QFETCH(QStringList, expected);
        QFETCH(QString, recipientError);
        auto calls = std::make_shared<QStringList>();
        DecisionDraftDetail::Options options;
        options.pendingActionId = QStringLiteral("pa-9");
        options.view = DecisionDraftView::fromPayload(payload);
        options.services = _f.services();
        options.compose = [calls](QString id, QString channel) -> QCoro::Task<Json> {
            *calls << QStringLiteral("compose ") + id + u' ' + channel;
            co_return Json::object();
        };
        options.onReload = [calls]() -> QCoro::Task<> {
            *calls << QStringLiteral("reload");
            co_return;
        };
        options.updateContact
            = [calls, updateFails](QString contactId, std::optional<QString> email,
                  std::optional<QString> phone, std::optional<QString>) -> QCoro::Task<Json> {
            *calls << QStringLiteral("update ") + contactId + QStringLiteral(" email=")
                    + email.value_or(QStringLiteral("-")) + QStringLiteral(" phone=")
                    + phone.value_or(QStringLiteral("-"));
            if (updateFails)
                throw std::runtime_error("contact update failed");
            co_return Json::object();
        };
        auto detail = std::make_unique<DecisionDraftDetail>(std::move(options));
        detail->show();
        QCOMPARE(detail->view().missingRecipientField().isEmpty(), false);
        const std::optional<QString> email = QStringLiteral("dana@example.com");
        FeedRecorder feed({ ChangeKind::contact });
        runTask(detail->supplyRecipient(std::nullopt, email, std::nullopt));
        QCOMPARE(*calls, expected);
        QVERIFY(!detail->isBusy());
        // A saved detail reaches the pages that show the contact.
        ChangeFeed::current().flush();
        const QList<Change> told { { ChangeKind::contact, QStringLiteral("contact-7"),
            ChangeWhat::updated } };
        QCOMPARE(feed.changes, updateFails ? QList<Change>() : told);
        QCOMPARE(detail->recipientError().value_or(QString()), recipientError);
        QCOMPARE(detail->error().has_value(), false);
        QCoreApplication::processEvents();
        detail.reset();
        QCoreApplication::processEvents();
    }

    void fileNamesAndRoutes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("path") << "a/b/c.png"
                              << "c.png";
        QTest::newRow("windows path") << "C:\\x\\d.png"
                                      << "d.png";
        QTest::newRow("hidden") << "..hidden"
                                << "hidden";
        QTest::newRow("control") << QStringLiteral("e\nf\t.txt") << "ef.txt";
        QTest::newRow("only separators") << "../"
                                         << "";
    }
    void fileNamesAndRoutes()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(pending_links::safeFileName(name), safe);
    }

    // The decision draft in parts: what the leader does rebuilds only the
    // parts that show it; the recipient ask stays one widget and shows the
    // failed save's error.
    void aDraftChangeRebuildsOnlyItsParts_data()
    {
        QTest::addColumn<Json>("payload");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("rebuilt");
        const Json rules { { "decisionId", "dec-1" } };
        Json ambiguous { { "phase", "drafted" }, { "draftBody", "Hello" },
            { "ambiguity", { { "question", "Which one?" }, { "options", Json::array({ "A", "B" }) } } } };
        ambiguous.update(rules);
        Json called { { "phase", "drafted" }, { "draftBody", "Hello" },
            { "call", { { "status", "completed" }, { "transcriptSnippet", "We spoke" } } } };
        called.update(rules);
        Json options { { "phase", "options" },
            { "options", Json::array({ Json { { "channel", "email" } } }) } };
        options.update(rules);
        Json missing { { "phase", "drafted" }, { "draftBody", "Hello" }, { "missingInfo", "email" },
            { "recipient", { { "contactId", "contact-7" } } } };
        missing.update(rules);
        QTest::newRow("an answer picked") << ambiguous << "answer" << QStringList { "ambiguity", "decision" };
        QTest::newRow("the same answer again") << ambiguous << "answer twice" << QStringList {};
        QTest::newRow("the transcript opened") << called << "transcript" << QStringList { "call" };
        QTest::newRow("a compose that fails") << options << "compose fails" << QStringList { "pick" };
        QTest::newRow("a save that fails") << missing << "save fails" << QStringList {};
    }
    void aDraftChangeRebuildsOnlyItsParts()
    {
        QFETCH(Json, payload);
        QFETCH(QString, step);
        QFETCH(QStringList, rebuilt);
        DecisionDraftDetail::Options options;
        options.pendingActionId = QStringLiteral("pa-1");
        options.view = DecisionDraftView::fromPayload(payload);
        options.services = _f.services();
        options.compose = [](QString, QString) -> QCoro::Task<Json> {
            throw std::runtime_error("compose failed");
            co_return Json::object();
        };
        options.updateContact = [](QString, std::optional<QString>, std::optional<QString>,
                                    std::optional<QString>) -> QCoro::Task<Json> {
            throw std::runtime_error("contact update failed");
            co_return Json::object();
        };
        auto detail = std::make_unique<DecisionDraftDetail>(std::move(options));
        detail->show();
        const QStringList ids { "situation", "pick", "draft", "recipient", "call", "ambiguity", "links",
            "decline", "decision" };
        QHash<QString, QPointer<QWidget>> before;
        for (const QString& id : ids) {
            if (QWidget* part = detail->part(id))
                before.insert(id, part);
        }
        QVERIFY(before.contains("links"));
        if (step == u"answer" || step == u"answer twice") {
            detail->chooseAnswer(QStringLiteral("A"));
            QCoreApplication::processEvents();
            if (step == u"answer twice")
                for (auto it = before.begin(); it != before.end(); ++it)
                    it.value() = detail->part(it.key());
            detail->chooseAnswer(QStringLiteral("A"));
        } else if (step == u"transcript") {
            TextActionButton* toggle = nullptr;
            for (TextActionButton* button : detail->part("call")->findChildren<TextActionButton*>()) {
                if (button->text() == u"Show what was said")
                    toggle = button;
            }
            QVERIFY(toggle);
            Q_EMIT toggle->activated();
        } else if (step == u"compose fails") {
            runTask(detail->pickChannel(detail->view().options.first()));
        } else if (step == u"save fails") {
            const std::optional<QString> email = QStringLiteral("dana@example.com");
            runTask(detail->supplyRecipient(std::nullopt, email, std::nullopt));
        }
        QCoreApplication::processEvents();
        QStringList differing;
        for (const QString& id : ids) {
            if (before.contains(id) && detail->part(id) != before.value(id).data())
                differing << id;
        }
        QCOMPARE(differing, rebuilt);
        QStringList texts;
        for (KitLabel* label : detail->findChildren<KitLabel*>()) {
            if (label->isVisibleTo(detail.get()))
                texts << label->text();
        }
        if (step == u"transcript")
            QVERIFY(texts.contains(QStringLiteral("We spoke")));
        if (step == u"compose fails" || step == u"save fails")
            QVERIFY(texts.contains(QStringLiteral("Something went wrong. Try again.")));
        QVERIFY(!detail->isBusy());
    }

    void decisionDraftComposeFailuresSpeakToTheLeader_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        const QString somethingWrong = QStringLiteral("Something went wrong. Try again.");
        // No answer, or one without the server's own code: the network
        // layer's words ("Connection closed", "HTTP 502") stay out of view.
        QTest::newRow("connection dropped") << FakeReply::drop() << somethingWrong;
        QTest::newRow("gateway page") << FakeReply::html(502, "<html>Bad gateway</html>") << somethingWrong;
        QTest::newRow("refused with a reason")
            << FakeReply::json(409, Json { { "error", "invalid_phase" }, { "reason", "  Already sent.  " } })
            << QStringLiteral("Already sent.");
        QTest::newRow("refused without a reason") << FakeReply::json(409,
            Json { { "error", "invalid_phase" } }) << QStringLiteral("That didn't work. Try again.");
    }
    void decisionDraftComposeFailuresSpeakToTheLeader()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, shown);
        _f.host.onReply("POST", QStringLiteral("/pending-actions/pa-1/compose"), reply);
        DecisionDraftDetail::Options options;
        options.pendingActionId = QStringLiteral("pa-1");
        options.services = _f.services();
        DecisionDraftDetail detail(std::move(options));
        DecisionDraftChannelOption option;
        option.channel = QStringLiteral("email");
        runTask(detail.pickChannel(option));
        QVERIFY(_f.host.count("POST", QStringLiteral("/pending-actions/pa-1/compose")) >= 1);
        QVERIFY(!detail.isBusy());
        QCOMPARE(detail.error().value_or(QString()), shown);
    }
};

VESK_TEST_MAIN(TstPendingActionDetail)
#include "tst_pending_action_detail.moc"
