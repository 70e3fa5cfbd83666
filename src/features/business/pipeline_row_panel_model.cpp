#include "features/business/pipeline_row_panel_model.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/business/business_wording.h"

#include <QPointer>

#include <cmath>

namespace pipeline_view {

bool isEmpty(const State& state)
{
    return state.data().rows.isEmpty();
}

EmptyKind emptyKind(const PipelineData& data)
{
    if (!data.unavailableStores().isEmpty())
        return EmptyKind::unavailableSources;
    return data.hasSource() ? EmptyKind::nothingInFunnel : EmptyKind::noPipeline;
}

QList<BusinessTile> tiles(const PipelineCounts& counts)
{
    auto tile = [](qint64 value, const char* label, Tone tone) {
        return BusinessTile { QString::number(value), QLatin1String(label), tone, value == 0, std::nullopt };
    };
    return { tile(counts.totalInFunnel, "In my funnel", Tone::info),
        tile(counts.needsAttentionCount, "Need attention", Tone::warning),
        tile(counts.closeToClosingCount, "Close to closing", Tone::success),
        counts.stalledCount > 0 ? tile(counts.stalledCount, "Stalled", Tone::critical)
                                : tile(counts.callScheduledCount, "Calls scheduled", Tone::neutral) };
}

QString stageLabel(PipelineStage stage)
{
    switch (stage) {
    case PipelineStage::newLead:
        return QStringLiteral("New lead");
    case PipelineStage::nurturing:
        return QStringLiteral("Nurturing");
    case PipelineStage::callScheduled:
        return QStringLiteral("Call scheduled");
    case PipelineStage::proposal:
        return QStringLiteral("Proposal sent");
    case PipelineStage::negotiating:
        return QStringLiteral("Negotiating");
    case PipelineStage::other:
        break;
    }
    return QStringLiteral("In progress");
}

QString unavailableText(const QList<PipelineStore>& unavailable)
{
    if (unavailable.size() == 1) {
        return unavailable.first().label
            + QStringLiteral(" couldn't be reached, so anything in it is missing from the numbers above.");
    }
    return QString::number(unavailable.size())
        + QStringLiteral(" of your pipeline sources couldn't be reached, so anything in them is missing from "
                         "the numbers above.");
}

std::optional<QString> closedFootnote(qint64 outOfFunnelCount)
{
    if (outOfFunnelCount <= 0)
        return std::nullopt;
    return QString::number(outOfFunnelCount)
        + (outOfFunnelCount == 1 ? QStringLiteral(" closed deal is") : QStringLiteral(" closed deals are"))
        + QStringLiteral(" not counted above.");
}

LeadCard card(const PipelineLead& lead, const QDateTime& now)
{
    LeadCard c;
    c.name = lead.name;
    if (lead.stalled)
        c.tone = Tone::critical;
    else if (lead.needsAttention)
        c.tone = Tone::warning;
    else if (lead.closeToClosing)
        c.tone = Tone::success;
    if (lead.stalled)
        c.flag = Chip { QStringLiteral("Stalled"), Tone::critical };
    else if (lead.needsAttention)
        c.flag = Chip { QStringLiteral("Needs you"), Tone::warning };
    c.stage = Chip { stageLabel(lead.stage), c.tone.value_or(Tone::neutral) };
    c.status = lead.relativeLabel(now);
    if (lead.chase) {
        QStringList parts;
        if (lead.chase->closeProbability) {
            parts << QStringLiteral("Closing likelihood ")
                    + QString::number(static_cast<qint64>(std::round(*lead.chase->closeProbability * 100)))
                    + QLatin1Char('%');
        }
        if (lead.chase->sentiment)
            parts << QStringLiteral("Sentiment: ") + *lead.chase->sentiment;
        c.chaseLine = parts.join(QStringLiteral(" \u00B7 "));
    }
    c.chaseOnly = lead.isChaseOnly;
    return c;
}

PanelTarget panelTarget(const PipelineLead& lead)
{
    PanelTarget t { lead.contactId, lead.entityKind, lead.name, lead.storeId, lead.sourceRecordId };
    if (lead.isChaseOnly) {
        t.storeId.reset();
        t.recordId.reset();
    }
    return t;
}

} // namespace pipeline_view

namespace {

// The detail and the stage options, started together; the detail's failure
// fails the load once both have answered.
QCoro::Task<PipelineRowPanelLoad> panelLoad(PipelineRowService service, pipeline_view::PanelTarget target)
{
    QCoro::Task<PipelineRowDetail> detailTask = service.loadDetail(
        target.entityKind, target.name, target.contactId, target.storeId, target.recordId);
    QCoro::Task<QList<PipelineStageOption>> optionsTask
        = service.loadStageOptions(target.entityKind, target.storeId);
    PipelineRowPanelLoad loaded;
    std::exception_ptr failure;
    try {
        loaded.detail = co_await std::move(detailTask);
    } catch (...) {
        failure = std::current_exception();
    }
    loaded.stageOptions = co_await std::move(optionsTask); // never fails
    if (failure)
        std::rethrow_exception(failure);
    co_return loaded;
}

} // namespace

PipelineRowPanelModel::PipelineRowPanelModel(
    pipeline_view::PanelTarget target, BusinessServices services, QObject* parent)
    : StateViewModel(parent)
    , _target(std::move(target))
    , _services(std::move(services))
{ }

QString PipelineRowPanelModel::title() const
{
    return _state.detail() ? _state.detail()->name : _target.name;
}

QString PipelineRowPanelModel::kindChip() const
{
    return _target.entityKind == QLatin1String("deal") ? QStringLiteral("Deal") : QStringLiteral("Lead");
}

void PipelineRowPanelModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> PipelineRowPanelModel::doLoad()
{
    PipelineRowService service(_services.http());
    QCoro::Task<PipelineRowPanelLoad> task = panelLoad(service, _target);
    const Loadable<PipelineRowPanelLoad>::Describe describe = [](std::exception_ptr failure) {
        return translateError(failure, QStringLiteral("this one")).message;
    };
    const Loadable<PipelineRowPanelLoad>::Changed changed = changedCallback();
    co_await _state.load.run(this, std::move(task), describe, changed);
}

void PipelineRowPanelModel::writeStage(const QString& value, const std::optional<QString>& current)
{
    if (current == value)
        return;
    if (!_state.detail() || !_state.detail()->storeId || !_state.detail()->recordId || _state.saving())
        return;
    runDetached(doWrite(value));
}

QCoro::Task<> PipelineRowPanelModel::doWrite(QString value)
{
    QPointer<PipelineRowPanelModel> self(this);
    _state.submission.begin();
    Q_EMIT changed();
    const QString storeId = *_state.detail()->storeId;
    const QString recordId = *_state.detail()->recordId;
    const QString kind = _target.entityKind;
    const QString field
        = kind == QLatin1String("lead") ? QStringLiteral("Lead_Status") : QStringLiteral("Stage");
    const QMap<QString, QString> changes { { field, value } };
    PipelineRowService service(_services.http());
    std::optional<PipelineWriteResult> result;
    bool thrown = false;
    try {
        result = co_await service.write(storeId, recordId, kind, changes);
    } catch (...) {
        thrown = true;
    }
    if (!self)
        co_return;
    const FeaturePresenter presenter = _services.presenter;
    if (result && result->ok) {
        update(&PipelineRowPanelState::changed, true);
        co_await doLoad();
        if (!self)
            co_return;
        presenter.success(QStringLiteral("Saved to ") + QLatin1String(pipelineCrmVendor) + QLatin1Char('.'));
    } else if (result) {
        showFailure(*result);
    } else if (thrown) {
        presenter.error(QStringLiteral("I couldn't reach ") + QLatin1String(pipelineCrmVendor)
            + QStringLiteral(" just now. Try again in a moment."));
    }
    _state.submission.set({});
    Q_EMIT changed();
}

void PipelineRowPanelModel::showFailure(const PipelineWriteResult& result)
{
    if (result.failure == PipelineWriteFailure::needsReconsent) {
        ToastOptions options;
        options.variant = ToastVariant::warning;
        options.duration = std::chrono::seconds(8);
        // It stays until the leader reconnects or closes it.
        options.persistent = true;
        const BusinessServices services = _services;
        options.actions = { ToastAction { QStringLiteral("Reconnect"),
            [services] { services.open(QStringLiteral("/settings/accounts")); } } };
        _services.presenter.show(result.message(), options);
        return;
    }
    _services.presenter.warning(result.message());
}

PipelineRowPanelModel::FieldLine PipelineRowPanelModel::fieldLine(const PipelineDetailField& field) const
{
    FieldLine line;
    line.label = field.label;
    line.select = field.editable && !_state.stageOptions().isEmpty();
    if (!line.select) {
        line.shown = field.value.value_or(QStringLiteral("\u2014"));
        line.dim = !field.value;
        return line;
    }
    for (const PipelineStageOption& option : _state.stageOptions()) {
        if (field.value && option.value == *field.value) {
            line.current = option.value;
            line.shown = option.label;
            return line;
        }
    }
    line.shown = field.value.value_or(QStringLiteral("Not set"));
    return line;
}

PipelineRowPanelModel::GapCard PipelineRowPanelModel::gapCard(PipelineVendorGap gap)
{
    if (gap == PipelineVendorGap::chaseOnly) {
        return { Tone::info, QStringLiteral("I'm working this one myself"),
            QStringLiteral(
                "It isn't in a CRM or list you connected, so there's nothing to change there. What I "
                "know is below."),
            std::nullopt };
    }
    return { Tone::warning, QStringLiteral("I couldn't reach your CRM"),
        QStringLiteral("So I can't show or change the CRM side right now."),
        QStringLiteral("Check your connections") };
}

QList<PipelineRowPanelModel::SideLine> PipelineRowPanelModel::sideLines() const
{
    QList<SideLine> lines;
    if (!_state.detail() || _state.detail()->vesk.isEmpty())
        return lines;
    const PipelineVeskSide& side = _state.detail()->vesk;
    const QDateTime now = _services.now();
    if (side.contactName) {
        QStringList parts;
        for (const std::optional<QString>& part : { side.email, side.phone }) {
            if (part)
                parts << *part;
        }
        SideLine line { SideLine::Kind::contact, *side.contactName, parts.join(QStringLiteral(" \u00B7 ")),
            std::nullopt };
        if (side.contactId)
            line.route = QStringLiteral("/contacts/") + url_utils::pathSegment(*side.contactId);
        lines.append(line);
    }
    if (side.chase) {
        QStringList parts;
        if (!side.chase->status.isEmpty())
            parts << side.chase->status.toLower();
        if (side.chase->stalledAt)
            parts << QStringLiteral("stalled");
        if (side.chase->lastTouchAt)
            parts << QStringLiteral("last touched ") + business::ageLabel(*side.chase->lastTouchAt, now);
        lines.append(
            { SideLine::Kind::chase, side.chase->sequenceName.value_or(QStringLiteral("Being chased")),
                parts.join(QStringLiteral(" \u00B7 ")), std::nullopt });
    }
    for (const PipelineNoteRef& note : side.recentNotes) {
        lines.append(
            { SideLine::Kind::note, note.title, note.at ? business::ageLabel(*note.at, now) : QString(),
                QStringLiteral("/notes/") + url_utils::pathSegment(note.id) });
    }
    return lines;
}
