#pragma once

#include "features/competitors/competitors_view_models.h"
#include "shell/single_entity_screen_context.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class AppScaffold;
class ElegantListControls;
class KitLabel;
class KitTextController;
class CardGrid;
class ElegantSegmentedControl;
class ElegantSelect;
class LoadFaces;
class QVBoxLayout;

// "/profile/competitors": one card per competitor, filtered by the search.
// The cards are built once per load; the search only shows and hides them.
class CompetitorsPage : public QWidget {
    Q_OBJECT
public:
    explicit CompetitorsPage(CompetitorsServices services = {}, QWidget* parent = nullptr);

    CompetitorsPageViewModel* viewModel() const { return _model; }
    QList<QWidget*> cards() const { return _cards; }
    int columns() const { return _columns; }
    // The grid's column count for an available width: two from 720.
    static int columnsFor(int width) { return width >= 720 ? 2 : 1; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void rebuildCards();
    void placeCards();

    CompetitorsServices _services;
    CompetitorsPageViewModel* _model;
    KitTextController* _search = nullptr;
    ElegantListControls* _controls = nullptr;
    LoadFaces* _faces = nullptr;
    KitLabel* _noMatch = nullptr;
    QWidget* _gridBox = nullptr;
    CardGrid* _grid = nullptr;
    QList<QWidget*> _cards; // in the order of the loaded persons
    const QList<CompetitorPerson>* _cardsFor = nullptr;
    QList<CompetitorPerson> _builtFrom;
    int _columns = 1;
};

// The competitors page's add dialog; true when a channel was added.
QCoro::Task<std::optional<bool>> showAddCompetitorDialog(
    const QWidget* context, CompetitorsServices services);

// "/profile/competitors/:competitorUserId".
class CompetitorDetailPage : public QWidget, public SingleEntityScreenContext<CompetitorDetail> {
    Q_OBJECT
public:
    explicit CompetitorDetailPage(
        QString competitorUserId, CompetitorsServices services = {}, QWidget* parent = nullptr);

    CompetitorDetailViewModel* viewModel() const { return _model; }
    LoadFaces* faces() const { return _faces; }

protected:
    QString moduleId() const override { return QStringLiteral("competitors.detail"); }
    const CompetitorDetail* entity() const override;
    Json serialize(const CompetitorDetail& detail) const override;

private:
    void render();
    void buildDetail();
    // The activity under the platform filter.
    void fillActivity();

    CompetitorsServices _services;
    CompetitorDetailViewModel* _model;
    AppScaffold* _scaffold = nullptr;
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _column = nullptr;
    QVBoxLayout* _activity = nullptr;
    QPointer<ElegantSegmentedControl> _platformTabs;
    QPointer<ElegantSelect> _platformSelect;
    bool _built = false; // whether the detail of the last load is built
};

// The Personalize hub's "WHO ARE YOUR COMPETITORS?" block: one row per
// tracked account. The hub calls reload() when it refreshes its data.
class CompetitorsSection : public QWidget {
    Q_OBJECT
public:
    explicit CompetitorsSection(CompetitorsServices services = {}, QWidget* parent = nullptr);

    CompetitorsSectionViewModel* viewModel() const { return _model; }
    void reload() { _model->reload(); }
    // The section's own add dialog (one platform, no cleaning).
    void openAddDialog();

private:
    void render();
    CompetitorsServices _services;
    CompetitorsSectionViewModel* _model;
    QVBoxLayout* _body = nullptr;
};
