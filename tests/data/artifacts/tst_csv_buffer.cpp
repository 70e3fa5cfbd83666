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
        out << row->cells();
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
        QTest::newRow("CR before CR LF ends two lines")
            << QByteArray("h\na\r\r\nb") << QStringList { "h" }
            << QList<QStringList> { { "a" }, { "" }, { "b" } } << QByteArray("h\r\na\r\n\"\"\r\nb");
        QTest::newRow("line ends inside quotes read as LF")
            << QByteArray("h\n\"a\r\r\nb\rc\"\n") << QStringList { "h" }
            << QList<QStringList> { { "a\n\nb\nc" } } << QByteArray("h\r\n\"a\n\nb\nc\"");
        QTest::newRow("text after a closing quote kept")
            << QByteArray("a,b\n\"x\"y,\"z\"\"\"w\n") << QStringList { "a", "b" }
            << QList<QStringList> { { "xy", "z\"w" } } << QByteArray("a,b\r\nxy,\"z\"\"w\"");
        QTest::newRow("comma at the very end")
            << QByteArray("a,b\n1,") << QStringList { "a", "b" } << QList<QStringList> { { "1", "" } }
            << QByteArray("a,b\r\n1,");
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

    // Malformed UTF-8 reads as the replacement character and a byte-order
    // mark is dropped only at the start of the file: the table is the one
    // the whole text gives when decoded at once, and it is written back as
    // that text.
    void readsTextAsDecodingItWholeWould_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("truncated sequence before a comma") << QByteArray("a,b\n\xE2\x82,x\n");
        QTest::newRow("truncated sequence at a line end") << QByteArray("a,b\nx,\xF0\x9F\x98\r\ny,z");
        QTest::newRow("lone continuation bytes") << QByteArray("a\n\x80\x80z\n");
        QTest::newRow("encoded surrogate and overlong") << QByteArray("a,b\n\xED\xA0\x80,\xC0\xAF\xFF\n");
        QTest::newRow("malformed after a byte-order mark") << QByteArray("\xEF\xBB\xBFh\n\xFF\n");
        QTest::newRow("byte-order mark inside a value kept") << QByteArray("a,b\nx,\xEF\xBB\xBFy\n");
        QTest::newRow("byte-order mark starting a later line kept")
            << QByteArray("a\n\xEF\xBB\xBFy\n\xEF\xBB\xBF\n");
        QTest::newRow("malformed and a byte-order mark inside a value")
            << QByteArray("a,b\n\xFE,\xEF\xBB\xBF\xC3\n");
        QTest::newRow("multi-byte text") << QByteArray("名前,ciudad\nZoë,São Paulo\n😀,ж\n");
    }
    void readsTextAsDecodingItWholeWould()
    {
        QFETCH(QByteArray, input);
        QString text = QString::fromUtf8(input).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        QStringList lines = text.split(u'\n');
        if (lines.last().isEmpty())
            lines.removeLast();
        QList<QStringList> records;
        for (const QString& line : lines)
            records << line.split(u',');

        auto buffer = csvOf(input);
        QCOMPARE(buffer->headers(), records.first());
        QCOMPARE(cellsOf(*buffer), records.mid(1));
        QCOMPARE(buffer->serialize(), lines.join(QLatin1String("\r\n")).toUtf8());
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
        QTest::newRow("first header beginning with U+FEFF")
            << QByteArray("\"\xEF\xBB\xBFname\",b\n1,2\n") << false;
        QTest::newRow("first header of two U+FEFF")
            << QByteArray("\"\xEF\xBB\xBF\xEF\xBB\xBF\",b\n1,2\n") << false;
        QTest::newRow("U+FEFF header after a byte-order mark")
            << QByteArray("\xEF\xBB\xBF\"\xEF\xBB\xBFname\"\n1\n") << false;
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

    // A header renamed to begin with U+FEFF keeps it through a save; only
    // the start of the text is quoted for it.
    void renamedFirstHeaderKeepsALeadingFeff()
    {
        const QString marked = QChar(0xFEFF) + QStringLiteral("name");
        auto buffer = csvOf("a,b\n1,2");
        buffer->renameColumn(0, marked);
        buffer->renameColumn(1, marked);
        const QByteArray saved = buffer->serialize();
        QCOMPARE(saved, QByteArray("\"\xEF\xBB\xBFname\",\xEF\xBB\xBFname\r\n1,2"));
        QCOMPARE(csvOf(saved)->headers(), QStringList({ marked, marked }));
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
        QCOMPARE(appended.cells(), QStringList({ "x", "y" }));
        const CsvRow* copy = buffer->duplicateRow(0);
        QVERIFY(copy);
        QCOMPARE(copy->id, 3);
        QCOMPARE(buffer->indexOfRowId(3), 1);
        QCOMPARE(buffer->indexOfRowId(2), 2);
        QVERIFY(!buffer->duplicateRow(1));
        QCOMPARE(buffer->indexOfRowId(1), -1);
        buffer->reorderRowsByIds({ 2, 0, 3 });
        QCOMPARE(buffer->rowAt(0).cells(), QStringList({ "x", "y" }));
        QCOMPARE(buffer->indexOfRowId(3), 2);
    }

    // Values whose lengths take one, two and three bytes in a row's block,
    // in several scripts, go through every edit; after each one the table
    // is the one a plain list of rows gives, and it saves and reloads as
    // that table.
    void editsKeepEveryValue()
    {
        const QStringList values = { QString(), QStringLiteral("x"), QString(127, u'a'), QString(128, u'b'),
            QString(300, u'é'), QString(20000, u'c'), QString(70000, u'ж') + QStringLiteral("end"),
            QStringLiteral("a,\"b\"\nc"), QStringLiteral("日本語 😀"),
            QString(QChar(0xFEFF)) + QStringLiteral("mark") };
        auto buffer = csvOf("h0,h1,h2");
        QStringList headers = { "h0", "h1", "h2" };
        QList<QStringList> model;
        for (qsizetype i = 0; i < values.size(); ++i) {
            QStringList row = { values[i], values[(i + 3) % values.size()], values[(i + 7) % values.size()] };
            buffer->insertRow(buffer->rowCount(), row);
            model << row;
        }
        auto check = [&](const char* step) {
            QVERIFY2(buffer->headers() == headers, step);
            QVERIFY2(cellsOf(*buffer) == model, step);
            for (int r = 0; r < buffer->rowCount(); ++r) {
                const CsvRow& row = buffer->rowAt(r);
                QVERIFY2(row.cellCount() == model[r].size(), step);
                for (int c = 0; c < row.cellCount(); ++c)
                    QVERIFY2(row.cell(c) == model[r][c], step);
                QVERIFY2(row.cell(row.cellCount()).isNull() && row.cell(-1).isNull(), step);
            }
        };
        check("inserted");

        buffer->setCellById(buffer->rowAt(2).id, 1, values[6]);
        model[2][1] = values[6];
        buffer->setCellById(buffer->rowAt(6).id, 0, QStringLiteral("short"));
        model[6][0] = QStringLiteral("short");
        buffer->setCellById(buffer->rowAt(6).id, 2, QString());
        model[6][2] = QString();
        check("cells set");

        QStringList inserted;
        for (qsizetype i = 0; i < model.size(); ++i)
            inserted << values[(i + 5) % values.size()];
        buffer->insertColumn(1, "mid", inserted);
        headers.insert(1, "mid");
        for (qsizetype i = 0; i < model.size(); ++i)
            model[i].insert(1, inserted[i]);
        buffer->insertColumn(9, "last");
        headers << "last";
        for (QStringList& row : model)
            row << QString();
        check("columns inserted");

        buffer->reorderColumns({ 3, 1, 4, 0, 2 });
        headers = { headers[3], headers[1], headers[4], headers[0], headers[2] };
        for (QStringList& row : model)
            row = { row[3], row[1], row[4], row[0], row[2] };
        check("columns reordered");

        buffer->deleteColumn(1);
        headers.removeAt(1);
        for (QStringList& row : model)
            row.removeAt(1);
        check("column deleted");

        buffer->duplicateRow(buffer->rowAt(5).id);
        model.insert(6, model[5]);
        buffer->deleteRowById(buffer->rowAt(0).id);
        model.removeFirst();
        QList<int> reversed;
        for (int r = buffer->rowCount() - 1; r >= 0; --r)
            reversed << buffer->rowAt(r).id;
        buffer->reorderRowsByIds(reversed);
        std::reverse(model.begin(), model.end());
        check("rows moved");

        for (int c = 0; c < buffer->columnCount(); ++c) {
            QStringList column;
            for (const QStringList& row : model)
                column << row[c];
            QCOMPARE(buffer->columnCells(c), column);
        }
        auto reloaded = csvOf(buffer->serialize());
        QCOMPARE(reloaded->headers(), headers);
        QCOMPARE(cellsOf(*reloaded), model);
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
    // Rows shorter than the header are padded with empty values, a byte each
    // held and a comma each written: all the padding together stays within
    // maxPaddedCells, or the file is refused with a sentence, so that a wide
    // header over many short rows cannot take the machine's memory.
    void paddingOfShortRowsIsBounded_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowWidth"); // values in each row
        QTest::addColumn<bool>("refused");
        const qint64 budget = CsvBuffer::maxPaddedCells;
        QTest::newRow("a million commas over a hundred one-value rows") << 1'000'001 << 100 << 1 << true;
        QTest::newRow("padding just within the budget") << 1'000'001 << int(budget / 1'000'000) << 1 << false;
        QTest::newRow("padding just past the budget, empty lines")
            << 1'000'001 << int(budget / 1'000'000 + 1) << 0 << true;
        QTest::newRow("an ordinary table with short rows") << 8 << 100'000 << 3 << false;
    }
    void paddingOfShortRowsIsBounded()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, rowWidth);
        QFETCH(bool, refused);
        QByteArray csv = "h" + QByteArray(columns - 1, ',') + '\n';
        // A row of no values is an empty line, which reads as one empty value.
        const QByteArray row = rowWidth == 0 ? QByteArray("\n") : "x" + QByteArray(rowWidth - 1, ',') + "\n";
        csv.reserve(csv.size() + row.size() * rows);
        for (int r = 0; r < rows; ++r)
            csv += row;
        QVERIFY(csv.size() < 2 * 1024 * 1024);
        std::unique_ptr<CsvBuffer> buffer;
        std::optional<QString> failure;
        try {
            buffer = csvOf(csv);
        } catch (const CsvReadError& error) {
            failure = QString::fromUtf8(error.what());
        }
        if (refused) {
            QCOMPARE(failure, std::optional<QString>(QString::fromUtf8(CsvBuffer::tooLargeMessage)));
            return;
        }
        QCOMPARE(failure, std::nullopt);
        QCOMPARE(buffer->columnCount(), columns);
        QCOMPARE(buffer->rowCount(), rows);
        const CsvRow& last = buffer->rowAt(rows - 1);
        QCOMPARE(last.cellCount(), columns);
        QCOMPARE(last.cell(0), rowWidth == 0 ? QString() : QStringLiteral("x"));
        QCOMPARE(last.cell(columns - 1), QString());
    }
};

VESK_TEST_MAIN(TstCsvBuffer)

#include "tst_csv_buffer.moc"
