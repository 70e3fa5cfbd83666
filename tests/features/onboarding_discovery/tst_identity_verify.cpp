#include "test_environment.h"

#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding_discovery/identity_verify.h"
#include "task_runner.h"

#include <QSignalSpy>
#include <QTest>

namespace {
using Fake = FakeOnboardingTransport;
const QString hintPath = QStringLiteral("/onboarding/identity-hint");
const QString contextPath = QStringLiteral("/onboarding/research-context/identity");

struct Fixture {
    std::shared_ptr<Fake> transport = std::make_shared<Fake>();
    OnboardingWalkerApi api() const
    {
        return OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(transport));
    }
};

IdentityHint hintWith(std::optional<QString> name, QList<IdentityHintHandle> handles = {},
    std::optional<QString> website = {}, std::optional<QString> role = {})
{
    IdentityHint h;
    h.name = std::move(name);
    h.handles = std::move(handles);
    h.website = std::move(website);
    h.roleLabel = std::move(role);
    return h;
}

using Rows = QList<std::pair<QString, QString>>;
} // namespace

class TstIdentityVerify : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hintRows()
    {
        const IdentityHint full
            = hintWith(u"Ada Rao"_qs, { { u"twitter"_qs, u"ada"_qs }, { u"LinkedIn"_qs, u"@ada-rao"_qs } },
                u"https://ada.example/about/"_qs, u"Founder"_qs);
        QCOMPARE(identity_verify::hintRows(full),
            Rows({ { u"Name"_qs, u"Ada Rao"_qs }, { u"twitter"_qs, u"@ada"_qs },
                { u"LinkedIn"_qs, u"@ada-rao"_qs }, { u"Website"_qs, u"ada.example/about"_qs },
                { u"Role"_qs, u"Founder"_qs } }));
        // One scheme and one trailing slash only.
        QCOMPARE(identity_verify::hintRows(hintWith({}, {}, u"http://http://x.example//"_qs)),
            Rows({ { u"Website"_qs, u"http://x.example/"_qs } }));
        QCOMPARE(identity_verify::hintRows(hintWith({}, {}, {}, u"Investor"_qs)),
            Rows({ { u"Role"_qs, u"Investor"_qs } }));
    }

    void fetchesWhenNoHintIsGiven()
    {
        Fixture f;
        f.transport->on("GET", hintPath, Fake::json(200, Json { { "data", { { "name", "Ada" } } } }));
        IdentityVerifyModel model(f.api(), std::nullopt);
        QVERIFY(!model.visible());
        runTask(model.fetchHint());
        QVERIFY(model.visible());
        QCOMPARE(model.state().hint->name, std::optional<QString>(u"Ada"_qs));

        // A failed fetch shows nothing.
        Fixture down;
        down.transport->on("GET", hintPath, Fake::json(500, Json::object()));
        IdentityVerifyModel empty(down.api(), std::nullopt);
        runTask(empty.fetchHint());
        QVERIFY(!empty.visible());
        QVERIFY(!empty.state().load.isLoading());
    }

    void hostUpdatesAndConfirm()
    {
        Fixture f;
        IdentityVerifyModel model(f.api(), hintWith(u"Ada"_qs));
        QSignalSpy confirmed(&model, &IdentityVerifyModel::confirmedIdentity);
        model.setHint(IdentityHint {});
        QVERIFY(!model.visible());
        model.setHint(hintWith(u"Ada"_qs));
        QVERIFY(model.visible());
        model.confirm();
        model.confirm();
        QCOMPARE(confirmed.count(), 1);
        model.setHint(hintWith(u"Ada"_qs));
        QVERIFY(!model.visible()); // confirmed stays hidden
        QVERIFY(f.transport->requests.isEmpty());
    }

    void contextSubmission()
    {
        Fixture f;
        IdentityVerifyModel model(f.api(), hintWith(u"Ada"_qs));
        QSignalSpy confirmed(&model, &IdentityVerifyModel::confirmedIdentity);
        model.openContext();
        model.setContext(u"   "_qs);
        runTask(model.submitContext());
        QVERIFY(f.transport->requests.isEmpty());
        QVERIFY(!model.state().message);

        // Cancel keeps the text for the next opening.
        model.setContext(u"  I run a clinic in Pune "_qs);
        model.cancelContext();
        QVERIFY(!model.state().addingContext);
        model.openContext();
        QCOMPARE(model.state().context, u"  I run a clinic in Pune "_qs);

        // A failed upload says so and does not confirm; the retry confirms.
        f.transport->onSequence(
            "PATCH", contextPath, { Fake::json(503, Json::object()), Fake::json(200, Json::object()) });
        runTask(model.submitContext());
        QCOMPARE(confirmed.count(), 0);
        QCOMPARE(model.state().message, std::optional<QString>(identity_verify::contextNotSaved));
        QVERIFY(!model.state().submitting());
        QVERIFY(model.visible());
        runTask(model.submitContext());
        QCOMPARE(confirmed.count(), 1);
        QVERIFY(!model.visible());
        QCOMPARE(json::dump(f.transport->last("PATCH", contextPath)->body),
            QByteArray(R"({"context":"I run a clinic in Pune"})"));
    }
};

VESK_TEST_MAIN(TstIdentityVerify)
#include "tst_identity_verify.moc"
