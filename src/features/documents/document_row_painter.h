#pragma once

#include "data/chat_records/document.h"
#include "ui/content/paginated_list_view.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;
class QWidget;

// One library row, painted: the file name, a failed document's reason, the
// chips, and at the right the "Manage" area and a chevron.
namespace document_row {
inline constexpr int manageWidth = 56;
int height(const Document& document);
// Where the small open icon after the title sits in a row of `size`
// (unzoomed), for a document the side panel can show; else none.
std::optional<QRectF> openIconRect(const QSizeF& size, const Document& document, const QWidget* context);
// The tooltip at `pos` of a row of `size` (both unzoomed): "Manage" over
// the actions area, "Open document" over the open icon, else empty.
QString tooltipAt(const QSizeF& size, const Document& document, const QPointF& pos, const QWidget* context);
void paint(QPainter& p, const QRect& rect, const Document& document, const std::optional<QString>& ownerId,
    const PagedRowState& state, const QWidget* context);
} // namespace document_row
