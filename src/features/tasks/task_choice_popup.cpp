#include "features/tasks/task_choice_popup.h"

#include "features/tasks/task_card_parts.h"

#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

class ChoiceRow : public TaskTapArea {
public:
    ChoiceRow(const TaskChoice& choice, std::function<void()> onTap)
        : TaskTapArea(std::move(onTap))
    {
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(
            ZoomScope::px(this, 12), ZoomScope::px(this, 8), ZoomScope::px(this, 12), ZoomScope::px(this, 8));
        TextSpec spec = KitText::small;
        if (choice.current)
            spec.weight = 600;
        auto* label = new KitLabel(choice.label, spec);
        label->setMaxLines(1);
        row->addWidget(label, 1);
        if (choice.current)
            row->addWidget(new KitIconView(KitIcon::check, 16, fixedInk(AppTheme::checkGreen)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!underMouse())
            return;
        QPainter painter(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::bgSecondary(this));
        painter.drawRoundedRect(rect(), 6, 6);
    }
};

} // namespace

TaskChoicePopup::TaskChoicePopup(
    QWidget* anchor, QString title, QList<TaskChoice> choices, TaskChoiceSearch search, int width)
    : QFrame(anchor ? anchor->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint)
    , _anchor(anchor)
    , _choices(std::move(choices))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("taskChoicePopup"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(
        ZoomScope::px(this, 8), ZoomScope::px(this, 10), ZoomScope::px(this, 8), ZoomScope::px(this, 8));
    column->setSpacing(ZoomScope::px(this, 6));
    if (!title.isEmpty()) {
        auto* heading = new KitLabel(title, KitText::captionSemiBold, ink(&AppTheme::txtSecondary));
        heading->setContentsMargins(ZoomScope::px(this, 4), 0, 0, 0);
        column->addWidget(heading);
    }
    const bool searchable = search != TaskChoiceSearch::none;
    if (searchable) {
        _search = new ElegantTextField;
        // A search that reads more than the labels says so.
        _search->setHint(search == TaskChoiceSearch::byTitleOrDescription
                ? QStringLiteral("Search by title or description")
                : QStringLiteral("Search"));
        _search->setPrefixIcon(KitIcon::search);
        _search->setAutofocus(true);
        connect(_search, &ElegantTextField::textChanged, this, &TaskChoicePopup::setQuery);
        connect(_search, &ElegantTextField::submitted, this, [this] {
            const QStringList shown = shownValues();
            if (!shown.isEmpty())
                pick(shown.first());
        });
        column->addWidget(_search);
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(ZoomScope::px(this, 2));
    for (const TaskChoice& choice : _choices) {
        const QString value = choice.value;
        auto* row = new ChoiceRow(choice, [this, value] { pick(value); });
        rows->addWidget(row);
        _rows << row;
    }
    _empty = new KitLabel(QStringLiteral("No matches."), KitText::small, ink(&AppTheme::txtTertiary));
    static_cast<KitLabel*>(_empty)->setAlignment(Qt::AlignHCenter);
    _empty->hide();
    rows->addWidget(_empty);
    rows->addStretch();
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wheel scrolls; no bar is drawn.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(list);
    area->setStyleSheet(QStringLiteral("background: transparent;"));
    column->addWidget(area, 1);
    setFixedWidth(ZoomScope::px(this, width > 0 ? width : searchable ? 320 : 220));
    const int rowHeight = ZoomScope::px(this, 36);
    const int listHeight = std::min<int>(int(_choices.size()), 8) * rowHeight + ZoomScope::px(this, 8);
    setFixedHeight(listHeight + ZoomScope::px(this, (searchable ? 100 : 44) - (title.isEmpty() ? 22 : 0)));
    if (_anchor)
        connect(_anchor, &QObject::destroyed, this, [this] { close(); });
}

TaskChoicePopup::~TaskChoicePopup()
{
    finish(QString(), false);
}

QList<int> TaskChoicePopup::matching(const QList<TaskChoice>& choices, const QString& query)
{
    const QString q = query.trimmed().toLower();
    QList<int> out;
    for (int i = 0; i < choices.size(); ++i) {
        const QString& text = choices[i].searchText.isEmpty() ? choices[i].label : choices[i].searchText;
        if (q.isEmpty() || text.toLower().contains(q))
            out << i;
    }
    return out;
}

void TaskChoicePopup::setQuery(const QString& query)
{
    const QList<int> shown = matching(_choices, query);
    for (int i = 0; i < _rows.size(); ++i)
        _rows[i]->setVisible(shown.contains(i));
    _empty->setVisible(shown.isEmpty());
}

QStringList TaskChoicePopup::shownValues() const
{
    QStringList out;
    for (int i = 0; i < _rows.size(); ++i) {
        if (!_rows[i]->isHidden())
            out << _choices[i].value;
    }
    return out;
}

void TaskChoicePopup::pick(const QString& value)
{
    finish(value, true);
    close();
}

void TaskChoicePopup::finish(const QString& value, bool chosen)
{
    if (_finished)
        return;
    _finished = true;
    Q_EMIT closedWith(value, chosen);
}

void TaskChoicePopup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TaskChoicePopup::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    finish(QString(), false);
}

void TaskChoicePopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::bdrLight(this), 1));
    painter.setBrush(AppTheme::bgCard(this));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void TaskChoicePopup::place()
{
    QWidget* anchor = _anchor;
    if (!anchor)
        return;
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height() + ZoomScope::px(this, 4)));
    // Opened for a whole page (no control to stand at): centred on it.
    if (anchor->height() > height() * 2)
        at = anchor->mapToGlobal(QPoint((anchor->width() - width()) / 2, (anchor->height() - height()) / 3));
    const QScreen* screen = anchor->screen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        if (at.y() + height() > room.bottom())
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height() - ZoomScope::px(this, 4));
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        at.setY(std::max(at.y(), room.top()));
    }
    move(at);
}

QCoro::Task<std::optional<QString>> TaskChoicePopup::choose(
    QWidget* anchor, QString title, QList<TaskChoice> choices, TaskChoiceSearch search, int width)
{
    if (!anchor)
        co_return std::nullopt;
    QPointer<TaskChoicePopup> popup = new TaskChoicePopup(anchor, title, choices, search, width);
    popup->place();
    popup->show();
    if (popup->_search)
        popup->_search->setFocus();
    const auto [value, chosen] = co_await qCoro(popup.data(), &TaskChoicePopup::closedWith);
    if (!chosen)
        co_return std::nullopt;
    co_return value;
}

TaskChoiceOpener taskChoicePopupAt(QWidget* anchor, QWidget* fallback)
{
    return [anchor = QPointer<QWidget>(anchor), fallback = QPointer<QWidget>(fallback)](
               QString title, QList<TaskChoice> choices, TaskChoiceSearch search, int width) {
        QWidget* at = anchor ? anchor.data() : fallback.data();
        return TaskChoicePopup::choose(at, std::move(title), std::move(choices), search, width);
    };
}
