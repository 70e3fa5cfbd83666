#include "features/onboarding/category_review_panel.h"

#include "base/async.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/strategist/strategist_chips.h"
#include "ui/strategist/strategist_display.h"
#include "ui/strategist/strategist_primitives.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

CategoryReviewModel::CategoryReviewModel(QList<PendingCategoryReview> reviews, UpdateGoal updateGoal,
    std::function<void()> onDone, QObject* parent)
    : StateViewModel(parent)
    , _reviews(std::move(reviews))
    , _updateGoal(std::move(updateGoal))
    , _onDone(std::move(onDone))
{ }

const PendingCategoryReview* CategoryReviewModel::current() const
{
    return _state.index < _reviews.size() ? &_reviews[_state.index] : nullptr;
}

std::optional<QString> CategoryReviewModel::progressLabel() const
{
    if (_reviews.size() < 2)
        return std::nullopt;
    return QStringLiteral("Review ") + QString::number(_state.index + 1) + QStringLiteral(" of ")
        + QString::number(_reviews.size());
}

void CategoryReviewModel::choose(int index)
{
    if (_state.busy || !current() || index < 0 || index >= category_review::values().size())
        return;
    _state.busy = true;
    _state.error.reset();
    Q_EMIT changed();
    runDetached(doResolve(_state.index, category_review::values()[index]));
}

void CategoryReviewModel::finishEmpty()
{
    if (_reviews.isEmpty() && _onDone)
        _onDone();
}

QCoro::Task<> CategoryReviewModel::doResolve(int reviewIndex, QString category)
{
    QPointer<CategoryReviewModel> guard(this);
    const PendingCategoryReview review = _reviews[reviewIndex];
    bool saved = true;
    if (category != review.category.toUpper()) {
        const UpdateGoal update = _updateGoal;
        try {
            co_await update(review.goalId, category);
        } catch (...) {
            saved = false;
        }
    }
    if (!guard)
        co_return;
    _state.busy = false;
    if (!saved) {
        _state.error = saveFailedText;
        Q_EMIT changed();
        co_return;
    }
    if (reviewIndex + 1 < _reviews.size()) {
        _state.index = reviewIndex + 1;
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    if (_onDone)
        _onDone();
}

CategoryReviewPanel::CategoryReviewPanel(QList<PendingCategoryReview> reviews,
    CategoryReviewModel::UpdateGoal updateGoal, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
    , _model(new CategoryReviewModel(std::move(reviews), std::move(updateGoal), std::move(onDone), this))
{
    setObjectName(QStringLiteral("category-review-panel"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, _column, 12);
    _error = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed), this);
    _error->hide();
    if (_model->reviews().isEmpty()) {
        auto* proceed = new TextActionButton(QStringLiteral("Continue"), this);
        _column->addWidget(proceed, 0, Qt::AlignHCenter);
        connect(proceed, &TextActionButton::activated, _model, &CategoryReviewModel::finishEmpty);
    }
    _column->addWidget(_error);
    connect(_model, &CategoryReviewModel::changed, this, &CategoryReviewPanel::render);
    render();
}

void CategoryReviewPanel::render()
{
    const PendingCategoryReview* review = _model->current();
    const CategoryReviewState& state = _model->state();
    _error->setText(state.error.value_or(QString()));
    _error->setVisible(state.error.has_value());
    if (!review)
        return;
    QuestionCardDisplay display;
    display.question = category_review::question(*review);
    for (const QString& value : category_review::values())
        display.options << category_review::label(value);
    display.defaultIndex = category_review::defaultIndex(*review);
    display.reasoning = category_review::rationale(*review);
    display.reasoningSource = QStringLiteral("Step 6 category inference");
    display.eyebrow = _model->progressLabel();
    display.subtitle = QStringLiteral("I tagged this as ") + review->category + QLatin1Char('.');
    display.isBusy = state.busy;
    QPointer<CategoryReviewModel> model(_model);
    // Queued: the card is rebuilt by the change, not inside its own click.
    auto choose = [model](int index) {
        QMetaObject::invokeMethod(
            model.data(),
            [model, index] {
                if (model)
                    model->choose(index);
            },
            Qt::QueuedConnection);
    };
    display.onContinue = [choose](int index, QString) { choose(index); };
    display.onUseDefault = choose;
    if (_cardIndex != state.index || !_card) {
        // Each review gets a fresh card, starting on its own default; the
        // keyboard goes on to its choices (parked meanwhile, so that it does
        // not wander off as the old card goes).
        const QWidget* focused = QApplication::focusWidget();
        const bool hadFocus = focused && _card && _card->isAncestorOf(focused);
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
        delete _card;
        auto* card = new QuestionCardPrimitive(display, this);
        _card = card;
        _cardIndex = state.index;
        _column->insertWidget(0, _card);
        if (hadFocus) {
            for (StrategistOptionChip* chip : card->optionChips()) {
                if (chip->focusPolicy() & Qt::TabFocus) {
                    chip->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
        }
    } else {
        static_cast<QuestionCardPrimitive*>(_card)->setDisplay(display);
    }
}
