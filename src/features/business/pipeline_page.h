#pragma once

#include "features/business/business_pages.h"
#include "features/business/pipeline_row_panel_model.h"

class ElegantSelect;
class ElegantToneChip;
class KitLabel;
class LoadFaces;

// "/pipeline": the funnel counts, unreachable sources and one card per row
// in the server's order; a card opens the row panel, and a saved change
// there loads the page again.
class PipelinePage : public BusinessPageBase {
    Q_OBJECT
public:
    explicit PipelinePage(BusinessServices services = {}, QWidget* parent = nullptr);
    BusinessPageModel<PipelineData>* model() const { return _model; }
    // Opens the row panel of the row at `index` and reloads when it answers
    // that it changed something.
    void openRow(int index);

    // How the panel is shown; unset: the kit's sheet over the page.
    std::function<QCoro::Task<bool>(pipeline_view::PanelTarget target)> showPanel;

protected:
    void reload() override { _model->load(); }

private:
    void render();
    QCoro::Task<> doOpenRow(pipeline_view::PanelTarget target);
    QWidget* unavailableCard(const QList<PipelineStore>& stores) const;

    BusinessPageModel<PipelineData>* _model;
};

// The row panel's body: header with "Done", the loading placeholder, the
// error block or the record beside what the assistant knows.
class PipelineRowPanel : public QWidget {
    Q_OBJECT
public:
    PipelineRowPanel(pipeline_view::PanelTarget target, BusinessServices services, QWidget* parent = nullptr);
    PipelineRowPanelModel* model() const { return _model; }
    QList<ElegantSelect*> selects() const { return _selects; }

Q_SIGNALS:
    // "Done": the panel closes answering whether a write succeeded.
    void doneRequested(bool changed);

private:
    void render();

    BusinessServices _services;
    PipelineRowPanelModel* _model;
    KitLabel* _title = nullptr;
    ElegantToneChip* _kind = nullptr;
    LoadFaces* _faces = nullptr;
    QWidget* _body = nullptr; // the record: the faces' content
    QList<ElegantSelect*> _selects;
};

// Shows the row panel in the kit's sheet and answers whether a write
// succeeded while it was open, however it was closed.
QCoro::Task<bool> showPipelineRowPanel(
    const QWidget* context, pipeline_view::PanelTarget target, BusinessServices services);
