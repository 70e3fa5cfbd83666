#include "data/artifacts/xlsx_buffer.h"

#include "data/artifacts/zip_module_api.h"

#include <QBuffer>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <memory>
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

    // The entry's bytes, checked to be strict UTF-8; none when the archive
    // lacks it. The bytes, not a decoded copy, go to the XML reader, which
    // decodes them a little at a time (readerOf()).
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
        if (!isStrictUtf8(entry.bytes))
            throw XlsxReadError("A part of the workbook is not valid UTF-8.");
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
class EntryReader {
public:
    explicit EntryReader(const QByteArray& bytes)
    {
        _device.setData(bytes);
        _device.open(QIODevice::ReadOnly);
        _xml.setDevice(&_device);
        // Qualified names as written: prefixes included, namespaces not resolved.
        _xml.setNamespaceProcessing(false);
        if (_xml.readNext() != QXmlStreamReader::StartDocument || _xml.documentEncoding().isEmpty()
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

    QXmlStreamReader& xml() { return _xml; }

private:
    QBuffer _device;
    QXmlStreamReader _xml;
};

void failOnXmlError(const QXmlStreamReader& xml)
{
    if (xml.hasError())
        throw XlsxReadError("A part of the workbook is not well-formed XML.");
}

// The text of every "t" beneath the current element, in document order;
// leaves the reader at the element's end.
QString concatenatedRuns(QXmlStreamReader& xml)
{
    QString out;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.qualifiedName() == u"t") {
                out += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                continue;
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return out;
}

QList<XlsxSheetRef> readSheetRefs(const QByteArray& text)
{
    if (text.isEmpty())
        return {}; // the part is missing
    QList<XlsxSheetRef> refs;
    EntryReader reader(text);
    QXmlStreamReader& xml = reader.xml();
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.qualifiedName() != u"sheet")
            continue;
        const auto attrs = xml.attributes();
        const QString name = attrs.value(QLatin1String("name")).toString();
        QString id = attrs.hasAttribute(QLatin1String("r:id")) ? attrs.value(QLatin1String("r:id")).toString()
                                                               : attrs.value(QLatin1String("id")).toString();
        if (!name.isEmpty() && !id.isEmpty())
            refs << XlsxSheetRef { name, id };
    }
    failOnXmlError(xml);
    return refs;
}

QHash<QString, QString> readWorkbookRels(const QByteArray& text)
{
    if (text.isEmpty())
        return {}; // the part is missing
    QHash<QString, QString> rels;
    EntryReader reader(text);
    QXmlStreamReader& xml = reader.xml();
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.qualifiedName() != u"Relationship")
            continue;
        const auto attrs = xml.attributes();
        if (attrs.hasAttribute(QLatin1String("Id")) && attrs.hasAttribute(QLatin1String("Target")))
            rels.insert(
                attrs.value(QLatin1String("Id")).toString(), attrs.value(QLatin1String("Target")).toString());
    }
    failOnXmlError(xml);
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
    QXmlStreamReader& xml = reader.xml();
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.qualifiedName() == u"si")
            strings.append(concatenatedRuns(xml));
    }
    failOnXmlError(xml);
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
QString readCellValue(QXmlStreamReader& xml, const QString& type, SharedStrings& shared, HeldChars& held)
{
    std::optional<QString> value;
    QString inlineText;
    bool sawInline = false;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 1 && type == u"inlineStr" && xml.qualifiedName() == u"is" && !sawInline) {
                sawInline = true;
                inlineText = concatenatedRuns(xml);
                continue;
            }
            if (depth == 1 && type != u"inlineStr" && xml.qualifiedName() == u"v" && !value) {
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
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

// The sheet's grid, holding at most `cellBudget` cells. Throws XlsxReadError
// when the texts it keeps pass what `held` has left.
ParsedSheet parseSheetXml(const QByteArray& text, SharedStrings& shared, HeldChars& held, qint64 cellBudget)
{
    ParsedSheet out;
    std::map<int, QHash<int, QString>> recorded; // row index -> column -> text
    int width = 0;
    qint64 recordedCells = 0;
    EntryReader reader(text);
    QXmlStreamReader& xml = reader.xml();
    bool inSheetData = false;
    bool done = false;
    int depth = 0; // below sheetData
    std::optional<int> rowIndex;
    bool inRow = false;
    while (!xml.atEnd() && !done) {
        const auto token = xml.readNext();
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
                const QString cellText = readCellValue(xml, type, shared, held);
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
                auto& cells = recorded[*rowIndex];
                if (!cells.contains(column)) {
                    if (recordedCells >= cellBudget) {
                        out.truncated = true;
                        out.overBudget = true;
                        continue;
                    }
                    ++recordedCells;
                }
                if (type != u"s")
                    held.take(cellText.size());
                cells.insert(column, cellText);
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
        failOnXmlError(xml);
    if (recorded.empty())
        return out;
    // The dense grid holds at most the budget: rows past that are left out.
    const int lastRow = recorded.rbegin()->first;
    qint64 rows = qint64(lastRow) + 1;
    if (width > 0 && rows * width > cellBudget) {
        rows = std::max<qint64>(1, cellBudget / width);
        out.truncated = true;
        out.overBudget = true;
    }
    out.grid.reserve(rows);
    const QStringList emptyRow(width, QString());
    for (qint64 r = 0; r < rows; ++r)
        out.grid << emptyRow;
    for (const auto& [r, cells] : recorded) {
        if (r >= rows)
            break;
        QStringList& row = out.grid[r];
        for (auto it = cells.begin(); it != cells.end(); ++it)
            row[it.key()] = it.value();
    }
    return out;
}

QString xlsxCsvEscape(const QString& cell)
{
    for (const QChar c : cell) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return u'"' + QString(cell).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
    }
    return cell;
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
        auto existing
            = std::find_if(sheets.begin(), sheets.end(), [&](const Sheet& s) { return s.name == ref.name; });
        if (existing != sheets.end())
            *existing = std::move(sheet);
        else
            sheets << std::move(sheet);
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
    for (const Sheet& s : _sheets) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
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
            out += xlsxCsvEscape(row[i]);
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
