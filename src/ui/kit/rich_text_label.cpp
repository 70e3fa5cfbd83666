#include "ui/kit/rich_text_label.h"

#include <QEvent>

RichTextLabel::RichTextLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
}

int RichTextLabel::heightForWidth(int width) const
{
    if (text() != _measuredText) {
        _heights.clear();
        _measuredText = text();
    }
    const auto kept = _heights.constFind(width);
    if (kept != _heights.constEnd())
        return *kept;
    if (_heights.size() > 32)
        _heights.clear();
    const int height = QLabel::heightForWidth(width);
    _heights.insert(width, height);
    return height;
}

void RichTextLabel::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ContentsRectChange:
        _heights.clear();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}
