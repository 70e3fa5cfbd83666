#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/business/pipeline.h"
#include "features/business/business_page_model.h"
#include "features/business/business_page_wording.h"
#include "features/business/business_services.h"

#include <QCoro/QCoroTask>

// What the pipeline page and its row panel show, and the panel's loads and
// stage write.

namespace pipeline_view {
using State = BusinessPageState<PipelineData>;
// Whether the loaded pipeline has no rows (one of the empty faces).
bool isEmpty(const State& state);

enum class EmptyKind { unavailableSources, nothingInFunnel, noPipeline };
EmptyKind emptyKind(const PipelineData& data);

QList<BusinessTile> tiles(const PipelineCounts& counts);
QString stageLabel(PipelineStage stage);
// "CRM couldn't be reached, ..." for one store, "2 of your pipeline sources
// couldn't be reached, ..." for more.
QString unavailableText(const QList<PipelineStore>& unavailable);
std::optional<QString> closedFootnote(qint64 outOfFunnelCount);

struct Chip {
    QString text;
    Tone tone = Tone::neutral;
};
struct LeadCard {
    QString name;
    std::optional<Tone> tone; // stalled, needs attention, close to closing
    std::optional<Chip> flag; // "Stalled" or "Needs you"
    Chip stage;
    QString status; // the row's relative label
    QString chaseLine; // likelihood and sentiment; empty: none
    bool chaseOnly = false;
};
LeadCard card(const PipelineLead& lead, const QDateTime& now);

// What the row panel is opened with: a chase-only row has no store or record.
struct PanelTarget {
    std::optional<QString> contactId;
    QString entityKind;
    QString name;
    std::optional<QString> storeId;
    std::optional<QString> recordId;
};
PanelTarget panelTarget(const PipelineLead& lead);
} // namespace pipeline_view

// What one load of the row panel gives.
struct PipelineRowPanelLoad {
    std::optional<PipelineRowDetail> detail;
    QList<PipelineStageOption> stageOptions;
};

struct PipelineRowPanelState {
    // A failed load keeps the detail and the options of the last one.
    Loadable<PipelineRowPanelLoad> load;
    // The stage write on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    bool changed = false; // a write succeeded since the panel opened

    const std::optional<PipelineRowDetail>& detail() const { return load.valueOrEmpty().detail; }
    const QList<PipelineStageOption>& stageOptions() const { return load.valueOrEmpty().stageOptions; }
    // Until the first answer and while a load runs.
    bool loading() const { return !load.isSettled(); }
    std::optional<QString> error() const { return load.failure(); }
};

// The row panel: the record as the CRM holds it beside what the assistant
// knows, and the stage write back to the CRM.
class PipelineRowPanelModel : public StateViewModel<PipelineRowPanelState> {
    Q_OBJECT
public:
    PipelineRowPanelModel(
        pipeline_view::PanelTarget target, BusinessServices services, QObject* parent = nullptr);

    const pipeline_view::PanelTarget& target() const { return _target; }
    // The detail's name once loaded, else the row's.
    QString title() const;
    QString kindChip() const; // "Deal" or "Lead"

    // Starts the detail and the stage options together and waits for both.
    void load();
    // Writes the chosen stage ("Lead_Status" for a lead, "Stage" otherwise)
    // to the detail's store and record; nothing without both ids, while a
    // write runs, or for the value the field already holds.
    void writeStage(const QString& value, const std::optional<QString>& current);

    // --- What the body shows.
    struct FieldLine {
        QString label;
        bool select = false; // editable with options
        std::optional<QString> current; // the option value marked; none when no option has it
        QString shown; // the value shown (select: the match's label, the value, or "Not set")
        bool dim = false; // "—" for a read-only field without a value
    };
    FieldLine fieldLine(const PipelineDetailField& field) const;

    struct GapCard {
        Tone tone = Tone::info;
        QString title;
        QString text;
        std::optional<QString> button; // "Check your connections" (to "/system-alerts")
    };
    static GapCard gapCard(PipelineVendorGap gap);

    struct SideLine {
        enum class Kind { contact, chase, note } kind = Kind::contact;
        QString title;
        QString subtitle;
        std::optional<QString> route; // tappable: where it leads
    };
    // The assistant's side; empty when it knows nothing of the person.
    QList<SideLine> sideLines() const;

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doWrite(QString value);
    void showFailure(const PipelineWriteResult& result);

    pipeline_view::PanelTarget _target;
    BusinessServices _services;
};
