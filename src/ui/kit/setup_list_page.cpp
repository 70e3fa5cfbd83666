#include "ui/kit/setup_list_page.h"

#include "ui/kit/centered_list_view.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/refresh_keys.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

SetupListPage::SetupListPage(const QString& title, const PageIntroContent& intro, QWidget* parent)
    : QWidget(parent)
    , _title(title)
    , _intro(new PageIntroCard(intro, false, this))
    , _column(new QVBoxLayout(this))
    , _controlsSlot(new ListBarSlot(this))
    , _stack(new QStackedLayout)
    , _list(new CenteredListView)
    , _skeleton(new CenteredListView)
    , _errorHolder(new QWidget)
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _column->addWidget(_intro);
    _controlsSlot->hide();
    _column->addWidget(_controlsSlot);
    _column->addLayout(_stack, 1);
    _list->setPadding({ 16, 16, 16, 32 });
    _skeleton->setPadding({ 16, 16, 16, 32 });
    new QVBoxLayout(_errorHolder);
    _stack->addWidget(_list);
    _stack->addWidget(_skeleton);
    _stack->addWidget(_errorHolder);
    KitKeys::installRefreshKeys(this, [this] { emit refreshRequested(); });
    refresh();
}

void SetupListPage::setItems(int count, ItemBuilder builder)
{
    _list->setItems(count, std::move(builder));
}

void SetupListPage::setLoading(bool loading)
{
    _loading = loading;
    refresh();
}

void SetupListPage::setSkeletonCount(int count)
{
    _skeletonCount = qMax(0, count);
    refresh();
}

void SetupListPage::setErrorMessage(const std::optional<QString>& message)
{
    _error = message;
    refresh();
}

void SetupListPage::setControls(ElegantListControls* controls, bool show)
{
    if (_controls && _controls != controls)
        delete _controls;
    _controls = controls;
    _showControls = show;
    if (controls)
        _controlsSlot->column()->addWidget(controls);
    refresh();
}

void SetupListPage::setShowControls(bool show)
{
    _showControls = show;
    refresh();
}

SetupListPage::State SetupListPage::state() const
{
    if (_loading)
        return State::loading;
    if (_error)
        return State::error;
    return State::list;
}

bool SetupListPage::controlsShown() const
{
    return !_controlsSlot->isHidden();
}

void SetupListPage::refresh()
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    const State s = state();
    const bool showControls = _controls && _showControls && s == State::list;
    _controlsSlot->setVisible(showControls);

    switch (s) {
    case State::loading:
        _skeleton->setItems(_skeletonCount, [this](int) {
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, ZoomScope::px(this, 12));
            layout->addWidget(new ElegantRowSkeleton(2));
            return holder;
        });
        _stack->setCurrentWidget(_skeleton);
        break;
    case State::error: {
        delete _errorView;
        if (_errorBuilder) {
            _errorView = _errorBuilder(*_error);
        } else {
            auto* card = new ElegantCard(CardStyles::standard);
            card->setAccentColour(QColor::fromRgba(AppTheme::accent));
            auto* row = new QWidget;
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(px(8));
            rowLayout->addWidget(
                new KitIconView(KitIcon::alertCircle, 18, fixedInk(AppTheme::accent)), 0, Qt::AlignTop);
            rowLayout->addWidget(
                new KitLabel(*_error, KitText::body.withLineHeight(1.4), ink(&AppTheme::txtPrimary)), 1);
            card->setChild(row);
            _errorView = card;
        }
        auto* layout = static_cast<QVBoxLayout*>(_errorHolder->layout());
        layout->setContentsMargins(px(16), px(16), px(16), px(16));
        while (layout->count() > 0)
            delete layout->takeAt(0);
        if (_errorView)
            layout->addWidget(_errorView);
        layout->addStretch(1);
        _stack->setCurrentWidget(_errorHolder);
        break;
    }
    case State::list:
        _stack->setCurrentWidget(_list);
        break;
    }
}
