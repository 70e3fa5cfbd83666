#include "data/artifacts/csv_buffer.h"

#include <QSet>

namespace {

// Splits normalised text (LF line ends) into records.
QList<QStringList> readCsvRecords(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool atFieldStart = true;
    while (i < n) {
        const QChar c = text[i];
        if (atFieldStart && c == u'"') {
            // Quoted field: runs to the matching quote; "" is one quote.
            ++i;
            while (i < n) {
                const QChar q = text[i];
                if (q == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += q;
                ++i;
            }
            atFieldStart = false;
            continue;
        }
        atFieldStart = false;
        if (c == u',') {
            record << field;
            field.clear();
            atFieldStart = true;
        } else if (c == u'\n') {
            record << field;
            field.clear();
            records << record;
            record.clear();
            atFieldStart = true;
        } else {
            field += c;
        }
        ++i;
    }
    // A final LF adds no record.
    if (!atFieldStart || !record.isEmpty())
        records << (record << field);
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
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QList<QStringList> records = readCsvRecords(text);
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
