#include "data/artifacts/csv_buffer.h"

#include "test_environment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

std::unique_ptr<CsvBuffer> csvOf(const QByteArray& bytes)
{
    return std::unique_ptr<CsvBuffer>(CsvBuffer::fromBytes(bytes));
}

QList<QStringList> cellsOf(const CsvBuffer& buffer)
{
    QList<QStringList> out;
    for (const CsvRow* row : buffer.rows())
        out << row->cells;
    return out;
}

} // namespace

class TstCsvBuffer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAndWritesBack_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("empty") << QByteArray() << QStringList { "column_1" } << QList<QStringList> {}
                               << QByteArray("column_1");
        QTest::newRow("header only") << QByteArray("a,b\n") << QStringList { "a", "b" }
                                     << QList<QStringList> {} << QByteArray("a,b");
        QTest::newRow("byte-order mark dropped")
            << QByteArray("\xEF\xBB\xBF"
                          "a,b\n1,2")
            << QStringList { "a", "b" } << QList<QStringList> { { "1", "2" } } << QByteArray("a,b\r\n1,2");
        QTest::newRow("CR line ends") << QByteArray("a,b\r1,2\r") << QStringList { "a", "b" }
                                      << QList<QStringList> { { "1", "2" } } << QByteArray("a,b\r\n1,2");
        QTest::newRow("short and long rows")
            << QByteArray("a,b,c\n1\n1,2,3,4\n") << QStringList { "a", "b", "c" }
            << QList<QStringList> { { "1", "", "" }, { "1", "2", "3" } }
            << QByteArray("a,b,c\r\n1,,\r\n1,2,3");
        QTest::newRow("quoted comma, quote and line break")
            << QByteArray("h\n\"x,y\"\n\"say \"\"hi\"\"\"\n\"l1\r\nl2\"\n") << QStringList { "h" }
            << QList<QStringList> { { "x,y" }, { "say \"hi\"" }, { "l1\nl2" } }
            << QByteArray("h\r\n\"x,y\"\r\n\"say \"\"hi\"\"\"\r\n\"l1\nl2\"");
        QTest::newRow("blank lines are empty rows")
            << QByteArray("a,b\n1,2\n\n3,4\n\n") << QStringList { "a", "b" }
            << QList<QStringList> { { "1", "2" }, { "", "" }, { "3", "4" }, { "", "" } }
            << QByteArray("a,b\r\n1,2\r\n,\r\n3,4\r\n,");
        QTest::newRow("values stay text")
            << QByteArray("n\n007\n1e3\n \n") << QStringList { "n" }
            << QList<QStringList> { { "007" }, { "1e3" }, { " " } } << QByteArray("n\r\n007\r\n1e3\r\n ");
        QTest::newRow("unmatched quote runs to the end")
            << QByteArray("a\n\"open,\nrest") << QStringList { "a" }
            << QList<QStringList> { { "open,\nrest" } } << QByteArray("a\r\n\"open,\nrest\"");
    }
    void readsAndWritesBack()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, headers);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QByteArray, written);
        auto buffer = csvOf(input);
        QCOMPARE(buffer->headers(), headers);
        QCOMPARE(cellsOf(*buffer), rows);
        QCOMPARE(buffer->serialize(), written);
        QVERIFY(!buffer->isDirty());
        QCOMPARE(buffer->originalBytes(), input);
    }

    // A save followed by a reload gives back the same table.
    void saveThenReloadGivesTheSameTable_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("appendEmptyRow");
        QTest::newRow("one column, empty last row") << QByteArray("name\r\nAna\r\n\r\n") << false;
        QTest::newRow("only line breaks") << QByteArray("\n\n\n") << false;
        QTest::newRow("single empty header") << QByteArray("\"\"") << false;
        QTest::newRow("empty row added at the end") << QByteArray("name\nAna") << true;
        QTest::newRow("empty row added to a header") << QByteArray("name") << true;
        QTest::newRow("two columns of empty cells") << QByteArray("a,b\n,\n,\n") << true;
        QTest::newRow("empty header among others") << QByteArray(",b\n1,\n") << false;
        QTest::newRow("quotes, commas and line breaks")
            << QByteArray("h,i\n\"x,y\",\"say \"\"hi\"\"\"\n\"l1\nl2\",\n") << true;
        QTest::newRow("blanks kept") << QByteArray(" a , b \n  ,\t\n") << false;
    }
    void saveThenReloadGivesTheSameTable()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, appendEmptyRow);
        auto buffer = csvOf(input);
        if (appendEmptyRow)
            buffer->insertRow(buffer->rowCount());
        const QByteArray saved = buffer->serialize();
        auto reloaded = csvOf(saved);
        QCOMPARE(reloaded->headers(), buffer->headers());
        QCOMPARE(cellsOf(*reloaded), cellsOf(*buffer));
        // And saving again changes nothing.
        QCOMPARE(reloaded->serialize(), saved);
    }

    void editedCarriageReturnIsSavedAsALineFeed()
    {
        // Every CR is read as LF, so a CR typed into a cell comes back as one.
        auto buffer = csvOf("h\nx\ny");
        buffer->setCellById(0, 0, QStringLiteral("a\rb"));
        buffer->setCellById(1, 0, QStringLiteral("c\r\nd"));
        auto reloaded = csvOf(buffer->serialize());
        QCOMPARE(cellsOf(*reloaded), (QList<QStringList> { { "a\nb" }, { "c\nd" } }));
    }

    void editsMarkDirtyOnlyWhenSomethingChanges()
    {
        auto buffer = csvOf("a,b\n1,2\n3,4\n");
        QSignalSpy changed(buffer.get(), &Artifact::changed);
        buffer->setCellById(0, 0, "1");
        buffer->renameColumn(1, "b");
        buffer->deleteColumn(7);
        buffer->setCellById(99, 0, "x");
        buffer->reorderRowsByIds({ 0 });
        buffer->reorderRowsByIds({ 0, 99 });
        buffer->reorderColumns({ 0, 0 });
        QVERIFY(!buffer->isDirty());
        QCOMPARE(changed.count(), 0);

        buffer->reorderRowsByIds({ 0, 1 });
        QVERIFY(buffer->isDirty());
        buffer->setCellById(1, 1, "x");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(buffer->serialize(), QByteArray("a,b\r\n1,2\r\n3,x"));

        auto single = csvOf("only\n1\n");
        single->deleteColumn(0);
        QCOMPARE(single->headers(), QStringList { "only" });
        QVERIFY(!single->isDirty());
    }

    void rowIdentitiesAreStableAndNeverReused()
    {
        auto buffer = csvOf("a,b\n1,2\n3,4\n");
        buffer->deleteRowById(1);
        const CsvRow& appended = buffer->insertRow(50, { "x", "y", "dropped" });
        QCOMPARE(appended.id, 2);
        QCOMPARE(buffer->indexOfRowId(2), 1);
        QCOMPARE(appended.cells, QStringList({ "x", "y" }));
        const CsvRow* copy = buffer->duplicateRow(0);
        QVERIFY(copy);
        QCOMPARE(copy->id, 3);
        QCOMPARE(buffer->indexOfRowId(3), 1);
        QCOMPARE(buffer->indexOfRowId(2), 2);
        QVERIFY(!buffer->duplicateRow(1));
        QCOMPARE(buffer->indexOfRowId(1), -1);
        buffer->reorderRowsByIds({ 2, 0, 3 });
        QCOMPARE(buffer->rowAt(0).cells, QStringList({ "x", "y" }));
        QCOMPARE(buffer->indexOfRowId(3), 2);
    }

    void columnOperations()
    {
        auto buffer = csvOf("a,b\n1,2\n3,4\n");
        buffer->insertColumn(1, "mid", { "m1" });
        QCOMPARE(buffer->headers(), QStringList({ "a", "mid", "b" }));
        QCOMPARE(cellsOf(*buffer), (QList<QStringList> { { "1", "m1", "2" }, { "3", "", "4" } }));
        buffer->reorderColumns({ 2, 0, 1 });
        QCOMPARE(buffer->headers(), QStringList({ "b", "a", "mid" }));
        QCOMPARE(buffer->columnCells(0), QStringList({ "2", "4" }));
        QCOMPARE(buffer->columnCells(3), QStringList());
        buffer->deleteColumn(2);
        buffer->renameColumn(0, "B");
        QCOMPARE(buffer->serialize(), QByteArray("B,a\r\n2,1\r\n4,3"));
    }

    void markdownTable()
    {
        auto buffer = csvOf("a|b,c\nx,\"y\nz\"\n");
        QCOMPARE(buffer->toMarkdownTable(), QStringLiteral("| a\\|b | c |\n| --- | --- |\n| x | y z |\n"));
        auto empty = csvOf("h1,h2\n");
        QCOMPARE(empty->toMarkdownTable(), QStringLiteral("| h1 | h2 |\n| --- | --- |\n"));
    }
};

VESK_TEST_MAIN(TstCsvBuffer)

#include "tst_csv_buffer.moc"
