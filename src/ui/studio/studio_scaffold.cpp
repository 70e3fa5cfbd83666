#include "ui/studio/studio_scaffold.h"

#include "navigation/router.h"
#include "shell/page_top_bar.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/primary_button.h"
#include "ui/studio/studio_frame_model.h"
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

    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _bar = new PageTopBar(this);
    _bar->setShowBack(true);
    _bar->setFallbackRoute(QStringLiteral("/dashboard"));
    _bar->setOnBack([this] { _model->requestBack(); });
    _column->addWidget(_bar);

    _save = PrimaryButton::topBar(_saveLabel, this);
    _save->setObjectName(QStringLiteral("studioSave"));
    connect(_save, &PrimaryButton::activated, _model, &StudioFrameModel::requestSave);
    _saveSpinner = new CircularLoader(this, CircularLoaderStyle { 16, 2 });
    _saveSpinner->hide();

    _row = new QHBoxLayout;
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(0);
    _column->addLayout(_row, 1);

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
        _column->addWidget(_parts.askDock);
    QList<QPointer<QWidget>> actions;
    for (QWidget* action : std::as_const(_parts.actions)) {
        action->setParent(this);
        actions << action;
    }
    auto* gap = new QWidget(this);
    gap->setFixedWidth(ZoomScope::px(this, 12));
    _parts.actions << gap;
    actions << gap << _saveSpinner << _save;
    _bar->setActions(actions);
    render(); // the bar shows what it places; the spinner only while saving
}

void StudioScaffold::render()
{
    _bar->setTitle(_model->title());
    _save->setEnabled(_model->canSave());
    _save->setText(_model->saving() ? QStringLiteral("Saving") : _saveLabel);
    _saveSpinner->setVisible(_model->saving());
}

void StudioScaffold::leaveRoute()
{
    Router* router = Router::of(this);
    if (!router)
        router = appRouter();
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

void StudioScaffold::keyPressEvent(QKeyEvent* event)
{
    const bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
    const bool altLeft = event->key() == Qt::Key_Left && (event->modifiers() & Qt::AltModifier);
    const bool systemBack = event->key() == Qt::Key_Back;
    if (escape || altLeft || systemBack) {
        _model->requestBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StudioScaffold::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg(this));
}
