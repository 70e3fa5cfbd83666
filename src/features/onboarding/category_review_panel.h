#pragma once

#include "base/view_model.h"
#include "features/onboarding/category_review.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class KitLabel;
class QVBoxLayout;

struct CategoryReviewState {
    int index = 0;
    bool busy = false;
    std::optional<QString> error;

    friend bool operator==(const CategoryReviewState&, const CategoryReviewState&) = default;
};

// Resolves the pending reviews one at a time: a changed category is saved on
// the goal at once (PATCH /goals/<id> {"category"}), an unchanged one sends
// nothing; after the last one `onDone` runs.
class CategoryReviewModel : public StateViewModel<CategoryReviewState> {
    Q_OBJECT
public:
    static inline const QString saveFailedText
        = QStringLiteral("I couldn't save that change. Tap a chip to try again.");

    // Saves a goal's category; throws when the request fails.
    using UpdateGoal = std::function<QCoro::Task<>(QString goalId, QString category)>;

    CategoryReviewModel(QList<PendingCategoryReview> reviews, UpdateGoal updateGoal,
        std::function<void()> onDone, QObject* parent = nullptr);

    const QList<PendingCategoryReview>& reviews() const { return _reviews; }
    const PendingCategoryReview* current() const;
    // "Review n of m" with two reviews or more.
    std::optional<QString> progressLabel() const;
    // An index 0..4 resolves the current review with that category.
    void choose(int index);
    void finishEmpty(); // "Continue" without reviews

private:
    QCoro::Task<> doResolve(int reviewIndex, QString category);

    QList<PendingCategoryReview> _reviews;
    UpdateGoal _updateGoal;
    std::function<void()> _onDone;
};

// The panel the walker shows in place of the next substep while reviews are
// pending: one question card per review (made afresh for each), the error
// under it.
class CategoryReviewPanel : public QWidget {
    Q_OBJECT
public:
    CategoryReviewPanel(QList<PendingCategoryReview> reviews, CategoryReviewModel::UpdateGoal updateGoal,
        std::function<void()> onDone, QWidget* parent = nullptr);
    CategoryReviewModel* model() const { return _model; }
    QWidget* card() const { return _card; }

private:
    void render();

    CategoryReviewModel* _model;
    QVBoxLayout* _column;
    QWidget* _card = nullptr;
    int _cardIndex = -1;
    KitLabel* _error;
};
