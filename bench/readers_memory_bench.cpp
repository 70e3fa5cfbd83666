// Prints the peak resident memory each reader of files and server payloads
// reaches on the worst form of input found for it: a workbook, a CSV, a JSON
// document shown indented, a JSON payload, a markdown text, the chat stream,
// the dashboard's event stream and an archive's entry list, with the time
// each reading takes. Each memory figure is
// the peak above what was resident before the reading (the input's bytes
// included in neither), measured in a process of its own so that no form
// reuses memory another freed. A refused form prints the reader's sentence.

#include "bench_report.h"
#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/document_format_detector.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/xlsx_buffer.h"
#include "data/chat/chat_stream_reader.h"
#include "data/dashboard/dashboard_sse_client.h"
#include "ui/markdown/markdown_document.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include "../tests/support/process_memory.h"
#include <array>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

quint32 crc32Of(const QByteArray& data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void put16(QByteArray& out, quint32 v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A zip archive of the entries, each deflated (qCompress's zlib stream
// without its length, header and checksum is the raw deflate a zip holds).
QByteArray zipOf(const QList<QPair<QByteArray, QByteArray>>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const auto& [name, data] : entries) {
        const QByteArray zlib = qCompress(data, 9);
        const QByteArray deflated = zlib.mid(6, zlib.size() - 10);
        const quint32 crc = crc32Of(data);
        const auto offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, 8);
        put32(out, 0);
        put32(out, crc);
        put32(out, quint32(deflated.size()));
        put32(out, quint32(data.size()));
        put16(out, quint32(name.size()));
        put16(out, 0);
        out += name;
        out += deflated;
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 8);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, quint32(deflated.size()));
        put32(directory, quint32(data.size()));
        put16(directory, quint32(name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    const auto directoryOffset = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

// A workbook of sheets S1, S2, ... with the given sheet XML, and shared
// strings when given.
QByteArray workbookOf(const QList<QByteArray>& sheetData, const QByteArray& sharedStrings = {})
{
    QByteArray workbook = "<workbook xmlns:r=\"r\"><sheets>";
    QByteArray rels = "<Relationships>";
    QList<QPair<QByteArray, QByteArray>> entries;
    for (qsizetype i = 0; i < sheetData.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        workbook += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        entries.append({ "xl/worksheets/sheet" + n + ".xml",
            "<worksheet><sheetData>" + sheetData[i] + "</sheetData></worksheet>" });
    }
    entries.prepend({ "xl/_rels/workbook.xml.rels", rels + "</Relationships>" });
    entries.prepend({ "xl/workbook.xml", workbook + "</sheets></workbook>" });
    if (!sharedStrings.isEmpty())
        entries.append({ "xl/sharedStrings.xml", "<sst>" + sharedStrings + "</sst>" });
    return zipOf(entries);
}

// A workbook of one sheet, S1, of the given part, and shared strings when
// given, both written as they stand.
QByteArray workbookOfParts(const QByteArray& sheet, const QByteArray& sharedStrings = {})
{
    QList<QPair<QByteArray, QByteArray>> entries { { "xl/workbook.xml",
                                                       "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S1\" "
                                                       "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>" },
        { "xl/_rels/workbook.xml.rels",
            "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>" },
        { "xl/worksheets/sheet1.xml", sheet } };
    if (!sharedStrings.isEmpty())
        entries.append({ "xl/sharedStrings.xml", sharedStrings });
    return zipOf(entries);
}

// A workbook whose one cell shows `uses` references to a 4,000-character
// entity its part declares: in the shared strings, or in an inline cell.
QByteArray workbookWithEntity(int uses, bool inlineCell)
{
    const QByteArray doctype = "<!DOCTYPE x [<!ENTITY a \"" + QByteArray(4000, 'A') + "\">]>";
    const QByteArray text = "<t>" + QByteArray("&a;").repeated(uses) + "</t>";
    if (inlineCell)
        return workbookOfParts(doctype + "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>"
            + text + "</is></c></row></sheetData></worksheet>");
    return workbookOfParts(
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>",
        doctype + "<sst><si>" + text + "</si></sst>");
}

// A sheet of `rows` rows of one cell each.
QByteArray oneCellRows(int rows)
{
    QByteArray xml;
    xml.reserve(qsizetype(rows) * 48);
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>1</v></c></row>";
    }
    return workbookOf({ xml });
}

// A workbook naming `count` sheets, all of one small part.
QByteArray manySheets(int count)
{
    QByteArray workbook = "<workbook xmlns:r=\"r\"><sheets>";
    for (int i = 1; i <= count; ++i)
        workbook += "<sheet name=\"S" + QByteArray::number(i) + "\" r:id=\"rId1\"/>";
    workbook += "</sheets></workbook>";
    return zipOf({ { "xl/workbook.xml", workbook },
        { "xl/_rels/workbook.xml.rels",
            "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>" },
        { "xl/worksheets/sheet1.xml",
            "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>" } });
}

QByteArray columnName(int index)
{
    QByteArray letters;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(char('A' + (n - 1) % 26));
    return letters;
}

QByteArray repeated(const QByteArray& piece, qsizetype bytes)
{
    return piece.repeated(bytes / piece.size());
}

QByteArray nestedJson(int depth, const QByteArray& inner)
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// One worst form: its input, and the reading, which keeps what the reader
// made alive until the peak is read.
struct Form {
    const char* name;
    std::function<QByteArray()> input;
    std::function<std::shared_ptr<void>(const QByteArray&)> read;
};

template<typename T> std::shared_ptr<void> held(T* object)
{
    return std::shared_ptr<T>(object);
}

template<typename T> std::shared_ptr<void> heldValue(T&& value)
{
    return std::make_shared<std::decay_t<T>>(std::forward<T>(value));
}

QList<Form> forms()
{
    const auto xlsx = [](const QByteArray& bytes) { return held(XlsxBuffer::fromBytes(bytes)); };
    const auto csv = [](const QByteArray& bytes) { return held(CsvBuffer::fromBytes(bytes)); };
    const auto prettyJson
        = [](const QByteArray& bytes) { return held(MarkdownBuffer::fromBytes(bytes, true)); };
    const auto jsonPayload = [](const QByteArray& bytes) { return heldValue(json::parse(bytes)); };
    return {
        { "workbook: a 16 M-character shared string in 200 cells",
            []() -> QByteArray {
                QByteArray row = "<row r=\"1\">";
                for (int c = 0; c < 200; ++c)
                    row += "<c r=\"" + columnName(c) + "1\" t=\"s\"><v>0</v></c>";
                return workbookOf(
                    { row + "</row>" }, "<si><t>" + QByteArray(16 * 1024 * 1024, 'a') + "</t></si>");
            },
            xlsx },
        { "workbook: inline texts of two sheets, just within the character budget",
            []() -> QByteArray {
                const QByteArray sheet = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                    + QByteArray(XlsxBuffer::maxHeldChars / 2 - 16, 'a') + "</t></is></c></row>";
                return workbookOf({ sheet, sheet });
            },
            xlsx },
        { "workbook: inline texts of three sheets, past the character budget",
            []() -> QByteArray {
                const QByteArray sheet = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                    + QByteArray(XlsxBuffer::maxHeldChars / 2, 'a') + "</t></is></c></row>";
                return workbookOf({ sheet, sheet, sheet });
            },
            xlsx },
        { "workbook: a million cells, each a shared string of its own",
            []() -> QByteArray {
                QByteArray rows;
                QByteArray shared;
                for (int r = 0; r < 1000; ++r) {
                    rows += "<row r=\"" + QByteArray::number(r + 1) + "\">";
                    for (int c = 0; c < 1000; ++c) {
                        rows += "<c r=\"" + columnName(c) + QByteArray::number(r + 1) + "\" t=\"s\"><v>"
                            + QByteArray::number(r * 1000 + c) + "</v></c>";
                        shared += "<si><t>" + QByteArray::number(r * 1000 + c) + "</t></si>";
                    }
                    rows += "</row>";
                }
                return workbookOf({ rows }, shared);
            },
            xlsx },
        { "workbook: a 64 MiB sheet entry of empty cells",
            []() -> QByteArray {
                const QByteArray cell = "<c r=\"A1\"><v></v></c>";
                return workbookOf(
                    { "<row r=\"1\">" + repeated(cell, XlsxBuffer::maxEntryBytes - 200) + "</row>" });
            },
            xlsx },
        { "workbook: a 4,000-character entity used 100,000 times in a shared string",
            []() -> QByteArray { return workbookWithEntity(100'000, false); }, xlsx },
        { "workbook: a 4,000-character entity used 2,000,000 times in a shared string",
            []() -> QByteArray { return workbookWithEntity(2'000'000, false); }, xlsx },
        { "workbook: a 4,000-character entity used 100,000 times in an inline cell",
            []() -> QByteArray { return workbookWithEntity(100'000, true); }, xlsx },
        { "workbook: a 4,000-character parameter entity used 100,000 times in the document type",
            []() -> QByteArray {
                const QByteArray shared = "<!DOCTYPE sst [<!ENTITY % p \"<!-- " + QByteArray(4000, 'A')
                    + " -->\">" + QByteArray("%p;").repeated(100'000) + "]><sst><si><t>x</t></si></sst>";
                return workbookOfParts("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" "
                                       "t=\"s\"><v>0</v></c></row></sheetData></worksheet>",
                    shared);
            },
            xlsx },
        { "workbook: 500,000 rows of one cell", []() -> QByteArray { return oneCellRows(500'000); }, xlsx },
        { "workbook: 1,000,000 rows of one cell", []() -> QByteArray { return oneCellRows(1'000'000); },
            xlsx },
        { "workbook: the same million cells as 1000 rows of 1000",
            []() -> QByteArray {
                QByteArray rows;
                for (int r = 1; r <= 1000; ++r) {
                    const QByteArray n = QByteArray::number(r);
                    rows += "<row r=\"" + n + "\">";
                    for (int c = 0; c < 1000; ++c)
                        rows += "<c r=\"" + columnName(c) + n + "\"><v>1</v></c>";
                    rows += "</row>";
                }
                return workbookOf({ rows });
            },
            xlsx },
        { "workbook: as many sheets as it may name, one part",
            []() -> QByteArray { return manySheets(int(XlsxBuffer::maxSheets)); }, xlsx },
        { "workbook: 100,000 sheets of one part", []() -> QByteArray { return manySheets(100'000); }, xlsx },
        { "CSV: a header of a million commas over short rows, padding within the bound",
            []() -> QByteArray {
                return "h" + QByteArray(1'000'000, ',') + '\n'
                    + QByteArray("x\n").repeated(int(CsvBuffer::maxPaddedCells / 1'000'001));
            },
            csv },
        { "CSV: a header of a million commas over short rows, past the bound",
            []() -> QByteArray { return "h" + QByteArray(1'000'000, ',') + '\n' + QByteArray(1000, '\n'); },
            csv },
        { "CSV: 2 MiB of empty lines",
            []() -> QByteArray { return "h\n" + QByteArray(2 * 1024 * 1024, '\n'); }, csv },
        { "CSV: 2 MiB of rows of five empty values",
            []() -> QByteArray { return "a,b,c,d,e\n" + repeated(",,,,\n", 2 * 1024 * 1024); }, csv },
        { "JSON shown indented: a million elements nested 200 deep",
            []() -> QByteArray { return nestedJson(200, "0" + repeated(",0", 2 * 1024 * 1024)); },
            prettyJson },
        { "JSON shown indented: 2 MiB of empty arrays",
            []() -> QByteArray { return nestedJson(1, "[]" + repeated(",[]", 2 * 1024 * 1024)); },
            prettyJson },
        { "JSON payload: 2 MiB of empty arrays",
            []() -> QByteArray { return nestedJson(1, "[]" + repeated(",[]", 2 * 1024 * 1024)); },
            jsonPayload },
        { "JSON payload: 2 MiB of empty objects",
            []() -> QByteArray { return nestedJson(1, "{}" + repeated(",{}", 2 * 1024 * 1024)); },
            jsonPayload },
        { "JSON payload: 2 MiB of one-letter keys",
            []() -> QByteArray {
                QByteArray object = "{";
                for (int i = 0; object.size() < 2 * 1024 * 1024; ++i)
                    object += (i ? ",\"" : "\"") + QByteArray::number(i, 36) + "\":0";
                return object + "}";
            },
            jsonPayload },
        { "markdown: a 100 KiB link reference used 20,000 times",
            []() -> QByteArray {
                return "[a]: http://x/" + QByteArray(100 * 1024, 'u') + "\n\n"
                    + QByteArray("[a] ").repeated(20'000);
            },
            [](const QByteArray& bytes) {
                return heldValue(MarkdownDocument::parse(QString::fromUtf8(bytes)));
            } },
        { "markdown: 2 MiB of nested emphasis and links",
            []() -> QByteArray {
                return QByteArray("*[_").repeated(250'000) + QByteArray("x")
                    + QByteArray("_](u)*").repeated(250'000);
            },
            [](const QByteArray& bytes) {
                return heldValue(MarkdownDocument::parse(QString::fromUtf8(bytes)));
            } },
        { "chat stream: 2 MiB of empty events in one piece",
            []() -> QByteArray { return repeated("data: {}\n", 2 * 1024 * 1024); },
            [](const QByteArray& bytes) {
                auto reader = std::make_shared<ChatStreamReader>([](const ChatStreamEvent&) {}, [] {});
                reader->feed(bytes);
                reader->finish();
                return std::shared_ptr<void>(reader);
            } },
        { "chat stream: one line at its longest",
            []() -> QByteArray {
                return "data: {\"text\":\"" + QByteArray(ChatStreamReader::maxLineBytes - 32, 'a') + "\"}\n";
            },
            [](const QByteArray& bytes) {
                auto reader = std::make_shared<ChatStreamReader>([](const ChatStreamEvent&) {}, [] {});
                reader->feed(bytes);
                return std::shared_ptr<void>(reader);
            } },
        { "dashboard event stream: 2 MiB of empty events",
            []() -> QByteArray { return repeated("event:x\ndata:\n\n", 2 * 1024 * 1024); },
            [](const QByteArray& bytes) { return heldValue(readSseEvents(bytes)); } },
        { "archive: 2 MiB of empty entries, read as a workbook",
            []() -> QByteArray {
                QList<QPair<QByteArray, QByteArray>> entries;
                for (int i = 0; i < 20'000; ++i)
                    entries.append({ "e/" + QByteArray::number(i).rightJustified(8, '0'), QByteArray() });
                entries.append(qMakePair(QByteArray("xl/workbook.xml"), QByteArray("<workbook/>")));
                return zipOf(entries);
            },
            [](const QByteArray& bytes) {
                const std::optional<DocumentFormat> format = DocumentFormatDetector::fromBytes(bytes);
                Q_UNUSED(format);
                return held(XlsxBuffer::fromBytes(bytes));
            } },
    };
}

void measure(int index)
{
    const Form form = forms().at(index);
    const QByteArray input = form.input();
    const double inputBytes = double(input.size());
    const double before = process_memory::residentBytes("VmRSS:");
    process_memory::resetPeak();
    std::shared_ptr<void> result;
    QString refused;
    QElapsedTimer timer;
    timer.start();
    try {
        result = form.read(input);
    } catch (const std::exception& error) {
        refused = QString::fromUtf8(error.what());
    }
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    const double peak = process_memory::residentBytes("VmHWM:");
    const double peakMiB = (peak - before) / (1024.0 * 1024.0);
    std::printf("%s: %.2f MiB read%s%s\n", form.name, inputBytes / (1024.0 * 1024.0),
        refused.isEmpty() ? "" : ", refused: ", refused.toUtf8().constData());
    const QByteArray label = QByteArray(form.name) + ": peak while reading, above the start";
    // A file of under 2 MB never takes more than a few hundred MiB.
    bench::report(label.constData(), peakMiB, "MiB", 300, bench::Better::lower, 1);
    const QByteArray time = QByteArray(form.name) + ": time to read";
    bench::report(time.constData(), milliseconds, "ms", 1000, bench::Better::lower, 1);
    const QByteArray ratio = QByteArray(form.name) + ": peak per byte read";
    std::printf("%s: %.1f x\n", ratio.constData(), (peak - before) / inputBytes);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // "--form N" measures one form in this process.
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--form")); at >= 0 && at + 1 < args.size()) {
        measure(args.at(at + 1).toInt());
        return 0;
    }
    const qsizetype count = forms().size();
    for (qsizetype i = 0; i < count; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--form"), QString::number(i) });
        child.waitForFinished(-1);
    }
    return 0;
}
