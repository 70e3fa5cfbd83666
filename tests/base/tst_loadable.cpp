#include "base/loadable.h"
#include "base/view_model.h"
#include "test_environment.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// One answer the test gives when it likes: a value, or a failure.
class Gate : public QObject {
    Q_OBJECT
public:
    QString value;
    bool fail = false;
    void answer(const QString& text)
    {
        value = text;
        Q_EMIT opened();
        QCoreApplication::processEvents();
    }
    void refuse()
    {
        fail = true;
        Q_EMIT opened();
        QCoreApplication::processEvents();
    }
Q_SIGNALS:
    void opened();
};

QCoro::Task<QString> held(std::shared_ptr<Gate> gate)
{
    co_await qCoro(gate.get(), &Gate::opened);
    if (gate->fail)
        throw std::runtime_error("offline");
    co_return gate->value;
}

// A view model that owns one load.
class Owner : public QObject {
    Q_OBJECT
public:
    explicit Owner(int* told = nullptr)
        : _told(told)
    { }

    Loadable<QString> load;
    int changes = 0;
    QList<bool> applied;

    std::shared_ptr<Gate> start(LoadRun how = LoadRun::marked)
    {
        auto gate = std::make_shared<Gate>();
        run(gate, how);
        return gate;
    }

private:
    QCoro::Task<> doRun(std::shared_ptr<Gate> gate, LoadRun how)
    {
        const Loadable<QString>::Describe describe
            = [](std::exception_ptr) { return QStringLiteral("I couldn't load that."); };
        const Loadable<QString>::Changed changed = [this] {
            ++changes;
            if (_told)
                ++*_told;
        };
        QCoro::Task<QString> task = held(gate);
        const bool done = co_await load.run(this, std::move(task), describe, changed, how);
        // Only an applied answer may touch the owner.
        if (done)
            applied << done;
    }
    void run(std::shared_ptr<Gate> gate, LoadRun how) { doRun(std::move(gate), how); }

    int* _told;
};

// A view model whose load tells its changes through the base's
// changedCallback(), with or without a step of its own first.
class TellingViewModel : public ViewModel {
public:
    Loadable<QString> load;
    bool withStep = false;
    int steps = 0;

    void start(std::shared_ptr<Gate> gate) { doRun(std::move(gate)); }

private:
    QCoro::Task<> doRun(std::shared_ptr<Gate> gate)
    {
        const LoadDescribe describe;
        const Loadable<QString>::Changed changed
            = withStep ? changedCallback([this] { ++steps; }) : changedCallback();
        QCoro::Task<QString> task = held(gate);
        co_await load.run(this, std::move(task), describe, changed);
    }
};

} // namespace

class TstLoadable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFirstLoadGivesTheValueOrTheFailure_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("answered") << false << int(LoadPhase::loaded) << u"rows"_qs << QString();
        QTest::newRow("failed") << true << int(LoadPhase::failed) << QString() << u"I couldn't load that."_qs;
    }
    void aFirstLoadGivesTheValueOrTheFailure()
    {
        QFETCH(bool, fail);
        QFETCH(int, phase);
        QFETCH(QString, value);
        QFETCH(QString, error);
        Owner owner;
        QVERIFY(owner.load.isIdle());
        auto gate = owner.start();
        QVERIFY(owner.load.isLoading());
        QVERIFY(!owner.load.hasValue());
        QCOMPARE(owner.changes, 1);
        if (fail)
            gate->refuse();
        else
            gate->answer(u"rows"_qs);
        QCOMPARE(int(owner.load.phase()), phase);
        QCOMPARE(owner.load.valueOr(), value);
        QCOMPARE(owner.load.hasValue(), !fail);
        QCOMPARE(owner.load.error(), error);
        QCOMPARE(owner.changes, 2);
        QCOMPARE(owner.applied, QList<bool> { true });
    }

    // A reload keeps the shown value while it runs and clears the old
    // failure; a failed reload keeps the value it had.
    void aReloadKeepsTheValueThroughLoadingAndFailure()
    {
        Owner owner;
        owner.start()->answer(u"first"_qs);
        auto failing = owner.start();
        QVERIFY(owner.load.isLoading());
        QCOMPARE(owner.load.value(), std::optional<QString>(u"first"_qs));
        failing->refuse();
        QVERIFY(owner.load.hasFailed());
        QCOMPARE(owner.load.value(), std::optional<QString>(u"first"_qs));
        QVERIFY(owner.load.hasValue());
        QCOMPARE(owner.load.error(), u"I couldn't load that."_qs);

        auto again = owner.start();
        QVERIFY(owner.load.isLoading());
        QVERIFY(owner.load.error().isEmpty());
        again->answer(u"second"_qs);
        QVERIFY(owner.load.isLoaded());
        QCOMPARE(owner.load.valueOr(), u"second"_qs);
        QVERIFY(owner.load.error().isEmpty());
    }

    // A quiet reload leaves the state as it stands until its answer, and
    // says nothing before it.
    void aQuietReloadChangesNothingUntilItsAnswer_data()
    {
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<bool>("reloadFails");
        QTest::newRow("over a value, answered") << false << false;
        QTest::newRow("over a value, failed") << false << true;
        QTest::newRow("over a failure, answered") << true << false;
    }
    void aQuietReloadChangesNothingUntilItsAnswer()
    {
        QFETCH(bool, firstFails);
        QFETCH(bool, reloadFails);
        Owner owner;
        auto first = owner.start();
        if (firstFails)
            first->refuse();
        else
            first->answer(u"first"_qs);
        const LoadPhase before = owner.load.phase();
        auto quiet = owner.start(LoadRun::quiet);
        QCOMPARE(owner.changes, 2);
        QCOMPARE(owner.load.phase(), before);
        QCOMPARE(owner.load.error().isEmpty(), !firstFails);
        if (reloadFails)
            quiet->refuse();
        else
            quiet->answer(u"again"_qs);
        QCOMPARE(owner.changes, 3);
        QCOMPARE(owner.load.hasFailed(), reloadFails);
        QCOMPARE(owner.load.valueOr(), reloadFails ? u"first"_qs : u"again"_qs);
    }

    // An older answer that comes after a newer load started is dropped,
    // whichever way either ends.
    void anOvertakenAnswerIsDropped_data()
    {
        QTest::addColumn<bool>("olderFails");
        QTest::addColumn<bool>("newerFirst");
        QTest::newRow("older answers late") << false << true;
        QTest::newRow("older fails late") << true << true;
        QTest::newRow("older answers while newer runs") << false << false;
    }
    void anOvertakenAnswerIsDropped()
    {
        QFETCH(bool, olderFails);
        QFETCH(bool, newerFirst);
        Owner owner;
        auto older = owner.start();
        auto newer = owner.start();
        if (newerFirst)
            newer->answer(u"new"_qs);
        if (olderFails)
            older->refuse();
        else
            older->answer(u"old"_qs);
        if (newerFirst) {
            QVERIFY(owner.load.isLoaded());
            QCOMPARE(owner.load.valueOr(), u"new"_qs);
        } else {
            QVERIFY(owner.load.isLoading());
            QVERIFY(!owner.load.hasValue());
            newer->answer(u"new"_qs);
            QCOMPARE(owner.load.valueOr(), u"new"_qs);
        }
        QCOMPARE(owner.applied, QList<bool> { true });
        QCOMPARE(owner.changes, 3);
    }

    // A load written out by hand: a ticket overtaken by a newer begin() or
    // by reset() is no longer current, a quiet begin() leaves the state, and
    // a failure keeps the value.
    void aHandWrittenLoadKnowsWhetherItIsStillTheNewest()
    {
        Loadable<QString> load;
        const auto first = load.begin();
        QVERIFY(load.isLoading());
        QVERIFY(load.isCurrent(first));
        load.set(u"rows"_qs);

        const auto second = load.begin();
        QVERIFY(!load.isCurrent(first));
        load.fail(u"I couldn't load that."_qs);
        QVERIFY(load.hasFailed());
        QCOMPARE(load.valueOr(), u"rows"_qs);
        QCOMPARE(load.error(), u"I couldn't load that."_qs);

        const auto quiet = load.begin(LoadRun::quiet);
        QVERIFY(!load.isCurrent(second));
        QVERIFY(load.isCurrent(quiet));
        QVERIFY(load.hasFailed());
        QCOMPARE(load.error(), u"I couldn't load that."_qs);

        const auto marked = load.begin();
        QVERIFY(load.error().isEmpty());
        load.reset();
        QVERIFY(!load.isCurrent(marked));
        QVERIFY(load.isIdle());
    }

    // Two states compare by what they show: phase, failure and value, not
    // by which load is the newest.
    void statesCompareByWhatTheyShow()
    {
        Loadable<QString> a;
        Loadable<QString> b;
        QVERIFY(a == b);
        a.set(u"rows"_qs);
        QVERIFY(a != b);
        b.set(u"rows"_qs);
        QVERIFY(a == b);
        b.begin(LoadRun::quiet);
        QVERIFY(a == b);
        b.set(u"other"_qs);
        QVERIFY(a != b);
        b.set(u"rows"_qs);
        b.fail(u"I couldn't load that."_qs);
        QVERIFY(a != b);
        a.fail(u"I couldn't load that."_qs);
        QVERIFY(a == b);
        QVERIFY(static_cast<const LoadState&>(a) == static_cast<const LoadState&>(b));
    }

    // An answer after the owner is gone tells nothing and touches nothing
    // (the sanitizer run catches a write to the freed owner).
    void anAnswerAfterTheOwnerIsGoneIsDropped_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("answered") << false;
        QTest::newRow("failed") << true;
    }
    void anAnswerAfterTheOwnerIsGoneIsDropped()
    {
        QFETCH(bool, fail);
        int told = 0;
        auto owner = std::make_unique<Owner>(&told);
        auto gate = owner->start();
        QCOMPARE(told, 1);
        owner.reset();
        if (fail)
            gate->refuse();
        else
            gate->answer(u"late"_qs);
        QCOMPARE(told, 1);
    }

    // A view model says changed() once when its load starts and once when
    // it is answered; its own step has run by then.
    void aViewModelSaysChangedAtEachChangeOfItsLoad_data()
    {
        QTest::addColumn<bool>("withStep");
        QTest::addColumn<QStringList>("seen"); // phase/steps at each changed()
        QTest::newRow("changed() alone") << false << QStringList { u"1/0"_qs, u"2/0"_qs };
        QTest::newRow("its step first") << true << QStringList { u"1/1"_qs, u"2/2"_qs };
    }
    void aViewModelSaysChangedAtEachChangeOfItsLoad()
    {
        QFETCH(bool, withStep);
        QFETCH(QStringList, seen);
        TellingViewModel model;
        model.withStep = withStep;
        QStringList told;
        connect(&model, &ViewModel::changed, this, [&model, &told] {
            told << QString::number(int(model.load.phase())) + u'/' + QString::number(model.steps);
        });
        auto gate = std::make_shared<Gate>();
        model.start(gate);
        gate->answer(u"rows"_qs);
        QCOMPARE(told, seen);
    }
};

VESK_TEST_MAIN(TstLoadable)
#include "tst_loadable.moc"
