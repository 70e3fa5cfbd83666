#include "features/pending_actions/pending_action_detail_page.h"

#include "data/pending_actions/pending_action_fields.h"
#include "features/pending_actions/pending_action_detail_view_model.h"
#include "features/pending_actions/pending_reviews.h"
#include "features/pending_actions/review_parts.h"
#include "shell/app_scaffold.h"
#include "ui/composer/composer.h"
#include "ui/composer/input_bar.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/focus_in_view.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/load_faces.h"
#include "ui/style/zoom_scope.h"
#include "workspace/composer_capabilities.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

PendingActionDetailPage::PendingActionDetailPage(QString id, PendingActionsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.presenter.toast)
        services.presenter.toast = FeaturePresenter::kitOver(this).toast;
    if (!services.presenter.confirm)
        services.presenter.confirm = FeaturePresenter::kitOver(this).confirm;
    if (!services.presenter.prompt)
        services.presenter.prompt = FeaturePresenter::kitOver(this).prompt;
    _viewModel = new PendingActionDetailViewModel(std::move(id), std::move(services), this);

    _stage = new QWidget;
    _stage->installEventFilter(this);
    _scroll = KitLayouts::plainScrollArea(new QScrollArea);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _faces = new LoadFaces(_scroll, _stage);
    _faces->setLoadingFace(buildSkeleton());
    _faces->setRetryLabel(QStringLiteral("Try Again"));
    connect(_faces, &LoadFaces::retryRequested, _viewModel, &PendingActionDetailViewModel::reload);

    _draftEditor = new ElegantTextField(this);
    _draftEditor->setLines(4, 16);
    _draftEditor->setHint(QStringLiteral("Edit the draft…"));
    _draftEditor->hide();
    connect(_draftEditor, &ElegantTextField::textChanged, this,
        [this](const QString& text) { _viewModel->setDraftText(text); });
    _emailEditor = new ElegantTextField(this);
    _emailEditor->setLines(6, 16);
    _emailEditor->setHint(QStringLiteral("Your reply"));
    _emailEditor->hide();
    connect(_emailEditor, &ElegantTextField::textChanged, this,
        [this](const QString& text) { _viewModel->setEmailReply(text); });

    _composer = new Composer(nullptr, _stage);
    // It floats over the review's foot: a control Tab reaches comes above it.
    FocusInView::addFloating(_composer);
    _composer->setModeHandler([this](ComposerMode mode) { _viewModel->setComposerMode(mode); });
    QPointer<PendingActionDetailViewModel> vm(_viewModel);
    _composer->bar()->setSendHandler(
        [vm](QString text, std::optional<QList<Attachment>>) -> QCoro::Task<bool> {
            co_return vm && vm->composerSend(text);
        });
    _composer->hide();

    // No "Hide keyboard" in the top bar: a desktop has no on-screen keyboard.
    AppScaffoldOptions options;
    options.showBack = true;
    _scaffold = AppScaffold::fill(this, QStringLiteral("Approval Required"), _stage, options);

    connect(_viewModel, &ViewModel::changed, this, &PendingActionDetailPage::scheduleRender);
    installScreenContext(this);
    renderNow();
    _viewModel->reload();
}

const Json* PendingActionDetailPage::entity() const
{
    const auto& action = _viewModel->state().action.value();
    return action ? &*action : nullptr;
}

Json PendingActionDetailPage::serialize(const Json& record) const
{
    return pending_fields::screenContextRecord(_viewModel->id(), record);
}

void PendingActionDetailPage::scheduleRender()
{
    _render.request();
}

int PendingActionDetailPage::composerPadding() const
{
    if (!_viewModel->composerEligible())
        return 140;
    return _composerHeight > 0 ? _composerHeight + 16 : 220;
}

QWidget* PendingActionDetailPage::content() const
{
    return _faces->phase() == LoadFaces::Phase::content ? _content.data() : _faces->currentFace();
}

QWidget* PendingActionDetailPage::reviewPart(const QString& id) const
{
    for (const ShownPart& shown : _parts) {
        if (shown.id == id)
            return shown.widget;
    }
    return nullptr;
}

void PendingActionDetailPage::renderNow()
{
    const PendingActionDetailState& s = _viewModel->state();
    if (_draftRevision != s.draftRevision) {
        _draftRevision = s.draftRevision;
        _draftEditor->setText(s.draftText);
    }
    if (_emailRevision != s.emailReplyRevision) {
        _emailRevision = s.emailReplyRevision;
        _emailEditor->setText(s.emailReply);
    }
    applyComposer();
    // The composer is placed before the content, which leaves room under its
    // last part for the composer as it now is.
    placeComposer();
    const int scrollValue = _scroll->verticalScrollBar()->value();
    if (renderContent() && s.action.isSettled())
        QTimer::singleShot(0, _scroll, [scroll = QPointer<QScrollArea>(_scroll), scrollValue] {
            if (scroll)
                scroll->verticalScrollBar()->setValue(scrollValue);
        });
}

bool PendingActionDetailPage::renderContent()
{
    const PendingActionDetailState& s = _viewModel->state();
    using Phase = LoadFaces::Phase;
    const Phase face = !s.action.isSettled() ? Phase::loading
        : s.action.hasFailed()               ? Phase::failed
                                             : Phase::content;
    if (face != Phase::content) {
        _faces->show(s.action, false);
        if (face == _face)
            return false;
        // The review comes back whole: what it showed before is built again.
        _face = face;
        _parts.clear();
        reclaimEditors(nullptr);
        return true;
    }
    const ReviewSections next = pending_reviews::sections(
        ReviewContext { _viewModel, _draftEditor, _emailEditor, composerPadding() });
    bool sameParts = _face == Phase::content && _content && next.kind == _partsKind
        && next.inColumn == _partsInColumn && (next.inColumn || next.bottom == _partsBottom)
        && next.parts.size() == _parts.size() && !next.parts.isEmpty();
    for (qsizetype i = 0; sameParts && i < next.parts.size(); ++i)
        sameParts = next.parts[i].id == _parts[i].id && _parts[i].widget;
    if (sameParts && next.inColumn) {
        bool replaced = false;
        // The room under the last part follows the composer (it grows as
        // its lines wrap): the column keeps its parts.
        if (next.bottom != _partsBottom) {
            _partsBottom = next.bottom;
            review_parts::setColumnBottom(_content, next.bottom);
            replaced = true;
        }
        for (qsizetype i = 0; i < next.parts.size(); ++i) {
            if (next.parts[i].inputs == _parts[i].inputs)
                continue;
            replacePart(_parts[i], next.parts[i]);
            replaced = true;
        }
        return replaced;
    }
    if (sameParts && next.parts.first().inputs == _parts.first().inputs)
        return false;
    // The parts differ in kind or number, or the review is one part: build
    // it all again.
    _face = face;
    _partsInColumn = next.inColumn;
    _partsKind = next.kind;
    _partsBottom = next.bottom;
    _parts.clear();
    reclaimEditors(nullptr);
    QList<QWidget*> widgets;
    for (const ReviewSection& part : next.parts) {
        QWidget* widget = part.build();
        widgets << widget;
        _parts << ShownPart { part.id, part.inputs, widget };
    }
    showContent(next.inColumn ? review_parts::reviewColumn(widgets, next.bottom) : widgets.value(0));
    _faces->showContent();
    return true;
}

void PendingActionDetailPage::reclaimEditors(const QWidget* leaving)
{
    // The editors outlive every rebuild: take them back before the widget
    // that holds them goes.
    for (ElegantTextField* editor : { _draftEditor, _emailEditor }) {
        if (!leaving || leaving->isAncestorOf(editor)) {
            editor->hide();
            editor->setParent(this);
        }
    }
}

void PendingActionDetailPage::showContent(QWidget* next)
{
    QWidget* old = _scroll->takeWidget();
    _scroll->setWidget(next);
    _content = next;
    if (old)
        old->deleteLater();
}

void PendingActionDetailPage::replacePart(ShownPart& shown, const ReviewSection& part)
{
    QWidget* old = shown.widget;
    reclaimEditors(old);
    QWidget* widget = part.build();
    delete _content->layout()->replaceWidget(old, widget);
    // Shown at once, not on the layout's next turn: the editors the part
    // holds are usable as soon as the page is rendered.
    widget->show();
    // Out of the content at once: what the page shows is only the new part.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
    shown.inputs = part.inputs;
    shown.widget = widget;
}

void PendingActionDetailPage::applyComposer()
{
    const bool eligible = _viewModel->composerEligible();
    _composer->setVisible(eligible);
    if (!eligible)
        return;
    const pending_fields::ComposerTarget target = pending_fields::composerTarget(_viewModel->record());
    ComposerCapabilities::Options options;
    options.literalBinding = LiteralSendBinding { QStringLiteral("pending_action_draft"), target.channel,
        target.recipient, {}, {} };
    options.paPending = true;
    options.youModeHint = QStringLiteral("Edit the draft above, or type your own version here…");
    options.youDisclaimer
        = QStringLiteral("This updates the draft above. Nothing sends until you tap Approve.");
    const PendingActionDetailState& s = _viewModel->state();
    ComposerInputs inputs;
    inputs.enabled = !s.isProcessing && !s.isRegenerating;
    inputs.isSending = s.isRegenerating;
    inputs.mode = s.composerMode;
    inputs.capabilities = ComposerCapabilities::create(options);
    inputs.aiStatus = s.aiStatus;
    inputs.showDisclaimer = true;
    inputs.desktopHorizontalPadding = 20;
    _composer->setInputs(inputs);
}

bool PendingActionDetailPage::placeComposer()
{
    const QRect area = _stage->rect();
    _faces->setGeometry(area);
    if (!_composer->isVisible())
        return false;
    const int width = std::min(area.width(), ZoomScope::px(this, 1280));
    const int height = _composer->heightForWidth(width) > 0 ? _composer->heightForWidth(width)
                                                            : _composer->sizeHint().height();
    _composer->setGeometry(area.x() + (area.width() - width) / 2, area.bottom() - height + 1, width, height);
    _composer->raise();
    if (std::abs(height - _composerHeight) >= 1) {
        _composerHeight = height;
        return true;
    }
    return false;
}

void PendingActionDetailPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (placeComposer())
        scheduleRender();
}

bool PendingActionDetailPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _stage) {
        if (event->type() == QEvent::Resize && placeComposer())
            scheduleRender();
        else if (event->type() == QEvent::MouseButtonPress)
            dropFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void PendingActionDetailPage::dropFocus()
{
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

QWidget* PendingActionDetailPage::buildSkeleton()
{
    auto bar = [](int width, int height) {
        auto* block = new ReviewPanel(
            ReviewPanel::Look { ink(&AppTheme::shimmerBg), KitInk {}, 4, KitInsets::all(0) });
        block->setFixedHeight(ZoomScope::px(block, height));
        if (width > 0)
            block->setFixedWidth(ZoomScope::px(block, width));
        return block;
    };
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ZoomScope::px(buttons, 12));
    row->addWidget(bar(0, 44));
    row->addWidget(bar(0, 44));
    QWidget* skeleton = review_parts::card({ bar(220, 18), bar(0, 14), bar(0, 14), buttons });
    skeleton->setObjectName(QStringLiteral("pendingActionSkeleton"));
    return review_parts::reviewColumn({ skeleton });
}
