#pragma once

#include "data/artifacts/artifact.h"
#include "data/artifacts/artifact_read_error.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

// One data row; its id is unique within its buffer and kept when it moves.
// Its values live in one block of UTF-8 text, each value after its length,
// and are read out as text on demand.
class CsvRow {
public:
    int id = 0;

    int cellCount() const { return _count; }
    // The value in `column`; "" past the row's end.
    QString cell(int column) const;
    // Every value, in column order.
    QStringList cells() const;

private:
    friend class CsvBuffer;
    CsvRow(int rowId, int count, QByteArrayView packed);
    // The values in the block's form: each one's UTF-8 length (seven bits a
    // byte, low bits first, the high bit set on all but the last byte), then
    // its bytes.
    QByteArrayView packed() const { return QByteArrayView(_block.get(), _size); }
    void setPacked(int count, QByteArrayView packed);

    int _count = 0;
    qsizetype _size = 0;
    std::unique_ptr<char[]> _block;
};

// A CSV document the buffer does not hold (see CsvBuffer::fromBytes).
class CsvReadError : public ArtifactReadError {
public:
    using ArtifactReadError::ArtifactReadError;
};

// The editable in-memory form of a CSV document: a header row and data rows,
// every row exactly as wide as the header. Cells are always text. Edits mark
// the buffer dirty (notifying once); a view of it updates itself after its
// own edits. Operations given an unknown id, an index out of range or an
// inconsistent order change nothing.
class CsvBuffer : public EditableArtifact {
    Q_OBJECT
public:
    // The most empty values the rows shorter than the header may be padded
    // with, in all: each costs a byte held and a comma written, so a header
    // of a million commas over a million short rows would otherwise hold a
    // terabyte.
    static constexpr qint64 maxPaddedCells = 64LL * 1024 * 1024;
    static constexpr const char* tooLargeMessage = "This table is too large to open here.";

    // Lenient: malformed UTF-8 is replaced, a byte-order mark dropped, CR LF
    // and CR read as LF, unmatched quotes read to the end. No record gives
    // the single column "column_1". Throws CsvReadError (tooLargeMessage)
    // when padding the short rows would pass maxPaddedCells.
    //
    // What the buffer holds stays within about 4 bytes per byte read, some
    // 80 bytes per row and 24 per column, and at most maxPaddedCells bytes
    // of padding. The readers' memory bench measures the peaks: about 90 MiB
    // for a header of a million commas over short rows (within the bound or
    // refused), 155 MiB for 2 MB of empty lines (two million rows).
    static CsvBuffer* fromBytes(const QByteArray& bytes, QObject* parent = nullptr);

    QString kind() const override { return QStringLiteral("csv"); }
    DocumentFormat format() const override { return DocumentFormat::csv; }
    // Minimal quoting, CR LF between records, no final line break, no BOM
    // (a first value that begins with U+FEFF is quoted, so that it is not
    // read back as one).
    // A record of one empty value is written as "" so that it reads back:
    // fromBytes(serialize()) gives the same table, except that a CR in a
    // value (typed in an edit) comes back as LF, as every CR is read.
    QByteArray serialize() const override;
    QString toMarkdownTable() const;

    const QStringList& headers() const { return _headers; }
    int columnCount() const { return int(_headers.size()); }
    int rowCount() const { return int(_rows.size()); }
    // The live row at `position` (0 <= position < rowCount()).
    const CsvRow& rowAt(int position) const { return *_rows[position]; }
    QList<const CsvRow*> rows() const;
    int indexOfRowId(int id) const
    {
        return id >= 0 && size_t(id) < _indexById.size() ? _indexById[size_t(id)] : -1;
    }
    QStringList columnCells(int column) const;

    void setCellById(int id, int column, const QString& value);
    const CsvRow& insertRow(int position, const QStringList& values = {});
    const CsvRow* duplicateRow(int id);
    void deleteRowById(int id);
    void reorderRowsByIds(const QList<int>& ids);
    void insertColumn(int position, const QString& name, const QStringList& values = {});
    void deleteColumn(int column);
    void renameColumn(int column, const QString& name);
    // Entry k names the old column that becomes column k.
    void reorderColumns(const QList<int>& order);

private:
    CsvBuffer(const QByteArray& bytes, QObject* parent);
    void reindex();

    QStringList _headers;
    std::vector<std::unique_ptr<CsvRow>> _rows;
    int _nextRowId = 0;
    // The position of each id below _nextRowId, -1 for a deleted one.
    std::vector<int> _indexById;
};
