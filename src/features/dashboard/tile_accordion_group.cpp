#include "features/dashboard/tile_accordion_group.h"

#include "features/dashboard/keyboard_ring_button.h"
#include "ui/kit/kit_reveal_box.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace tile_accordion {

QList<bool> resizeExpanded(const QList<bool>& expanded, int count)
{
    count = std::max(count, 0);
    if (count == expanded.size())
        return expanded;
    QList<bool> next;
    next.reserve(count);
    for (int i = 0; i < count; ++i)
        next << (i < expanded.size() ? expanded.at(i) : (i == 0 && expanded.isEmpty()));
    return next;
}

int slackFor(int availableHeight, int columnHeight, int currentSlack)
{
    return std::max(0, availableHeight - (columnHeight - currentSlack));
}

} // namespace tile_accordion

namespace {

QString accordionHeaderText(const TileSection& section, bool open)
{
    QString text = (open ? QStringLiteral("▾  ") : QStringLiteral("▸  ")) + section.title;
    if (!open && section.summary && !section.summary->trimmed().isEmpty())
        text += QStringLiteral("  ·  ") + section.summary->trimmed();
    return text;
}

} // namespace

TileAccordionGroup::TileAccordionGroup(QWidget* parent)
    : QWidget(parent)
    , _scroll(new QScrollArea(this))
    , _column(new QWidget)
    , _layout(new QVBoxLayout(_column))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll->setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own (it would show no ring): the sections scroll to
    // the control the keyboard is on.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(_column);
    _column->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    _layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_column, _layout, 4);
    outer->addWidget(_scroll);
}

void TileAccordionGroup::setSections(QList<TileSection> sections)
{
    _expanded = tile_accordion::resizeExpanded(_expanded, int(sections.size()));
    while (QLayoutItem* item = _layout->takeAt(0))
        delete item;
    // Later: a section's own click may have led here.
    for (const Shown& shown : std::as_const(_shown)) {
        if (shown.fold)
            shown.fold->stop();
        for (QWidget* gone : { shown.header, static_cast<QWidget*>(shown.reveal) }) {
            gone->hide();
            gone->deleteLater();
        }
    }
    _shown.clear();
    _sections = std::move(sections);
    rebuild();
}

void TileAccordionGroup::setBottomInset(int inset)
{
    inset = std::max(inset, 0);
    if (inset == _inset)
        return;
    _inset = inset;
    _layout->setContentsMargins(0, 0, 0, _inset);
    updateSlack();
}

void TileAccordionGroup::rebuild()
{
    if (_spacer) {
        _spacer->hide();
        _spacer->deleteLater();
    }
    _spacer = new QWidget(_column);
    _spacer->setFixedHeight(_slack);
    for (int i = 0; i < _sections.size(); ++i) {
        TileSection& section = _sections[i];
        // A flat push button: its label follows the style sheet's left
        // alignment (a tool button centres it whatever the sheet says).
        auto* header = new KeyboardRingButton<QPushButton>(_column);
        header->setFlat(true);
        header->setFocusPolicy(Qt::TabFocus);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        header->setCursor(Qt::PointingHandCursor);
        Zoom::setFont(header, header->font(), 14);
        connect(header, &QPushButton::clicked, this, [this, i] { toggle(i); });
        QWidget* body = section.body ? section.body : new QWidget;
        section.body = nullptr;
        auto* reveal = new KitRevealBox(body, _column);
        auto* fold = new QVariantAnimation(reveal);
        fold->setDuration(foldMs);
        fold->setEasingCurve(QEasingCurve::OutCubic);
        connect(fold, &QVariantAnimation::valueChanged, reveal,
            [reveal](const QVariant& value) { reveal->setProgress(value.toDouble()); });
        connect(fold, &QVariantAnimation::finished, this, [this, body, fold] {
            // Shut, the body leaves; the later headers settle at the bottom.
            if (fold->endValue().toDouble() == 0.0)
                body->hide();
            updateSlack();
        });
        _shown << Shown { header, body, reveal, fold };
        _layout->addWidget(header);
        _layout->addWidget(reveal);
        if (i == 0)
            _layout->addWidget(_spacer);
    }
    _layout->addStretch(0);
    applyExpanded();
}

void TileAccordionGroup::applyExpanded(int animate)
{
    const QColor secondary = AppTheme::txtSecondary(this);
    for (int i = 0; i < _shown.size(); ++i) {
        auto* header = static_cast<QPushButton*>(_shown.at(i).header);
        const bool open = _expanded.value(i);
        header->setText(accordionHeaderText(_sections.at(i), open));
        const QColor colour = _sections.at(i).tint.value_or(secondary);
        header->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; text-align: left; "
                                             "border: none; background: transparent; padding: %2px %3px; }")
                                  .arg(colour.name(QColor::HexArgb))
                                  .arg(ZoomScope::px(this, 8))
                                  .arg(ZoomScope::px(this, 4)));
        header->setAccessibleName(_sections.at(i).title);
        const Shown& shown = _shown.at(i);
        if (i == animate) {
            const double from = shown.reveal->progress();
            shown.fold->stop();
            if (open)
                shown.body->show();
            shown.fold->setStartValue(from);
            shown.fold->setEndValue(open ? 1.0 : 0.0);
            shown.fold->start();
        } else if (shown.fold->state() != QAbstractAnimation::Running) {
            shown.body->setVisible(open);
            shown.reveal->setProgress(open ? 1.0 : 0.0);
        }
    }
    // Measure once the column has taken its new shape.
    QTimer::singleShot(0, this, [guard = QPointer<TileAccordionGroup>(this)] {
        if (guard)
            guard->updateSlack();
    });
}

void TileAccordionGroup::toggle(int index)
{
    if (index < 0 || index >= _expanded.size())
        return;
    _expanded[index] = !_expanded.at(index);
    applyExpanded(index);
}

QWidget* TileAccordionGroup::header(int index) const
{
    return index >= 0 && index < _shown.size() ? _shown.at(index).header : nullptr;
}

QWidget* TileAccordionGroup::body(int index) const
{
    return index >= 0 && index < _shown.size() ? _shown.at(index).body : nullptr;
}

void TileAccordionGroup::updateSlack()
{
    if (!_spacer)
        return;
    _layout->activate();
    const int column = _layout->sizeHint().height();
    // The later headers sit at the bottom of what the composer leaves in view.
    const int slack
        = tile_accordion::slackFor(_scroll->viewport()->height() - _inset, column - _inset, _slack);
    if (slack != _slack) {
        _slack = slack;
        _spacer->setFixedHeight(_slack);
    }
}

void TileAccordionGroup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateSlack();
}

bool TileAccordionGroup::event(QEvent* event)
{
    // The headers' padding follows the zoom.
    if (event->type() == ZoomScope::changeEventType()) {
        const bool handled = QWidget::event(event);
        if (!_shown.isEmpty())
            applyExpanded();
        return handled;
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        const bool handled = QWidget::event(event);
        if (!_shown.isEmpty() && event->type() == QEvent::PaletteChange)
            applyExpanded();
        return handled;
    }
    return QWidget::event(event);
}
