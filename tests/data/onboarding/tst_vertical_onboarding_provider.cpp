#include "data/onboarding/vertical_onboarding_provider.h"
#include "platform/memory_preferences_store.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

using namespace vertical_onboarding;

namespace {

// A preferences store whose writes can be made to fail.
class FlakyStore : public MemoryPreferencesStore {
public:
    bool failing = false;
    int writes = 0;
    void setString(const QString& key, const QString& value) override
    {
        ++writes;
        if (failing)
            throw std::runtime_error("disk full");
        MemoryPreferencesStore::setString(key, value);
    }
    void remove(const QString& key) override
    {
        ++writes;
        if (failing)
            throw std::runtime_error("disk full");
        MemoryPreferencesStore::remove(key);
    }
};

const QDateTime kNow(QDate(2026, 12, 27), QTime(14, 30));

} // namespace

class TstVerticalOnboardingProvider : public QObject {
    Q_OBJECT

    std::shared_ptr<FlakyStore> _store;
    std::unique_ptr<VerticalOnboardingProvider> _provider;

    VerticalOnboardingState saved() const { return VerticalOnboardingService(_store.get()).loadState(); }
    void reopen()
    {
        _provider = std::make_unique<VerticalOnboardingProvider>(
            VerticalOnboardingService(_store.get()), [] { return kNow; });
    }

private Q_SLOTS:
    void init()
    {
        _store = std::make_shared<FlakyStore>();
        reopen();
    }

    void theCatalogueListsThreeVerticalsWithOneChoiceEach()
    {
        QStringList ids;
        QStringList steps;
        for (const Vertical& vertical : _provider->config().verticals) {
            ids << vertical.id;
            steps << vertical.firstStep.id + QLatin1Char(':')
                    + QString::number(vertical.firstStep.options.size());
            for (const OnboardingOption& option : vertical.firstStep.options) {
                QCOMPARE(option.accent, vertical.accent);
                QVERIFY(!option.followUp);
            }
        }
        QCOMPARE(ids, QStringList({ "political", "poultry", "freestyle" }));
        QCOMPARE(steps, QStringList({ "role:3", "subtype:5", "module:4" }));
        const Vertical* freestyle = _provider->config().find(QStringLiteral("freestyle"));
        QCOMPARE(freestyle->label, QStringLiteral("Let me figure it out"));
        QCOMPARE(freestyle->firstStep.options.at(2).id, QStringLiteral("financial_ops"));
        QVERIFY(!freestyle->firstStep.subtitle);
        QCOMPARE(_provider->config().verticals.first().firstStep.subtitle.value_or(QString()),
            QStringLiteral("We will tailor your workspace and intake accordingly."));
    }

    // The persona pick's sequence, read back after a restart in the order
    // it was recorded.
    void thePersonaPickIsReadBackAfterARestart()
    {
        _provider->reset();
        _provider->selectVertical(QStringLiteral("default"));
        _provider->select(QStringLiteral("role"), QStringLiteral("founder"));
        _provider->select(QStringLiteral("accountType"), QStringLiteral("business"));
        _provider->complete();
        reopen();
        QVERIFY(_provider->isHydrated());
        QCOMPARE(_provider->state().verticalId.value_or(QString()), QStringLiteral("default"));
        QCOMPARE(_provider->state().selections.keys(), QStringList({ "role", "accountType" }));
        QCOMPARE(_provider->state().completedAt.value_or(QDateTime()), kNow);
        _provider->selectVertical(QStringLiteral("poultry"));
        QVERIFY(_provider->state().selections.isEmpty());
        QCOMPARE(_provider->state().completedAt.value_or(QDateTime()), kNow); // kept
    }

    void goingBack_data()
    {
        QTest::addColumn<QString>("vertical"); // empty: none chosen
        QTest::addColumn<QString>("role"); // empty: no selection
        QTest::addColumn<bool>("keepsVertical");
        QTest::addColumn<bool>("saves");
        QTest::newRow("an answered first step is undone") << "political"
                                                          << "party" << true << true;
        QTest::newRow("an option no step has is still undone") << "political"
                                                               << "mayor" << true << true;
        QTest::newRow("from the first step the vertical goes too") << "political"
                                                                   << "" << false << true;
        QTest::newRow("a vertical the catalogue lacks clears all") << "default"
                                                                   << "party" << false << true;
        QTest::newRow("without a vertical nothing happens") << ""
                                                            << "party" << false << false;
    }
    void goingBack()
    {
        QFETCH(QString, vertical);
        QFETCH(QString, role);
        QFETCH(bool, keepsVertical);
        QFETCH(bool, saves);
        if (!vertical.isEmpty())
            _provider->selectVertical(vertical);
        if (!role.isEmpty())
            _provider->select(QStringLiteral("role"), role);
        const VerticalOnboardingState before = _provider->state();
        const int writes = _store->writes;
        QSignalSpy told(_provider.get(), &VerticalOnboardingProvider::changed);
        _provider->goBack();
        QCOMPARE(told.size(), saves ? 1 : 0);
        QCOMPARE(_store->writes - writes, saves ? 1 : 0);
        if (!saves) {
            QVERIFY(_provider->state() == before);
            return;
        }
        QVERIFY(!_provider->state().selections.contains(QStringLiteral("role")));
        QCOMPARE(_provider->state().verticalId.has_value(), keepsVertical);
        QVERIFY(saved() == _provider->state());
    }

    void aSecondStepBackClearsTheVertical()
    {
        _provider->selectVertical(QStringLiteral("political"));
        _provider->select(QStringLiteral("role"), QStringLiteral("party"));
        _provider->goBack();
        QCOMPARE(_provider->state().verticalId.value_or(QString()), QStringLiteral("political"));
        _provider->goBack();
        QVERIFY(_provider->state().isEmpty());
        QVERIFY(saved().isEmpty());
    }

    // A failing save reaches the caller and tells nobody; the new state is
    // held already. A failing reset leaves the state as it was.
    void aFailingStoreFailsTheChange()
    {
        _provider->selectVertical(QStringLiteral("poultry"));
        QSignalSpy told(_provider.get(), &VerticalOnboardingProvider::changed);
        _store->failing = true;
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error, _provider->select(QStringLiteral("subtype"), QStringLiteral("layer")));
        QCOMPARE(_provider->state().selections.value(QStringLiteral("subtype")).value_or(QString()),
            QStringLiteral("layer"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, _provider->reset());
        QCOMPARE(_provider->state().verticalId.value_or(QString()), QStringLiteral("poultry"));
        QCOMPARE(told.size(), 0);
        _store->failing = false;
        _provider->reset();
        QVERIFY(_provider->state().isEmpty());
        QVERIFY(!_store->contains(VerticalOnboardingService::storageKey));
        QCOMPARE(told.size(), 1);
    }
};

VESK_TEST_MAIN(TstVerticalOnboardingProvider)
#include "tst_vertical_onboarding_provider.moc"
