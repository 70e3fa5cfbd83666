#pragma once

#include "features/trackers/trackers_view_models.h"
#include "shell/single_entity_screen_context.h"

#include <QList>
#include <QPoint>
#include <QWidget>

template<typename T> class PaginatedListView;
class AppScaffold;
class ElegantTextField;
class PrimaryButton;
class QHBoxLayout;
class QVBoxLayout;
class SocialPostList;

// "/profile/track/:type": the tracked sources of one type as their cards,
// paged 20 at a time; the Personalize hub embeds it too.
class TrackerListPage : public QWidget {
    Q_OBJECT
public:
    explicit TrackerListPage(QString type, TrackersServices services = {}, QWidget* parent = nullptr);

    TrackerListViewModel* viewModel() const { return _model; }
    PaginatedListView<Json>* list() const { return _list; }

private:
    void rebuildList();

    TrackersServices _services;
    TrackerListViewModel* _model;
    QVBoxLayout* _slot = nullptr;
    PaginatedListView<Json>* _list = nullptr;
    int _builtFor = -1;
};

// "/profile/track/:type/add": adds one tracked source; pops with true.
class TrackerFormPage : public QWidget {
    Q_OBJECT
public:
    explicit TrackerFormPage(QString type, TrackersServices services = {}, QWidget* parent = nullptr);
    ~TrackerFormPage() override;

    TrackerFormViewModel* viewModel() const { return _model; }
    // Whether the expanded form (one card, "Add Tracker" at its right) is shown.
    bool formExpanded() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void applyForm(bool expanded);

    TrackersServices _services;
    TrackerFormViewModel* _model;
    AppScaffold* _scaffold = nullptr;
    ElegantTextField* _name = nullptr;
    ElegantTextField* _url = nullptr;
    ElegantTextField* _description = nullptr;
    PrimaryButton* _submit = nullptr;
    QWidget* _wideCard = nullptr;
    QVBoxLayout* _fieldColumn = nullptr;
    QList<QWidget*> _fieldCards;
    QList<QVBoxLayout*> _fieldCardColumns;
    QVBoxLayout* _column = nullptr;
    QHBoxLayout* _centre = nullptr;
    bool _formExpanded = true;
};

// A tracked Facebook page or Instagram account with its public posts; the
// tracker list stacks it (no route of its own).
class TrackedPageDetailPage : public QWidget, public SingleEntityScreenContext<Json> {
    Q_OBJECT
public:
    TrackedPageDetailPage(
        QString platform, Json item, TrackersServices services = {}, QWidget* parent = nullptr);

    TrackedPageViewModel* viewModel() const { return _model; }

protected:
    QString moduleId() const override { return QStringLiteral("tracked_pages.detail"); }
    QString contextTitle() const override { return QStringLiteral("This tracked page"); }
    const Json* entity() const override { return &_model->item(); }
    Json serialize(const Json&) const override { return _model->snapshotContent(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    TrackersServices _services;
    TrackedPageViewModel* _model;
    QWidget* _content = nullptr;
    QVBoxLayout* _column = nullptr;
    // Built once: a retry clicked in the list reloads while the click is
    // still being handled.
    SocialPostList* _posts = nullptr;
    QList<Json> _shownPosts;
    quint64 _postsVersion = 0;
};
