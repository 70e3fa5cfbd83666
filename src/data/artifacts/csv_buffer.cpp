#include "data/artifacts/csv_buffer.h"

#include <QSet>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A row's values as views of their UTF-8 bytes.
using Values = QVarLengthArray<QByteArrayView, 16>;

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// Appends one value in a row block's form: its length, then its bytes.
void appendPacked(std::string& out, QByteArrayView value)
{
    auto length = quint64(value.size());
    while (length >= 0x80) {
        out += char(0x80 | (length & 0x7F));
        length >>= 7;
    }
    out += char(length);
    if (!value.isEmpty())
        out.append(value.data(), size_t(value.size()));
}

// Reads the length at `p` and moves `p` past it.
qsizetype readPackedLength(const char*& p)
{
    quint64 length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = uchar(*p++);
        length |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return qsizetype(length);
    }
}

Values unpack(QByteArrayView packed, int count)
{
    Values out;
    out.reserve(count);
    const char* p = packed.data();
    for (int k = 0; k < count; ++k) {
        const qsizetype length = readPackedLength(p);
        out.append(QByteArrayView(p, length));
        p += length;
    }
    return out;
}

// The bytes the first `count` packed values take.
qsizetype packedSizeOf(QByteArrayView packed, int count)
{
    const char* p = packed.data();
    for (int k = 0; k < count; ++k)
        p += readPackedLength(p);
    return qsizetype(p - packed.data());
}

// A value as text. The UTF-8 decoder drops a leading byte-order mark, which
// a value keeps.
QString textOf(QByteArrayView utf8)
{
    if (utf8.startsWith(kByteOrderMark)) {
        QStringDecoder decoder(QStringConverter::Utf8,
            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(utf8);
    }
    return QString::fromUtf8(utf8);
}

// Reads CSV text (valid UTF-8) record by record: CR LF and a lone CR end a
// line as LF does, inside quoted values too (where they read as LF). Each
// record is handed to `take` packed, with its count of values; `take` may
// change the packed text.
template<typename Take> void readCsvRecords(QByteArrayView text, Take&& take)
{
    const char* data = text.data();
    const qsizetype n = text.size();
    std::string record;
    std::string quoted;
    int count = 0;
    // Where the next field ends: the first comma or line end from `from`, or n.
    auto fieldEnd = [data, n](qsizetype from) {
        while (from < n && data[from] != ',' && data[from] != '\n' && data[from] != '\r')
            ++from;
        return from;
    };
    qsizetype i = 0;
    bool afterComma = false;
    while (i < n) {
        if (data[i] == '"') {
            // Quoted field: runs to the matching quote; "" is one quote.
            quoted.clear();
            ++i;
            for (;;) {
                qsizetype q = i;
                while (q < n && data[q] != '"' && data[q] != '\r')
                    ++q;
                quoted.append(data + i, size_t(q - i));
                if (q >= n) {
                    i = n; // unmatched: the rest is the field
                    break;
                }
                if (data[q] == '\r') {
                    quoted += '\n';
                    i = q + 1 < n && data[q + 1] == '\n' ? q + 2 : q + 1;
                    continue;
                }
                if (q + 1 < n && data[q + 1] == '"') {
                    quoted += '"';
                    i = q + 2;
                    continue;
                }
                i = q + 1;
                break;
            }
            // Whatever follows the closing quote up to the field's end is kept.
            const qsizetype end = fieldEnd(i);
            quoted.append(data + i, size_t(end - i));
            i = end;
            appendPacked(record, QByteArrayView(quoted.data(), qsizetype(quoted.size())));
        } else {
            const qsizetype end = fieldEnd(i);
            appendPacked(record, QByteArrayView(data + i, end - i));
            i = end;
        }
        ++count;
        afterComma = false;
        if (i >= n)
            break;
        if (data[i] == ',') {
            afterComma = true;
            ++i;
        } else {
            take(record, count);
            record.clear();
            count = 0;
            i += data[i] == '\r' && i + 1 < n && data[i + 1] == '\n' ? 2 : 1;
        }
    }
    // A comma at the very end leaves an empty last field; a final line end
    // adds no record.
    if (afterComma) {
        appendPacked(record, {});
        ++count;
    }
    if (count > 0)
        take(record, count);
}

bool csvNeedsQuotes(QByteArrayView value)
{
    return std::any_of(
        value.begin(), value.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

void appendCsvRecord(QByteArray& out, const Values& values)
{
    // A record of one empty value is written as "" so that it reads back as
    // a record: an empty line at the end of the text would add none.
    if (values.size() == 1 && values.first().isEmpty()) {
        out += "\"\"";
        return;
    }
    // A first value that begins with U+FEFF is quoted: unquoted at the start
    // of the text, it would read back as a byte-order mark and be dropped.
    const bool atStart = out.isEmpty();
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        const QByteArrayView value = values[i];
        if (!csvNeedsQuotes(value) && !(i == 0 && atStart && value.startsWith(kByteOrderMark))) {
            out.append(value);
            continue;
        }
        out += '"';
        for (const char c : value) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
}

QString escapeMarkdownCell(QString value)
{
    return value.replace(QLatin1String("|"), QLatin1String("\\|")).replace(u'\n', u' ');
}

// Text values as UTF-8, with views of them (valid while this lives).
struct Utf8Values {
    explicit Utf8Values(const QStringList& texts)
    {
        bytes.reserve(texts.size());
        for (const QString& text : texts)
            bytes << text.toUtf8();
        for (const QByteArray& b : bytes)
            views.append(QByteArrayView(b));
    }
    QList<QByteArray> bytes;
    Values views;
};

std::string packAll(const Values& values)
{
    std::string out;
    for (const QByteArrayView value : values)
        appendPacked(out, value);
    return out;
}

} // namespace

CsvRow::CsvRow(int rowId, int count, QByteArrayView packed)
    : id(rowId)
{
    setPacked(count, packed);
}

void CsvRow::setPacked(int count, QByteArrayView packed)
{
    std::unique_ptr<char[]> block;
    if (!packed.isEmpty()) {
        block.reset(new char[size_t(packed.size())]);
        std::memcpy(block.get(), packed.data(), size_t(packed.size()));
    }
    _block = std::move(block);
    _size = packed.size();
    _count = count;
}

QString CsvRow::cell(int column) const
{
    if (column < 0 || column >= _count)
        return QString();
    const char* p = _block.get();
    for (int k = 0; k < column; ++k)
        p += readPackedLength(p);
    const qsizetype length = readPackedLength(p);
    return textOf(QByteArrayView(p, length));
}

QStringList CsvRow::cells() const
{
    QStringList out;
    out.reserve(_count);
    for (const QByteArrayView value : unpack(packed(), _count))
        out << textOf(value);
    return out;
}

CsvBuffer::CsvBuffer(const QByteArray& bytes, QObject* parent)
    : EditableArtifact(bytes, parent)
{ }

CsvBuffer* CsvBuffer::fromBytes(const QByteArray& bytes, QObject* parent)
{
    std::unique_ptr<CsvBuffer> buffer(new CsvBuffer(bytes, parent));
    // The bytes are read in place. Malformed UTF-8 reads as the replacement
    // character: such text is decoded once and read re-encoded. A leading
    // byte-order mark is dropped, and a second one right after it too.
    QByteArray decoded;
    QByteArrayView text(bytes);
    if (!text.isValidUtf8()) {
        QString replaced = QString::fromUtf8(bytes); // drops the first mark
        if (replaced.startsWith(QChar(0xFEFF)))
            replaced.remove(0, 1);
        decoded = replaced.toUtf8();
        text = decoded;
    } else {
        for (int k = 0; k < 2 && text.startsWith(kByteOrderMark); ++k)
            text = text.sliced(kByteOrderMark.size());
    }
    qsizetype lines = std::count(text.begin(), text.end(), '\n');
    if (lines == 0)
        lines = std::count(text.begin(), text.end(), '\r');
    buffer->_rows.reserve(size_t(lines));

    bool headerRead = false;
    int width = 0;
    qint64 paddedCells = 0;
    readCsvRecords(text, [&](std::string& record, int count) {
        const QByteArrayView packed(record.data(), qsizetype(record.size()));
        if (!headerRead) {
            for (const QByteArrayView value : unpack(packed, count))
                buffer->_headers << textOf(value);
            width = count;
            headerRead = true;
            return;
        }
        // Cut to the header's width, or padded with empty values (one
        // length byte each).
        qsizetype size = qsizetype(record.size());
        if (count > width) {
            size = packedSizeOf(packed, width);
        } else if (count < width) {
            paddedCells += width - count;
            if (paddedCells > maxPaddedCells)
                throw CsvReadError(tooLargeMessage);
            record.append(size_t(width - count), '\0');
            size = qsizetype(record.size());
        }
        buffer->_rows.push_back(std::unique_ptr<CsvRow>(
            new CsvRow(buffer->_nextRowId++, width, QByteArrayView(record.data(), size))));
    });
    if (!headerRead) {
        buffer->_headers = { QStringLiteral("column_1") };
        return buffer.release();
    }
    buffer->reindex();
    return buffer.release();
}

QByteArray CsvBuffer::serialize() const
{
    qsizetype estimate = 0;
    for (const auto& row : _rows)
        estimate += row->_size + 2;
    QByteArray out;
    out.reserve(estimate + 64);
    const Utf8Values headers(_headers);
    appendCsvRecord(out, headers.views);
    for (const auto& row : _rows) {
        out += "\r\n";
        appendCsvRecord(out, unpack(row->packed(), row->_count));
    }
    return out;
}

QString CsvBuffer::toMarkdownTable() const
{
    QStringList lines;
    QStringList escaped;
    for (const QString& h : _headers)
        escaped << escapeMarkdownCell(h);
    lines << QStringLiteral("| ") + escaped.join(QLatin1String(" | ")) + QStringLiteral(" |");
    lines << QStringLiteral("| ")
            + QStringList(_headers.size(), QStringLiteral("---")).join(QLatin1String(" | "))
            + QStringLiteral(" |");
    for (const auto& row : _rows) {
        QStringList cells;
        cells.reserve(row->cellCount());
        for (const QByteArrayView value : unpack(row->packed(), row->_count))
            cells << escapeMarkdownCell(textOf(value));
        lines << QStringLiteral("| ") + cells.join(QLatin1String(" | ")) + QStringLiteral(" |");
    }
    return lines.join(u'\n') + u'\n';
}

QList<const CsvRow*> CsvBuffer::rows() const
{
    QList<const CsvRow*> out;
    out.reserve(qsizetype(_rows.size()));
    for (const auto& row : _rows)
        out << row.get();
    return out;
}

QStringList CsvBuffer::columnCells(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    QStringList out;
    out.reserve(qsizetype(_rows.size()));
    for (const auto& row : _rows)
        out << row->cell(column);
    return out;
}

void CsvBuffer::setCellById(int id, int column, const QString& value)
{
    const int at = indexOfRowId(id);
    if (at < 0 || column < 0 || column >= columnCount())
        return;
    CsvRow& row = *_rows[size_t(at)];
    Values values = unpack(row.packed(), row._count);
    const bool padded = values.size() <= column;
    while (values.size() <= column)
        values.append(QByteArrayView());
    const QByteArray bytes = value.toUtf8();
    const bool same = values[column] == QByteArrayView(bytes);
    if (same && !padded)
        return;
    if (!same)
        values[column] = bytes;
    const std::string packed = packAll(values);
    row.setPacked(int(values.size()), QByteArrayView(packed.data(), qsizetype(packed.size())));
    if (!same)
        markDirty();
}

const CsvRow& CsvBuffer::insertRow(int position, const QStringList& values)
{
    QStringList cells = values.mid(0, columnCount());
    while (cells.size() < columnCount())
        cells << QString();
    const std::string packed = packAll(Utf8Values(cells).views);
    const int at = std::clamp(position, 0, rowCount());
    auto row = std::unique_ptr<CsvRow>(
        new CsvRow(_nextRowId++, int(cells.size()), QByteArrayView(packed.data(), qsizetype(packed.size()))));
    const CsvRow& ref = *row;
    _rows.insert(_rows.begin() + at, std::move(row));
    reindex();
    markDirty();
    return ref;
}

const CsvRow* CsvBuffer::duplicateRow(int id)
{
    const int at = indexOfRowId(id);
    if (at < 0)
        return nullptr;
    const CsvRow& source = *_rows[size_t(at)];
    auto row = std::unique_ptr<CsvRow>(new CsvRow(_nextRowId++, source._count, source.packed()));
    const CsvRow* ref = row.get();
    _rows.insert(_rows.begin() + at + 1, std::move(row));
    reindex();
    markDirty();
    return ref;
}

void CsvBuffer::deleteRowById(int id)
{
    const int at = indexOfRowId(id);
    if (at < 0)
        return;
    _rows.erase(_rows.begin() + at);
    reindex();
    markDirty();
}

void CsvBuffer::reorderRowsByIds(const QList<int>& ids)
{
    if (ids.size() != qsizetype(_rows.size()))
        return;
    QSet<int> seen;
    for (int id : ids) {
        if (indexOfRowId(id) < 0 || seen.contains(id))
            return;
        seen.insert(id);
    }
    std::vector<std::unique_ptr<CsvRow>> reordered;
    reordered.reserve(_rows.size());
    for (int id : ids)
        reordered.push_back(std::move(_rows[size_t(indexOfRowId(id))]));
    _rows = std::move(reordered);
    reindex();
    markDirty();
}

void CsvBuffer::insertColumn(int position, const QString& name, const QStringList& values)
{
    const int at = std::clamp(position, 0, columnCount());
    _headers.insert(at, name);
    std::string packed;
    for (size_t i = 0; i < _rows.size(); ++i) {
        CsvRow& row = *_rows[i];
        Values cells = unpack(row.packed(), row._count);
        const QByteArray value = values.value(qsizetype(i)).toUtf8();
        cells.insert(
            cells.begin() + std::clamp(qsizetype(at), qsizetype(0), cells.size()), QByteArrayView(value));
        packed.clear();
        for (const QByteArrayView cell : cells)
            appendPacked(packed, cell);
        row.setPacked(int(cells.size()), QByteArrayView(packed.data(), qsizetype(packed.size())));
    }
    markDirty();
}

void CsvBuffer::deleteColumn(int column)
{
    if (columnCount() < 2 || column < 0 || column >= columnCount())
        return;
    _headers.removeAt(column);
    std::string packed;
    for (const auto& row : _rows) {
        if (row->_count <= column)
            continue;
        Values cells = unpack(row->packed(), row->_count);
        cells.remove(column);
        packed.clear();
        for (const QByteArrayView cell : cells)
            appendPacked(packed, cell);
        row->setPacked(int(cells.size()), QByteArrayView(packed.data(), qsizetype(packed.size())));
    }
    markDirty();
}

void CsvBuffer::renameColumn(int column, const QString& name)
{
    if (column < 0 || column >= columnCount() || _headers[column] == name)
        return;
    _headers[column] = name;
    markDirty();
}

void CsvBuffer::reorderColumns(const QList<int>& order)
{
    if (order.size() != columnCount())
        return;
    QSet<int> seen;
    for (int c : order) {
        if (c < 0 || c >= columnCount() || seen.contains(c))
            return;
        seen.insert(c);
    }
    QStringList headers;
    headers.reserve(order.size());
    for (int c : order)
        headers << _headers.value(c);
    _headers = headers;
    std::string packed;
    for (const auto& row : _rows) {
        const Values cells = unpack(row->packed(), row->_count);
        packed.clear();
        for (int c : order)
            appendPacked(packed, cells.value(c));
        row->setPacked(int(order.size()), QByteArrayView(packed.data(), qsizetype(packed.size())));
    }
    markDirty();
}

void CsvBuffer::reindex()
{
    _indexById.assign(size_t(_nextRowId), -1);
    for (size_t i = 0; i < _rows.size(); ++i)
        _indexById[size_t(_rows[i]->id)] = int(i);
}
