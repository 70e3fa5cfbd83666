// The order of a transcript's rows from its messages' and cells' ids, times
// and interrupt keys, without a widget: a table of lists and the rows they
// give.

#include "features/chat/transcript_order.h"
#include "test_environment.h"

#include <QTest>

using namespace transcript_order;

namespace {

const QDateTime base(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// "id@minute" or "id@-" (no valid time), "!key" after it for an interrupt.
MessageFacts messageFacts(const QString& spec)
{
    const QStringList interrupt = spec.split(QLatin1Char('!'));
    const QStringList parts = interrupt.first().split(QLatin1Char('@'));
    MessageFacts facts;
    facts.id = parts.at(0);
    facts.createdAt
        = parts.at(1) == QLatin1String("-") ? QDateTime() : base.addSecs(60 * parts.at(1).toInt());
    if (interrupt.size() > 1)
        facts.interruptKey = interrupt.at(1);
    return facts;
}

CellFacts cellFacts(const QString& spec)
{
    const MessageFacts facts = messageFacts(spec);
    return CellFacts { facts.id, facts.createdAt };
}

// A row as the table writes it: "id[index]" for a message, "cell:id[index]"
// for a cell, "older" and "polling" for the status rows; "~" for the
// separator of a key made from a place.
QString describe(const TranscriptRow& row)
{
    switch (row.kind) {
    case TranscriptRowKind::olderPage:
        return row.key == olderRowKey && row.index == -1 ? QStringLiteral("older")
                                                         : QStringLiteral("bad older");
    case TranscriptRowKind::polling:
        return row.key == pollingRowKey && row.index == -1 ? QStringLiteral("polling")
                                                           : QStringLiteral("bad polling");
    case TranscriptRowKind::cell: {
        if (!row.key.startsWith(cellKeyPrefix))
            return QStringLiteral("bad cell ") + row.key;
        QString key = row.key.mid(cellKeyPrefix.size());
        return QStringLiteral("cell:") + key.replace(QLatin1Char('\x02'), QLatin1Char('~')) + QLatin1Char('[')
            + QString::number(row.index) + QLatin1Char(']');
    }
    case TranscriptRowKind::message: {
        QString key = row.key;
        return key.replace(QLatin1Char('\x02'), QLatin1Char('~')) + QLatin1Char('[')
            + QString::number(row.index) + QLatin1Char(']');
    }
    }
    return {};
}

} // namespace

class TestChatTranscriptOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void order_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<bool>("older");
        QTest::addColumn<bool>("polling");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<qsizetype>>("hidden");

        const QStringList none;
        QTest::newRow("nothing") << none << none << false << false << none << QList<qsizetype> {};
        QTest::newRow("status rows around the messages")
            << QStringList { "a@1" } << none << true << true << QStringList { "older", "a[0]", "polling" }
            << QList<qsizetype> {};
        QTest::newRow("a list in time order stays")
            << QStringList { "a@1", "b@2", "c@2", "d@5" } << none << false << false
            << QStringList { "a[0]", "b[1]", "c[2]", "d[3]" } << QList<qsizetype> {};
        QTest::newRow("a late message moves by time, ties keep their order")
            << QStringList { "a@3", "b@1", "c@1", "d@2" } << none << false << false
            << QStringList { "b[1]", "c[2]", "d[3]", "a[0]" } << QList<qsizetype> {};
        QTest::newRow("a message without a time in an ordered list keeps its place")
            << QStringList { "a@1", "b@-", "c@2" } << none << false << false
            << QStringList { "a[0]", "b[1]", "c[2]" } << QList<qsizetype> {};
        QTest::newRow("only the newest interrupt of a key shows")
            << QStringList { "a@1!k", "b@2", "c@3!k", "d@4!j", "e@5!k" } << none << false << false
            << QStringList { "b[1]", "d[3]", "e[4]" } << QList<qsizetype> { 0, 2 };
        QTest::newRow("a hidden interrupt does not make the list unordered")
            << QStringList { "a@9!k", "b@1", "c@2!k" } << none << false << false
            << QStringList { "b[1]", "c[2]" } << QList<qsizetype> { 0 };
        QTest::newRow("a repeated or missing id gets a key of its place")
            << QStringList { "a@1", "a@2", "@3", "a@4" } << none << false << false
            << QStringList { "a[0]", "a~1[1]", "~2[2]", "a~2[3]" } << QList<qsizetype> {};
        QTest::newRow("cells go among the messages by time, after a tie")
            << QStringList { "m1@1", "m2@3" } << QStringList { "x@2", "y@3", "z@0" } << false << false
            << QStringList { "cell:z[2]", "m1[0]", "cell:x[0]", "m2[1]", "cell:y[1]" } << QList<qsizetype> {};
        QTest::newRow("cells of one time keep their order")
            << QStringList { "m@1" } << QStringList { "q@2", "p@2" } << false << false
            << QStringList { "m[0]", "cell:q[0]", "cell:p[1]" } << QList<qsizetype> {};
        QTest::newRow("a cell without a time and those after it wait for the end")
            << QStringList { "m1@1", "m2@2" } << QStringList { "u@-", "v@0" } << false << false
            << QStringList { "m1[0]", "m2[1]", "cell:u[0]", "cell:v[1]" } << QList<qsizetype> {};
        QTest::newRow("a repeated cell id gets a key of its place")
            << none << QStringList { "x@1", "x@2" } << false << true
            << QStringList { "cell:x[0]", "cell:x~1[1]", "polling" } << QList<qsizetype> {};
        QTest::newRow("cells between reordered messages")
            << QStringList { "b@4", "a@2" } << QStringList { "x@3" } << true << false
            << QStringList { "older", "a[1]", "cell:x[0]", "b[0]" } << QList<qsizetype> {};
    }

    void order()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, cells);
        QFETCH(bool, older);
        QFETCH(bool, polling);
        QFETCH(QStringList, rows);
        QFETCH(QList<qsizetype>, hidden);

        Facts facts;
        for (const QString& spec : messages)
            facts.messages.push_back(messageFacts(spec));
        for (const QString& spec : cells)
            facts.cells.push_back(cellFacts(spec));
        facts.olderRow = older;
        facts.pollingRow = polling;
        const Order order = orderRows(facts);

        QStringList got;
        QSet<QString> keys;
        for (const TranscriptRow& row : order.rows) {
            got << describe(row);
            keys.insert(row.key);
        }
        QCOMPARE(got, rows);
        QCOMPARE(qsizetype(keys.size()), qsizetype(order.rows.size()));
        QCOMPARE(order.hidden, QSet<qsizetype>(hidden.begin(), hidden.end()));
    }
};

VESK_TEST_MAIN(TestChatTranscriptOrder)
#include "tst_chat_transcript_order.moc"
