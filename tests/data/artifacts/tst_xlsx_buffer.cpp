#include "artifact_test_util.h"
#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/xlsx_buffer.h"
#include "process_memory.h"

#include "test_environment.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

QByteArray workbookXml(const QList<QPair<QString, QString>>& sheets)
{
    QByteArray xml = "<workbook xmlns:r=\"r\"><sheets>";
    for (const auto& [name, id] : sheets)
        xml += "<sheet name=\"" + name.toUtf8() + "\" sheetId=\"1\" r:id=\"" + id.toUtf8() + "\"/>";
    return xml + "</sheets></workbook>";
}

QByteArray relsXml(const QList<QPair<QString, QString>>& rels)
{
    QByteArray xml = "<Relationships>";
    for (const auto& [id, target] : rels)
        xml += "<Relationship Id=\"" + id.toUtf8() + "\" Target=\"" + target.toUtf8() + "\"/>";
    return xml + "</Relationships>";
}

QByteArray sheetXml(const QByteArray& rows)
{
    return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

// One sheet "S" at xl/worksheets/sheet1.xml with the given rows.
std::unique_ptr<XlsxBuffer> oneSheet(const QByteArray& rows, const QByteArray& shared = {})
{
    ZipEntries entries { { "xl/workbook.xml", workbookXml({ { "S", "rId1" } }) },
        { "xl/_rels/workbook.xml.rels", relsXml({ { "rId1", "worksheets/sheet1.xml" } }) },
        { "xl/worksheets/sheet1.xml", sheetXml(rows) } };
    if (!shared.isEmpty())
        entries << qMakePair(QStringLiteral("xl/sharedStrings.xml"), "<sst>" + shared + "</sst>");
    return std::unique_ptr<XlsxBuffer>(XlsxBuffer::fromBytes(zipOf(entries)));
}

// A workbook whose sheets (name, relationship id) all resolve through `rels`
// (relationship id, part) to the parts given in `parts` (entry, rows).
QByteArray workbookOf(const QList<QPair<QString, QString>>& sheets,
    const QList<QPair<QString, QString>>& rels, const QList<QPair<QString, QByteArray>>& parts,
    const QByteArray& shared = {})
{
    ZipEntries entries { { "xl/workbook.xml", workbookXml(sheets) },
        { "xl/_rels/workbook.xml.rels", relsXml(rels) } };
    for (const auto& [entry, rows] : parts)
        entries << qMakePair(entry, sheetXml(rows));
    if (!shared.isEmpty())
        entries << qMakePair(QStringLiteral("xl/sharedStrings.xml"), "<sst>" + shared + "</sst>");
    return zipOf(entries);
}

// A sheet whose dense grid is `rows` by `columns` cells, written in two cells.
QByteArray denseRows(int rows, int columns)
{
    const QByteArray lastColumn = [columns] {
        QByteArray letters;
        for (int n = columns; n > 0; n = (n - 1) / 26)
            letters.prepend(char('A' + (n - 1) % 26));
        return letters;
    }();
    return "<row r=\"1\"><c r=\"" + lastColumn + "1\"><v>x</v></c></row><row r=\"" + QByteArray::number(rows)
        + "\"><c r=\"A" + QByteArray::number(rows) + "\"><v>y</v></c></row>";
}

// A workbook of one sheet "S" whose first cell shows shared string 0, with
// `entry` replaced by `text`.
QByteArray workbookWithPart(const QString& entry = {}, const QByteArray& text = {})
{
    ZipEntries entries { { "xl/workbook.xml", workbookXml({ { "S", "rId1" } }) },
        { "xl/_rels/workbook.xml.rels", relsXml({ { "rId1", "worksheets/sheet1.xml" } }) },
        { "xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>") },
        { "xl/sharedStrings.xml", "<sst><si><t>shared</t></si></sst>" } };
    for (auto& [name, data] : entries) {
        if (name == entry)
            data = text;
    }
    return zipOf(entries);
}

// The message of the XlsxReadError reading `bytes` throws; none when it reads.
std::optional<QString> readFailure(const QByteArray& bytes)
{
    try {
        std::unique_ptr<XlsxBuffer>(XlsxBuffer::fromBytes(bytes));
    } catch (const XlsxReadError& e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

} // namespace

class TstXlsxBuffer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columnReferences_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("index");
        QTest::newRow("A") << "A1" << 0;
        QTest::newRow("Z") << "Z9" << 25;
        QTest::newRow("AA") << "AA3" << 26;
        QTest::newRow("lower case") << "b2" << 1;
        QTest::newRow("digit first") << "1A" << -1;
        QTest::newRow("last column") << "XFD1" << 16383;
        QTest::newRow("past the last column") << "XFE1" << -1;
        QTest::newRow("absurdly long letters") << QString(40, u'Z') + "1" << -1;
    }
    void columnReferences()
    {
        QFETCH(QString, reference);
        QFETCH(int, index);
        QCOMPARE(XlsxBuffer::columnRefToIndex(reference), index);
    }

    void readsCellsIntoADenseGrid()
    {
        auto book
            = oneSheet("<row r=\"3\"><c r=\"A3\" t=\"s\"><v>0</v></c><c r=\"B3\" t=\"b\"><v>1</v></c>"
                       "<c r=\"C3\" t=\"b\"><v>0</v></c><c r=\"F3\" s=\"2\"/></row>"
                       "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>in</t><r><t>line</t></r></is></c>"
                       "<c r=\"B4\" t=\"s\"><v>99</v></c><c r=\"C4\"><v>3.50</v></c></row>"
                       "<row><c r=\"A9\"><v>no row number</v></c></row>"
                       "<row r=\"12\"><c r=\"D12\" s=\"1\"/></row>",
                "<si><t>Hello</t></si><si><r><t>rich </t></r><r><t>text</t></r></si>");
        QCOMPARE(book->sheetNames(), QStringList { "S" });
        QCOMPARE(book->activeSheetName(), std::optional<QString>("S"));
        QCOMPARE(book->headersFor("S"), QStringList(6, QString()));
        const XlsxBuffer::Grid body = book->bodyFor("S");
        QCOMPARE(body.size(), 3);
        QCOMPARE(body[1], QStringList({ "Hello", "TRUE", "FALSE", "", "", "" }));
        QCOMPARE(body[2], QStringList({ "inline", "", "3.50", "", "", "" }));
        QVERIFY(!book->isTruncated("S"));
        QCOMPARE(book->headersFor("missing"), QStringList());
    }

    void sheetTargetsAndDuplicateNames()
    {
        const QByteArray cell
            = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>one</t></is></c></row>");
        const QByteArray other
            = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>two</t></is></c></row>");
        const QByteArray bytes
            = zipOf({ { "xl/workbook.xml",
                          workbookXml({ { "A", "r1" }, { "B", "r2" }, { "A", "r3" }, { "C", "r4" } }) },
                { "xl/_rels/workbook.xml.rels",
                    relsXml({ { "r1", "/xl/worksheets/s1.xml" }, { "r2", "../s2.xml" },
                        { "r3", "worksheets/s3.xml" }, { "r4", "worksheets/missing.xml" } }) },
                { "xl/worksheets/s1.xml", cell }, { "s2.xml", cell }, { "xl/worksheets/s3.xml", other } });
        std::unique_ptr<XlsxBuffer> book(XlsxBuffer::fromBytes(bytes));
        QCOMPARE(book->sheetNames(), QStringList { "A" });
        QCOMPARE(book->headersFor("A"), QStringList { "two" });
        QCOMPARE(book->bodyFor("A"), XlsxBuffer::Grid());
        QCOMPARE(book->serialize(), bytes);
        QSignalSpy changed(book.get(), &Artifact::changed);
        book->setActiveSheetName(QStringLiteral("A"));
        QCOMPARE(changed.count(), 0);
    }

    void csvExport()
    {
        auto book = oneSheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>say \"hi\", now</t></is></c>"
                             "<c r=\"B1\" t=\"inlineStr\"><is><t>two\nlines</t></is></c></row>"
                             "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>");
        QCOMPARE(book->exportSheetAsCsv("S"), QByteArray("\"say \"\"hi\"\", now\",\"two\nlines\"\r\n1,\r\n"));
        QCOMPARE(book->exportSheetAsCsv("nope"), QByteArray());

        // A first cell that begins with U+FEFF is quoted, so that a reader
        // does not drop it as a byte-order mark.
        auto marked = oneSheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>\xEF\xBB\xBFname</t></is></c>"
                               "<c r=\"B1\" t=\"inlineStr\"><is><t>\xEF\xBB\xBF"
                               "b</t></is></c></row>");
        const QByteArray csv = marked->exportSheetAsCsv("S");
        QCOMPARE(csv,
            QByteArray("\"\xEF\xBB\xBFname\",\xEF\xBB\xBF"
                       "b\r\n"));
        std::unique_ptr<CsvBuffer> table(CsvBuffer::fromBytes(csv));
        QCOMPARE(table->headers(), marked->headersFor("S"));
    }

    void boundsKeepHostileWorkbooksSmall()
    {
        // A cell at the last column is read; one past it is left out and the
        // sheet is marked truncated, as is a grid larger than the cell cap.
        auto wide
            = oneSheet("<row r=\"1\"><c r=\"XFD1\"><v>edge</v></c><c r=\"XFE1\"><v>beyond</v></c></row>");
        QCOMPARE(wide->headersFor("S").size(), 16384);
        QCOMPARE(wide->headersFor("S").last(), QStringLiteral("edge"));
        QVERIFY(wide->isTruncated("S"));
        QVERIFY(!wide->truncationNote("S").isEmpty());

        auto tall = oneSheet(
            "<row r=\"1\"><c r=\"XFD1\"><v>x</v></c></row><row r=\"1000000\"><c r=\"A1\"><v>y</v></c></row>");
        QVERIFY(tall->isTruncated("S"));
        QVERIFY(qint64(tall->bodyFor("S").size() + 1) * 16384 <= XlsxBuffer::maxCells);
    }

    void repeatedSheetPartIsReadOnceAndShared()
    {
        // Fifty sheet names for one part: one grid, held once.
        QList<QPair<QString, QString>> sheets;
        for (int i = 0; i < 50; ++i)
            sheets << qMakePair(QStringLiteral("S%1").arg(i), QStringLiteral("rId1"));
        const QByteArray bytes = workbookOf(sheets, { { "rId1", "worksheets/sheet1.xml" } },
            { { "xl/worksheets/sheet1.xml", denseRows(900, 1000) } });
        std::unique_ptr<XlsxBuffer> book(XlsxBuffer::fromBytes(bytes));
        QCOMPARE(book->sheetNames().size(), 50);
        const QStringList first = book->headersFor("S0");
        QCOMPARE(first.size(), 1000);
        for (const QString& name : book->sheetNames()) {
            QVERIFY(!book->isTruncated(name));
            QCOMPARE(book->headersFor(name).constData(), first.constData());
        }
    }

    void workbookCellBound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        const QList<QPair<QString, QString>> twoParts { { "rId1", "worksheets/sheet1.xml" },
            { "rId2", "worksheets/sheet2.xml" } };
        const QByteArray big = denseRows(600, 1000); // 600,000 cells
        QTest::newRow("two parts together past the bound") << workbookOf({ { "A", "rId1" }, { "B", "rId2" } },
            twoParts, { { "xl/worksheets/sheet1.xml", big }, { "xl/worksheets/sheet2.xml", big } })
                                                           << true;
        QTest::newRow("one part under two names") << workbookOf(
            { { "A", "rId1" }, { "B", "rId1" } }, twoParts, { { "xl/worksheets/sheet1.xml", big } })
                                                  << false;
        QTest::newRow("two parts within the bound") << workbookOf({ { "A", "rId1" }, { "B", "rId2" } },
            twoParts,
            { { "xl/worksheets/sheet1.xml", big }, { "xl/worksheets/sheet2.xml", denseRows(400, 1000) } })
                                                    << false;
        QTest::newRow("a later sheet after one cut to the bound")
            << workbookOf({ { "A", "rId1" }, { "B", "rId2" } }, twoParts,
                   { { "xl/worksheets/sheet1.xml", denseRows(2000, 1000) },
                       { "xl/worksheets/sheet2.xml", "<row r=\"1\"><c r=\"A1\"><v>z</v></c></row>" } })
            << true;
    }
    void workbookCellBound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        const std::optional<QString> failure = readFailure(bytes);
        if (refused) {
            QCOMPARE(
                failure, std::optional<QString>(QStringLiteral("This workbook is too large to preview.")));
            return;
        }
        QCOMPARE(failure, std::nullopt);
        std::unique_ptr<XlsxBuffer> book(XlsxBuffer::fromBytes(bytes));
        QCOMPARE(book->sheetNames(), QStringList({ "A", "B" }));
    }

    void sharedStringsBound_data()
    {
        QTest::addColumn<QByteArray>("shared");
        QTest::addColumn<bool>("refused");
        QByteArray many;
        many.reserve(18 * (XlsxBuffer::maxSharedStrings + 1));
        for (qint64 i = 0; i <= XlsxBuffer::maxSharedStrings; ++i)
            many += "<si><t>a</t></si>";
        QTest::newRow("one string too many") << many << true;
        QTest::newRow("too many characters")
            << "<si><t>" + QByteArray(XlsxBuffer::maxSharedStringChars + 1, 'a') + "</t></si>" << true;
        QTest::newRow("within the bounds")
            << "<si><t>" + QByteArray(1000, 'a') + "</t></si><si><r><t>b</t></r><r><t>c</t></r></si>"
            << false;
    }
    void sharedStringsBound()
    {
        QFETCH(QByteArray, shared);
        QFETCH(bool, refused);
        const QByteArray bytes = workbookOf({ { "S", "rId1" } }, { { "rId1", "worksheets/sheet1.xml" } },
            { { "xl/worksheets/sheet1.xml",
                "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>" } },
            shared);
        const std::optional<QString> failure = readFailure(bytes);
        if (refused) {
            QCOMPARE(
                failure, std::optional<QString>(QStringLiteral("This workbook is too large to preview.")));
            return;
        }
        QCOMPARE(failure, std::nullopt);
        std::unique_ptr<XlsxBuffer> book(XlsxBuffer::fromBytes(bytes));
        QCOMPARE(book->headersFor("S"), QStringList({ QString(1000, u'a'), QStringLiteral("bc") }));
    }

    // A shared string shown by many cells is held once: every cell shares
    // the one text instead of a copy each.
    void sharedStringIsHeldOnce()
    {
        QByteArray row = "<row r=\"1\">";
        for (char column = 'A'; column <= 'Z'; ++column)
            row += "<c r=\"" + QByteArray(1, column) + "1\" t=\"s\"><v>0</v></c>";
        row += "</row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" t=\"s\"><v>1</v></c></row>";
        auto book = oneSheet(row,
            "<si><t>" + QByteArray(1024 * 1024, 'a') + "</t></si><si><t>" + QByteArray(1000, 'b')
                + "</t></si>");
        const QStringList headers = book->headersFor("S");
        QCOMPARE(headers.size(), 26);
        QCOMPARE(headers.first().size(), 1024 * 1024);
        for (const QString& cell : headers)
            QCOMPARE(cell.constData(), headers.first().constData());
        const XlsxBuffer::Grid body = book->bodyFor("S");
        QCOMPARE(body.first().first().constData(), headers.first().constData());
        QCOMPARE(body.first().at(1), QString(1000, u'b'));
    }

    // The texts the grids hold stay within maxHeldChars: a shared string
    // counts once however many cells show it; inline texts and values count
    // each, across every sheet.
    void heldCharactersBound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        const QList<QPair<QString, QString>> twoParts { { "rId1", "worksheets/sheet1.xml" },
            { "rId2", "worksheets/sheet2.xml" } };
        const qsizetype half = XlsxBuffer::maxHeldChars / 2 + 1;
        const QByteArray inlineHalf = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
            + QByteArray(half, 'a') + "</t></is></c></row>";
        const QByteArray valueHalf
            = "<row r=\"1\"><c r=\"A1\"><v>" + QByteArray(half, '7') + "</v></c></row>";
        QTest::newRow("inline texts of two sheets past the budget")
            << workbookOf({ { "A", "rId1" }, { "B", "rId2" } }, twoParts,
                   { { "xl/worksheets/sheet1.xml", inlineHalf }, { "xl/worksheets/sheet2.xml", inlineHalf } })
            << true;
        QTest::newRow("values of two sheets past the budget")
            << workbookOf({ { "A", "rId1" }, { "B", "rId2" } }, twoParts,
                   { { "xl/worksheets/sheet1.xml", valueHalf }, { "xl/worksheets/sheet2.xml", valueHalf } })
            << true;
        QTest::newRow("one sheet's text within the budget") << workbookOf(
            { { "A", "rId1" }, { "B", "rId1" } }, twoParts, { { "xl/worksheets/sheet1.xml", inlineHalf } })
                                                            << false;
        QByteArray many = "<row r=\"1\">";
        for (const char* cell : { "A1", "B1", "C1" })
            many += "<c r=\"" + QByteArray(cell) + "\" t=\"s\"><v>0</v></c>";
        many += "</row>";
        QTest::newRow("a long shared string in several cells, counted once") << workbookOf(
            { { "A", "rId1" }, { "B", "rId2" } }, twoParts,
            { { "xl/worksheets/sheet1.xml", many }, { "xl/worksheets/sheet2.xml", many } },
            "<si><t>" + QByteArray(half, 'a') + "</t></si>") << false;
    }
    void heldCharactersBound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        QVERIFY(bytes.size() < 2 * 1024 * 1024);
        const std::optional<QString> failure = readFailure(bytes);
        if (refused) {
            QCOMPARE(
                failure, std::optional<QString>(QStringLiteral("This workbook is too large to preview.")));
            return;
        }
        QCOMPARE(failure, std::nullopt);
    }

    // An entry is read from its bytes a slice at a time: a sheet entry at
    // maxEntryBytes (from a small file) holds about its own size, not a
    // decoded text of twice that and a copy besides.
    void largeSheetEntryIsReadWithoutCopies()
    {
        const QByteArray cell = "<c r=\"A1\"><v>1</v></c>";
        const QByteArray bytes = zipOf({ { "xl/workbook.xml", workbookXml({ { "S", "rId1" } }) },
            { "xl/_rels/workbook.xml.rels", relsXml({ { "rId1", "worksheets/sheet1.xml" } }) },
            { "xl/worksheets/sheet1.xml",
                sheetXml("<row r=\"1\">" + cell.repeated((XlsxBuffer::maxEntryBytes - 200) / cell.size())
                    + "</row>") } });
        QVERIFY(bytes.size() < 1024 * 1024);
        if (!process_memory::residentIsTheCodesOwn())
            QSKIP("the sanitizer's own memory counts in the resident figures");
        if (!process_memory::resetPeak())
            QSKIP("the peak resident memory cannot be reset here");
        const double before = process_memory::residentBytes("VmRSS:");
        auto book = std::unique_ptr<XlsxBuffer>(XlsxBuffer::fromBytes(bytes));
        const double peak = process_memory::residentBytes("VmHWM:") - before;
        QCOMPARE(book->headersFor("S"), QStringList { QStringLiteral("1") });
        QVERIFY2(peak < 2.0 * XlsxBuffer::maxEntryBytes, qPrintable(QString::number(peak / 1048576.0)));
    }

    // Entries must be UTF-8, checked a slice at a time: a character across
    // a slice's end is whole, one cut at the entry's end is not; an entry
    // declaring another encoding is still read as UTF-8.
    void entriesAreReadAsStrictUtf8_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("firstCell"); // empty: refused
        const QByteArray euro = "\xE2\x82\xAC";
        for (int shift = 0; shift < 3; ++shift) {
            // Puts the euro sign's bytes across the 64 KiB mark.
            const QByteArray head = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>";
            const QByteArray pad(64 * 1024 - head.size() - shift, 'a');
            QTest::addRow("a character across a slice's end, %d", shift)
                << head + pad + euro + "</t></is></c></row></sheetData></worksheet>"
                << QString::fromLatin1(pad) + QChar(0x20AC);
        }
        QTest::newRow("declared ISO-8859-1, written in UTF-8") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row r=\"1\">"
            "<c r=\"A1\" t=\"inlineStr\"><is><t>caf\xC3\xA9</t></is></c></row></sheetData></worksheet>")
                                                               << QStringLiteral("caf\u00E9");
        QTest::newRow("declared UTF-8") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><worksheet><sheetData><row r=\"1\">"
            "<c r=\"A1\" t=\"inlineStr\"><is><t>caf\xC3\xA9</t></is></c></row></sheetData></worksheet>")
                                        << QStringLiteral("caf\u00E9");
        QTest::newRow("a character cut at the end")
            << QByteArray("<worksheet><sheetData><row r=\"1\"><c "
                          "r=\"A1\"><v>1</v></c></row></sheetData></worksheet>\xE2\x82")
            << QString();
        // Valid UTF-8 byte by byte, but the XML reader reads it as UTF-16.
        const QString utf16 = QStringLiteral(
            "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>");
        QTest::newRow("UTF-16 without a byte-order mark")
            << QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2) << QString();
        QTest::newRow("a lone continuation byte") << QByteArray(
            "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>\x82</v></c></row></sheetData></worksheet>")
                                                  << QString();
    }
    void entriesAreReadAsStrictUtf8()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QString, firstCell);
        const QByteArray bytes = zipOf({ { "xl/workbook.xml", workbookXml({ { "S", "rId1" } }) },
            { "xl/_rels/workbook.xml.rels", relsXml({ { "rId1", "worksheets/sheet1.xml" } }) },
            { "xl/worksheets/sheet1.xml", sheet } });
        if (firstCell.isEmpty()) {
            QCOMPARE(readFailure(bytes),
                std::optional<QString>(QStringLiteral("A part of the workbook is not valid UTF-8.")));
            return;
        }
        auto book = std::unique_ptr<XlsxBuffer>(XlsxBuffer::fromBytes(bytes));
        QCOMPARE(book->headersFor("S"), QStringList { firstCell });
    }

    // A part that declares a document type is refused before the reader
    // expands any entity it declares, wherever the declaration stands (the
    // XML reader takes one inside elements too). The entities every part
    // may use, and comments, still read.
    void documentTypesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("firstCell"); // empty: refused
        const QByteArray dtd = "<!DOCTYPE x [<!ENTITY a \"AAAA\">]>";
        const QString shared = QStringLiteral("xl/sharedStrings.xml");
        const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
        QTest::newRow("entities in the shared strings")
            << workbookWithPart(shared, "<?xml version=\"1.0\"?>" + dtd + "<sst><si><t>&a;&a;</t></si></sst>")
            << QString();
        QTest::newRow("a 4,000-character entity used 100,000 times") << workbookWithPart(shared,
            "<!DOCTYPE sst [<!ENTITY a \"" + QByteArray(4000, 'A') + "\">]><sst><si><t>"
                + QByteArray("&a;").repeated(100'000) + "</t></si></sst>")
                                                                     << QString();
        QTest::newRow("parameter entities used in the document type") << workbookWithPart(shared,
            "<!DOCTYPE sst [<!ENTITY % p \"<!-- " + QByteArray(4000, 'A') + " -->\">"
                + QByteArray("%p;").repeated(10) + "]><sst><si><t>x</t></si></sst>")
                                                                      << QString();
        QTest::newRow("entities in an inline cell") << workbookWithPart(
            sheet, dtd + sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&a;</t></is></c></row>"))
                                                    << QString();
        QTest::newRow("inside a shared text")
            << workbookWithPart(shared, "<sst><si><t>" + dtd + "&a;</t></si></sst>") << QString();
        QTest::newRow("inside an inline text") << workbookWithPart(sheet,
            sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + dtd + "&a;</t></is></c></row>"))
                                               << QString();
        QTest::newRow("inside a value")
            << workbookWithPart(sheet, sheetXml("<row r=\"1\"><c r=\"A1\"><v>" + dtd + "&a;</v></c></row>"))
            << QString();
        QTest::newRow("inside the sheet data") << workbookWithPart(
            sheet, sheetXml(dtd + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&a;</t></is></c></row>"))
                                               << QString();
        QTest::newRow("in the workbook part") << workbookWithPart(QStringLiteral("xl/workbook.xml"),
            dtd + "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>")
                                              << QString();
        QTest::newRow("in the relationships")
            << workbookWithPart(QStringLiteral("xl/_rels/workbook.xml.rels"),
                   dtd + relsXml({ { "rId1", "worksheets/sheet1.xml" } }))
            << QString();
        QTest::newRow("an external document type")
            << workbookWithPart(sheet, "<!DOCTYPE worksheet SYSTEM \"file:///etc/passwd\">" + sheetXml({}))
            << QString();
        QTest::newRow("predefined entities and character references")
            << workbookWithPart(shared, "<sst><si><t>&amp;&lt;&gt;&quot;&apos;&#x41;&#66;</t></si></sst>")
            << QStringLiteral("&<>\"'AB");
        QTest::newRow("comments and instructions") << workbookWithPart(shared,
            "<?xml version=\"1.0\"?><!-- c --><sst><?pi x?><si><t>o<!-- c "
            "-->k</t><t><![CDATA[<&>]]></t></si></sst>")
                                                   << QStringLiteral("ok<&>");
    }
    void documentTypesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, firstCell);
        if (firstCell.isEmpty()) {
            QCOMPARE(readFailure(bytes),
                std::optional<QString>(QStringLiteral("The file is not a readable workbook.")));
            return;
        }
        auto book = std::unique_ptr<XlsxBuffer>(XlsxBuffer::fromBytes(bytes));
        QCOMPARE(book->headersFor("S"), QStringList { firstCell });
    }

    // What a sheet holds follows its cells, not its rows: half a million
    // rows of one cell each hold about what the same cells do as 500 rows
    // of 1000 (some 70 MiB), not a gigabyte.
    void oneCellRowsHoldWhatTheirCellsDo()
    {
        constexpr int rows = 500'000;
        QByteArray xml;
        xml.reserve(qsizetype(rows) * 48);
        for (int r = 1; r <= rows; ++r) {
            const QByteArray n = QByteArray::number(r);
            xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + QByteArray::number(r % 10)
                + "</v></c></row>";
        }
        const QByteArray bytes = workbookWithPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(xml));
        xml.clear();
        xml.squeeze();
        const bool measured = process_memory::residentIsTheCodesOwn() && process_memory::resetPeak();
        const double before = process_memory::residentBytes("VmRSS:");
        auto book = std::unique_ptr<XlsxBuffer>(XlsxBuffer::fromBytes(bytes));
        const double peak = process_memory::residentBytes("VmHWM:") - before;
        const XlsxBuffer::Grid body = book->bodyFor("S");
        QCOMPARE(body.size(), rows - 1);
        QCOMPARE(body.last(), QStringList { "0" });
        QCOMPARE(body[123'455], QStringList { "7" });
        QVERIFY(!book->isTruncated("S"));
        if (measured)
            QVERIFY2(peak < 160.0 * 1024 * 1024, qPrintable(QString::number(peak / 1048576.0)));
    }

    // Cells out of order or named twice land where their references say,
    // each holding the last text given for it.
    void cellsOutOfOrderOrRepeated()
    {
        auto book = oneSheet("<row r=\"3\"><c r=\"B3\"><v>b3</v></c><c r=\"A3\"><v>a3</v></c></row>"
                             "<row r=\"1\"><c r=\"C1\"><v>c1</v></c></row>"
                             "<row r=\"3\"><c r=\"B3\"><v>again</v></c></row>"
                             "<row r=\"2\"><c r=\"A2\"><v>a2</v></c><c r=\"A2\"><v>last</v></c>"
                             "<c r=\"B2\"><v></v></c></row>");
        QCOMPARE(book->rowsOf("S"),
            XlsxBuffer::Grid({ { "", "", "c1" }, { "last", "", "" }, { "a3", "again", "" } }));
        auto inOrder = oneSheet("<row r=\"1\"><c r=\"A1\"><v>x</v></c><c r=\"A1\"><v>y</v></c>"
                                "<c r=\"B1\"><v>z</v></c></row>");
        QCOMPARE(inOrder->rowsOf("S"), XlsxBuffer::Grid({ { "y", "z" } }));
    }

    // A workbook names at most maxSheets sheets; past that it is refused as
    // soon as the workbook part shows it, however many it names.
    void sheetCountBound_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("at the bound") << int(XlsxBuffer::maxSheets);
        QTest::newRow("one past the bound") << int(XlsxBuffer::maxSheets + 1);
        QTest::newRow("100,000 sheets") << 100'000;
    }
    void sheetCountBound()
    {
        QFETCH(int, count);
        QList<QPair<QString, QString>> sheets;
        for (int i = 0; i < count; ++i)
            sheets << qMakePair(QStringLiteral("S%1").arg(i), QStringLiteral("rId1"));
        const QByteArray bytes = workbookOf(sheets, { { "rId1", "worksheets/sheet1.xml" } },
            { { "xl/worksheets/sheet1.xml", "<row r=\"1\"><c r=\"A1\"><v>x</v></c></row>" } });
        if (count > XlsxBuffer::maxSheets) {
            QCOMPARE(readFailure(bytes),
                std::optional<QString>(QStringLiteral("This workbook is too large to preview.")));
            return;
        }
        std::unique_ptr<XlsxBuffer> book(XlsxBuffer::fromBytes(bytes));
        QCOMPARE(book->sheetNames().size(), count);
        QCOMPARE(book->sheetNames().last(), QStringLiteral("S%1").arg(count - 1));
        for (const QString& name : book->sheetNames())
            QCOMPARE(book->headersFor(name), QStringList { "x" });
        QCOMPARE(book->headersFor("S"), QStringList());
    }

    void zipBombIsRefused()
    {
        // Highly compressible: the archive is small, the entry far over the cap.
        QByteArray big(XlsxBuffer::maxEntryBytes + 1024, ' ');
        const QByteArray bytes = zipOf({ { "xl/workbook.xml", big } });
        QVERIFY(bytes.size() < 1024 * 1024);
        QVERIFY_THROWS_EXCEPTION(XlsxReadError, XlsxBuffer::fromBytes(bytes));
    }

    void unreadableInputThrows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a zip") << QByteArray("plain text");
        QTest::newRow("malformed xml") << zipOf({ { "xl/workbook.xml", "<workbook><sheets>" } });
        QTest::newRow("malformed utf-8") << zipOf({ { "xl/workbook.xml", "<workbook name=\"\xFF\"/>" } });
    }
    void unreadableInputThrows()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(XlsxReadError, XlsxBuffer::fromBytes(bytes));
    }

    void missingPartsGiveAnEmptyWorkbook()
    {
        std::unique_ptr<XlsxBuffer> book(XlsxBuffer::fromBytes(zipOf({ { "other.xml", "<x/>" } })));
        QCOMPARE(book->sheetNames(), QStringList());
        QCOMPARE(book->activeSheetName(), std::nullopt);
    }
};

VESK_TEST_MAIN(TstXlsxBuffer)

#include "tst_xlsx_buffer.moc"
