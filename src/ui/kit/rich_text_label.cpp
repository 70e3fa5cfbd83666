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
    return _heights.height(text(), 0, width, [&] { return QLabel::heightForWidth(width); });
}

void RichTextLabel::changeEvent(QEvent* event)
{
    _heights.clearOn(event);
    QLabel::changeEvent(event);
}
