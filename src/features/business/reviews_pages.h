#pragma once

#include "features/business/business_services.h"
#include "features/business/review_detail_view_model.h"
#include "shell/single_entity_screen_context.h"
#include "ui/content/paginated_list_view.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class AppScaffold;
class ContextualListView;
class ElegantCard;
class LoadFaces;
class QVBoxLayout;

// "/reviews": the reviews of the focused subject by reply state, provider
// and rating, 20 at a time by cursor as the list nears its end (200 pixels
// before it). Another filter, the Reload action or another focus starts a
// fresh list, so an answer for the old one is dropped with it.
class ReviewsPage : public QWidget {
    Q_OBJECT
public:
    explicit ReviewsPage(BusinessServices services = {}, QWidget* parent = nullptr);
    ~ReviewsPage() override;

    const ReviewsQuery& query() const { return _query; }
    PaginatedListView<Review>* list() const { return _list; }
    ContextualListView* screenContext() const { return _context; }
    void chooseState(const QString& state);
    void chooseProvider(const std::optional<QString>& provider);
    void chooseRating(const std::optional<int>& rating);
    // Starts a fresh list with the current filters.
    void reload();

private:
    QCoro::Task<> openReview(QString location);
    void rebuildFilters();
    void focusChanged();
    void itemsLoaded(const QList<Review>& items);

    BusinessServices _services;
    ReviewsQuery _query; // without a cursor: the filters and the focus
    QVBoxLayout* _column = nullptr;
    QWidget* _filters = nullptr;
    ContextualListView* _context = nullptr;
    PaginatedListView<Review>* _list = nullptr;
};

// A review's row card, as the list paints it.
QWidget* buildReviewRow(const Review& review, const QDateTime& now);

// "/reviews/:provider/:reviewId": the review, the reply on the source or
// the drafted reply with approve, redraft and skip for a member who may
// manage reviews.
class ReviewDetailPage : public QWidget, public SingleEntityScreenContext<Review> {
    Q_OBJECT
public:
    ReviewDetailPage(
        QString provider, QString reviewId, BusinessServices services = {}, QWidget* parent = nullptr);
    ReviewDetailViewModel* model() const { return _model; }
    QString title() const;

protected:
    QString moduleId() const override { return QStringLiteral("reviews.detail"); }
    const Review* entity() const override;
    Json serialize(const Review& review) const override;

private:
    void render();
    QWidget* buildBody();

    BusinessServices _services;
    ReviewDetailViewModel* _model;
    QVBoxLayout* _root = nullptr;
    AppScaffold* _facesFrame = nullptr;
    LoadFaces* _faces = nullptr;
    QWidget* _shown = nullptr; // the review's frame
    bool _editing = false;
};
