#include "ui/artifact_viewers/saga_review_grid_view.h"

#include "base/async.h"
#include "config/brand_config.h"
#include "data/artifacts/saga_review_artifact.h"
#include "data/chat/chat_resume_event.h"
#include "ui/artifact_viewers/saga_review_labels.h"
#include "ui/artifact_viewers/saga_review_row.h"
#include "ui/artifact_viewers/saga_review_section.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int reviewBottomClearance = 140;
constexpr int narrowWidth = 640;

// The bar fixed under the review, on the card colour with a top rule.
class ReviewStickyBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::bgCard(this));
        p.fillRect(QRect(0, 0, width(), 1), AppTheme::bdrLight(this));
    }
};

// A line of the bar: its text on the left and its buttons on the right;
// while the bar is too narrow for both, the buttons go under the text,
// still on the right.
class BarLine : public QObject {
public:
    BarLine(QWidget* bar, QBoxLayout* line, KitLabel* text, QLayout* buttons)
        : QObject(bar)
        , _bar(bar)
        , _line(line)
        , _text(text)
        , _buttons(buttons)
    {
        _text->setMaxLines(1);
        bar->installEventFilter(this);
        if (_text->parentWidget() != bar)
            _text->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            fit();
        return false;
    }

private:
    void fit()
    {
        const QMargins margins = _bar->layout() ? _bar->layout()->contentsMargins() : QMargins();
        const int room = _bar->width() - margins.left() - margins.right();
        const int needed = _text->sizeHint().width() + _line->spacing() + _buttons->sizeHint().width();
        const bool stacked = room < needed;
        const auto direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        if (_line->direction() == direction)
            return;
        _line->setDirection(direction);
        _line->setAlignment(_buttons, stacked ? Qt::AlignRight : Qt::Alignment());
    }

    QWidget* _bar;
    QBoxLayout* _line;
    KitLabel* _text;
    QLayout* _buttons;
};

// The review's scrolling column: narrower side margins on narrow panels.
class ReviewColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        const int side = event->size().width() < ZoomScope::px(this, narrowWidth) ? 12 : 24;
        QLayout* l = layout();
        if (l && side != _side) {
            _side = side;
            Zoom::setMargins(this, l, side, 20, side, reviewBottomClearance);
        }
        QWidget::resizeEvent(event);
    }

private:
    // The logical side margin in force (the layout starts at the wide one).
    int _side = 24;
};

QString sectionKey(const SagaReviewSection& section)
{
    return section.channel + QChar(0x1F) + section.mode;
}

} // namespace

SagaReviewGridView::SagaReviewGridView(
    SagaReviewGridArtifact* artifact, std::optional<QString> conversationId, QWidget* parent)
    : QWidget(parent)
    , _artifact(artifact)
    , _conversationId(std::move(conversationId))
{
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _review = buildReview();
    _faces = new LoadFaces(_review, this);
    column->addWidget(_faces);

    auto* skeletonFace = new QWidget;
    auto* skeleton = new QVBoxLayout(skeletonFace);
    Zoom::setMargins(skeletonFace, skeleton, 24, 24, 24, 24);
    Zoom::setSpacing(skeletonFace, skeleton, 12);
    auto* titleBlock = new ShimmerLoader(24, skeletonFace);
    titleBlock->setBlockWidth(220);
    skeleton->addWidget(titleBlock);
    skeleton->addWidget(new ShimmerLoader(72, skeletonFace));
    for (int i = 0; i < 5; ++i)
        skeleton->addWidget(new ShimmerLoader(48, skeletonFace));
    skeleton->addStretch(1);
    _faces->setLoadingFace(skeletonFace);
    // The review's bar carries the primary actions; the retry stays quiet.
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    connect(_faces, &LoadFaces::retryRequested, this, [this] {
        if (_artifact)
            runDetached(_artifact->refresh());
    });

    if (_artifact)
        connect(_artifact, &SagaReviewGridArtifact::changed, this, &SagaReviewGridView::rebuild);
    rebuild();
}

QString SagaReviewGridView::errorText() const
{
    if (!_artifact || _artifact->response() || _artifact->isLoading())
        return QString();
    return _artifact->error().value_or(QStringLiteral("Couldn't load this review."));
}

TextActionButton* SagaReviewGridView::retryButton() const
{
    QWidget* face = _faces->phase() == LoadFaces::Phase::failed ? _faces->currentFace() : nullptr;
    return face ? face->findChild<TextActionButton*>() : nullptr;
}

QWidget* SagaReviewGridView::buildReview()
{
    auto* review = new QWidget(this);
    auto* column = new QVBoxLayout(review);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _scroll = new QScrollArea(review);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new ReviewColumn;
    auto* layout = new QVBoxLayout(content);
    Zoom::setMargins(content, layout, 24, 20, 24, reviewBottomClearance);
    Zoom::setSpacing(content, layout, 12);
    _title = new KitLabel(
        QStringLiteral("Review before sending"), KitText::heading, ink(&AppTheme::txtPrimary), content);
    layout->addWidget(_title);
    _counts = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtTertiary), content);
    layout->addWidget(_counts);
    _notShown = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::accent), content);
    layout->addWidget(_notShown);
    // Wraps on narrow panels.
    auto* buttonRow = new QWidget(content);
    auto* buttons = new KitFlowLayout(buttonRow, 4, 4);
    followZoom(buttonRow, [buttonRow, buttons] {
        const int gap = ZoomScope::px(buttonRow, 4);
        buttons->setSpacings(gap, gap);
    });
    _selectAll = new TextActionButton(QStringLiteral("Select everything ready"), content);
    connect(_selectAll, &TextActionButton::activated, this, [this] {
        if (_artifact)
            _artifact->selectAllUnflagged();
    });
    _clear = new TextActionButton(QStringLiteral("Clear selection"), content);
    connect(_clear, &TextActionButton::activated, this, [this] {
        if (_artifact)
            _artifact->clearSelection();
    });
    _export = new TextActionButton(QStringLiteral("Export"), content);
    _export->setIcon(KitIcon::download);
    connect(_export, &TextActionButton::activated, this, [this] {
        showInfo(this, QStringLiteral("Export coming soon"),
            QStringLiteral("Download as a spreadsheet will land here shortly."));
    });
    buttons->addWidget(_selectAll);
    buttons->addWidget(_clear);
    buttons->addWidget(_export);
    layout->addWidget(buttonRow);
    _sectionsLayout = new QVBoxLayout;
    Zoom::setSpacing(content, _sectionsLayout, 24);
    layout->addLayout(_sectionsLayout);
    layout->addStretch(1);
    _scroll->setWidget(content);
    column->addWidget(_scroll, 1);
    column->addWidget(buildBar());
    return review;
}

QWidget* SagaReviewGridView::buildBar()
{
    auto* bar = new ReviewStickyBar(this);
    auto* column = new QVBoxLayout(bar);
    Zoom::setMargins(bar, column, 16, 12, 16, 12);
    Zoom::setSpacing(bar, column, 8);

    _selectionBar = new QWidget(bar);
    auto* selection = new QVBoxLayout(_selectionBar);
    selection->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_selectionBar, selection, 8);
    auto* selected = new QBoxLayout(QBoxLayout::LeftToRight);
    _selectedCount = new KitLabel(QString(), KitText::subtitle, ink(&AppTheme::txtPrimary), _selectionBar);
    selected->addWidget(_selectedCount, 1);
    _reworkToggle = new TextActionButton(
        QStringLiteral("Ask ") + BrandConfig::shortName() + QStringLiteral(" to rework"), _selectionBar);
    connect(_reworkToggle, &TextActionButton::activated, this, [this] {
        _reworkOpen = !_reworkOpen;
        syncBar();
    });
    _sendSelected = new PrimaryButton(QString(), _selectionBar);
    connect(_sendSelected, &PrimaryButton::activated, this, &SagaReviewGridView::sendSelected);
    auto* selectedButtons = new QHBoxLayout;
    selectedButtons->addWidget(_reworkToggle);
    selectedButtons->addWidget(_sendSelected);
    selected->addLayout(selectedButtons);
    selection->addLayout(selected);
    new BarLine(bar, selected, _selectedCount, selectedButtons);
    _reworkLine = new QWidget(_selectionBar);
    auto* rework = new QHBoxLayout(_reworkLine);
    rework->setContentsMargins(0, 0, 0, 0);
    _reworkField = new ElegantTextField(_reworkLine);
    _reworkField->setHint(QStringLiteral("What should change?"));
    connect(_reworkField, &ElegantTextField::submitted, this, [this] { submitRework(); });
    _reworkSend = new TextActionButton(QStringLiteral("Send"), _reworkLine, TextActionButtonStyles::accent);
    connect(_reworkSend, &TextActionButton::activated, this, &SagaReviewGridView::submitRework);
    rework->addWidget(_reworkField, 1);
    rework->addWidget(_reworkSend);
    selection->addWidget(_reworkLine);
    selection->addWidget(new ElegantDivider(0.08, _selectionBar));
    column->addWidget(_selectionBar);

    auto* rest = new QBoxLayout(QBoxLayout::LeftToRight);
    _progress = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtTertiary), bar);
    rest->addWidget(_progress, 1);
    _holdRest = new TextActionButton(QStringLiteral("Hold the rest"), bar);
    connect(_holdRest, &TextActionButton::activated, this, &SagaReviewGridView::cancelRemaining);
    _sendRest = new PrimaryButton(QStringLiteral("Send the rest"), bar);
    connect(_sendRest, &PrimaryButton::activated, this, &SagaReviewGridView::sendRemainder);
    auto* restButtons = new QHBoxLayout;
    restButtons->addWidget(_holdRest);
    restButtons->addWidget(_sendRest);
    rest->addLayout(restButtons);
    column->addLayout(rest);
    new BarLine(bar, rest, _progress, restButtons);
    _rights = new KitLabel(
        QStringLiteral("Only members who can approve content can send or hold this broadcast."),
        KitText::small, ink(&AppTheme::txtTertiary), bar);
    column->addWidget(_rights);
    return bar;
}

QList<SagaReviewSectionBlock*> SagaReviewGridView::sections() const
{
    QList<SagaReviewSectionBlock*> list;
    for (const QString& key : _sectionOrder)
        list << _sections.value(key);
    return list;
}

void SagaReviewGridView::rebuild()
{
    if (!_artifact)
        return;
    // A page once shown stays through later loads and their failures.
    _faces->show(_artifact->loadState(), false, LoadFaces::OverValue::content);
    const auto& response = _artifact->response();
    if (!response)
        return;
    _counts->setText(saga_review_labels::countsLine(*response));
    const QString notShown = saga_review_labels::notShownLine(*response);
    _notShown->setText(notShown);
    _notShown->setVisible(!notShown.isEmpty());
    _selectAll->setEnabled(_artifact->readyRowCount() > 0);
    _clear->setVisible(!_artifact->selectedPostIds().isEmpty());

    const bool mayRelease = ViewerEnvironment::current().mayReleaseBroadcasts();
    QHash<QString, SagaReviewSectionBlock*> kept;
    QStringList order;
    for (const SagaReviewSection& section : response->sections) {
        const QString key = sectionKey(section);
        if (kept.contains(key))
            continue;
        SagaReviewSectionBlock* block = _sections.take(key);
        if (!block)
            block = new SagaReviewSectionBlock(_artifact, _sectionsLayout->parentWidget());
        block->setSection(section, mayRelease);
        kept.insert(key, block);
        order << key;
    }
    for (SagaReviewSectionBlock* gone : std::as_const(_sections)) {
        gone->hide();
        gone->deleteLater();
    }
    _sections = kept;
    if (order != _sectionOrder) {
        while (_sectionsLayout->count() > 0)
            delete _sectionsLayout->takeAt(0);
        for (const QString& key : order)
            _sectionsLayout->addWidget(_sections.value(key));
        _sectionOrder = order;
    }
    syncBar();
}

void SagaReviewGridView::syncBar()
{
    if (!_artifact || !_artifact->response())
        return;
    const SagaReviewResponse& response = *_artifact->response();
    const bool mayRelease = ViewerEnvironment::current().mayReleaseBroadcasts();
    const qsizetype selected = _artifact->selectedPostIds().size();
    _selectionBar->setVisible(selected > 0);
    _selectedCount->setText(QString::number(selected) + QStringLiteral(" selected"));
    _reworkToggle->setEnabled(!_busy);
    _sendSelected->setText(QStringLiteral("Send ") + QString::number(selected));
    _sendSelected->setVisible(mayRelease);
    _sendSelected->setEnabled(!_busy && mayRelease);
    _reworkLine->setVisible(_reworkOpen);
    _reworkField->setEnabled(!_busy);
    _reworkSend->setEnabled(!_busy);
    _progress->setText(saga_review_labels::progressLine(response));
    const bool restEnabled = !response.saga.isTerminal() && !_busy && mayRelease;
    _holdRest->setVisible(mayRelease);
    _sendRest->setVisible(mayRelease);
    _holdRest->setEnabled(restEnabled);
    _sendRest->setEnabled(restEnabled);
    _rights->setVisible(!mayRelease);
    for (SagaReviewSectionBlock* block : std::as_const(_sections))
        block->syncSelection();
}

void SagaReviewGridView::setBusy(bool busy)
{
    _busy = busy;
    syncBar();
}

void SagaReviewGridView::sendSelected()
{
    if (!_artifact || _busy || !ViewerEnvironment::current().mayReleaseBroadcasts())
        return;
    setBusy(true);
    runDetached(
        [](QPointer<SagaReviewGridView> self, QPointer<SagaReviewGridArtifact> artifact) -> QCoro::Task<> {
            const QStringList ids = artifact->selectedPostIds();
            const bool ok = co_await artifact->release(QStringLiteral("selected"), std::nullopt, ids);
            if (!self)
                co_return;
            self->setBusy(false);
            if (ok)
                showSuccess(
                    self, QStringLiteral("Sent ") + QString::number(ids.size()) + QStringLiteral(" of them"));
            else
                showError(self, QStringLiteral("Couldn't send those — try again."));
        }(this, _artifact));
}

void SagaReviewGridView::submitRework()
{
    const QString guidance = _reworkField->text().trimmed();
    if (!_artifact || _busy || guidance.isEmpty())
        return;
    setBusy(true);
    runDetached([](QPointer<SagaReviewGridView> self, QPointer<SagaReviewGridArtifact> artifact,
                    QString guidance) -> QCoro::Task<> {
        const bool ok = co_await artifact->regenerateSelected(guidance);
        if (!self)
            co_return;
        self->_busy = false;
        if (ok) {
            self->_reworkField->setText(QString());
            self->_reworkOpen = false;
            showSuccess(self, QStringLiteral("Redrafted — take another look"));
        } else {
            showError(self, QStringLiteral("Couldn't redraft those — try again."));
        }
        self->syncBar();
    }(this, _artifact, guidance));
}

void SagaReviewGridView::sendRemainder()
{
    if (!_artifact || _busy || !ViewerEnvironment::current().mayReleaseBroadcasts())
        return;
    runDetached([](QPointer<SagaReviewGridView> self, QPointer<SagaReviewGridArtifact> artifact,
                    std::optional<QString> conversationId) -> QCoro::Task<> {
        ElegantConfirmOptions options;
        options.body = QStringLiteral("Everything that's ready (and not held back) will go out.");
        const std::optional<bool> yes = co_await showElegantConfirm(
            self, QStringLiteral("Send the rest now?"), QStringLiteral("Send the rest"), options);
        if (!self || !artifact || yes != true || self->_busy)
            co_return;
        self->setBusy(true);
        const QString interruptId = artifact->interruptId();
        const QString sagaId = artifact->sagaId();
        const bool ok = co_await artifact->release(QStringLiteral("remainder"));
        if (!self)
            co_return;
        if (ok) {
            if (!interruptId.isEmpty() && conversationId) {
                std::shared_ptr<const ChatResumeEvent> event
                    = std::make_shared<ReleaseBroadcastEventV1>(interruptId, sagaId);
                const QString action = QStringLiteral("APPROVE");
                co_await ViewerEnvironment::current().sendInterruptResponse(
                    *conversationId, interruptId, action, std::move(event));
            }
            if (self)
                showSuccess(self, QStringLiteral("Sending the rest now"));
        } else {
            showError(self, QStringLiteral("Couldn't send those — try again."));
        }
        if (self)
            self->setBusy(false);
    }(this, _artifact, _conversationId));
}

void SagaReviewGridView::cancelRemaining()
{
    if (!_artifact || _busy || !ViewerEnvironment::current().mayReleaseBroadcasts())
        return;
    runDetached([](QPointer<SagaReviewGridView> self, QPointer<SagaReviewGridArtifact> artifact,
                    std::optional<QString> conversationId) -> QCoro::Task<> {
        ElegantConfirmOptions options;
        options.body = QStringLiteral("Anything already sent keeps running. Nothing new goes out.");
        const std::optional<bool> yes = co_await showElegantConfirm(self,
            QStringLiteral("Hold everything that hasn't gone out?"), QStringLiteral("Hold it all"), options);
        if (!self || !artifact || yes != true || self->_busy)
            co_return;
        self->setBusy(true);
        const QString interruptId = artifact->interruptId();
        const QString sagaId = artifact->sagaId();
        const bool ok = co_await artifact->cancelRemaining();
        if (!self)
            co_return;
        if (ok) {
            if (!interruptId.isEmpty() && conversationId) {
                std::shared_ptr<const ChatResumeEvent> event
                    = std::make_shared<CancelBroadcastEventV1>(interruptId, sagaId);
                const QString action = QStringLiteral("REJECT");
                co_await ViewerEnvironment::current().sendInterruptResponse(
                    *conversationId, interruptId, action, std::move(event));
            }
            if (self)
                showInfo(self, QStringLiteral("Held back everything that was still waiting"));
        } else {
            showError(self, QStringLiteral("Couldn't do that — try again."));
        }
        if (self)
            self->setBusy(false);
    }(this, _artifact, _conversationId));
}
