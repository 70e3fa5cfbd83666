#include "ui/proposal_cards/planned_media_card.h"

#include <QVBoxLayout>

PlannedMediaCard::PlannedMediaCard(const QString& objectName, QString heading, QWidget* parent)
    : QWidget(parent)
    , _heading(std::move(heading))
{
    setObjectName(objectName);
    _box = new QVBoxLayout(this);
    _box->setContentsMargins(0, 0, 0, 0);
}

void PlannedMediaCard::showFrame(QWidget* frame)
{
    planned_media::discard(_frame);
    _frame = frame;
    _box->addWidget(_frame);
}

namespace planned_media {

void discard(QWidget*& widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
    widget = nullptr;
}

} // namespace planned_media
