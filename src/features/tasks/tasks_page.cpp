#include "features/tasks/tasks_page.h"

#include "base/async.h"
#include "data/core/task_status.h"
#include "features/tasks/task_board_columns.h"
#include "features/tasks/task_card_parts.h"
#include "features/tasks/task_card_wording.h"
#include "features/tasks/task_choice_popup.h"
#include "features/tasks/task_filter_sheet.h"
#include "shell/app_scaffold.h"
#include "ui/content/task_status_pill.h"
#include "ui/content/task_tag_chip.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/refresh_keys.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace {

KitInk toneInk(TaskTone tone)
{
    switch (tone) {
    case TaskTone::secondaryText:
        return ink(&AppTheme::txtSecondary);
    case TaskTone::tertiaryText:
        return ink(&AppTheme::txtTertiary);
    case TaskTone::blue:
        return fixedInk(AppTheme::infoBlue);
    case TaskTone::red:
        return fixedInk(AppTheme::errorRed);
    case TaskTone::green:
        return fixedInk(AppTheme::checkGreen);
    case TaskTone::amber:
        return fixedInk(AppTheme::warningAmber);
    }
    return ink(&AppTheme::txtSecondary);
}

QScrollArea* scrolling(QWidget* content, Qt::Orientation orientation)
{
    auto* area = KitLayouts::plainScrollArea(new QScrollArea);
    if (orientation == Qt::Horizontal)
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidget(content);
    return area;
}

// A tap area around `face`, for pills and labels that open a picker.
class TapTarget : public TaskTapArea {
public:
    TapTarget(QWidget* face, std::function<void()> onTap)
        : TaskTapArea(std::move(onTap))
    {
        hold(face);
    }
    // The tap hands over the target, for a popup to open at.
    TapTarget(QWidget* face, std::function<void(QWidget* self)> onTap)
        : TaskTapArea(std::move(onTap))
    {
        hold(face);
    }

private:
    void hold(QWidget* face)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(face);
    }
};

// A label whose lines are struck through (the title of a done task).
class StruckLabel : public KitLabel {
public:
    using KitLabel::KitLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        KitLabel::paintEvent(event);
        const QFont face = KitPaint::font(this, textSpec());
        QTextLayout layout(text(), face);
        layout.beginLayout();
        QList<qreal> widths;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid() || (maxLines() > 0 && widths.size() >= maxLines()))
                break;
            line.setLineWidth(width());
            widths << std::min<qreal>(line.naturalTextWidth(), width());
        }
        layout.endLayout();
        if (widths.isEmpty())
            return;
        const qreal lineHeight = qreal(height()) / widths.size();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour(), 1.2));
        for (int i = 0; i < widths.size(); ++i) {
            const qreal y = lineHeight * i + lineHeight * 0.55;
            painter.drawLine(QPointF(0, y), QPointF(widths[i], y));
        }
    }
};

// The assignee's letter in a circle of radius 10: purple on a light purple
// when someone is assigned, the secondary text on the light border colour
// otherwise.
class AvatarLetter : public QWidget {
public:
    AvatarLetter(QString letter, bool assigned)
        : _letter(std::move(letter))
        , _assigned(assigned)
    {
        Zoom::setFixedSize(this, 20, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QColor purple(AppTheme::secondary);
        painter.setBrush(_assigned ? AppTheme::withAlpha(purple, 0.15) : AppTheme::bdrLight(this));
        painter.drawEllipse(rect());
        // The purple is lightened on a dark theme so the letter reads.
        painter.setPen(_assigned ? AppTheme::accentAdapted(this, purple) : AppTheme::txtSecondary(this));
        painter.setFont(KitPaint::font(this, KitText::captionSemiBold));
        painter.drawText(rect(), Qt::AlignCenter, _letter);
    }

private:
    QString _letter;
    bool _assigned;
};

// A widget whose size hint is measured at the zoom in force: it asks for
// its geometry again when the zoom changes, when it is put under another
// parent and when it shows.
class ZoomMeasured : public QWidget {
protected:
    bool event(QEvent* event) override
    {
        if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::ParentChange
            || event->type() == QEvent::Show)
            updateGeometry();
        return QWidget::event(event);
    }
};

// The number of a section's tasks on its colour at 12 %.
class CountChip : public ZoomMeasured {
public:
    CountChip(QString text, KitInk colour)
        : _text(std::move(text))
        , _ink(std::move(colour))
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Measured at the zoom in force whenever asked: the chip is built
    // before it is put under the page, so a size taken then would be the
    // size at zoom 1.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(KitPaint::font(this, KitText::captionSemiBold));
        return { metrics.horizontalAdvance(_text) + ZoomScope::px(this, 12),
            metrics.height() + ZoomScope::px(this, 4) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = _ink.resolve(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(colour, 0.12));
        painter.drawRoundedRect(rect(), 4, 4);
        painter.setPen(colour);
        painter.setFont(KitPaint::font(this, KitText::captionSemiBold));
        painter.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
    KitInk _ink;
};

// Fades `widget` in (or out, then hides it) over 150 ms.
void crossFade(QWidget* widget, bool in)
{
    auto* effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", widget);
    fade->setDuration(150);
    fade->setStartValue(in ? 0.0 : 1.0);
    fade->setEndValue(in ? 1.0 : 0.0);
    QPointer<QWidget> target = widget;
    QObject::connect(fade, &QPropertyAnimation::finished, widget, [target, in] {
        if (!target)
            return;
        target->setGraphicsEffect(nullptr);
        if (!in)
            target->hide();
    });
    if (in)
        widget->show();
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Turns horizontal swipes over `area` (a drag with the pointer, or a
// sideways scroll of a touchpad) into a move to the next or previous board
// column. A drag that swipes does not also tap the card it started on.
class ColumnSwipe : public QObject {
public:
    ColumnSwipe(QWidget* area, std::function<void(int step)> onSwipe)
        : QObject(area)
        , _area(area)
        , _onSwipe(std::move(onSwipe))
    {
        qApp->installEventFilter(this);
    }
    ~ColumnSwipe() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::Wheel)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !_area || (widget != _area && !_area->isAncestorOf(widget)))
            return false;
        const qreal threshold = ZoomScope::px(_area, 60);
        if (type == QEvent::MouseButtonPress) {
            _pressAt = static_cast<QMouseEvent*>(event)->globalPosition();
            _pressed = true;
            return false;
        }
        if (type == QEvent::MouseButtonRelease) {
            if (!_pressed)
                return false;
            _pressed = false;
            const QPointF delta = static_cast<QMouseEvent*>(event)->globalPosition() - _pressAt;
            const int step = boardColumnAfterSwipe(1, 3, delta.x(), delta.y(), threshold) - 1;
            if (step == 0)
                return false;
            swipe(step);
            return true;
        }
        const QPoint angle = static_cast<QWheelEvent*>(event)->angleDelta();
        if (std::abs(angle.x()) <= std::abs(angle.y()))
            return false;
        _wheel += angle.x();
        // Two notches of a sideways scroll make one swipe.
        if (std::abs(_wheel) >= 240) {
            const int step = _wheel > 0 ? -1 : 1;
            _wheel = 0;
            swipe(step);
        }
        return true;
    }

private:
    void swipe(int step)
    {
        const std::function<void(int)> onSwipe = _onSwipe;
        // After the event: the swipe rebuilds the board this filter watches.
        QTimer::singleShot(0, qApp, [onSwipe, step] { onSwipe(step); });
    }

    QPointer<QWidget> _area;
    std::function<void(int)> _onSwipe;
    QPointF _pressAt;
    bool _pressed = false;
    int _wheel = 0;
};

// A tab of the narrow board's strip: the column's label and its number of
// tasks; the tab of the column in view in the accent (semi-bold label, fill
// at 14 %, border at 40 %).
class BoardTab : public ZoomMeasured {
public:
    static constexpr TextSpec plain { 14, 500, 0.2, 1.4 };
    static constexpr TextSpec chosen { 14, 600, 0.2, 1.4 };

    BoardTab(QString text, bool selected, std::function<void()> onTap)
        : _text(std::move(text))
        , _selected(selected)
        , _onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("taskBoardTab"));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(_text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    bool selected() const { return _selected; }

    // Measured at the zoom in force whenever asked (the tab is built before
    // it is put under the page).
    QSize sizeHint() const override
    {
        const qreal width
            = std::max(KitPaint::textWidth(this, chosen, _text), KitPaint::textWidth(this, plain, _text));
        return { int(std::ceil(width)) + ZoomScope::px(this, 28), ZoomScope::px(this, 36) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent(AppTheme::accent);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = ZoomScope::px(this, 10);
        painter.setPen(QPen(_selected ? AppTheme::withAlpha(accent, 0.40) : AppTheme::bdrNeutral(this), 1));
        if (_selected)
            painter.setBrush(AppTheme::withAlpha(accent, 0.14));
        painter.drawRoundedRect(box, radius, radius);
        painter.setPen(_selected ? AppTheme::accentAdapted(this, accent) : AppTheme::txtSecondary(this));
        painter.setFont(KitPaint::font(this, _selected ? chosen : plain));
        painter.drawText(rect(), Qt::AlignCenter, _text);
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (rect().contains(event->position().toPoint()) && _onTap)
            _onTap();
    }

private:
    QString _text;
    bool _selected;
    std::function<void()> _onTap;
};

// The narrow board's turn to another column: the column that was in view
// (a picture of it) slides out to one side while the new one slides in from
// the other, over 220 ms easing out.
class BoardSlide : public QWidget {
public:
    BoardSlide(QWidget* page, QPixmap before, int step)
        : _page(page)
        , _before(std::move(before))
        , _step(step)
    {
        setObjectName(QStringLiteral("taskBoardSlide"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        page->setParent(this);
        auto* slide = new QVariantAnimation(this);
        slide->setObjectName(QStringLiteral("taskBoardSlideAnimation"));
        slide->setDuration(220);
        slide->setEasingCurve(QEasingCurve::OutCubic);
        slide->setStartValue(0.0);
        slide->setEndValue(1.0);
        connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            _progress = value.toReal();
            place();
        });
        connect(slide, &QVariantAnimation::finished, this, [this] {
            _progress = 1;
            _before = QPixmap();
            place();
        });
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }

    QSize sizeHint() const override { return _page ? _page->sizeHint() : QSize(); }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void paintEvent(QPaintEvent*) override
    {
        if (_before.isNull())
            return;
        QPainter painter(this);
        painter.drawPixmap(QPointF(-_step * _progress * width(), 0), _before);
    }

private:
    void place()
    {
        if (_page)
            _page->setGeometry(QRect(QPoint(int(_step * (1 - _progress) * width()), 0), size()));
        update();
    }

    QPointer<QWidget> _page;
    QPixmap _before;
    int _step;
    qreal _progress = 0;
};

// Makes a scroll area's rows as its scroll comes near them: a first batch
// filling `firstPx` (at least a dozen), then twenty more whenever fewer than
// two screens are left below the view.
class LazyRows : public QObject {
public:
    LazyRows(QScrollArea* area, QList<std::function<void()>> makers)
        : QObject(area)
        , _area(area)
        , _makers(std::move(makers))
    {
        QScrollBar* bar = area->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this] { fill(0); });
        connect(bar, &QScrollBar::rangeChanged, this, [this] { fill(0); });
    }

    int built() const { return _built; }
    void fill(int firstPx)
    {
        if (_makers.isEmpty())
            return;
        QScrollBar* bar = _area->verticalScrollBar();
        const int wanted = std::max(firstPx, _area->viewport()->height() * 2);
        if (firstPx == 0 && bar->maximum() - bar->value() >= wanted)
            return;
        const int batch = firstPx > 0 ? std::max(12, firstPx / ZoomScope::px(_area, 60)) : 20;
        for (int i = 0; i < batch && !_makers.isEmpty(); ++i) {
            _makers.takeFirst()();
            ++_built;
        }
    }

private:
    QScrollArea* _area;
    QList<std::function<void()>> _makers;
    int _built = 0;
};

CleanButton* chip(const QString& label, bool chosen, QWidget* parent)
{
    return new CleanButton(label, chosen ? CleanButtonVariant::primary : CleanButtonVariant::outline, parent);
}

// A priority filter chip: a 12-pixel dot in the priority's colour before
// the value; chosen, the label in that colour on it at 8 % with a border at
// 30 %, else the outline of the sheet's other chips.
class PriorityChip : public KitWidget {
public:
    PriorityChip(const QString& priority, bool chosen, QWidget* parent)
        : KitWidget(parent)
        , _text(priority)
        , _colour(toneInk(taskPriorityTone(priority)))
        , _chosen(chosen)
    {
        setObjectName(QStringLiteral("filter-priority-") + priority);
        setAccessibleName(priority);
        setClickable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> onTap;

    QSize sizeHint() const override
    {
        const CleanButtonStyle& style = CleanButtonStyles::standard;
        const qreal content = dotSize + dotGap + KitPaint::textWidth(this, style.label, _text);
        return { int(std::ceil(content + pxf(style.padding.horizontal()))),
            int(std::ceil(std::max(KitPaint::lineHeight(this, style.label), pxf(style.iconSize))
                + pxf(style.padding.vertical()))) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void clicked() override
    {
        if (onTap)
            onTap();
    }
    void paintEvent(QPaintEvent*) override
    {
        const CleanButtonStyle& style = CleanButtonStyles::standard;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        const qreal radius = pxf(style.radius);
        const QColor colour = _colour.resolve(this);
        const qreal line = pxf(1);
        const QPainterPath outline
            = KitPaint::roundedRect(r.adjusted(line / 2, line / 2, -line / 2, -line / 2), radius);
        if (_chosen) {
            p.fillPath(outline, AppTheme::withAlpha(colour, 0.08));
            p.setPen(QPen(AppTheme::withAlpha(colour, 0.30), line));
        } else {
            p.setPen(QPen(AppTheme::txtPrimary(this), line));
        }
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
        KitPaint::stateOverlay(p, this, KitPaint::roundedRect(r, radius));
        const qreal dot = pxf(dotSize);
        const qreal content = dot + pxf(dotGap) + KitPaint::textWidth(this, style.label, _text);
        qreal x = r.left() + qMax<qreal>(pxf(style.padding.left), (r.width() - content) / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(x, r.center().y() - dot / 2, dot, dot));
        x += dot + pxf(dotGap);
        const qreal lh = KitPaint::lineHeight(this, style.label);
        KitPaint::drawText(p, this, style.label, _text, QPointF(x, r.center().y() - lh / 2),
            r.right() - x - pxf(style.padding.right) + 1, _chosen ? colour : AppTheme::txtPrimary(this), 1);
        if (showsFocusRing())
            KitPaint::focusRing(p, this, r, radius);
    }

private:
    static constexpr qreal dotSize = 12;
    static constexpr qreal dotGap = 8;
    QString _text;
    KitInk _colour;
    bool _chosen;
};

// A row of chips that wraps onto further lines. Its least height is that
// of the lines it wraps onto at its width, so that a page too short for it
// scrolls rather than squeezing it.
class WrappingRow : public QWidget {
protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int tall = layout() ? layout()->heightForWidth(width()) : 0;
        if (tall > 0 && tall != minimumHeight())
            setMinimumHeight(tall);
    }
};

QWidget* chipRow(QWidget* owner, const QList<QWidget*>& chips)
{
    auto* row = new WrappingRow;
    auto* layout = new KitFlowLayout(row, ZoomScope::px(owner, 8), ZoomScope::px(owner, 8));
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : chips)
        layout->addWidget(c);
    return row;
}

// The sheet's face, rebuilt after every tap of the working copy.
class FilterSheetFace : public QWidget {
public:
    FilterSheetFace(TaskFilterSheetModel model, QStringList tags, QList<User> members,
        OverlayCloser<TaskFilterSheetModel> closer)
        : _model(std::move(model))
        , _tags(std::move(tags))
        , _members(std::move(members))
        , _closer(std::move(closer))
    {
        _layout = new QVBoxLayout(this);
        Zoom::setMargins(this, _layout, 20, 16, 20, 20);
        Zoom::setSpacing(this, _layout, 10);
        rebuild();
    }

private:
    void later()
    {
        QTimer::singleShot(0, this, [this] { rebuild(); });
    }

    void section(const QString& caption)
    {
        _layout->addWidget(new KitLabel(caption.toUpper(), KitText::overline, ink(&AppTheme::txtSecondary)));
    }

    void rebuild()
    {
        while (QLayoutItem* item = _layout->takeAt(0)) {
            if (QWidget* w = item->widget())
                w->deleteLater();
            delete item;
        }
        auto* header = new QWidget;
        auto* headerLayout = new QHBoxLayout(header);
        Zoom::setMargins(this, headerLayout, 0, 0, 0, 0);
        headerLayout->addWidget(new KitLabel(QStringLiteral("Filter & Sort"), KitText::title));
        headerLayout->addStretch();
        if (_model.showsClearAll()) {
            auto* clear = new CleanButton(QStringLiteral("Clear All"), CleanButtonVariant::ghost);
            connect(clear, &CleanButton::activated, this, [this] {
                _model.clearAll();
                later();
            });
            headerLayout->addWidget(clear);
        }
        auto* apply = new CleanButton(QStringLiteral("Apply"), CleanButtonVariant::primary);
        connect(apply, &CleanButton::activated, this, [this] { _closer.close(_model); });
        headerLayout->addWidget(apply);
        _layout->addWidget(header);

        section(QStringLiteral("Sort by"));
        QList<QWidget*> sorts;
        for (const TaskSortOption option : allTaskSortOptions()) {
            const bool chosen = option == _model.sort;
            QString label = taskSortOptionLabel(option);
            if (chosen)
                label += _model.ascending ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
            auto* b = chip(label, chosen, this);
            connect(b, &CleanButton::activated, this, [this, option] {
                _model.tapSort(option);
                later();
            });
            sorts << b;
        }
        _layout->addWidget(chipRow(this, sorts));

        section(QStringLiteral("Status"));
        QList<QWidget*> statuses;
        for (const QString& status : TaskFilterSheetModel::statusValues) {
            auto* b = chip(TaskFilterSheetModel::statusChipLabel(status),
                _model.filters.statuses.contains(status), this);
            connect(b, &CleanButton::activated, this, [this, status] {
                _model.toggleStatus(status);
                later();
            });
            statuses << b;
        }
        _layout->addWidget(chipRow(this, statuses));

        section(QStringLiteral("Priority"));
        QList<QWidget*> priorities;
        for (const QString& priority : TaskFilterSheetModel::priorityValues) {
            auto* b = new PriorityChip(priority, _model.filters.priorities.contains(priority), this);
            b->onTap = [this, priority] {
                _model.togglePriority(priority);
                later();
            };
            priorities << b;
        }
        _layout->addWidget(chipRow(this, priorities));

        section(QStringLiteral("Due date"));
        QList<QWidget*> windows;
        for (const TaskDueDateFilter f : allTaskDueDateFilters()) {
            auto* b = chip(taskDueDateFilterLabel(f), f == _model.filters.dueDateFilter, this);
            connect(b, &CleanButton::activated, this, [this, f] {
                _model.setDueDateFilter(f);
                later();
            });
            windows << b;
        }
        _layout->addWidget(chipRow(this, windows));

        if (!_tags.isEmpty()) {
            section(QStringLiteral("Tags"));
            QList<QWidget*> tagChips;
            for (const QString& tag : _tags.mid(0, 8)) {
                auto* b = chip(tag, _model.filters.tags.contains(tag), this);
                connect(b, &CleanButton::activated, this, [this, tag] {
                    _model.toggleTag(tag);
                    later();
                });
                tagChips << b;
            }
            _layout->addWidget(chipRow(this, tagChips));
        }

        if (!_members.isEmpty()) {
            section(QStringLiteral("Assignee"));
            auto* search = new ElegantTextField;
            search->setHint(QStringLiteral("Search team members..."));
            search->setPrefixIcon(KitIcon::search);
            search->setText(_model.search);
            connect(search, &ElegantTextField::textChanged, this, [this](const QString& text) {
                _model.search = text;
                refreshMembers();
            });
            _layout->addWidget(search);
            _memberBox = new QWidget;
            _memberLayout = new QVBoxLayout(_memberBox);
            Zoom::setMargins(this, _memberLayout, 0, 0, 0, 0);
            Zoom::setSpacing(this, _memberLayout, 4);
            _layout->addWidget(_memberBox);
            refreshMembers();
        }
        _layout->addStretch();
    }

    void refreshMembers()
    {
        while (QLayoutItem* item = _memberLayout->takeAt(0)) {
            if (QWidget* w = item->widget())
                w->deleteLater();
            delete item;
        }
        auto* all = chip(QStringLiteral("All Team Members"), !_model.filters.assigneeId, this);
        connect(all, &CleanButton::activated, this, [this] {
            _model.clearAssignee();
            refreshMembers();
        });
        _memberLayout->addWidget(all);
        const TaskFilterSheetModel::MemberRows rows = _model.memberRows(_members);
        for (const User& member : rows.shown) {
            const QString label = member.name.value_or(member.email);
            auto* b = chip(label, _model.filters.assigneeId == member.id, this);
            const QString id = member.id;
            connect(b, &CleanButton::activated, this, [this, id] {
                _model.chooseAssignee(id);
                refreshMembers();
            });
            _memberLayout->addWidget(b);
        }
        if (rows.more > 0)
            _memberLayout->addWidget(
                new KitLabel(QString::number(rows.more) + QStringLiteral(" more members..."), KitText::small,
                    ink(&AppTheme::txtSecondary)));
    }

    TaskFilterSheetModel _model;
    QStringList _tags;
    QList<User> _members;
    OverlayCloser<TaskFilterSheetModel> _closer;
    QVBoxLayout* _layout;
    QWidget* _memberBox = nullptr;
    QVBoxLayout* _memberLayout = nullptr;
};

QCoro::Task<> runFilterSheet(QPointer<TasksPage> page, TaskFilterSheetModel model)
{
    if (!page)
        co_return;
    const QStringList tags = page->viewModel()->availableTags();
    const QList<User> members = page->viewModel()->members();
    const OverlayContent<TaskFilterSheetModel> content
        = [model, tags, members](const OverlayCloser<TaskFilterSheetModel>& closer) -> QWidget* {
        return new FilterSheetFace(model, tags, members, closer);
    };
    ElegantSheetOptions options;
    options.scrollable = true;
    const std::optional<TaskFilterSheetModel> chosen
        = co_await showElegantSheet<TaskFilterSheetModel>(page, content, options);
    if (!page || !chosen)
        co_return;
    page->viewModel()->setFilters(chosen->filters);
    page->viewModel()->setSort(chosen->sort);
    page->viewModel()->setAscending(chosen->ascending);
}

} // namespace

TasksPage::TasksPage(TasksServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _services.presenter = _services.presenter.orKitOver(this);
    _services = _services.overPage(this);
    _viewModel = new TasksPageViewModel(_services, this);

    _stage = new QWidget;
    _stageLayout = new QVBoxLayout(_stage);
    Zoom::setMargins(this, _stageLayout, 0, 0, 0, 0);
    _faces = new LoadFaces(_stage);
    auto* placeholders = new QWidget;
    auto* placeholderColumn = new QVBoxLayout(placeholders);
    Zoom::setMargins(this, placeholderColumn, 0, 0, 0, 0);
    Zoom::setSpacing(this, placeholderColumn, 12);
    for (int i = 0; i < 5; ++i) {
        auto* placeholder = new ElegantCard;
        Zoom::setMinimumHeight(placeholder, 100);
        placeholderColumn->addWidget(placeholder);
    }
    placeholderColumn->addStretch();
    _faces->setLoadingFace(placeholders);
    _faces->setRetryLabel(QStringLiteral("Retry"));
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    connect(_faces, &LoadFaces::retryRequested, _viewModel, &TasksPageViewModel::load);

    _viewToggle = new ElegantIconButton(KitIcon::listChecks, QStringLiteral("Switch to list"));
    _filterButton = new ElegantIconButton(KitIcon::filter, QStringLiteral("Filter & Sort"));
    connect(_viewToggle, &ElegantIconButton::activated, this,
        [this] { _viewModel->toggleView(int(layout_breakpoint::zoomedWidth(this))); });
    connect(_filterButton, &ElegantIconButton::activated, this, &TasksPage::openFilters);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("tasks"), QStringLiteral("Tasks"),
            QStringLiteral("Things I or your team are working on. Drag to reorder, kebab to assign."),
            QStringLiteral("What are"),
            QStringLiteral(
                "\"Call the printing vendor about the Friday hoardings\" or \"Draft 5 tweet variants for the "
                "budget announcement.\"") } };
    options.showBack = true;
    options.actions << _viewToggle << _filterButton;
    _scaffold = new AppScaffold(QStringLiteral("Tasks"), _faces, options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scaffold);

    connect(_viewModel, &ViewModel::changed, this, &TasksPage::scheduleRender);
    installScreenContext(this);
    render();
    _viewModel->start();
    KitKeys::installRefreshKeys(this, [this] { _viewModel->refresh(); });
}

std::optional<ScreenSnapshot> TasksPage::buildScreenSnapshot() const
{
    return _viewModel->buildScreenSnapshot();
}

void TasksPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followWidth();
}

bool TasksPage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The zoom changes the logical width without a resize.
    if (event->type() == ZoomScope::changeEventType()) {
        followWidth();
        // The board's tab row spaces its tabs at the zoom it was built at.
        if (_shownBoard)
            scheduleRender();
    }
    return handled;
}

void TasksPage::followWidth()
{
    const bool wide = width() >= ZoomScope::px(this, TasksPageViewModel::boardMinWidth);
    if (_viewModel->showsBoard(shownWidth()) != _shownBoard || (_shownBoard && wide != _boardWide))
        scheduleRender();
}

int TasksPage::shownWidth() const
{
    // The logical width the page is shown in: inside the zoomed pane, the
    // pane's width over the zoom.
    return int(layout_breakpoint::zoomedWidth(this));
}

void TasksPage::scheduleRender()
{
    _render.request();
}

void TasksPage::openFilters()
{
    const TasksPageState& s = _viewModel->state();
    TaskFilterSheetModel model;
    model.filters = s.filters;
    model.sort = s.sort;
    model.ascending = s.ascending;
    runDetached(runFilterSheet(QPointer<TasksPage>(this), model));
}

void TasksPage::render()
{
    const TasksPageState& s = _viewModel->state();
    _shownBoard = _viewModel->showsBoard(shownWidth());
    _viewToggle->setIcon(_shownBoard ? KitIcon::listChecks : KitIcon::layoutDashboard);
    _viewToggle->setToolTip(
        _shownBoard ? QStringLiteral("Switch to list") : QStringLiteral("Switch to board"));
    _filterButton->setShowDot(_viewModel->filterButtonLit());

    const QList<Task> shown = _viewModel->processedTasks();
    if (!s.loaded.isLoaded()) {
        _faces->show(s.loaded, false);
    } else if (shown.isEmpty()) {
        const bool filtered = s.filters.hasActiveFilters();
        ElegantEmptyState::Content empty;
        empty.title = filtered ? QStringLiteral("No matching tasks") : QStringLiteral("No tasks yet");
        empty.body = filtered ? QStringLiteral("Try adjusting your filters.")
                              : QStringLiteral("Tasks will appear here when created.");
        empty.icon = filtered ? KitIcon::filter : KitIcon::check;
        if (filtered != _emptyFiltered) {
            _emptyFiltered = filtered;
            CleanButton* clear = nullptr;
            if (filtered) {
                clear = new CleanButton(QStringLiteral("Clear filters"), CleanButtonVariant::primary);
                connect(clear, &CleanButton::activated, _viewModel, &TasksPageViewModel::clearFilters);
            }
            _faces->setEmptyAction(clear);
        }
        _faces->setEmptyContent(empty);
        _faces->show(s.loaded, true);
    } else {
        // A view switch from the keyboard keeps the focus on its control
        // (given back once the new content shows). The old content lets it
        // go first: Qt would hand it on along the chain and scroll there.
        // The cards' own controls are left as they were: the same place may
        // hold another task after a change.
        const QWidget* focused = QApplication::focusWidget();
        const bool onSwitch = focused && focused->objectName() == QLatin1String("tasksBoardDimension");
        const KitLayouts::FocusPlace focus(onSwitch ? _stage : nullptr);
        if (_content) {
            if (!focus.path().isEmpty()) {
                // Out of the tree at once, so the focus finds the new switch only.
                QApplication::focusWidget()->clearFocus();
                _content->hide();
                _content->setParent(nullptr);
            }
            _content->deleteLater();
        }
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        Zoom::setMargins(this, layout, 0, 0, 0, 0);
        Zoom::setSpacing(this, layout, 12);
        if (s.filters.hasActiveFilters())
            layout->addWidget(buildSummaryBar());
        layout->addWidget(_shownBoard ? buildBoard() : buildList(), 1);
        _content = content;
        _stageLayout->addWidget(content);
        _faces->show(s.loaded, false);
        focus.restore();
    }
    _slideFrom = QPixmap(); // a slide not shown by this render is dropped
}

QWidget* TasksPage::buildSummaryBar()
{
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    Zoom::setMargins(this, row, 0, 0, 0, 0);
    auto* bar = new ElegantCard(inner, CardStyles::flat, nullptr);
    bar->setPadding(KitInsets::symmetric(12, 4));
    auto* text = new KitLabel(_viewModel->filterSummary(), KitText::small, ink(&AppTheme::txtSecondary));
    text->setMaxLines(1);
    row->addWidget(text, 1);
    auto* close = new ElegantIconButton(KitIcon::close, QStringLiteral("Clear filters"));
    connect(close, &ElegantIconButton::activated, _viewModel, &TasksPageViewModel::clearFilters);
    row->addWidget(close);
    return bar;
}

QWidget* TasksPage::buildSectionHeader(const TaskGroup& group, QWidget* rows)
{
    const bool collapsible = group.isCompletedSection || group.isCancelledSection;
    const KitInk colour = group.isCompletedSection ? fixedInk(AppTheme::checkGreen)
        : group.isCancelledSection                 ? ink(&AppTheme::txtTertiary)
        : group.isBlockedSection                   ? fixedInk(AppTheme::errorRed)
                                                   : ink(&AppTheme::txtSecondary);
    auto* face = new QWidget;
    auto* row = new QHBoxLayout(face);
    Zoom::setMargins(this, row, 0, 4, 0, 4);
    Zoom::setSpacing(this, row, 8);
    KitIconView* chevron = nullptr;
    if (collapsible) {
        const bool open = group.isCompletedSection ? _doneOpen : _cancelledOpen;
        chevron = new KitIconView(open ? KitIcon::chevronDown : KitIcon::chevronRight, 20, colour);
        row->addWidget(chevron);
    }
    row->addWidget(new KitLabel(group.label.toUpper(), KitText::overline, colour));
    auto* count = new CountChip(QString::number(group.tasks.size()), colour);
    row->addWidget(count);
    row->addStretch();
    if (!collapsible)
        return face;
    const bool done = group.isCompletedSection;
    QPointer<QWidget> body = rows;
    QPointer<KitIconView> mark = chevron;
    const QList<Task> tasks = group.tasks;
    auto* header = new TapTarget(face, [this, done, body, mark, tasks] {
        bool& open = done ? _doneOpen : _cancelledOpen;
        open = !open;
        if (mark)
            mark->setIcon(open ? KitIcon::chevronDown : KitIcon::chevronRight);
        if (!body)
            return;
        if (open && body->layout()->count() == 0)
            fillRows(static_cast<QVBoxLayout*>(body->layout()), tasks);
        crossFade(body, open);
    });
    header->setObjectName(done ? QStringLiteral("tasksDoneHeader") : QStringLiteral("tasksCancelledHeader"));
    return header;
}

void TasksPage::fillRows(QVBoxLayout* into, const QList<Task>& tasks)
{
    for (const TaskListRow& row : _viewModel->flattenRows(tasks))
        fillRowsOf(into, row);
}

QWidget* TasksPage::buildList()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    Zoom::setMargins(this, layout, 16, 0, 16, 140);
    Zoom::setSpacing(this, layout, 12);
    // What the list shows, in order: each section's header, then its rows
    // (an open section) or the holder its rows fade into (Done, Cancelled).
    // Widgets are made only as far as the scroll has come.
    QList<std::function<void()>> pending;
    for (const TaskGroup& group : groupTasksByStatus(_viewModel->processedTasks())) {
        const bool collapsible = group.isCompletedSection || group.isCancelledSection;
        QWidget* holder = nullptr;
        if (collapsible) {
            holder = new QWidget(column);
            auto* holderLayout = new QVBoxLayout(holder);
            Zoom::setMargins(this, holderLayout, 0, 0, 0, 0);
            Zoom::setSpacing(this, holderLayout, 12);
            holder->hide();
        }
        const TaskGroup copy = group;
        QPointer<QWidget> held = holder;
        pending << [this, layout, copy, held] {
            layout->insertWidget(layout->count() - 1, buildSectionHeader(copy, held));
            if (held) {
                layout->insertWidget(layout->count() - 1, held);
                const bool open = copy.isCompletedSection ? _doneOpen : _cancelledOpen;
                if (open) {
                    fillRows(static_cast<QVBoxLayout*>(held->layout()), copy.tasks);
                    held->show();
                }
            }
        };
        if (collapsible)
            continue;
        for (const TaskListRow& row : _viewModel->flattenRows(group.tasks)) {
            pending << [this, layout, row] {
                auto* into = new QWidget;
                auto* one = new QVBoxLayout(into);
                one->setContentsMargins(0, 0, 0, 0);
                fillRowsOf(one, row);
                layout->insertWidget(layout->count() - 1, into);
            };
        }
    }
    layout->addStretch();
    QScrollArea* area = scrolling(column, Qt::Vertical);
    auto* rows = new LazyRows(area, pending);
    _listRows = rows;
    rows->fill(ZoomScope::px(this, 1200));
    return area;
}

void TasksPage::fillRowsOf(QVBoxLayout* into, const TaskListRow& row)
{
    if (!row.loading) {
        into->addWidget(buildCard(*row.task, row.depth, false));
        return;
    }
    auto* holder = new QWidget;
    auto* indent = new QHBoxLayout(holder);
    Zoom::setMargins(this, indent, 24 * row.depth, 0, 0, 0);
    auto* loading = new ElegantCard;
    Zoom::setFixedHeight(loading, 56);
    indent->addWidget(loading);
    into->addWidget(holder);
}

int TasksPage::builtListItems() const
{
    return _listRows ? static_cast<LazyRows*>(_listRows.data())->built() : 0;
}

QWidget* TasksPage::buildBoard()
{
    const TasksPageState& s = _viewModel->state();
    auto* board = new QWidget;
    auto* layout = new QVBoxLayout(board);
    Zoom::setMargins(this, layout, 16, 0, 16, 0);
    Zoom::setSpacing(this, layout, 12);
    QList<ElegantSegmentedOption> options;
    for (const KanbanDimension d : allKanbanDimensions())
        options << ElegantSegmentedOption { QVariant(int(d)), kanbanDimensionLabel(d) };
    auto* segments = new ElegantSegmentedControl(options);
    segments->setObjectName(QStringLiteral("tasksBoardDimension"));
    segments->setSelectedValue(QVariant(int(s.dimension)));
    connect(segments, &ElegantSegmentedControl::valueChosen, _viewModel,
        [this](const QVariant& value) { _viewModel->setDimension(KanbanDimension(value.toInt())); });
    layout->addWidget(segments, 0, Qt::AlignLeft);

    const QList<TaskBoardColumn> columns = _viewModel->boardColumns();
    if (columns.isEmpty() || _viewModel->processedTasks().isEmpty()) {
        ElegantEmptyState::Content empty;
        empty.title = QStringLiteral("No tasks to show");
        layout->addWidget(new ElegantEmptyState(empty));
        layout->addStretch();
        return board;
    }
    const auto columnBody = [this](const TaskBoardColumn& column, bool withHeader) {
        auto* col = new QWidget;
        auto* colLayout = new QVBoxLayout(col);
        Zoom::setMargins(this, colLayout, 0, 0, 0, 140);
        Zoom::setSpacing(this, colLayout, 8);
        if (withHeader) {
            const KitInk colour = column.tone ? toneInk(*column.tone) : ink(&AppTheme::txtSecondary);
            colLayout->addWidget(
                new KitLabel(column.label + QStringLiteral("  ") + QString::number(column.tasks.size()),
                    KitText::captionSemiBold, colour));
        }
        if (column.tasks.isEmpty())
            colLayout->addWidget(new KitLabel(
                QStringLiteral("Nothing here yet."), KitText::small, ink(&AppTheme::txtTertiary)));
        colLayout->addStretch();
        // Cards are made as the column's scroll reaches them.
        QList<std::function<void()>> cards;
        for (const Task& task : column.tasks)
            cards << [this, colLayout, task] {
                colLayout->insertWidget(colLayout->count() - 1, buildCard(task, 0, true));
            };
        QScrollArea* area = scrolling(col, Qt::Vertical);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        (new LazyRows(area, cards))->fill(ZoomScope::px(this, 900));
        return area;
    };
    // The board's own width decides: side by side from 900 pixels, else one
    // column at a time under a strip of tabs.
    _boardWide = width() >= ZoomScope::px(this, TasksPageViewModel::boardMinWidth);
    if (!_boardWide) {
        const int inView = boardColumnInView(s.boardColumn, int(columns.size()));
        // The column tabs wrap onto further lines: each whole, every one in
        // reach, whatever the width and the zoom.
        QList<QWidget*> tabs;
        for (int i = 0; i < columns.size(); ++i) {
            tabs << new BoardTab(
                columns[i].label + QStringLiteral("  ") + QString::number(columns[i].tasks.size()),
                i == inView, [this, i, inView] { turnBoardColumn(inView, i); });
        }
        QWidget* strip = chipRow(this, tabs);
        strip->setObjectName(QStringLiteral("taskBoardTabs"));
        layout->addWidget(strip);
        QScrollArea* page = columnBody(columns[inView], false);
        page->setObjectName(QStringLiteral("taskBoardPage"));
        const int count = int(columns.size());
        QPointer<TasksPage> self = this;
        new ColumnSwipe(page, [self, inView, count](int step) {
            if (self)
                self->turnBoardColumn(inView, std::clamp(inView + step, 0, count - 1));
        });
        if (!_slideFrom.isNull()) {
            layout->addWidget(new BoardSlide(page, _slideFrom, _slideStep), 1);
            _slideFrom = QPixmap();
        } else {
            layout->addWidget(page, 1);
        }
        return board;
    }
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    Zoom::setMargins(this, rowLayout, 0, 0, 0, 0);
    Zoom::setSpacing(this, rowLayout, 20);
    for (const TaskBoardColumn& column : columns) {
        QScrollArea* columnArea = columnBody(column, true);
        columnArea->setFixedWidth(ZoomScope::px(this, 320));
        rowLayout->addWidget(columnArea);
    }
    rowLayout->addStretch();
    QScrollArea* rowArea = scrolling(row, Qt::Horizontal);
    rowArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(rowArea, 1);
    return board;
}

void TasksPage::turnBoardColumn(int from, int to)
{
    if (to == from)
        return;
    // The column in view slides out as the chosen one slides in.
    QWidget* shown = _content ? _content->findChild<QWidget*>(QStringLiteral("taskBoardPage")) : nullptr;
    if (shown) {
        _slideFrom = shown->grab();
        _slideStep = to > from ? 1 : -1;
    }
    _viewModel->setBoardColumn(to);
}

QWidget* TasksPage::buildCard(const Task& task, int depth, bool compact)
{
    const TaskClock clock = _services.now();
    const bool completed = task.status.toUpper() == QLatin1String("COMPLETED");
    const bool overdue = isTaskOverdue(task, clock);
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    Zoom::setMargins(this, row, 0, 0, 0, 0);
    Zoom::setSpacing(this, row, 10);
    auto* card = new ElegantCard(inner, CardStyles::standard, nullptr);
    card->setPadding(KitInsets::all(12));
    card->setTappable(true);
    if (overdue)
        card->setAccentColour(QColor(AppTheme::errorRed));
    const Task copy = task;
    connect(card, &ElegantCard::activated, _viewModel, [this, copy] { _viewModel->openTask(copy.id); });

    if (!compact) {
        if (task.childCount > 0) {
            const bool expanded = _viewModel->rows().isExpanded(task.id);
            auto* expand = new ElegantIconButton(expanded ? KitIcon::chevronDown : KitIcon::chevronRight,
                expanded ? QStringLiteral("Hide steps") : QStringLiteral("Show steps"));
            const QString id = task.id;
            connect(expand, &ElegantIconButton::activated, _viewModel,
                [this, id] { runDetached(_viewModel->rows().toggleExpanded(id)); });
            row->addWidget(expand, 0, Qt::AlignTop);
        }
    }
    if (!compact) {
        row->addWidget(new TaskPriorityBar(toneInk(taskPriorityTone(task.priority))));
        // The box fades when the task's done state changed since it was last drawn.
        const bool wasCompleted = _boxesDrawn.value(task.id, completed);
        _boxesDrawn.insert(task.id, completed);
        QPointer<TasksPageViewModel> vm = _viewModel;
        auto* box = new TaskCompletionBox(
            completed, _viewModel->state().updating.contains(task.id), wasCompleted, [vm, copy] {
                if (vm)
                    vm->toggleCompletion(copy);
            });
        row->addWidget(box, 0, Qt::AlignTop);
    }

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(this, column, 0, 0, 0, 0);
    Zoom::setSpacing(this, column, 6);
    QString title = task.title;
    if (task.childCount > 0)
        title += QStringLiteral("  ·  ") + QString::number(task.completionPercent) + QLatin1Char('%');
    KitLabel* titleLabel = completed ? new StruckLabel(title, KitText::subtitle, ink(&AppTheme::txtTertiary))
                                     : new KitLabel(title, KitText::subtitle, ink(&AppTheme::txtPrimary));
    titleLabel->setMaxLines(compact ? 3 : 2);
    column->addWidget(titleLabel);
    if (task.description && !task.description->isEmpty()) {
        auto* description = new KitLabel(*task.description, KitText::small, ink(&AppTheme::txtSecondary));
        description->setMaxLines(2);
        column->addWidget(description);
    }
    if (!compact && !completed && task.lastProgressNote && !task.lastProgressNote->comment.isEmpty()) {
        auto* note
            = new KitLabel(task.lastProgressNote->comment, KitText::smallLight, ink(&AppTheme::txtSecondary));
        note->setMaxLines(1);
        column->addWidget(note);
    }

    auto* meta = new QWidget;
    auto* metaRow = new QHBoxLayout(meta);
    Zoom::setMargins(this, metaRow, 0, 0, 0, 0);
    Zoom::setSpacing(this, metaRow, 8);
    QPointer<TasksPageViewModel> vm = _viewModel;
    metaRow->addWidget(
        new TapTarget(new TaskStatusPill(task.status, KitIcon::chevronDown), [this, vm, copy](QWidget* self) {
            if (vm)
                vm->pickStatus(copy, taskChoicePopupAt(self, this));
        }));
    const std::optional<QString> due = formatTaskDueDate(task.dueDate, clock);
    const QString st = task.status.toUpper();
    const auto metaLabel = [](const QString& text, const KitInk& colour) {
        auto* label = new KitLabel(text, KitText::captionSemiBold, colour);
        label->setMaxLines(1);
        return label;
    };
    if (completed) {
        metaRow->addWidget(
            metaLabel(QStringLiteral("Completed ") + task_card::completedAgo(task.updatedAt, clock),
                fixedInk(AppTheme::checkGreen)));
    } else if (due) {
        metaRow->addWidget(
            metaLabel(*due, overdue ? fixedInk(AppTheme::errorRed) : ink(&AppTheme::txtSecondary)));
    } else if (st != QLatin1String("COMPLETED") && st != QLatin1String("CANCELLED")) {
        metaRow->addWidget(
            new TapTarget(metaLabel(QStringLiteral("No deadline"), ink(&AppTheme::txtTertiary)), [vm, copy] {
                if (vm)
                    vm->pickDueDate(copy);
            }));
    }
    const task_card::AssigneeFace face = task_card::assigneeFace(task, _viewModel->members());
    auto* person = new QWidget;
    auto* personRow = new QHBoxLayout(person);
    Zoom::setMargins(this, personRow, 0, 0, 0, 0);
    Zoom::setSpacing(this, personRow, 6);
    personRow->addWidget(new AvatarLetter(face.letter, face.assigned));
    personRow->addWidget(
        metaLabel(face.name, face.assigned ? ink(&AppTheme::txtSecondary) : ink(&AppTheme::txtTertiary)));
    metaRow->addWidget(new TapTarget(person, [this, vm, copy](QWidget* self) {
        if (vm)
            vm->pickAssignee(copy, taskChoicePopupAt(self, this));
    }));
    metaRow->addStretch();
    column->addWidget(meta);
    if (overdue && compact)
        column->insertWidget(0,
            new KitLabel(QStringLiteral("Overdue"), KitText::captionSemiBold, fixedInk(AppTheme::errorRed)));
    if (!task.effectiveTags.isEmpty())
        column->addWidget(new TaskTagChipRow(task.effectiveTags, compact ? 3 : 4));
    row->addWidget(body, 1);
    if (completed && !compact) {
        auto* dim = new QGraphicsOpacityEffect(card);
        dim->setOpacity(0.7);
        card->setGraphicsEffect(dim);
    }
    if (depth == 0)
        return card;
    auto* holder = new QWidget;
    auto* indent = new QHBoxLayout(holder);
    Zoom::setMargins(this, indent, 24 * depth, 0, 0, 0);
    indent->addWidget(card);
    return holder;
}
