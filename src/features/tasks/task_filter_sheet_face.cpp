#include "features/tasks/task_filter_sheet_face.h"

#include "features/tasks/task_card_parts.h"
#include "features/tasks/task_page_chips.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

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
        , _colour(taskToneInk(taskPriorityTone(priority)))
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
        _layout->addWidget(taskChipRow(this, sorts));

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
        _layout->addWidget(taskChipRow(this, statuses));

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
        _layout->addWidget(taskChipRow(this, priorities));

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
        _layout->addWidget(taskChipRow(this, windows));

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
            _layout->addWidget(taskChipRow(this, tagChips));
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

} // namespace

QCoro::Task<std::optional<TaskFilterSheetModel>> showTaskFilterSheet(
    const QWidget* over, TaskFilterSheetModel model, QStringList tags, QList<User> members)
{
    const OverlayContent<TaskFilterSheetModel> content
        = [model, tags, members](const OverlayCloser<TaskFilterSheetModel>& closer) -> QWidget* {
        return new FilterSheetFace(model, tags, members, closer);
    };
    ElegantSheetOptions options;
    options.scrollable = true;
    return showElegantSheet<TaskFilterSheetModel>(over, content, options);
}
