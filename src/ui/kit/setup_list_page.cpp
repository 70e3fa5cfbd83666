#include "ui/kit/setup_list_page.h"

#include "ui/kit/centered_list_view.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/refresh_keys.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

SetupListPage::SetupListPage(const QString& title, const PageIntroContent& intro, QWidget* parent)
    : QWidget(parent)
    , _title(title)
    , _intro(new PageIntroCard(intro, false, this))
    , _column(new QVBoxLayout(this))
    , _controlsSlot(new ListBarSlot(this))
    , _list(new CenteredListView)
    , _skeleton(new CenteredListView)
{
    // Holds the list for the life of the page, so a reload keeps its scroll
    // position; a list page has no retry of its own (F5 is its refresh).
    _faces = new LoadFaces(_list);
    _faces->setRetryLabel({});
    _faces->setLoadingFace(_skeleton);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _column->addWidget(_intro);
    _controlsSlot->hide();
    _column->addWidget(_controlsSlot);
    _column->addWidget(_faces, 1);
    _list->setPadding({ 16, 16, 16, 32 });
    _skeleton->setPadding({ 16, 16, 16, 32 });
    KitKeys::installRefreshKeys(this, [this] { emit refreshRequested(); });
    refresh();
}

void SetupListPage::setItems(int count, ItemBuilder builder)
{
    _list->setItems(count, std::move(builder));
}

void SetupListPage::setSkeletonCount(int count)
{
    _skeletonCount = qMax(0, count);
    refresh();
}

void SetupListPage::show(const LoadState& state)
{
    _loading = !state.isSettled();
    _error = state.failure();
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

LoadFaces::Phase SetupListPage::phase() const
{
    if (_loading)
        return LoadFaces::Phase::loading;
    if (_error)
        return LoadFaces::Phase::failed;
    return LoadFaces::Phase::content;
}

bool SetupListPage::controlsShown() const
{
    return !_controlsSlot->isHidden();
}

QWidget* SetupListPage::errorView() const
{
    if (phase() != LoadFaces::Phase::failed)
        return _errorView;
    return _errorView ? _errorView.data() : _faces->currentFace();
}

void SetupListPage::refresh()
{
    const LoadFaces::Phase shown = phase();
    const bool showControls = _controls && _showControls && shown == LoadFaces::Phase::content;
    _controlsSlot->setVisible(showControls);

    switch (shown) {
    case LoadFaces::Phase::loading:
        _skeleton->setItems(_skeletonCount, [this](int) {
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, ZoomScope::px(this, 12));
            layout->addWidget(new ElegantRowSkeleton(2));
            return holder;
        });
        _faces->setLoading();
        break;
    case LoadFaces::Phase::failed:
        // The page's own component, made afresh for each message, stands
        // in the kit's card's place; the faces delete the one it replaces.
        _errorView = _errorBuilder ? _errorBuilder(*_error) : nullptr;
        if (_errorView) {
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            const int margin = ZoomScope::px(this, 16);
            layout->setContentsMargins(margin, margin, margin, margin);
            layout->addWidget(_errorView);
            layout->addStretch(1);
            _faces->setFailedFace(holder);
        } else {
            _faces->setFailedFace(nullptr);
        }
        _faces->setFailed(*_error);
        break;
    case LoadFaces::Phase::empty:
    case LoadFaces::Phase::content:
        _faces->showContent();
        break;
    }
}
