#pragma once

#include "data/artifacts/artifact.h"
#include "data/artifacts/artifact_read_error.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <stdexcept>

// A workbook that cannot be read (not a zip, an entry that does not
// decompress or is too large, malformed UTF-8 or XML).
class XlsxReadError : public ArtifactReadError {
public:
    using ArtifactReadError::ArtifactReadError;
};

// A spreadsheet workbook read once, every sheet into a dense grid of text
// cells. Read-only: serialize() gives the bytes it was opened from.
//
// Reading is bounded so that a hostile file cannot exhaust memory: an entry
// larger than maxEntryBytes when decompressed, shared strings past
// maxSharedStrings or maxSharedStringChars, or a workbook naming more than
// maxSheets sheets, fail the read with tooLargeMessage. The grids of the
// whole workbook hold at most maxCells cells: a sheet part named by several
// sheets is read once and shared, a single sheet larger than that is cut
// (cells past column maxColumns too) and marked truncated, and a workbook
// whose sheets together pass it fails the read with tooLargeMessage. They
// hold at most maxHeldChars characters of text: a shared string is held once
// however many cells show it, and a workbook whose texts pass the budget
// fails the read with tooLargeMessage. A part that declares a document type
// fails the read ("The file is not a readable workbook.") before any entity
// it declares is expanded: a workbook has no use for one.
//
// What a read holds therefore stays within fixed bounds, whatever the file's
// size: the shared strings (at most maxSharedStringChars, as one text and as
// the strings cells show), the texts of the grids (at most maxHeldChars) and
// maxCells cells of a few dozen bytes each however they fall in rows, plus,
// while one entry is read, that entry's bytes (at most maxEntryBytes), which
// the XML reader decodes a slice at a time (an entry that declares an
// encoding other than UTF-8 is decoded whole, as UTF-8, and takes twice its
// size more). The readers' memory bench measures the peaks: about 100 MiB
// for one 16 M-character shared string in 200 cells, 115 to 150 MiB for
// inline texts at and past the budget, 67 MiB for a sheet entry at
// maxEntryBytes (each from a file of under 200 KB), 195 MiB for a million
// cells of their own shared strings (a 7 MB file), 126 MiB for a million
// cells in 1000 rows and 210 MiB for a million rows of one cell (a 4.7 MB
// file). An entity bomb or 100,000 sheets is refused within milliseconds.
class XlsxBuffer : public EditableArtifact {
    Q_OBJECT
public:
    static constexpr qint64 maxEntryBytes = 64LL * 1024 * 1024;
    static constexpr int maxColumns = 16384; // column XFD
    static constexpr qint64 maxCells = 1'000'000;
    static constexpr qint64 maxSharedStrings = 1'000'000;
    static constexpr qint64 maxSharedStringChars = 32LL * 1024 * 1024;
    static constexpr qint64 maxHeldChars = 32LL * 1024 * 1024;
    // The sheet tabs cost the viewer time on the UI thread that grows faster
    // than their number: some 60 ms for 250 tabs, 230 ms for 500.
    static constexpr qsizetype maxSheets = 256;
    static constexpr const char* tooLargeMessage = "This workbook is too large to preview.";

    using Grid = QList<QStringList>;

    // Throws XlsxReadError.
    static XlsxBuffer* fromBytes(const QByteArray& bytes, QObject* parent = nullptr);

    QString kind() const override { return QStringLiteral("xlsx"); }
    DocumentFormat format() const override { return DocumentFormat::xlsx; }
    QByteArray serialize() const override { return originalBytes(); }

    QStringList sheetNames() const;
    const std::optional<QString>& activeSheetName() const { return _activeSheetName; }
    void setActiveSheetName(const std::optional<QString>& name);

    // The sheet's first row; empty for an unknown or empty sheet.
    QStringList headersFor(const QString& sheet) const;
    // The rows after the first.
    Grid bodyFor(const QString& sheet) const;
    // Every row, each ended by CR LF, minimal quoting, UTF-8 without BOM (a
    // first cell that begins with U+FEFF is quoted, so that it is not read
    // back as one).
    QByteArray exportSheetAsCsv(const QString& sheet) const;
    // Every row of the sheet (a shared copy, which another thread may read).
    Grid rowsOf(const QString& sheet) const;
    // The rows as exportSheetAsCsv writes them.
    static QByteArray csvOf(const Grid& rows);
    // Whether cells of the sheet were left out by the bounds.
    bool isTruncated(const QString& sheet) const;
    // "Showing part of this sheet: it is larger than the viewer holds." for a
    // truncated sheet, empty otherwise.
    QString truncationNote(const QString& sheet) const;

    // The column index of a cell reference ("A1" 0, "AA3" 26), -1 without
    // leading letters or past maxColumns.
    static int columnRefToIndex(const QString& reference);

private:
    struct Sheet {
        QString name;
        Grid grid;
        bool truncated = false;
    };
    XlsxBuffer(const QByteArray& bytes, QList<Sheet> sheets, QObject* parent);
    const Sheet* sheet(const QString& name) const;

    QList<Sheet> _sheets;
    QHash<QString, qsizetype> _sheetIndex; // name -> position in _sheets
    std::optional<QString> _activeSheetName;
};
