#include "features/onboarding/areas_picker.h"

#include "base/async.h"
#include "features/onboarding/card_tab_order.h"
#include "net/dio_client.h"
#include "net/error_translator.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/onboarding_card_frame.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

AreasPickerModel::AreasPickerModel(
    Generate generate, Connect connect, FeaturePresenter presenter, QObject* parent)
    : StateViewModel(parent)
    , _generate(std::move(generate))
    , _connect(std::move(connect))
    , _presenter(std::move(presenter))
{ }

void AreasPickerModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> AreasPickerModel::doLoad()
{
    QPointer<AreasPickerModel> guard(this);
    const LoadState::Ticket ticket = _state.load.begin();
    Q_EMIT changed();
    const Generate generate = _generate;
    std::optional<ModulePickerCatalog> catalog;
    QString failure;
    try {
        catalog = co_await generate();
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    if (!guard || !_state.load.isCurrent(ticket))
        co_return;
    if (!catalog) {
        _state.load.fail(failure);
        Q_EMIT changed();
        co_return;
    }
    _state.load.set({});
    _state.areas = catalog->areas;
    _state.checked.clear();
    _state.selectedGoals.clear();
    for (const OperationalAreaOption& area : std::as_const(_state.areas)) {
        if (area.defaultChecked && visible(area))
            _state.checked << area.key;
        for (const AreaPickGoal& goal : area.goals) {
            if (goal.selected && !_state.selectedGoals.contains(goal.id))
                _state.selectedGoals << goal.id;
        }
    }
    Q_EMIT changed();
}

bool AreasPickerModel::showsError() const
{
    if (!_state.load.isSettled())
        return false;
    if (_state.load.hasFailed())
        return true;
    return std::none_of(_state.areas.cbegin(), _state.areas.cend(), &AreasPickerModel::visible);
}

void AreasPickerModel::toggleArea(const QString& key)
{
    for (const OperationalAreaOption& area : std::as_const(_state.areas)) {
        if (area.key != key)
            continue;
        if (!visible(area))
            return;
        if (!_state.checked.removeOne(key))
            _state.checked << key;
        Q_EMIT changed();
        return;
    }
}

void AreasPickerModel::toggleGoal(const QString& id)
{
    if (!_state.selectedGoals.removeOne(id))
        _state.selectedGoals << id;
    Q_EMIT changed();
}

bool AreasPickerModel::connected(const AreaConnector& connector) const
{
    return connector.connected || _state.connectedHere.contains(connector.provider);
}

void AreasPickerModel::connectConnector(const AreaConnector& connector)
{
    if (_state.connecting || connector.connected)
        return;
    _state.connecting = connector.provider;
    Q_EMIT changed();
    runDetached(doConnect(connector));
}

QCoro::Task<> AreasPickerModel::doConnect(AreaConnector connector)
{
    QPointer<AreasPickerModel> guard(this);
    const Connect connect = _connect;
    const Generate generate = _generate;
    try {
        const ConnectOutcome outcome = co_await connect(connector);
        if (!guard)
            co_return;
        try {
            const ModulePickerCatalog refreshed = co_await generate();
            if (guard)
                _state.areas = refreshed.areas; // the choices stay
        } catch (...) {
            // A refresh that fails keeps the areas as they were.
        }
        if (!guard)
            co_return;
        if (outcome == ConnectOutcome::connected)
            _state.connectedHere.insert(connector.provider);
        else if (outcome == ConnectOutcome::xAccessDenied)
            _presenter.info(QStringLiteral("X sign-in was cancelled. Tap the chip to try again."));
    } catch (...) {
        if (guard)
            _presenter.error(QStringLiteral("Failed to connect"));
    }
    if (!guard)
        co_return;
    _state.connecting.reset();
    Q_EMIT changed();
}

Json AreasPickerModel::editedOutputs() const
{
    Json areas = Json::array();
    for (const QString& key : _state.checked)
        areas.push_back(json::toStd(key));
    Json outputs { { "areas", areas } };
    const bool anyGoals = std::any_of(_state.areas.cbegin(), _state.areas.cend(),
        [](const OperationalAreaOption& area) { return !area.goals.isEmpty(); });
    if (!anyGoals)
        return outputs;
    auto inS = [this](const OperationalAreaOption& area) {
        return _state.checked.contains(area.key) && visible(area) && !area.goals.isEmpty();
    };
    Json goalIds = Json::array();
    for (const OperationalAreaOption& area : _state.areas) {
        if (!inS(area))
            continue;
        for (const AreaPickGoal& goal : area.goals) {
            if (_state.selectedGoals.contains(goal.id))
                goalIds.push_back(json::toStd(goal.id));
        }
    }
    for (const OperationalAreaOption& area : _state.areas) {
        if (inS(area))
            continue;
        for (const AreaPickGoal& goal : area.goals) {
            if (goal.selected)
                goalIds.push_back(json::toStd(goal.id));
        }
    }
    outputs["goalIds"] = goalIds;
    return outputs;
}

namespace {

QCoro::Task<ModulePickerCatalog> generateOn(OnboardingWalkerApi api)
{
    co_return co_await api.generateModulePicker();
}

// A tappable row or chip: a click, or Space, Return or Enter while it has
// the focus (a Tab stop while it takes taps), taps it.
class Tappable : public KitWidget {
public:
    Tappable(std::function<void()> onTap, QColor fill, QColor border, QWidget* parent, qreal radius = 10)
        : KitWidget(parent)
        , _onTap(std::move(onTap))
        , _fill(fill)
        , _border(border)
        , _radius(radius)
    {
        setClickable(bool(_onTap));
    }

protected:
    // A chip that takes no tap (connected, connecting) keeps the click from
    // its row, which would toggle the area.
    void mousePressEvent(QMouseEvent* event) override
    {
        KitWidget::mousePressEvent(event);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        KitWidget::mouseReleaseEvent(event);
        event->accept();
    }
    void clicked() override
    {
        if (!_onTap)
            return;
        auto tap = _onTap; // the tap may remake this widget
        QMetaObject::invokeMethod(
            parentWidget(), [tap] { tap(); }, Qt::QueuedConnection);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(_border, 1));
        painter.setBrush(_fill);
        const qreal radius = ZoomScope::px(this, _radius);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        // The ring follows the rounded shape, not the kit's default corners.
        if (showsFocusRing())
            KitPaint::focusRing(painter, this, QRectF(rect()), radius);
    }

private:
    std::function<void()> _onTap;
    QColor _fill;
    QColor _border;
    qreal _radius;
};

QWidget* chip(QWidget* parent, const QString& name, const QString& text, KitIcon icon, bool highlighted,
    std::function<void()> onTap)
{
    const QColor accent = QColor::fromRgba(AppTheme::accent);
    auto* box = new Tappable(std::move(onTap),
        highlighted ? AppTheme::withAlpha(accent, 0.12) : AppTheme::bgCard(parent),
        highlighted ? AppTheme::withAlpha(accent, 0.6) : AppTheme::bdrLight(parent), parent, 16);
    box->setObjectName(name);
    auto* line = new QHBoxLayout(box);
    Zoom::setMargins(box, line, 10, 5, 12, 5);
    Zoom::setSpacing(box, line, 6);
    line->addWidget(new KitLabel(icon == KitIcon::check ? QStringLiteral("✓")
            : icon == KitIcon::refresh                  ? QStringLiteral("…")
                                                        : QStringLiteral("+"),
        KitText::small, highlighted ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtSecondary), box));
    line->addWidget(new KitLabel(text, KitText::small, ink(&AppTheme::txtPrimary), box));
    return box;
}

} // namespace

AreasPickerCard::AreasPickerCard(SubstepCommit onCommit, AreasPickerModel::Generate generate,
    AreasPickerModel::Connect connect, QWidget* parent)
    : QWidget(parent)
    , _onCommit(std::move(onCommit))
{
    setObjectName(QStringLiteral("areas-picker-card"));
    if (!generate) {
        const OnboardingWalkerApi api(&DioClient::instance());
        generate = [api] { return generateOn(api); };
    }
    if (!connect) {
        QPointer<AreasPickerCard> self(this);
        connect = [self](const AreaConnector& connector) {
            return ConnectorConnectFlow::run(
                self, connector.product, connector.provider, []() -> QCoro::Task<> { co_return; },
                connector.displayName);
        };
    }
    _model = new AreasPickerModel(
        std::move(generate), std::move(connect), FeaturePresenter::kitOver(this), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _content = new QWidget;
    auto* content = new QVBoxLayout(_content);
    content->setContentsMargins(0, 0, 0, 0);
    _faces = new LoadFaces(_content);
    _faces->setLoadingFace(new OnboardingSkeleton);
    _faces->setRetryLabel(QStringLiteral("Retry"));
    // The walker's step keeps one primary action: the retry stays quiet.
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    QObject::connect(_faces, &LoadFaces::retryRequested, _model, &AreasPickerModel::load);
    column->addWidget(_faces);
    QObject::connect(_model, &AreasPickerModel::changed, this, &AreasPickerCard::render);
    _model->load();
    render();
}

void AreasPickerCard::proceed()
{
    if (!_model->canContinue() || !_onCommit)
        return;
    SubstepResult result;
    result.editedOutputs = _model->editedOutputs();
    _onCommit(result);
}

void AreasPickerCard::takeFocus()
{
    setFocus(Qt::OtherFocusReason);
    focusFirstControl();
}

void AreasPickerCard::focusFirstControl()
{
    if (!_body)
        return;
    for (QWidget* w = _body->nextInFocusChain(); w && w != _body && _body->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window()) && w->isEnabled()) {
            // As from the keyboard: the ring shows when the last input was a key.
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void AreasPickerCard::keepToCurrentFace()
{
    // The faces share one stack, which is as tall as its tallest face: the
    // faces out of sight take no room, so the card is as tall as what shows
    // and does not shrink under the pointer once the rows outgrow the
    // skeleton.
    const QWidget* current = _faces->currentFace();
    for (QWidget* face : _faces->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QSizePolicy::Policy policy = face == current ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        face->setSizePolicy(policy, policy);
    }
    _faces->updateGeometry();
}

void AreasPickerCard::render()
{
    const AreasPickerState& state = _model->state();
    if (!state.load.isSettled()) {
        _faces->setLoading();
        keepToCurrentFace();
        return;
    }
    if (_model->showsError()) {
        _faces->setFailed(QStringLiteral("I couldn't load your options just now."));
        keepToCurrentFace();
        return;
    }
    // A tap rebuilds the rows: the focus goes back to the rebuilt control of
    // the same name (else its row, or "Continue"), parked on the card while
    // the old rows go so that it does not wander off meanwhile.
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = focused && _body && _body->isAncestorOf(focused);
    QStringList focusNames;
    bool focusedContinue = false;
    if (hadFocus) {
        for (QWidget* w = focused; w && w != _body; w = w->parentWidget()) {
            if (!w->objectName().isEmpty())
                focusNames << w->objectName();
        }
        const auto* oldFrame = qobject_cast<OnboardingCardFrame*>(_body);
        focusedContinue = oldFrame && oldFrame->primaryButton() == focused;
        setFocus(Qt::OtherFocusReason);
    }
    delete _body;
    OnboardingCardFrame::Options options;
    options.heading = QStringLiteral("What do you want me to track for you?");
    options.rationale = QStringLiteral("Pick as many as you like. You can change this later.");
    options.primaryText = QStringLiteral("Continue");
    auto* frame = new OnboardingCardFrame(options, _content);
    frame->setPrimaryEnabled(_model->canContinue());
    QObject::connect(frame, &OnboardingCardFrame::primaryActivated, this, &AreasPickerCard::proceed);
    QPointer<AreasPickerModel> model(_model);
    int row = 0;
    for (const OperationalAreaOption& area : state.areas) {
        if (!AreasPickerModel::visible(area))
            continue;
        const bool checked = state.checked.contains(area.key);
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        const QColor fill = checked ? AppTheme::withAlpha(accent, 0.08)
                                    : (row++ % 2 ? AppTheme::bgSecondary(this) : AppTheme::bgCard(this));
        const QString key = area.key;
        std::function<void()> tap;
        if (area.available)
            tap = [model, key] {
                if (model)
                    model->toggleArea(key);
            };
        auto* box = new Tappable(
            tap, fill, checked ? AppTheme::withAlpha(accent, 0.5) : AppTheme::bdrLight(this), frame);
        box->setObjectName(QStringLiteral("area-row-") + area.key);
        auto* lines = new QVBoxLayout(box);
        Zoom::setMargins(box, lines, 14, 10, 14, 10);
        Zoom::setSpacing(box, lines, 6);
        auto* head = new QHBoxLayout;
        head->addWidget(new KitLabel(checked ? QStringLiteral("☑") : QStringLiteral("☐"), KitText::subtitle,
            area.available ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtTertiary), box));
        head->addWidget(
            new KitLabel(area.title, checked ? KitText::subtitle.withWeight(600) : KitText::subtitle,
                area.available ? ink(&AppTheme::txtPrimary) : ink(&AppTheme::txtTertiary), box),
            1);
        lines->addLayout(head);
        lines->addWidget(
            new KitLabel(area.available ? area.question
                                        : QStringLiteral("I don't have anything to watch here for you yet."),
                KitText::small, ink(&AppTheme::txtSecondary), box));
        if (checked && !area.connectors.isEmpty()) {
            auto* chips = new QHBoxLayout;
            for (const AreaConnector& connector : area.connectors) {
                const bool done = _model->connected(connector);
                const bool busy = state.connecting == connector.provider;
                std::function<void()> connectTap;
                if (!done && !busy)
                    connectTap = [model, connector] {
                        if (model)
                            model->connectConnector(connector);
                    };
                chips->addWidget(
                    chip(box, QStringLiteral("area-connector-") + area.key + u'-' + connector.provider,
                        connector.displayName,
                        done       ? KitIcon::check
                            : busy ? KitIcon::refresh
                                   : KitIcon::plus,
                        done, connectTap));
            }
            chips->addStretch(1);
            lines->addLayout(chips);
            lines->addWidget(
                new KitLabel(QStringLiteral("Don't use any of these? Keep it checked — I'll work from what "
                                            "I can see, and you can bring a spreadsheet on the next step."),
                    KitText::captionLight, ink(&AppTheme::txtSecondary), box));
        }
        if (checked && !area.goals.isEmpty()) {
            lines->addWidget(new KitLabel(QStringLiteral("Anything you want to track here?"),
                KitText::captionSemiBold, ink(&AppTheme::txtSecondary), box));
            auto* goals = new QHBoxLayout;
            for (const AreaPickGoal& goal : area.goals) {
                const bool picked = state.selectedGoals.contains(goal.id);
                const QString id = goal.id;
                goals->addWidget(chip(box, QStringLiteral("area-goal-") + area.key + u'-' + goal.id,
                    goal.title, picked ? KitIcon::check : KitIcon::plus, picked, [model, id] {
                        if (model)
                            model->toggleGoal(id);
                    }));
            }
            goals->addStretch(1);
            lines->addLayout(goals);
        }
        frame->setContent(box);
    }
    // The rows and chips come before "Continue" in Tab order, as they read.
    card_tab_order::placeMainButtonsLast(frame);
    _body = frame;
    _content->layout()->addWidget(_body);
    _faces->showContent();
    keepToCurrentFace();
    if (!hadFocus) {
        // Held by the card while its options loaded: on into the first row.
        if (QApplication::focusWidget() == this)
            focusFirstControl();
        return;
    }
    QWidget* target = focusedContinue ? frame->primaryButton() : nullptr;
    for (const QString& name : std::as_const(focusNames)) {
        if (target)
            break;
        const QList<QWidget*> named = frame->findChildren<QWidget*>(name);
        const auto it = std::find_if(
            named.cbegin(), named.cend(), [](const QWidget* w) { return w->focusPolicy() & Qt::TabFocus; });
        if (it != named.cend())
            target = *it;
    }
    // As from the keyboard: the ring shows again when the last input was a key.
    if (target)
        target->setFocus(Qt::TabFocusReason);
}
