#include "ui/onboarding/decision_group_card.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/onboarding/plan_divider.h"
#include "ui/onboarding/plan_wording.h"
#include "ui/onboarding/row_edit_affordance.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr TextSpec titleSpec { 18, 600, 0.15, 1.35 };
constexpr TextSpec conditionSpec { 14, 600, 0.2, 1.4 };
constexpr TextSpec actionSpec { 13, 400, 0.2, 1.4 };

// The card's links and the ticked rows' tint: the indigo fitted to the theme.
QColor cardAccent(const QWidget* context)
{
    return AppTheme::accentAdapted(context, QColor(AppTheme::primary));
}
} // namespace

// ---- a row's actions and sources ----

// A rule's action lines and its source chips are only painted: one widget
// lays them out and draws them, as the lines and a wrap of chips would look,
// instead of a label per line and a chip widget per source in every row.
DecisionRowDetails::DecisionRowDetails(QWidget* parent)
    : KitWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DecisionRowDetails::setContent(const QStringList& actions, const QStringList& sources)
{
    if (actions == _actions && sources == _sources)
        return;
    _actions = actions;
    _sources = sources;
    _measured = {};
    setAccessibleName((actions + sources).join(QStringLiteral(", ")));
    setVisible(!actions.isEmpty() || !sources.isEmpty());
    updateGeometry();
    update();
}

QSize DecisionRowDetails::chipSize(const QString& text) const
{
    const ToneChipStyle& style = ToneChipStyles::standard;
    return { int(std::ceil(KitPaint::textWidth(this, style.label, text) + pxf(style.padding.horizontal()))),
        int(std::ceil(KitPaint::lineHeight(this, style.label) + pxf(style.padding.vertical()))) };
}

int DecisionRowDetails::layOut(int width, QList<QRect>* chips) const
{
    int y = 0;
    for (int i = 0; i < _actions.size(); ++i) {
        if (i > 0)
            y += px(actionGap);
        y += int(std::ceil(KitPaint::measureText(this, actionSpec, _actions.at(i), width).height()));
    }
    if (_sources.isEmpty())
        return y;
    if (!_actions.isEmpty())
        y += px(sourcesGap);
    const int gap = px(chipGap);
    int x = 0;
    int lineHeight = 0;
    for (const QString& source : _sources) {
        QSize size = chipSize(source);
        size.setWidth(qMin(size.width(), width));
        if (x > 0 && x + size.width() > width) {
            y += lineHeight + gap;
            x = 0;
            lineHeight = 0;
        }
        if (chips)
            chips->append(QRect(QPoint(x, y), size));
        x += size.width() + gap;
        lineHeight = qMax(lineHeight, size.height());
    }
    return y + lineHeight;
}

QSize DecisionRowDetails::sizeHint() const
{
    int width = 0;
    for (const QString& action : _actions)
        width = qMax(width, int(std::ceil(KitPaint::textWidth(this, actionSpec, action))));
    int chips = 0;
    for (const QString& source : _sources)
        chips += chipSize(source).width() + (chips > 0 ? px(chipGap) : 0);
    width = qMax(width, chips);
    return { width, heightForWidth(width) };
}

QSize DecisionRowDetails::minimumSizeHint() const
{
    return { qMin(sizeHint().width(), px(40)), 0 };
}

int DecisionRowDetails::heightForWidth(int width) const
{
    if (_measured.width != width) {
        _measured.width = width;
        _measured.height = layOut(width, nullptr);
    }
    return _measured.height;
}

void DecisionRowDetails::zoomChanged()
{
    _measured = {};
    KitWidget::zoomChanged();
}

void DecisionRowDetails::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        _measured = {};
    KitWidget::changeEvent(event);
}

void DecisionRowDetails::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int w = width();
    qreal y = 0;
    const QColor secondary = AppTheme::txtSecondary(this);
    for (int i = 0; i < _actions.size(); ++i) {
        if (i > 0)
            y += px(actionGap);
        KitPaint::drawText(p, this, actionSpec, _actions.at(i), QPointF(0, y), w, secondary);
        y += std::ceil(KitPaint::measureText(this, actionSpec, _actions.at(i), w).height());
    }
    if (_sources.isEmpty())
        return;
    QList<QRect> chips;
    layOut(w, &chips);
    const ToneChipStyle& style = ToneChipStyles::standard;
    const QColor tone = ElegantSurface::toneColour(ElegantTone::neutral);
    const QColor fill = AppTheme::withAlpha(tone, style.tintAlpha);
    const QFont font = KitPaint::font(this, style.label);
    const QFontMetricsF metrics(font);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    p.setPen(tone);
    for (int i = 0; i < chips.size(); ++i) {
        const QRectF r(chips.at(i));
        p.fillPath(KitPaint::roundedRect(r, pxf(style.radius)), fill);
        const QRectF text = r.adjusted(pxf(style.padding.left), 0, -pxf(style.padding.right), 0);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
            metrics.elidedText(_sources.at(i), Qt::ElideRight, text.width() + 1));
    }
}

// ---- a row ----

DecisionRowView::DecisionRowView(std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent)
    , _onToggle(std::move(onToggle))
{
    setObjectName(QStringLiteral("DecisionRowView"));
    _tint = new KitAnimation(this);
    connect(_tint, &KitAnimation::valueChanged, this, [this] { update(); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(
        ZoomScope::px(this, 8), ZoomScope::px(this, 10), ZoomScope::px(this, 8), ZoomScope::px(this, 10));
    row->setSpacing(ZoomScope::px(this, 12));
    _box = new PlanCheckBox;
    connect(_box, &PlanCheckBox::toggled, this, &DecisionRowView::tap);
    row->addWidget(_box, 0, Qt::AlignTop);
    auto* body = new QVBoxLayout;
    body->setSpacing(ZoomScope::px(this, 4));
    auto* top = new QHBoxLayout;
    top->setSpacing(ZoomScope::px(this, 8));
    _condition = new KitLabel({}, conditionSpec, ink(&AppTheme::txtPrimary));
    top->addWidget(_condition, 1);
    _chip = new ElegantToneChip(QStringLiteral("Routine"), ElegantTone::neutral);
    top->addWidget(_chip, 0, Qt::AlignTop);
    body->addLayout(top);
    _details = new DecisionRowDetails;
    _details->hide();
    body->addWidget(_details);
    row->addLayout(body, 1);
    setCursor(Qt::PointingHandCursor);
}

void DecisionRowView::setRow(const DecisionRowDto& row, bool locked, bool showStreams)
{
    _locked = locked;
    setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
    _box->setState(row.ticked, locked);
    if (row.ticked != _ticked) {
        _ticked = row.ticked;
        _tint->animateTo(_ticked ? 1 : 0, isVisible() ? 150 : 0);
    }
    if (_condition->text() != row.condition)
        _condition->setText(row.condition);
    const QString label = plan_wording::importanceLabel(row.severity);
    if (_chip->text() != label) {
        _chip->setText(label);
        _chip->setTone(plan_wording::importanceTone(row.severity));
    }
    _actionTexts = row.actions;
    _streamTexts = showStreams ? row.streams : QStringList();
    _details->setContent(_actionTexts, streamChips());
}

void DecisionRowView::setShowsImportance(bool shows)
{
    _chip->setVisible(shows);
}

QString DecisionRowView::condition() const
{
    return _condition->text();
}

QString DecisionRowView::importance() const
{
    return _chip->isHidden() ? QString() : _chip->text();
}

QStringList DecisionRowView::actionLines() const
{
    return _actionTexts;
}

QStringList DecisionRowView::streamChips() const
{
    QStringList names;
    for (const QString& stream : _streamTexts)
        names << plan_wording::sourceName(stream);
    return names;
}

void DecisionRowView::tap()
{
    if (!_locked && _onToggle)
        _onToggle();
}

void DecisionRowView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DecisionRowView::paintEvent(QPaintEvent*)
{
    const qreal t = _tint->value();
    if (t <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitPaint::roundedRect(rect(), ZoomScope::px(this, 6)),
        AppTheme::withAlpha(cardAccent(this), 0.05 * t));
}

// ---- the rows of a list ----

void DecisionRowSlots::keepOnly(const QList<QString>& order)
{
    for (auto it = _slots.begin(); it != _slots.end();) {
        if (!order.contains(it.key())) {
            delete it->affordance;
            delete it->divider;
            it = _slots.erase(it);
        } else {
            ++it;
        }
    }
}

void DecisionRowSlots::arrange(QVBoxLayout* rows, const QList<QString>& order)
{
    const bool same = order == _order;
    _order = order;
    if (same)
        return;
    while (QLayoutItem* item = rows->takeAt(0))
        delete item;
    for (int i = 0; i < _order.size(); ++i) {
        const Slot& slot = _slots[_order.at(i)];
        if (i > 0) {
            rows->addWidget(slot.divider);
            slot.divider->show();
        } else {
            slot.divider->hide();
        }
        rows->addWidget(slot.affordance);
    }
}

DecisionRowView* DecisionRowSlots::view(int row) const
{
    return row >= 0 && row < _order.size() ? _slots.value(_order.at(row)).view : nullptr;
}

RowEditAffordance* DecisionRowSlots::affordance(int row) const
{
    return row >= 0 && row < _order.size() ? _slots.value(_order.at(row)).affordance : nullptr;
}

// ---- the card ----

DecisionGroupCard::DecisionGroupCard(
    const DecisionGroupDto& group, bool locked, Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , _key(group.key)
    , _callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("DecisionGroupCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    CardStyle style = CardStyles::form;
    style.padding = KitInsets::all(20);
    auto* card = new ElegantCard(style);
    outer->addWidget(card);
    QVBoxLayout* body = card->bodyLayout();
    body->setSpacing(ZoomScope::px(this, 10));
    auto* header = new QHBoxLayout;
    _title = new KitLabel({}, titleSpec, ink(&AppTheme::txtPrimary));
    header->addWidget(_title, 1);
    _count = new KitLabel({}, KitText::small, ink(&AppTheme::txtTertiary));
    header->addWidget(_count, 0, Qt::AlignTop);
    body->addLayout(header);
    TextActionButtonStyle linkStyle = TextActionButtonStyles::accent;
    linkStyle.padding = KitInsets::symmetric(0, 6);
    linkStyle.content = ink(&cardAccent);
    _bulk = new TextActionButton(QStringLiteral("These look right"), nullptr, linkStyle);
    _bulk->setIcon(KitIcon::checkCircle);
    connect(_bulk, &TextActionButton::activated, this, [this] {
        if (!_locked && _callbacks.onBulkRatify)
            _callbacks.onBulkRatify();
    });
    body->addWidget(_bulk, 0, Qt::AlignLeft);
    body->addWidget(plan_divider::make());
    _empty = new KitLabel(QStringLiteral("Nothing here yet."), KitText::small, ink(&AppTheme::txtTertiary));
    body->addWidget(_empty);
    _rows = new QVBoxLayout;
    _rows->setSpacing(0);
    body->addLayout(_rows);
    _more = new TextActionButton({}, nullptr, linkStyle);
    _more->setIcon(KitIcon::chevronDown);
    connect(_more, &TextActionButton::activated, this, &DecisionGroupCard::expand);
    body->addWidget(_more, 0, Qt::AlignLeft);
    setGroup(group, locked);
}

void DecisionGroupCard::setGroup(const DecisionGroupDto& group, bool locked)
{
    _group = group;
    _locked = locked;
    render();
}

void DecisionGroupCard::expand()
{
    if (_expanded)
        return;
    // "N more rules" goes once it has shown them: a focus it had goes on to
    // the first row it showed, not past the rows to the next group.
    const bool hadFocus = _more->hasFocus();
    const int firstShown = shownRows();
    _expanded = true;
    render();
    if (!hadFocus || firstShown >= _rowSlots.order().size())
        return;
    QPointer<QWidget> box = _rowSlots.view(firstShown)->checkBox();
    QTimer::singleShot(0, this, [box] {
        if (box && box->isVisible())
            box->setFocus(Qt::TabFocusReason);
    });
}

int DecisionGroupCard::shownRows() const
{
    return _expanded ? int(_group.rows.size()) : qMin(int(_group.rows.size()), collapsedRows);
}

QString DecisionGroupCard::countText() const
{
    qint64 ticked = 0;
    for (const DecisionRowDto& row : _group.rows)
        ticked += row.ticked ? 1 : 0;
    return QString::number(ticked) + QStringLiteral(" of ") + QString::number(_group.rows.size());
}

QString DecisionGroupCard::moreText() const
{
    const int hidden = int(_group.rows.size()) - shownRows();
    if (hidden <= 0)
        return {};
    return plan_wording::counted(hidden, QStringLiteral("more rule"));
}

bool DecisionGroupCard::offersBulkRatify() const
{
    return !_locked && !_group.rows.isEmpty();
}

bool DecisionGroupCard::showsEmptyText() const
{
    return _group.rows.isEmpty();
}

QString DecisionGroupCard::rowIdentity(int index) const
{
    // Rows are kept by their key; a key seen before in the group (or none)
    // falls back to the position.
    const QString& key = _group.rows.at(index).rowKey;
    for (int i = 0; i < index; ++i) {
        if (_group.rows.at(i).rowKey == key)
            return QStringLiteral("#") + QString::number(index);
    }
    return key.isEmpty() ? QStringLiteral("#") + QString::number(index) : key;
}

DecisionRowView* DecisionGroupCard::rowView(int row) const
{
    return _rowSlots.view(row);
}

RowEditAffordance* DecisionGroupCard::rowAffordance(int row) const
{
    return _rowSlots.affordance(row);
}

void DecisionGroupCard::render()
{
    _title->setText(_group.title);
    _count->setText(countText());
    _bulk->setVisible(offersBulkRatify());
    _empty->setVisible(showsEmptyText());
    const bool showStreams = !_group.key.startsWith(QLatin1String("stream:"));
    const int shown = shownRows();

    QList<QString> order;
    order.reserve(shown);
    for (int i = 0; i < shown; ++i)
        order << rowIdentity(i);
    // Drop the rows that left; keep the others with their state.
    _rowSlots.keepOnly(order);
    QPointer<DecisionGroupCard> self(this);
    for (int i = 0; i < shown; ++i) {
        const QString& id = order.at(i);
        const DecisionRowDto& row = _group.rows.at(i);
        DecisionRowSlots::Slot& slot = _rowSlots[id];
        if (!slot.affordance) {
            auto* view = new DecisionRowView([self, id] {
                if (!self)
                    return;
                const int index = self->_rowSlots.indexOf(id);
                if (index >= 0 && self->_callbacks.onToggleRow)
                    self->_callbacks.onToggleRow(index);
            });
            RowEditAffordance::Options options;
            options.surface = QStringLiteral("decision-rule");
            options.rulesRowType = QStringLiteral("decision-row");
            options.api = _callbacks.api;
            options.onConflict = [self] {
                if (self && self->_callbacks.onReload)
                    self->_callbacks.onReload();
            };
            options.onPatched = [self, id](const RowPatchResult& result) {
                if (!self)
                    return;
                const int index = self->_rowSlots.indexOf(id);
                if (index >= 0 && self->_callbacks.onRowPatched)
                    self->_callbacks.onRowPatched(index, result);
            };
            slot.view = view;
            slot.affordance = new RowEditAffordance(view, options, this);
            ElegantDivider* divider = plan_divider::make(0.04, this);
            divider->setInsets({ 0, 0, RowEditAffordance::glyphColumn, 0 }); // as far as the fill
            slot.divider = divider;
        }
        slot.affordance->setRowKey(Json(row.rowKey.toStdString()));
        slot.affordance->setDisabled(_locked || !row.editable);
        slot.view->setRow(row, _locked, showStreams);
    }
    // Lay the rows out in the group's order, a divider between two.
    _rowSlots.arrange(_rows, order);
    _more->setText(moreText());
    _more->setVisible(shown < _group.rows.size());
}
