#include "data/artifacts/xlsx_buffer.h"

#include "data/artifacts/zip_module_api.h"

#include <QBuffer>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct XlsxSheetRef {
    QString name;
    QString relationshipId;
};

// Opened archive entries by name, read on demand with the size bound.
class XlsxArchive {
public:
    explicit XlsxArchive(const QByteArray& bytes)
        : _zip(zip_module::open(bytes))
    {
        if (!_zip)
            throw XlsxReadError("The file is not a readable workbook.");
        const QStringList names = _zip->entryNames();
        _names = QSet<QString>(names.begin(), names.end());
    }

    bool has(const QString& name) const { return _names.contains(name); }

    // The entry's bytes, checked to be strict UTF-8 without a document
    // type; none when the archive lacks it. The bytes, not a decoded copy,
    // go to the XML reader, which decodes them a little at a time
    // (EntryReader).
    std::optional<QByteArray> text(const QString& name)
    {
        if (!has(name))
            return std::nullopt;
        using ReadError = zip_module::Archive::ReadError;
        zip_module::Archive::Entry entry = _zip->read(name, XlsxBuffer::maxEntryBytes);
        if (entry.error == ReadError::missing)
            throw XlsxReadError("A part of the workbook cannot be found.");
        if (entry.error == ReadError::tooLarge)
            throw XlsxReadError(XlsxBuffer::tooLargeMessage);
        if (entry.error)
            throw XlsxReadError("A part of the workbook cannot be decompressed.");
        // XML has no NUL character: a part with one is written in UTF-16 or
        // UTF-32, as the XML reader would take it, not UTF-8.
        if (!isStrictUtf8(entry.bytes) || entry.bytes.contains('\0'))
            throw XlsxReadError("A part of the workbook is not valid UTF-8.");
        // A workbook part has no use for a document type, and the XML reader
        // expands what one declares: the parameter entities it uses while
        // reading it, before reporting it (300 KB of them take 770 MB), and
        // then every reference to its entities in the text it hands over. As
        // UTF-8 the declaration can only be written this way.
        if (entry.bytes.contains("<!DOCTYPE"))
            throw XlsxReadError("The file is not a readable workbook.");
        return std::move(entry.bytes);
    }

private:
    // Decodes a slice at a time into one small buffer, each slice ending on
    // a character's first byte, so that checking holds no copy of the entry.
    static bool isStrictUtf8(const QByteArray& bytes)
    {
        constexpr qsizetype kSlice = 64 * 1024;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        std::vector<QChar> buffer(size_t(decoder.requiredSpace(kSlice + 4)));
        qsizetype from = 0;
        while (from < bytes.size()) {
            qsizetype end = std::min(bytes.size(), from + kSlice);
            // Back to the first byte of the character the slice would cut.
            for (int back = 0; end < bytes.size() && back < 3 && (quint8(bytes[end]) & 0xC0) == 0x80; ++back)
                --end;
            decoder.appendToBuffer(buffer.data(), QByteArrayView(bytes).sliced(from, end - from));
            if (decoder.hasError())
                return false;
            from = end;
        }
        return true;
    }

    std::unique_ptr<zip_module::Archive> _zip;
    QSet<QString> _names;
};

// A reader of an entry's bytes, which were checked to be UTF-8. It reads
// them through a device, which it decodes a slice at a time: given the bytes
// whole, QXmlStreamReader decodes them into one text of twice their size.
// An entry that declares another encoding is read as UTF-8 all the same,
// from a text (which fixes the reader's decoding), as it always was.
//
// The entry's bytes hold no document type (XlsxArchive::text()); every
// token is read through next() all the same, which refuses one as soon as
// the reader reports it, before any content that could use its entities is
// read (Qt's reader takes a document type inside elements as well).
class EntryReader {
public:
    explicit EntryReader(const QByteArray& bytes)
    {
        _device.setData(bytes);
        _device.open(QIODevice::ReadOnly);
        _xml.setDevice(&_device);
        // Qualified names as written: prefixes included, namespaces not resolved.
        _xml.setNamespaceProcessing(false);
        if (next() != QXmlStreamReader::StartDocument || _xml.documentEncoding().isEmpty()
            || _xml.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
            return;
        _xml.setDevice(nullptr);
        _xml.clear();
        _xml.addData(QString());
        _xml.addData(bytes);
        _xml.setNamespaceProcessing(false);
    }
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    const QXmlStreamReader& xml() const { return _xml; }
    bool atEnd() const { return _xml.atEnd(); }

    // The next token. Throws XlsxReadError on a document type.
    QXmlStreamReader::TokenType next()
    {
        const QXmlStreamReader::TokenType token = _xml.readNext();
        if (token == QXmlStreamReader::DTD)
            throw XlsxReadError("The file is not a readable workbook.");
        return token;
    }

    // The text beneath the current start element, child elements included;
    // leaves the reader at the element's end.
    QString elementText()
    {
        QString out;
        int depth = 1;
        while (depth > 0 && !_xml.atEnd()) {
            switch (next()) {
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference:
                out += _xml.text();
                break;
            case QXmlStreamReader::StartElement:
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            default:
                break;
            }
        }
        return out;
    }

private:
    QBuffer _device;
    QXmlStreamReader _xml;
};

void failOnXmlError(const EntryReader& reader)
{
    if (reader.xml().hasError())
        throw XlsxReadError("A part of the workbook is not well-formed XML.");
}

// The text of every "t" beneath the current element, in document order;
// leaves the reader at the element's end.
QString concatenatedRuns(EntryReader& reader)
{
    QString out;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const auto token = reader.next();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.xml().qualifiedName() == u"t") {
                out += reader.elementText();
                continue;
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return out;
}

// The sheets the workbook names, in order. Throws XlsxReadError past
// maxSheets.
QList<XlsxSheetRef> readSheetRefs(const QByteArray& text)
{
    if (text.isEmpty())
        return {}; // the part is missing
    QList<XlsxSheetRef> refs;
    EntryReader reader(text);
    const QXmlStreamReader& xml = reader.xml();
    while (!reader.atEnd()) {
        if (reader.next() != QXmlStreamReader::StartElement || xml.qualifiedName() != u"sheet")
            continue;
        const auto attrs = xml.attributes();
        const QString name = attrs.value(QLatin1String("name")).toString();
        QString id = attrs.hasAttribute(QLatin1String("r:id")) ? attrs.value(QLatin1String("r:id")).toString()
                                                               : attrs.value(QLatin1String("id")).toString();
        if (name.isEmpty() || id.isEmpty())
            continue;
        if (refs.size() >= XlsxBuffer::maxSheets)
            throw XlsxReadError(XlsxBuffer::tooLargeMessage);
        refs << XlsxSheetRef { name, id };
    }
    failOnXmlError(reader);
    return refs;
}

QHash<QString, QString> readWorkbookRels(const QByteArray& text)
{
    if (text.isEmpty())
        return {}; // the part is missing
    QHash<QString, QString> rels;
    EntryReader reader(text);
    const QXmlStreamReader& xml = reader.xml();
    while (!reader.atEnd()) {
        if (reader.next() != QXmlStreamReader::StartElement || xml.qualifiedName() != u"Relationship")
            continue;
        const auto attrs = xml.attributes();
        if (attrs.hasAttribute(QLatin1String("Id")) && attrs.hasAttribute(QLatin1String("Target")))
            rels.insert(
                attrs.value(QLatin1String("Id")).toString(), attrs.value(QLatin1String("Target")).toString());
    }
    failOnXmlError(reader);
    return rels;
}

// The characters the grids of a workbook hold, against maxHeldChars: each
// text counts once, however many cells show it.
class HeldChars {
public:
    // Throws XlsxReadError past the budget.
    void take(qsizetype chars)
    {
        if (chars > _left)
            throw XlsxReadError(XlsxBuffer::tooLargeMessage);
        _left -= chars;
    }

private:
    qint64 _left = XlsxBuffer::maxHeldChars;
};

// The shared strings, held as one text and the offsets where each string
// starts: a table of millions of short strings costs a few bytes each rather
// than a string object each. A string a cell shows is made once and then
// shared by every cell that shows it, so a long string shown by many cells
// is held once (and counted once against the budget).
class SharedStrings {
public:
    qsizetype size() const { return _starts.size(); }
    // Throws XlsxReadError when a string made for the first time passes the
    // budget.
    QString at(qsizetype index, HeldChars& held)
    {
        if (index < 0 || index >= size())
            return {};
        const auto made = _made.constFind(index);
        if (made != _made.constEnd())
            return *made;
        const qsizetype start = _starts[index];
        const qsizetype end = index + 1 < size() ? _starts[index + 1] : _text.size();
        held.take(end - start);
        return *_made.insert(index, _text.mid(start, end - start));
    }
    // Throws XlsxReadError past the bounds.
    void append(const QString& text)
    {
        if (size() >= XlsxBuffer::maxSharedStrings
            || _text.size() + text.size() > XlsxBuffer::maxSharedStringChars)
            throw XlsxReadError(XlsxBuffer::tooLargeMessage);
        _starts << _text.size();
        _text += text;
    }
    void squeeze()
    {
        _text.squeeze();
        _starts.squeeze();
    }

private:
    QString _text;
    QList<qsizetype> _starts;
    QHash<qsizetype, QString> _made;
};

SharedStrings readSharedStrings(const QByteArray& text)
{
    SharedStrings strings;
    if (text.isEmpty())
        return strings; // the part is missing
    EntryReader reader(text);
    while (!reader.atEnd()) {
        if (reader.next() == QXmlStreamReader::StartElement && reader.xml().qualifiedName() == u"si")
            strings.append(concatenatedRuns(reader));
    }
    failOnXmlError(reader);
    strings.squeeze();
    return strings;
}

QString resolveSheetTarget(const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

// The text of a cell; the reader is on the "c" start and ends on its end.
// A shared string is counted against `held` when it is first made; any
// other text is counted by the caller, when it keeps it.
QString readCellValue(EntryReader& reader, const QString& type, SharedStrings& shared, HeldChars& held)
{
    const QXmlStreamReader& xml = reader.xml();
    std::optional<QString> value;
    QString inlineText;
    bool sawInline = false;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const auto token = reader.next();
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 1 && type == u"inlineStr" && xml.qualifiedName() == u"is" && !sawInline) {
                sawInline = true;
                inlineText = concatenatedRuns(reader);
                continue;
            }
            if (depth == 1 && type != u"inlineStr" && xml.qualifiedName() == u"v" && !value) {
                value = reader.elementText();
                continue;
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (type == u"inlineStr")
        return inlineText;
    const QString v = value.value_or(QByteArray());
    if (type == u"s") {
        bool ok = false;
        const int index = v.toInt(&ok);
        return ok ? shared.at(index, held) : QString();
    }
    if (type == u"b")
        return v == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return v;
}

struct ParsedSheet {
    XlsxBuffer::Grid grid;
    bool truncated = false;
    // Cells were left out because the grid would pass `cellBudget`.
    bool overBudget = false;
};

qint64 cellsOf(const XlsxBuffer::Grid& grid)
{
    return grid.isEmpty() ? 0 : qint64(grid.size()) * grid.first().size();
}

// The cells a sheet records, in one list whatever their layout: a sheet of
// a million rows of one cell each holds what a thousand rows of a thousand
// do, a few dozen bytes a cell. Cells come in order (row by row, left to
// right) in every workbook a program writes; only a sheet out of that
// order, or one naming a cell twice, needs the index of where each is.
class RecordedCells {
public:
    struct Cell {
        qint64 key; // row * maxColumns + column
        QString text;
        int row() const { return int(key / XlsxBuffer::maxColumns); }
        int column() const { return int(key % XlsxBuffer::maxColumns); }
    };

    qsizetype size() const { return qsizetype(_cells.size()); }
    bool isEmpty() const { return _cells.empty(); }

    // Whether the cell was recorded before.
    bool contains(int row, int column)
    {
        const qint64 key = keyOf(row, column);
        if (isNext(key))
            return false;
        indexAll();
        return _index.contains(key);
    }
    // Records the cell, replacing what it held.
    void set(int row, int column, const QString& text)
    {
        const qint64 key = keyOf(row, column);
        if (isNext(key)) {
            _cells.push_back({ key, text });
            return;
        }
        indexAll();
        const auto at = _index.constFind(key);
        if (at != _index.constEnd()) {
            _cells[size_t(*at)].text = text;
            return;
        }
        _index.insert(key, size());
        _cells.push_back({ key, text });
    }
    // The cells in order; leaves the list empty.
    std::vector<Cell> takeInOrder()
    {
        if (!_ordered)
            std::sort(
                _cells.begin(), _cells.end(), [](const Cell& a, const Cell& b) { return a.key < b.key; });
        _index.clear();
        _ordered = true;
        return std::exchange(_cells, {});
    }

private:
    static qint64 keyOf(int row, int column) { return qint64(row) * XlsxBuffer::maxColumns + column; }
    // Whether the cell comes after every cell so far, while all came in order.
    bool isNext(qint64 key) const { return _ordered && (_cells.empty() || key > _cells.back().key); }
    void indexAll()
    {
        if (!_ordered)
            return;
        _ordered = false;
        _index.reserve(size() + 1);
        for (qsizetype i = 0; i < size(); ++i)
            _index.insert(_cells[size_t(i)].key, i);
    }

    std::vector<Cell> _cells;
    bool _ordered = true;
    // Where each cell is in _cells, made once a cell comes out of order.
    QHash<qint64, qsizetype> _index;
};

// The sheet's grid, holding at most `cellBudget` cells. Throws XlsxReadError
// when the texts it keeps pass what `held` has left.
ParsedSheet parseSheetXml(const QByteArray& text, SharedStrings& shared, HeldChars& held, qint64 cellBudget)
{
    ParsedSheet out;
    RecordedCells recorded;
    int width = 0;
    EntryReader reader(text);
    const QXmlStreamReader& xml = reader.xml();
    bool inSheetData = false;
    bool done = false;
    int depth = 0; // below sheetData
    std::optional<int> rowIndex;
    bool inRow = false;
    while (!reader.atEnd() && !done) {
        const auto token = reader.next();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.qualifiedName();
            if (!inSheetData) {
                if (name == u"sheetData") {
                    inSheetData = true;
                    depth = 0;
                }
                continue;
            }
            ++depth;
            if (depth == 1 && name == u"row") {
                inRow = true;
                bool ok = false;
                const qint64 r = xml.attributes().value(QLatin1String("r")).toLongLong(&ok);
                rowIndex = ok && r > 0 && r <= std::numeric_limits<int>::max()
                    ? std::optional<int>(int(r - 1))
                    : std::nullopt;
            } else if (depth == 2 && inRow && name == u"c") {
                const QString reference = xml.attributes().value(QLatin1String("r")).toString();
                const QString type = xml.attributes().value(QLatin1String("t")).toString();
                const int column = reference.isEmpty() ? -1 : XlsxBuffer::columnRefToIndex(reference);
                const bool pastLastColumn = column < 0 && !reference.isEmpty() && reference[0].isLetter();
                const QString cellText = readCellValue(reader, type, shared, held);
                --depth; // readCellValue consumed the end of "c"
                if (!rowIndex)
                    continue;
                if (pastLastColumn) {
                    out.truncated = true;
                    continue;
                }
                if (column < 0)
                    continue;
                width = std::max(width, column + 1);
                if (cellText.isEmpty())
                    continue;
                if (recorded.size() >= cellBudget && !recorded.contains(*rowIndex, column)) {
                    out.truncated = true;
                    out.overBudget = true;
                    continue;
                }
                if (type != u"s")
                    held.take(cellText.size());
                recorded.set(*rowIndex, column, cellText);
            }
        } else if (token == QXmlStreamReader::EndElement && inSheetData) {
            if (depth == 0) {
                done = true; // end of the first sheetData
                continue;
            }
            if (depth == 1)
                inRow = false;
            --depth;
        }
    }
    if (!done)
        failOnXmlError(reader);
    if (recorded.isEmpty())
        return out;
    std::vector<RecordedCells::Cell> cells = recorded.takeInOrder();
    // The dense grid holds at most the budget: rows past that are left out.
    qint64 rows = qint64(cells.back().row()) + 1;
    if (width > 0 && rows * width > cellBudget) {
        rows = std::max<qint64>(1, cellBudget / width);
        out.truncated = true;
        out.overBudget = true;
    }
    out.grid.reserve(rows);
    const QStringList emptyRow(width, QString());
    for (qint64 r = 0; r < rows; ++r)
        out.grid << emptyRow;
    for (RecordedCells::Cell& cell : cells) {
        if (cell.row() >= rows)
            break;
        out.grid[cell.row()][cell.column()] = std::move(cell.text);
    }
    return out;
}

// A cell as a CSV value. One that begins with U+FEFF at the start of the
// text is quoted too: unquoted, a reader takes it for a byte-order mark.
QString xlsxCsvEscape(const QString& cell, bool atStart)
{
    const bool quoted = (atStart && cell.startsWith(QChar(0xFEFF)))
        || std::any_of(cell.begin(), cell.end(),
            [](QChar c) { return c == u',' || c == u'"' || c == u'\n' || c == u'\r'; });
    return quoted ? u'"' + QString(cell).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"' : cell;
}

} // namespace

int XlsxBuffer::columnRefToIndex(const QString& reference)
{
    qint64 value = 0;
    qsizetype letters = 0;
    for (const QChar c : reference) {
        const char16_t u = c.unicode();
        int letter = 0;
        if (u >= u'A' && u <= u'Z')
            letter = u - u'A' + 1;
        else if (u >= u'a' && u <= u'z')
            letter = u - u'a' + 1;
        else
            break;
        ++letters;
        value = value * 26 + letter;
        if (value > maxColumns)
            return -1;
    }
    return letters == 0 ? -1 : int(value - 1);
}

XlsxBuffer::XlsxBuffer(const QByteArray& bytes, QList<Sheet> sheets, QObject* parent)
    : EditableArtifact(bytes, parent)
    , _sheets(std::move(sheets))
{
    _sheetIndex.reserve(_sheets.size());
    for (qsizetype i = 0; i < _sheets.size(); ++i)
        _sheetIndex.insert(_sheets[i].name, i);
    if (!_sheets.isEmpty())
        _activeSheetName = _sheets.first().name;
}

XlsxBuffer* XlsxBuffer::fromBytes(const QByteArray& bytes, QObject* parent)
{
    XlsxArchive archive(bytes);
    const QList<XlsxSheetRef> refs
        = readSheetRefs(archive.text(QStringLiteral("xl/workbook.xml")).value_or(QByteArray()));
    const QHash<QString, QString> rels
        = readWorkbookRels(archive.text(QStringLiteral("xl/_rels/workbook.xml.rels")).value_or(QByteArray()));
    SharedStrings shared
        = readSharedStrings(archive.text(QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()));
    HeldChars held;
    // A part named by several sheets is read once and its grid shared; the
    // cells of all distinct parts together stay within maxCells. A single
    // sheet larger than that is cut (and marked truncated); a workbook whose
    // sheets together pass it is refused.
    QHash<QString, ParsedSheet> parsedParts;
    qint64 heldCells = 0;
    QList<Sheet> sheets;
    QHash<QString, qsizetype> sheetAt; // name -> position in sheets
    for (const XlsxSheetRef& ref : refs) {
        const auto target = rels.constFind(ref.relationshipId);
        if (target == rels.constEnd())
            continue;
        const QString entry = resolveSheetTarget(*target);
        auto parsed = parsedParts.constFind(entry);
        if (parsed == parsedParts.constEnd()) {
            const std::optional<QByteArray> text = archive.text(entry);
            if (!text)
                continue;
            ParsedSheet fresh = parseSheetXml(*text, shared, held, maxCells - heldCells);
            if (fresh.overBudget && heldCells > 0)
                throw XlsxReadError(tooLargeMessage);
            heldCells += cellsOf(fresh.grid);
            parsed = parsedParts.insert(entry, std::move(fresh));
        }
        Sheet sheet { ref.name, parsed->grid, parsed->truncated };
        const auto existing = sheetAt.constFind(ref.name);
        if (existing != sheetAt.constEnd()) {
            sheets[*existing] = std::move(sheet);
        } else {
            sheetAt.insert(ref.name, sheets.size());
            sheets << std::move(sheet);
        }
    }
    return new XlsxBuffer(bytes, std::move(sheets), parent);
}

QStringList XlsxBuffer::sheetNames() const
{
    QStringList names;
    for (const Sheet& s : _sheets)
        names << s.name;
    return names;
}

void XlsxBuffer::setActiveSheetName(const std::optional<QString>& name)
{
    if (name == _activeSheetName)
        return;
    _activeSheetName = name;
    Q_EMIT changed();
}

const XlsxBuffer::Sheet* XlsxBuffer::sheet(const QString& name) const
{
    const auto at = _sheetIndex.constFind(name);
    return at != _sheetIndex.constEnd() ? &_sheets[*at] : nullptr;
}

QStringList XlsxBuffer::headersFor(const QString& name) const
{
    const Sheet* s = sheet(name);
    return s && !s->grid.isEmpty() ? s->grid.first() : QStringList();
}

XlsxBuffer::Grid XlsxBuffer::bodyFor(const QString& name) const
{
    const Sheet* s = sheet(name);
    return s && s->grid.size() >= 2 ? s->grid.mid(1) : Grid();
}

QByteArray XlsxBuffer::exportSheetAsCsv(const QString& name) const
{
    const Sheet* s = sheet(name);
    return s ? csvOf(s->grid) : QByteArray();
}

XlsxBuffer::Grid XlsxBuffer::rowsOf(const QString& name) const
{
    const Sheet* s = sheet(name);
    return s ? s->grid : Grid();
}

QByteArray XlsxBuffer::csvOf(const Grid& rows)
{
    QString out;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += u',';
            out += xlsxCsvEscape(row[i], out.isEmpty());
        }
        out += QLatin1String("\r\n");
    }
    return out.toUtf8();
}

bool XlsxBuffer::isTruncated(const QString& name) const
{
    const Sheet* s = sheet(name);
    return s && s->truncated;
}

QString XlsxBuffer::truncationNote(const QString& name) const
{
    return isTruncated(name)
        ? QStringLiteral("Showing part of this sheet: it is larger than the viewer holds.")
        : QString();
}
