#include "features/onboarding_discovery/self_description.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// A scripted speech service: what each call answers, and what was asked.
struct FakeSpeech {
    std::optional<QString> refusal;
    bool connects = true;
    bool stopFails = false;
    QString heard;
    int starts = 0;
    int stops = 0;
    int detachedStops = 0;

    DictationCalls calls()
    {
        DictationCalls c;
        c.initialize = [this] { return refusal; };
        c.start = [this]() -> QCoro::Task<bool> {
            ++starts;
            co_return connects;
        };
        c.stop = [this]() -> QCoro::Task<QString> {
            ++stops;
            if (stopFails)
                throw std::runtime_error("socket gone");
            co_return heard;
        };
        c.stopDetached = [this] { ++detachedStops; };
        return c;
    }
};
} // namespace

class TstSelfDescription : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dictationJoinsTheTranscript_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QStringList>("replaced");
        QTest::newRow("appended with one blank") << "I run a shop   "
                                                 << "  in Pune " << QStringList { "I run a shop in Pune" };
        QTest::newRow("empty text") << ""
                                    << "hello" << QStringList { "hello" };
        QTest::newRow("blank transcript leaves the text") << "keep"
                                                          << "   " << QStringList();
    }
    void dictationJoinsTheTranscript()
    {
        QFETCH(QString, text);
        QFETCH(QString, heard);
        QFETCH(QStringList, replaced);
        FakeSpeech speech;
        speech.heard = heard;
        SelfDescriptionModel model(speech.calls(), [text] { return text; });
        QSignalSpy spy(&model, &SelfDescriptionModel::textReplaced);
        runTask(model.toggleDictation());
        QVERIFY(model.state().listening);
        QVERIFY(!model.state().message);
        runTask(model.toggleDictation());
        QVERIFY(!model.state().listening);
        QVERIFY(!model.state().busy);
        QStringList got;
        for (const QList<QVariant>& args : spy)
            got << args.first().toString();
        QCOMPARE(got, replaced);
    }

    void failuresAndRecovery()
    {
        FakeSpeech speech;
        speech.refusal = QStringLiteral("Microphone permission required");
        SelfDescriptionModel model(speech.calls(), [] { return QString(); });
        runTask(model.toggleDictation());
        QVERIFY(!model.state().listening);
        QCOMPARE(model.state().message, std::optional<QString>(SelfDescriptionModel::microphoneUnreachable));
        QCOMPARE(speech.starts, 0);

        // Not connected reads the same; the next press starts afresh and clears the line.
        speech.refusal.reset();
        speech.connects = false;
        runTask(model.toggleDictation());
        QCOMPARE(speech.starts, 1);
        QCOMPARE(model.state().message, std::optional<QString>(SelfDescriptionModel::microphoneUnreachable));
        speech.connects = true;
        runTask(model.toggleDictation());
        QVERIFY(model.state().listening);
        QVERIFY(!model.state().message);

        // A failed stop ends listening with its own line and no text change.
        speech.stopFails = true;
        QSignalSpy spy(&model, &SelfDescriptionModel::textReplaced);
        runTask(model.toggleDictation());
        QVERIFY(!model.state().listening);
        QCOMPARE(model.state().message, std::optional<QString>(SelfDescriptionModel::notCaught));
        QCOMPARE(spy.count(), 0);
    }

    void unsetServiceAndDisposal()
    {
        SelfDescriptionModel bare(DictationCalls {}, [] { return QString(); });
        runTask(bare.toggleDictation());
        QCOMPARE(bare.state().message, std::optional<QString>(SelfDescriptionModel::microphoneUnreachable));

        FakeSpeech speech;
        {
            SelfDescriptionModel model(speech.calls(), [] { return QString(); });
            runTask(model.toggleDictation());
            QVERIFY(model.state().listening);
        }
        QCOMPARE(speech.detachedStops, 1);
        {
            SelfDescriptionModel idle(speech.calls(), [] { return QString(); });
        }
        QCOMPARE(speech.detachedStops, 1);
    }
};

VESK_TEST_MAIN(TstSelfDescription)
#include "tst_self_description.moc"
