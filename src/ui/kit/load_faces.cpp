#include "ui/kit/load_faces.h"

#include "base/soft_assert.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/friendly_error_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr qreal loadingGap = 12;

QWidget* spinnerFace(QWidget* owner, KitLabel*& text)
{
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(owner, loadingGap));
    column->addStretch(1);
    column->addWidget(new CircularLoader(face), 0, Qt::AlignHCenter);
    text = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary));
    text->setMaxLines(0);
    text->setAlignment(Qt::AlignHCenter);
    text->hide();
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return face;
}
} // namespace

LoadFaces::LoadFaces(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , _stack(new QStackedLayout(this))
    , _retryLabel(QStringLiteral("Try again"))
{
    _stack->setContentsMargins(0, 0, 0, 0);
    _loading = spinnerFace(this, _loadingText);
    _stack->addWidget(_loading);
    if (content)
        setContent(content);
}

void LoadFaces::setContent(QWidget* content)
{
    VESK_ASSERT(content && !_content, return );
    _content = content;
    _stack->addWidget(_content);
    if (_phase == Phase::content)
        _stack->setCurrentWidget(_content);
}

void LoadFaces::setLoadingFace(QWidget* face)
{
    VESK_ASSERT(face, return );
    _loadingText = nullptr;
    replaceFace(_loading, face);
    showCurrentFace();
}

void LoadFaces::setContentUnderLoading(bool under)
{
    _contentUnderLoading = under;
    showCurrentFace();
}

void LoadFaces::setLoadingText(const QString& text)
{
    _loadingLine = text;
    if (_phase == Phase::loading)
        setLoading();
}

void LoadFaces::setRetryLabel(const QString& label)
{
    _retryLabel = label;
    if (_failed)
        rebuildFailed(_failedMessage);
}

void LoadFaces::setRetryStyle(RetryStyle style)
{
    _retryStyle = style;
    if (_failed)
        rebuildFailed(_failedMessage);
}

void LoadFaces::setFailedTitle(const QString& title)
{
    _failedTitle = title;
    if (_failed)
        rebuildFailed(_failedMessage);
}

void LoadFaces::setFailedMessage(const QString& message)
{
    _keptFailedMessage = message;
}

void LoadFaces::setEmptyContent(const ElegantEmptyState::Content& content)
{
    // Pages say the same empty texts on every render; the state is made
    // again only when they change.
    if (_empty && content.title == _emptyContent.title && content.body == _emptyContent.body
        && content.icon == _emptyContent.icon && content.svgAsset == _emptyContent.svgAsset)
        return;
    _emptyContent = content;
    if (_empty)
        rebuildEmpty();
}

void LoadFaces::setEmptyAction(QWidget* action)
{
    if (_emptyAction && _emptyAction != action)
        _emptyAction->deleteLater();
    _emptyAction = action;
    if (_emptyAction)
        _emptyAction->setParent(this);
    // The empty face takes the action at once: left loose on the faces until
    // the first empty phase, it would show over them.
    rebuildEmpty();
}

void LoadFaces::setEmptyFace(QWidget* face)
{
    if (face && face == _empty)
        return;
    _ownEmpty = face != nullptr;
    if (!face) {
        if (_empty)
            rebuildEmpty();
        return;
    }
    // The kit's state going may hold the action, which outlives it.
    if (_emptyAction) {
        _emptyAction->setParent(this);
        parkEmptyAction();
    }
    replaceFace(_empty, face);
}

void LoadFaces::setFailedFace(QWidget* face)
{
    if (face && face == _failed)
        return;
    _ownFailed = face != nullptr;
    if (face)
        replaceFace(_failed, face);
    else if (_failed)
        rebuildFailed(_failedMessage);
}

void LoadFaces::setEmpty(const ElegantEmptyState::Content& content)
{
    setEmptyContent(content);
    setPhase(Phase::empty);
}

void LoadFaces::setPhase(Phase phase, const QString& text)
{
    switch (phase) {
    case Phase::loading:
        if (_loadingText) {
            const QString& line = text.isEmpty() ? _loadingLine : text;
            _loadingText->setText(line);
            _loadingText->setVisible(!line.isEmpty());
        }
        break;
    case Phase::failed:
        if (!_failed || text != _failedMessage)
            rebuildFailed(text);
        break;
    case Phase::empty:
        if (!text.isEmpty() && text != _emptyContent.title) {
            _emptyContent.title = text;
            rebuildEmpty();
        } else if (!_empty) {
            rebuildEmpty();
        }
        break;
    case Phase::content:
        VESK_ASSERT(_content, return );
        break;
    }
    _phase = phase;
    showCurrentFace();
}

void LoadFaces::show(const LoadState& state, bool empty, OverValue over)
{
    const bool keep = over == OverValue::content && state.hasValue();
    if (!keep && (state.isIdle() || state.isLoading())) {
        setLoading();
        return;
    }
    if (!keep && state.hasFailed()) {
        const QString error
            = state.error().isEmpty() ? QStringLiteral("Something went wrong.") : state.error();
        if (_keptFailedMessage.isEmpty()) {
            setFailed(error);
            return;
        }
        if (error != _failedTitle) {
            _failedTitle = error;
            if (_failed)
                rebuildFailed(_keptFailedMessage);
        }
        setFailed(_keptFailedMessage);
        return;
    }
    if (empty)
        setPhase(Phase::empty);
    else
        showContent();
}

void LoadFaces::showCurrentFace()
{
    if (_contentUnderLoading && _content && _phase == Phase::loading) {
        // Every widget of the stack shows; the loading face lies on top
        // and covers the content, the other faces stay hidden.
        _loading->setAutoFillBackground(true);
        _stack->setStackingMode(QStackedLayout::StackAll);
        _stack->setCurrentWidget(_loading);
        _loading->raise();
        for (QWidget* face : { _failed, _empty }) {
            if (face)
                face->hide();
        }
        return;
    }
    // The stacked layout hands the focus over: what the content had focused
    // gets it back when the content shows again after a face that held it.
    // The face to show comes first, so content that lay under the loading
    // face is never hidden on its way to showing.
    _stack->setCurrentWidget(currentFace());
    _stack->setStackingMode(QStackedLayout::StackOne);
    updateGeometry();
}

QWidget* LoadFaces::soleShownFace() const
{
    if (_stack->stackingMode() == QStackedLayout::StackAll)
        return nullptr;
    return _stack->currentWidget();
}

QSize LoadFaces::minimumSizeHint() const
{
    QWidget* face = _stack->currentWidget();
    if (!face)
        return QWidget::minimumSizeHint();
    const QMargins margins = _stack->contentsMargins();
    return face->minimumSizeHint().expandedTo(face->minimumSize()).grownBy(margins);
}

QSize LoadFaces::sizeHint() const
{
    QWidget* face = soleShownFace();
    if (!face)
        return QWidget::sizeHint();
    const QMargins margins = _stack->contentsMargins();
    return face->sizeHint().expandedTo(face->minimumSize()).boundedTo(face->maximumSize()).grownBy(margins);
}

bool LoadFaces::hasHeightForWidth() const
{
    QWidget* face = soleShownFace();
    return face ? face->hasHeightForWidth() : QWidget::hasHeightForWidth();
}

int LoadFaces::heightForWidth(int width) const
{
    QWidget* face = soleShownFace();
    if (!face)
        return QWidget::heightForWidth(width);
    const QMargins margins = _stack->contentsMargins();
    const int inner = width - margins.left() - margins.right();
    return face->heightForWidth(inner) + margins.top() + margins.bottom();
}

QWidget* LoadFaces::currentFace() const
{
    switch (_phase) {
    case Phase::loading:
        return _loading;
    case Phase::failed:
        return _failed;
    case Phase::empty:
        return _empty;
    case Phase::content:
        return _content;
    }
    return _loading;
}

KitLabel* LoadFaces::faceText() const
{
    if (_phase != Phase::failed && _phase != Phase::empty)
        return nullptr;
    for (KitLabel* label : currentFace()->findChildren<KitLabel*>()) {
        if (!qobject_cast<ElegantSectionLabel*>(label))
            return label;
    }
    return nullptr;
}

void LoadFaces::rebuildFailed(const QString& message)
{
    _failedMessage = message;
    if (_ownFailed)
        return;
    const bool retry = !_retryLabel.isEmpty();
    const bool cardRetry = retry && _retryStyle == RetryStyle::primary;
    auto* view = new FriendlyErrorView(
        { _failedTitle, message, cardRetry ? FriendlyErrorAction::retry : FriendlyErrorAction::none });
    // The view heads its card with a title; a failure without one says only
    // its message, so the empty heading takes no room.
    for (ElegantSectionLabel* heading : view->findChildren<ElegantSectionLabel*>()) {
        if (heading->text().isEmpty())
            heading->hide();
    }
    if (cardRetry) {
        view->actionButton()->setText(_retryLabel);
        connect(view, &FriendlyErrorView::retryRequested, this, &LoadFaces::retryRequested);
    }
    if (!retry || cardRetry) {
        replaceFace(_failed, view);
        return;
    }
    // The card keeps the height its wrapped message needs (capped at its
    // size hint it would cut the lines past the first) and the stretch
    // under the quiet retry takes the rest, so the retry sits right under it.
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(view);
    auto* again = new TextActionButton(_retryLabel, face);
    connect(again, &TextActionButton::activated, this, &LoadFaces::retryRequested);
    column->addWidget(again, 0, Qt::AlignHCenter);
    column->addStretch(1);
    replaceFace(_failed, face);
}

void LoadFaces::rebuildEmpty()
{
    if (_ownEmpty) {
        parkEmptyAction();
        return;
    }
    // The action outlives the state that shows it: it is taken back before
    // the old state goes.
    if (_emptyAction)
        _emptyAction->setParent(this);
    auto* state = new ElegantEmptyState(_emptyContent, _emptyAction);
    if (_emptyAction && _emptyActionParked)
        _emptyAction->show();
    _emptyActionParked = false;
    replaceFace(_empty, state);
}

void LoadFaces::parkEmptyAction()
{
    // Kept for the kit's state while the page's own empty face stands, out
    // of sight: loose on the faces it would show over them.
    if (!_emptyAction)
        return;
    _emptyAction->hide();
    _emptyActionParked = true;
}

void LoadFaces::replaceFace(QWidget*& slot, QWidget* face)
{
    QWidget* old = slot;
    slot = face;
    _stack->addWidget(face);
    // Stacking all (the content under the loading face) shows what is added.
    if (_stack->stackingMode() == QStackedLayout::StackAll && old != _stack->currentWidget())
        face->hide();
    if (old) {
        if (_stack->currentWidget() == old)
            _stack->setCurrentWidget(face);
        _stack->removeWidget(old);
        old->hide();
        // A click on the old face may be what replaced it.
        old->deleteLater();
    }
}
