#include "data/insights/sm_account_service.h"
#include "ui/social/comment_moderation_port.h"

#include "net/net_fixture.h"
#include "test_environment.h"

#include <QTest>

class TstSmAccountModeration : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    void eachModeReachesItsPlatformsCalls()
    {
        SMAccountService service(_f->client.get(), [] { return QStringLiteral("u1"); });
        SMAccountModeration port(&service);
        const QString account = QStringLiteral("acc");
        const QString post = QStringLiteral("p");
        const QString comment = QStringLiteral("c");
        const QString message = QStringLiteral("hi");

        _f->api.onJson("GET", "/facebook/get-comments", 200,
            Json { { "data", Json::array({ Json { { "id", "f1" }, { "message", "m" } } }) } });
        const auto facebook = runTask(port.comments(true, account, post));
        QCOMPARE(facebook.size(), 1);
        QVERIFY(std::holds_alternative<FacebookComment>(facebook.at(0)));

        _f->api.onJson("POST", "/instagram/get-comments", 200,
            Json { { "data", Json::array({ Json { { "id", "i1" }, { "text", "t" } } }) } });
        const auto instagram = runTask(port.comments(false, account, post));
        QCOMPARE(instagram.size(), 1);
        QVERIFY(std::holds_alternative<InstagramComment>(instagram.at(0)));

        _f->api.onJson("POST", "*", 200, Json { { "success", true } });
        runTask(port.hide(true, account, comment, true));
        QCOMPARE(_f->api.lastRequest().path, QStringLiteral("/facebook/hide-comment"));
        runTask(port.hide(false, account, comment, false));
        QCOMPARE(_f->api.lastRequest().path, QStringLiteral("/instagram/hide-comment"));
        runTask(port.remove(true, account, comment));
        QCOMPARE(_f->api.lastRequest().path, QStringLiteral("/facebook/delete-comment"));
        runTask(port.remove(false, account, comment));
        QCOMPARE(_f->api.lastRequest().path, QStringLiteral("/instagram/delete-comment"));
        runTask(port.reply(true, account, comment, message));
        QCOMPARE(_f->api.lastRequest().path, QStringLiteral("/facebook/reply-to-comment"));
        runTask(port.reply(false, account, comment, message));
        QCOMPARE(_f->api.lastRequest().path, QStringLiteral("/instagram/reply-to-comment"));

        // A refusal reaches the caller as a failure.
        _f->api.onJson("POST", "*", 500, Json { { "message", "no" } });
        bool threw = false;
        try {
            runTask(port.remove(false, account, comment));
        } catch (...) {
            threw = true;
        }
        QVERIFY(threw);
    }
};

VESK_TEST_MAIN(TstSmAccountModeration)
#include "tst_sm_account_moderation.moc"
