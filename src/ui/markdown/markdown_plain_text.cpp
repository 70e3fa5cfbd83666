#include "ui/markdown/markdown_plain_text.h"

#include "ui/markdown/markdown_document.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString cellSeparator = QStringLiteral(" \u00B7 ");

void collect(const MarkdownBlock& block, QStringList& parts)
{
    switch (block.kind) {
    case MarkdownBlockKind::rule:
        return;
    case MarkdownBlockKind::table: {
        QStringList cells;
        for (const QList<MarkdownInline>& row : block.rows) {
            for (const MarkdownInline& cell : row) {
                const QString text = cell.plainText().simplified();
                if (!text.isEmpty())
                    cells.append(text);
            }
        }
        if (!cells.isEmpty())
            parts.append(cells.join(cellSeparator));
        return;
    }
    case MarkdownBlockKind::list:
    case MarkdownBlockKind::item:
    case MarkdownBlockKind::quote:
        for (const MarkdownBlock& child : block.children)
            collect(child, parts);
        return;
    default:
        break;
    }
    const QString text = block.plainText().simplified();
    if (!text.isEmpty())
        parts.append(text);
}

} // namespace

namespace markdown_plain {

QString previewText(const QString& markdown)
{
    if (markdown.trimmed().isEmpty())
        return {};
    QString head = markdown;
    if (markdown.size() > previewHead) {
        qsizetype end = std::min(MarkdownDocument::pieceEnd(markdown, previewHead), 2 * previewHead);
        if (end < markdown.size() && markdown.at(end - 1).isHighSurrogate())
            --end;
        head.truncate(end);
    }
    QStringList parts;
    for (const MarkdownBlock& block : MarkdownDocument::parse(head))
        collect(block, parts);
    return parts.join(QLatin1Char(' '));
}

} // namespace markdown_plain
