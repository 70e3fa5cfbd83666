#include "studio/studio_scaffold.h"

#include "navigation/router.h"
#include "shell/page_top_bar.h"
#include "studio/studio_frame_model.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

StudioScaffold::StudioScaffold(
    QString title, EditorSessionContract* session, StudioDialogs dialogs, QString saveLabel, QWidget* parent)
    : QWidget(parent)
    , _saveLabel(std::move(saveLabel))
{
    setFocusPolicy(Qt::StrongFocus);
    _model = new StudioFrameModel(title, dialogs.orKitOver(this), this);
    _model->setLeave([this] { leaveRoute(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new PageTopBar(this);
    _bar->setShowBack(true);
    _bar->setOnBack([this] { _model->requestBack(); });
    column->addWidget(_bar);

    _actions = new QWidget(this);
    _actionRow = new QHBoxLayout(_actions);
    _actionRow->setContentsMargins(0, 0, 0, 0);
    // The bar's own spacing between actions.
    Zoom::setSpacing(_actions, _actionRow, 4);
    auto* gap = new QWidget(_actions);
    gap->setFixedWidth(ZoomScope::px(this, 12));
    _actionRow->addWidget(gap);
    _saveSpinner = new CircularLoader(_actions, CircularLoaderStyle { 16, 2 });
    _saveSpinner->hide();
    _actionRow->addWidget(_saveSpinner);
    _save = PrimaryButton::topBar(_saveLabel, _actions);
    _save->setObjectName(QStringLiteral("studioSave"));
    connect(_save, &PrimaryButton::activated, _model, &StudioFrameModel::requestSave);
    _actionRow->addWidget(_save);
    _bar->setActions({ _actions });

    auto* stage = new QWidget(this);
    _stage = new QVBoxLayout(stage);
    _stage->setContentsMargins(0, 0, 0, 0);
    _stage->setSpacing(0);
    _row = new QHBoxLayout;
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(0);
    _stage->addLayout(_row, 1);
    _stageHolder = stage;
    column->addWidget(stage, 1);

    connect(_model, &StudioFrameModel::changed, this, &StudioScaffold::render);
    _model->setSession(session);
    render();
}

StudioScaffold::~StudioScaffold() = default;

void StudioScaffold::setTitle(const QString& title)
{
    _model->setTitle(title);
}

void StudioScaffold::setSession(EditorSessionContract* session)
{
    _model->setSession(session);
}

void StudioScaffold::setOnReload(std::function<QCoro::Task<>()> onReload)
{
    _model->setOnReload(std::move(onReload));
}

void StudioScaffold::setCrashHandle(std::shared_ptr<StudioCrashRecoveryHandle> handle)
{
    _model->setCrashHandle(std::move(handle));
}

void StudioScaffold::setLeave(std::function<void()> leave)
{
    _leave = std::move(leave);
}

void StudioScaffold::setParts(StudioScaffoldParts parts)
{
    for (QWidget* old : { _parts.body, _parts.leftRail, _parts.rightRail, _parts.askDock })
        delete old;
    for (QWidget* old : std::as_const(_parts.actions))
        delete old;
    _parts = std::move(parts);
    if (_parts.leftRail)
        _row->addWidget(_parts.leftRail);
    if (_parts.body)
        _row->addWidget(_parts.body, 1);
    if (_parts.rightRail)
        _row->addWidget(_parts.rightRail);
    if (_parts.askDock)
        _stage->addWidget(_parts.askDock);
    int at = 0;
    for (QWidget* action : std::as_const(_parts.actions)) {
        action->setParent(_actions);
        _actionRow->insertWidget(at++, action);
        action->show();
    }
    render();
}

LoadFaces* StudioScaffold::faces()
{
    // Made on first use: the frame of a page that opens nothing first keeps
    // its stage right under the bar.
    if (!_faces) {
        auto* column = static_cast<QVBoxLayout*>(layout());
        const int at = column->indexOf(_stageHolder);
        column->removeWidget(_stageHolder);
        _faces = new LoadFaces(_stageHolder, this);
        _faces->showContent();
        column->insertWidget(at, _faces, 1);
    }
    return _faces;
}

void StudioScaffold::setPhase(LoadFaces::Phase phase, const QString& text)
{
    faces()->setPhase(phase, text);
    render();
}

void StudioScaffold::render()
{
    _bar->setTitle(_model->title());
    _save->setEnabled(_model->canSave());
    _save->setText(_model->saving() ? QStringLiteral("Saving") : _saveLabel);
    _saveSpinner->setVisible(_model->saving());
    _actions->setVisible(!_faces || _faces->phase() == LoadFaces::Phase::content);
}

void StudioScaffold::leaveRoute()
{
    Router* router = routerFor(this);
    // The question has been answered: this leave is not asked again.
    const auto leave = [this, router] {
        if (_leave)
            _leave();
        else if (router && router->canPop())
            router->pop();
    };
    if (router)
        router->runUnasked(leave);
    else
        leave();
}

void StudioScaffold::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QPointer<StudioFrameModel> model = _model;
    _leaveCheck.shown(this, [model]() -> QCoro::Task<bool> {
        if (!model)
            co_return true;
        co_return co_await model->askToLeave();
    });
}

void StudioScaffold::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg(this));
}
