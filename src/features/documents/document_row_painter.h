#pragma once

#include "data/chat_records/document.h"
#include "ui/content/paginated_list_view.h"

#include <QRect>
#include <QString>

#include <optional>

class QPainter;
class QWidget;

// One library row, painted: the file name, a failed document's reason, the
// chips, and at the right the "Manage" area and a chevron.
namespace document_row {
inline constexpr int manageWidth = 56;
int height(const Document& document);
void paint(QPainter& p, const QRect& rect, const Document& document, const std::optional<QString>& ownerId,
    const PagedRowState& state, const QWidget* context);
} // namespace document_row
