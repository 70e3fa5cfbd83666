#include "test_environment.h"

#include "data/onboarding/vertical_onboarding_provider.h"
#include "features/onboarding_discovery/persona_pick.h"
#include "features/onboarding_discovery/persona_pick_page.h"
#include "page_fixture.h"
#include "platform/memory_preferences_store.h"
#include "task_runner.h"

#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/fixed_colours.h"
#include <QCoro/QCoroTask>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QPointer>
#include <QTest>

using persona_pick::AccountType;

namespace {
const QString introPath = QStringLiteral("/onboarding/step/introduction");

PersonaRole role(const char* id)
{
    const std::optional<PersonaRole> found = findRoleById(QString::fromLatin1(id));
    Q_ASSERT(found);
    return *found;
}

QStringList labels(const QList<PersonaRole>& roles)
{
    QStringList out;
    for (const PersonaRole& r : roles)
        out << r.label;
    return out;
}

struct PickFixture : DiscoveryPageFixture {
    MemoryPreferencesStore store;
    VerticalOnboardingProvider provider { VerticalOnboardingService(&store) };
    QList<Json> profilePuts;
    bool rehearsing = false;
    bool profileFails = false;
    int profileReads = 0;
    Json profileReply = Json::object();
    bool mounted = true;

    OnboardingDiscoveryServices pickServices()
    {
        OnboardingDiscoveryServices s = services();
        s.verticalProvider = [this] { return &provider; };
        s.rehearsing = [this] { return rehearsing; };
        s.updateProfile = [this](Json body) -> QCoro::Task<> {
            profilePuts.append(body);
            if (profileFails)
                throw std::runtime_error("profile down");
            co_return;
        };
        s.fetchProfile = [this]() -> QCoro::Task<Json> {
            ++profileReads;
            co_return profileReply;
        };
        return s;
    }

    NavigationContext nav()
    {
        NavigationContext c = services().navigationFor(nullptr);
        c.mounted = [this] { return mounted; };
        return c;
    }
};
} // namespace

class TstPersonaPick : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsAndSearch_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected"); // empty: check only the count
        QTest::addColumn<int>("count");
        const int b = int(AccountType::business), s = int(AccountType::self);
        QTest::newRow("business, all") << b << "" << QStringList() << 13;
        QTest::newRow("self, all") << s << "" << QStringList() << 14;
        QTest::newRow("vc under business") << b << "vc" << QStringList { "VC fund" } << 1;
        QTest::newRow("vc under self: keyword") << s << "vc" << QStringList { "Investor" } << 1;
        QTest::newRow("party under self") << s << "party" << QStringList() << 0;
        QTest::newRow("case and blanks") << s << "  FOUNDER " << QStringList { "Founder" } << 1;
    }
    void listsAndSearch()
    {
        QFETCH(int, type);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QFETCH(int, count);
        const QList<PersonaRole> roles = persona_pick::rolesForType(AccountType(type), query);
        QCOMPARE(roles.size(), count);
        if (!expected.isEmpty())
            QCOMPARE(labels(roles), expected);
        for (const PersonaRole& r : roles)
            QVERIFY(r.id != u"freestyle"_qs);
    }

    void textRules()
    {
        QCOMPARE(persona_pick::previewHeading(role("founder").label), u"What you'll get as a Founder"_qs);
        QCOMPARE(
            persona_pick::previewHeading(role("ngo").label), u"What you'll get as a NGO or nonprofit"_qs);
        QCOMPARE(persona_pick::previewHeading(role("investor").label), u"What you'll get as an Investor"_qs);
        QCOMPARE(persona_pick::previewHeading(role("activist").label),
            u"What you'll get as an Activist or organiser"_qs);
        QCOMPARE(persona_pick::previewHeading(persona_catalog::freestyle().label), u"What you'll get"_qs);

        QCOMPARE(persona_pick::normalizeWebsite(u"  acme.example "_qs), u"https://acme.example"_qs);
        QCOMPARE(persona_pick::normalizeWebsite(u"http://acme.example"_qs), u"http://acme.example"_qs);
        QCOMPARE(
            persona_pick::normalizeWebsite(u"HTTPS://acme.example"_qs), u"https://HTTPS://acme.example"_qs);

        // Dictation: one blank between the kept text and what was heard.
        QCOMPARE(persona_pick::appendTranscript(u"I run a shop  "_qs, u"  in Pune"_qs),
            u"I run a shop in Pune"_qs);
        QCOMPARE(persona_pick::appendTranscript(u"  "_qs, u" hello "_qs), u"hello"_qs);
        QCOMPARE(persona_pick::appendTranscript(u"keep me  "_qs, u"   "_qs), u"keep me  "_qs);

        QCOMPARE(persona_pick::gridColumns(1000, 13), 5);
        QCOMPARE(persona_pick::gridColumns(1000, 1), 1);
        QCOMPARE(persona_pick::gridColumns(1000, 0), 1);
        QCOMPARE(persona_pick::gridColumns(700, 13), 3);
        QCOMPARE(persona_pick::gridColumns(500, 13), 2);
    }

    void theColumnFollowsTheWindow()
    {
        const QList<QPair<int, int>> cases {
            { 400, 368 }, // narrow: 16 pixels each side
            { 719, 687 }, { 720, 720 }, // 80 %, at least 720
            { 800, 720 }, { 1280, 1024 }, { 1439, 1151 }, { 1440, 864 }, // 60 % from 1,440
            { 2000, 1200 }, { 2400, 1320 }, // at most 1,320
        };
        for (const auto& [window, column] : cases)
            QVERIFY2(persona_pick::columnWidth(window) == column, qPrintable(QString::number(window)));
    }

    void accountTypeChangeClearsTheBusinessDetails()
    {
        PickFixture f;
        PersonaPickViewModel vm(f.pickServices());
        QVERIFY(vm.visibleRoles().isEmpty());
        vm.tapAccountType(AccountType::business);
        vm.tapRole(role("store"));
        vm.setBusinessName(u"Acme"_qs);
        vm.setWebsite(u"acme.example"_qs);
        vm.setIntroduction(u"We sell shoes"_qs);
        vm.setMultiPlace(true);
        QCOMPARE(vm.state().branches, QStringList { QString() });
        vm.setBranch(0, u"North"_qs);
        vm.addBranch();
        QVERIFY(vm.businessDetailsApply());

        vm.tapAccountType(AccountType::business); // the same type keeps everything
        QCOMPARE(vm.state().businessName, u"Acme"_qs);
        QVERIFY(vm.state().selectedRole);

        vm.tapAccountType(AccountType::self);
        QVERIFY(!vm.state().selectedRole);
        QVERIFY(vm.state().businessName.isEmpty());
        QVERIFY(vm.state().website.isEmpty());
        QVERIFY(!vm.state().multiPlace);
        QVERIFY(vm.state().branches.isEmpty());
        QCOMPARE(vm.state().introduction, u"We sell shoes"_qs);
        vm.tapRole(role("founder"));
        QVERIFY(vm.selfWebsiteApplies());
        QVERIFY(!vm.businessDetailsApply());
        const Json data = vm.introductionData();
        QVERIFY(!data.contains("businessName"));
        QVERIFY(!data.contains("locations"));
        QVERIFY(!data.contains("multiPlace"));
    }

    void commitBodies_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("roleId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("website");
        QTest::addColumn<int>("multiPlace"); // -1 untouched, 0 off after on, 1 on
        QTest::addColumn<QStringList>("branches");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("intro");
        const int b = int(AccountType::business), s = int(AccountType::self);
        QTest::newRow("business with branches")
            << b << "store"
            << " Acme "
            << "acme.example" << 1 << QStringList { " North ", "", "South" }
            << R"({"professionType":"RETAIL_STORE","accountType":"business","businessName":"Acme","businessWebsite":"https://acme.example"})"
            << R"({"roleId":"store","professionType":"RETAIL_STORE","accountType":"business","businessName":"Acme","businessWebsite":"https://acme.example","multiPlace":true,"locations":["North","South"],"introduction":"We sell shoes","onboardingPlatforms":["twitter","linkedin"]})";
        QTest::newRow("business, switch on, blank branches")
            << b << "store"
            << ""
            << "  " << 1 << QStringList { " ", "" }
            << R"({"professionType":"RETAIL_STORE","accountType":"business"})"
            << R"({"roleId":"store","professionType":"RETAIL_STORE","accountType":"business","multiPlace":true,"locations":[],"introduction":"We sell shoes","onboardingPlatforms":["twitter","linkedin"]})";
        QTest::newRow("business, switch turned off")
            << b << "store"
            << ""
            << "" << 0 << QStringList { "North" }
            << R"({"professionType":"RETAIL_STORE","accountType":"business"})"
            << R"({"roleId":"store","professionType":"RETAIL_STORE","accountType":"business","multiPlace":false,"introduction":"We sell shoes","onboardingPlatforms":["twitter","linkedin"]})";
        QTest::newRow("fan page under self")
            << s << "fan-page"
            << "Fans"
            << "http://fans.example" << 1 << QStringList { "Mumbai" }
            << R"({"professionType":"FAN_PAGE","accountType":"self","businessName":"Fans","businessWebsite":"http://fans.example"})"
            << R"({"roleId":"fan-page","professionType":"FAN_PAGE","accountType":"self","businessName":"Fans","businessWebsite":"http://fans.example","locations":["Mumbai"],"introduction":"We sell shoes","onboardingPlatforms":["twitter","linkedin"]})";
    }
    void commitBodies()
    {
        QFETCH(int, type);
        QFETCH(QString, roleId);
        QFETCH(QString, name);
        QFETCH(QString, website);
        QFETCH(int, multiPlace);
        QFETCH(QStringList, branches);
        QFETCH(QString, profile);
        QFETCH(QString, intro);
        PickFixture f;
        f.transport->on("PUT", introPath, FakeOnboardingTransport::json(200, Json::object()));
        PersonaPickViewModel vm(f.pickServices());
        vm.tapAccountType(AccountType(type));
        const PersonaRole picked = role(roleId.toLatin1().constData());
        vm.tapRole(picked);
        vm.setBusinessName(name);
        vm.setWebsite(website);
        vm.setIntroduction(u"  We sell shoes "_qs);
        if (multiPlace >= 0) {
            vm.setMultiPlace(true);
            for (int i = 1; i < branches.size(); ++i)
                vm.addBranch();
            for (int i = 0; i < branches.size(); ++i)
                vm.setBranch(i, branches.at(i));
            if (multiPlace == 0)
                vm.setMultiPlace(false);
        }
        // The profile type of the fixture's roles comes from the catalogue.
        profile.replace(u"RETAIL_STORE"_qs, picked.professionType);
        profile.replace(u"FAN_PAGE"_qs, picked.professionType);
        intro.replace(u"RETAIL_STORE"_qs, picked.professionType);
        intro.replace(u"FAN_PAGE"_qs, picked.professionType);

        QVERIFY(runTask(vm.continuePick(f.nav())));
        QCOMPARE(f.profilePuts.size(), 1);
        QCOMPARE(QString::fromStdString(f.profilePuts.first().dump()), profile);
        const OnboardingRequest* put = f.transport->last("PUT", introPath);
        QVERIFY(put);
        const Json expectedBody { { "introduction", { { "data", Json::parse(intro.toStdString()) } } },
            { "introductionStatus", "COMPLETED" } };
        QCOMPARE(QString::fromStdString(put->body.dump()), QString::fromStdString(expectedBody.dump()));
        QCOMPARE(f.navigations, QStringList { u"/onboarding/walker"_qs });
        QVERIFY(vm.state().saving());

        const VerticalOnboardingState& stored = f.provider.state();
        QCOMPARE(stored.verticalId, std::optional<QString>(u"default"_qs));
        QCOMPARE(stored.selections.value(u"role"_qs), std::optional<QString>(picked.id));
        QCOMPARE(stored.selections.value(u"accountType"_qs),
            std::optional<QString>(persona_pick::wireValue(AccountType(type))));
        QVERIFY(stored.completedAt);
    }

    void failuresAndGuards()
    {
        PickFixture f;
        PersonaPickViewModel vm(f.pickServices());
        // No role: nothing starts.
        QVERIFY(!runTask(vm.continuePick(f.nav())));
        QVERIFY(f.transport->requests.isEmpty());

        vm.tapAccountType(AccountType::self);
        vm.tapRole(role("founder"));
        // A failed profile update is ignored; a failed introduction keeps the page.
        f.profileFails = true;
        f.transport->onSequence("PUT", introPath,
            { FakeOnboardingTransport::json(500, Json::object()),
                FakeOnboardingTransport::json(200, Json::object()) });
        QVERIFY(!runTask(vm.continuePick(f.nav())));
        QCOMPARE(vm.state().error, std::optional<QString>(persona_pick::saveFailed));
        QVERIFY(!vm.state().saving());
        QVERIFY(f.navigations.isEmpty());
        QCOMPARE(f.profilePuts.size(), 1);

        // Picking again clears the line; the retry goes through.
        vm.tapRole(role("founder"));
        QVERIFY(!vm.state().error);
        QVERIFY(runTask(vm.continuePick(f.nav())));
        QCOMPARE(f.navigations, QStringList { u"/onboarding/walker"_qs });
        // Saving refuses a second Continue.
        QVERIFY(!runTask(vm.continuePick(f.nav())));
    }

    void pageGoneAndRehearsal()
    {
        PickFixture f;
        f.transport->on("PUT", introPath, FakeOnboardingTransport::json(200, Json::object()));
        f.rehearsing = true;
        f.profileReply = Json { { "data", { { "introduction", " hi " } } } };
        PersonaPickViewModel vm(f.pickServices());
        runTask(vm.loadIntroduction());
        QCOMPARE(f.profileReads, 0);
        vm.tapAccountType(AccountType::self);
        vm.tapRole(role("founder"));
        f.mounted = false;
        QVERIFY(runTask(vm.continuePick(f.nav())));
        // A rehearsal sends no profile update; a gone page navigates nowhere.
        QVERIFY(f.profilePuts.isEmpty());
        QVERIFY(f.transport->last("PUT", introPath));
        QVERIFY(f.navigations.isEmpty());
    }

    // The page draws the model's stages and keeps a field while it is typed in.
    void pageStagesAndTyping()
    {
        PickFixture f;
        f.transport->on("PUT", introPath, FakeOnboardingTransport::json(200, Json::object()));
        DictationCalls speech;
        speech.initialize = [] { return std::optional<QString>(); };
        speech.start = []() -> QCoro::Task<bool> { co_return true; };
        speech.stop = []() -> QCoro::Task<QString> { co_return QStringLiteral(" and shoes "); };
        OnboardingPersonaPickPage page(f.pickServices(), speech);
        page.resize(1280, 800);
        auto* button = page.findChild<PrimaryButton*>(u"persona-continue"_qs);
        QVERIFY(button);
        QVERIFY(!page.findChild<ElegantTextField*>(u"persona-search"_qs));
        QVERIFY(button->isHidden());

        page.model()->tapAccountType(AccountType::business);
        QVERIFY(page.findChild<ElegantTextField*>(u"persona-search"_qs));
        page.model()->tapRole(role("store"));
        QVERIFY(!button->isHidden());
        QPointer<ElegantTextField> name = page.findChild<ElegantTextField*>(u"persona-business-name"_qs);
        QVERIFY(name);
        name->setText(u"Acme"_qs);
        QCOMPARE(page.model()->state().businessName, u"Acme"_qs);
        QVERIFY(name); // not redrawn under the typing

        // Dictation appends to the introduction field and the model.
        auto* intro = page.findChild<ElegantTextField*>(u"persona-intro"_qs);
        QVERIFY(intro);
        intro->setText(u"We sell hats"_qs);
        runTask(page.dictation()->toggleDictation());
        runTask(page.dictation()->toggleDictation());
        QCOMPARE(intro->text(), u"We sell hats and shoes"_qs);
        QCOMPARE(page.model()->state().introduction, u"We sell hats and shoes"_qs);

        page.pressContinue();
        QTRY_COMPARE(f.navigations, QStringList { u"/onboarding/walker"_qs });
        QCOMPARE(button->text(), u"Saving…"_qs);
    }

    // The grid is drawn again when the width changes its column count.
    void gridFollowsTheWidth()
    {
        PickFixture f;
        OnboardingPersonaPickPage page(f.pickServices(), DictationCalls {});
        page.resize(800, 700);
        page.model()->tapAccountType(AccountType::self);
        const auto columns = [&page] {
            int count = 0;
            for (QGridLayout* grid : page.findChildren<QGridLayout*>())
                count = qMax(count, grid->columnCount());
            return count;
        };
        page.show();
        QTRY_COMPARE(columns(), 3);
        page.resize(1280, 800);
        QTRY_COMPARE(columns(), 5);
        page.resize(500, 700);
        QTRY_COMPARE(columns(), 2);
    }

    // A pick changes the tiles in place: the same widgets, the picked one
    // turning white on the accent and the others fading to 42 %; another
    // pick brings the first back whole.
    void pickChangesTheTilesInPlace()
    {
        PickFixture f;
        OnboardingPersonaPickPage page(f.pickServices(), DictationCalls {});
        page.resize(1280, 800);
        const auto tileOf = [&page](const QString& label) -> QWidget* {
            for (KitLabel* text : page.findChildren<KitLabel*>(u"persona-tile-label"_qs))
                if (text->text() == label)
                    return text->parentWidget();
            return nullptr;
        };
        // The account type tiles too stay through a choice.
        QPointer<QWidget> forMyself = tileOf(u"For myself"_qs);
        QVERIFY(forMyself);
        page.model()->tapAccountType(AccountType::business);
        page.model()->tapAccountType(AccountType::self);
        QCOMPARE(tileOf(u"For myself"_qs), forMyself.data());
        const auto opacity = [](QWidget* tile) {
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(tile->graphicsEffect());
            return effect ? effect->opacity() : 1.0;
        };
        const PersonaRole founder = role("founder");
        const PersonaRole investor = role("investor");
        QPointer<QWidget> first = tileOf(founder.label);
        QPointer<QWidget> second = tileOf(investor.label);
        QVERIFY(first && second);
        // The fresh section fades in as it rises, then paints plainly.
        QVERIFY(first->graphicsEffect() && second->graphicsEffect());
        QTRY_VERIFY(!first->graphicsEffect() && !second->graphicsEffect());

        page.model()->tapRole(founder);
        QVERIFY(first && second);
        QCOMPARE(tileOf(founder.label), first.data());
        QTRY_VERIFY(qAbs(opacity(second) - 0.42) < 1e-6);
        QCOMPARE(opacity(first), 1.0);
        auto* label = first->findChild<KitLabel*>(u"persona-tile-label"_qs);
        QTRY_COMPARE(label->colour(), QColor::fromRgba(AppTheme::inkOnFill));

        page.model()->tapRole(investor);
        QCOMPARE(tileOf(investor.label), second.data());
        QTRY_VERIFY(!second->graphicsEffect());
        QTRY_VERIFY(qAbs(opacity(first) - 0.42) < 1e-6);
        QTRY_VERIFY(label->colour() != QColor::fromRgba(AppTheme::inkOnFill));
    }

    void introductionPrefill()
    {
        PickFixture f;
        PersonaPickViewModel vm(f.pickServices());
        f.profileReply = Json { { "data", { { "introduction", "  I build bridges  " } } } };
        runTask(vm.loadIntroduction());
        QCOMPARE(f.profileReads, 1);
        QCOMPARE(vm.state().introduction, u"I build bridges"_qs);

        // Typed text is never replaced; a bare reply and wrong kinds are read safely.
        vm.prefillIntroduction(Json { { "introduction", "other" } });
        QCOMPARE(vm.state().introduction, u"I build bridges"_qs);
        PersonaPickViewModel fresh(f.pickServices());
        fresh.prefillIntroduction(Json { { "introduction", 5 } });
        fresh.prefillIntroduction(Json::array());
        QVERIFY(fresh.state().introduction.isEmpty());
        fresh.prefillIntroduction(Json { { "data", "x" }, { "introduction", "top level" } });
        QCOMPARE(fresh.state().introduction, u"top level"_qs);
    }
};

VESK_TEST_MAIN(TstPersonaPick)
#include "tst_persona_pick.moc"
