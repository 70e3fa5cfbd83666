#include "ui/proposal_cards/planned_media_card.h"

#include "ui/kit/kit_label.h"
#include "ui/proposal_cards/card_controls.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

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

PlannedMediaParts::PlannedMediaParts(const QString& objectName, const QString& intro, qsizetype count,
    std::shared_ptr<int> selected, QWidget* parent)
    : QWidget(parent)
    , _count(count)
    , _selected(std::move(selected))
{
    setObjectName(objectName);
    if (*_selected < 0 || *_selected >= _count)
        *_selected = 0;
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    if (!intro.isEmpty()) {
        _column->addWidget(new KitLabel(intro, KitText::small, ink(&AppTheme::txtSecondary), this));
        Zoom::addSpacing(this, _column, 8);
    }
    _chooser = new QVBoxLayout;
    _chooser->setContentsMargins(0, 0, 0, 0);
    _column->addLayout(_chooser);
    Zoom::addSpacing(this, _column, 12);
}

void PlannedMediaParts::addCard(QWidget* card)
{
    card->setVisible(_cards.size() == *_selected);
    _column->addWidget(card);
    _cards.append(card);
}

void PlannedMediaParts::select(int index)
{
    if (index < 0 || index >= _count)
        return;
    *_selected = index;
    for (int i = 0; i < _cards.size(); ++i)
        _cards[i]->setVisible(i == index);
    rebuildChooser();
}

void PlannedMediaParts::rebuildChooser()
{
    planned_media::discard(_rows);
    _rows = new QWidget(this);
    auto* rows = new QVBoxLayout(_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    addChooserLines(rows, _rows);
    _chooser->addWidget(_rows);
}

void PlannedMediaParts::addChooserRow(
    QVBoxLayout* rows, QWidget* parent, int index, const QString& title, const QString& detail)
{
    auto* row = new PartChooserRow(index + 1, title, detail, index == *_selected, parent);
    connect(row, &PartChooserRow::activated, this, [this, index] { select(index); });
    rows->addWidget(row);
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
