#include "data/artifacts/csv_buffer.h"

#include <QSet>

namespace {

// Splits normalised text (LF line ends) into records. Unquoted fields are
// taken as slices of the text; only quoted ones are built piece by piece.
QList<QStringList> readCsvRecords(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    const QChar* data = text.constData();
    const qsizetype n = text.size();
    // Where the next field ends: the first comma or LF from `from`, or n.
    auto fieldEnd = [data, n](qsizetype from) {
        while (from < n && data[from] != u',' && data[from] != u'\n')
            ++from;
        return from;
    };
    qsizetype i = 0;
    bool afterComma = false;
    while (i < n) {
        QString field;
        if (data[i] == u'"') {
            // Quoted field: runs to the matching quote; "" is one quote.
            ++i;
            for (;;) {
                qsizetype q = i;
                while (q < n && data[q] != u'"')
                    ++q;
                field += QStringView(data + i, q - i);
                if (q >= n) {
                    i = n; // unmatched: the rest is the field
                    break;
                }
                if (q + 1 < n && data[q + 1] == u'"') {
                    field += u'"';
                    i = q + 2;
                    continue;
                }
                i = q + 1;
                break;
            }
            // Whatever follows the closing quote up to the field's end is kept.
            const qsizetype end = fieldEnd(i);
            if (end > i)
                field += QStringView(data + i, end - i);
            i = end;
        } else {
            const qsizetype end = fieldEnd(i);
            field = text.mid(i, end - i);
            i = end;
        }
        record << std::move(field);
        afterComma = false;
        if (i >= n)
            break;
        if (data[i] == u',') {
            afterComma = true;
        } else {
            records << std::move(record);
            record = QStringList();
        }
        ++i;
    }
    // A comma at the very end leaves an empty last field; a final LF adds no record.
    if (afterComma)
        record << QString();
    if (!record.isEmpty())
        records << std::move(record);
    return records;
}

bool csvNeedsQuotes(const QString& value)
{
    for (const QChar c : value) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

void appendCsvRecord(QString& out, const QStringList& values)
{
    // A record of one empty value is written as "" so that it reads back as
    // a record: an empty line at the end of the text would add none.
    if (values.size() == 1 && values.first().isEmpty()) {
        out += QLatin1String("\"\"");
        return;
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += u',';
        const QString& value = values[i];
        if (csvNeedsQuotes(value)) {
            out += u'"';
            out += QString(value).replace(QLatin1String("\""), QLatin1String("\"\""));
            out += u'"';
        } else {
            out += value;
        }
    }
}

QString escapeMarkdownCell(QString value)
{
    return value.replace(QLatin1String("|"), QLatin1String("\\|")).replace(u'\n', u' ');
}

} // namespace

CsvBuffer::CsvBuffer(const QByteArray& bytes, QObject* parent)
    : EditableArtifact(bytes, parent)
{ }

CsvBuffer* CsvBuffer::fromBytes(const QByteArray& bytes, QObject* parent)
{
    auto* buffer = new CsvBuffer(bytes, parent);
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.contains(u'\r'))
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QList<QStringList> records = readCsvRecords(text);
    text = QString();
    if (records.isEmpty()) {
        buffer->_headers = { QStringLiteral("column_1") };
        return buffer;
    }
    buffer->_headers = records.takeFirst();
    const qsizetype width = buffer->_headers.size();
    buffer->_rows.reserve(records.size());
    for (QStringList& cells : records) {
        if (cells.size() > width)
            cells.resize(width);
        while (cells.size() < width)
            cells << QString();
        buffer->_rows.push_back(std::make_unique<CsvRow>(CsvRow { buffer->_nextRowId++, std::move(cells) }));
    }
    buffer->reindex();
    return buffer;
}

QByteArray CsvBuffer::serialize() const
{
    QString out;
    appendCsvRecord(out, _headers);
    for (const auto& row : _rows) {
        out += QLatin1String("\r\n");
        appendCsvRecord(out, row->cells);
    }
    return out.toUtf8();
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
        for (const QString& c : row->cells)
            cells << escapeMarkdownCell(c);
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
        out << row->cells.value(column);
    return out;
}

void CsvBuffer::setCellById(int id, int column, const QString& value)
{
    const int at = indexOfRowId(id);
    if (at < 0 || column < 0 || column >= columnCount())
        return;
    QStringList& cells = _rows[at]->cells;
    while (cells.size() <= column)
        cells << QString();
    if (cells[column] == value)
        return;
    cells[column] = value;
    markDirty();
}

const CsvRow& CsvBuffer::insertRow(int position, const QStringList& values)
{
    QStringList cells = values.mid(0, columnCount());
    while (cells.size() < columnCount())
        cells << QString();
    const int at = std::clamp(position, 0, rowCount());
    auto row = std::make_unique<CsvRow>(CsvRow { _nextRowId++, std::move(cells) });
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
    auto row = std::make_unique<CsvRow>(CsvRow { _nextRowId++, _rows[at]->cells });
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
        reordered.push_back(std::move(_rows[indexOfRowId(id)]));
    _rows = std::move(reordered);
    reindex();
    markDirty();
}

void CsvBuffer::insertColumn(int position, const QString& name, const QStringList& values)
{
    const int at = std::clamp(position, 0, columnCount());
    _headers.insert(at, name);
    for (size_t i = 0; i < _rows.size(); ++i) {
        QStringList& cells = _rows[i]->cells;
        cells.insert(std::clamp(qsizetype(at), qsizetype(0), cells.size()), values.value(qsizetype(i)));
    }
    markDirty();
}

void CsvBuffer::deleteColumn(int column)
{
    if (columnCount() < 2 || column < 0 || column >= columnCount())
        return;
    _headers.removeAt(column);
    for (const auto& row : _rows) {
        if (row->cells.size() > column)
            row->cells.removeAt(column);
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
    auto rearranged = [&order](const QStringList& list) {
        QStringList out;
        out.reserve(order.size());
        for (int c : order)
            out << list.value(c);
        return out;
    };
    _headers = rearranged(_headers);
    for (const auto& row : _rows)
        row->cells = rearranged(row->cells);
    markDirty();
}

void CsvBuffer::reindex()
{
    _indexById.clear();
    _indexById.reserve(qsizetype(_rows.size()));
    for (size_t i = 0; i < _rows.size(); ++i)
        _indexById.insert(_rows[i]->id, int(i));
}
