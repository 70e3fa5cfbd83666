#include "features/business/pipeline_page.h"

#include "base/async.h"
#include "features/business/business_widgets.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using Items = QList<std::function<QWidget*()>>;

QWidget* stretchFirst(QWidget* row)
{
    static_cast<QHBoxLayout*>(row->layout())->setStretch(0, 1);
    return row;
}

} // namespace

PipelinePage::PipelinePage(BusinessServices services, QWidget* parent)
    : BusinessPageBase(QStringLiteral("Pipeline"),
        { QStringLiteral("pipeline"), QStringLiteral("Pipeline"),
            QStringLiteral(
                "The people you are working toward a deal with, and where each one stands. Everything "
                "the engine is chasing shows up here, whether it came from your CRM or from a list you "
                "gave me."),
            QStringLiteral("What is your"),
            QStringLiteral("A prospect at day 7, waiting on a proposal, follow up Friday.") },
        std::move(services), parent)
{
    DioClient* client = _services.http();
    _model = new BusinessPageModel<PipelineData>(
        [client](std::monostate) -> QCoro::Task<PipelineData> {
            PipelineService pipeline(client);
            co_return co_await pipeline.loadPipeline();
        },
        QStringLiteral("your pipeline"), {}, this);
    _model->reloadOn({ ChangeKind::contact });
    _frame->setSkeletonRows(5);
    _frame->setFailedTitle(QStringLiteral("I couldn't load your pipeline"));
    connect(_model, &ViewModel::changed, this, &PipelinePage::render);
    connect(_frame, &BusinessPageFrame::emptyActionRequested, this,
        [this] { _services.open(QStringLiteral("/settings/accounts")); });
    _model->load();
}

QWidget* PipelinePage::unavailableCard(const QList<PipelineStore>& stores) const
{
    const BusinessServices services = _services;
    auto card = new BusinessNoticeCard(
        { ElegantSurface::toneColour(ElegantTone::warning), QStringLiteral("Needs attention"),
            ElegantTone::warning, QStringLiteral("Some of your pipeline didn't load"),
            pipeline_view::unavailableText(stores), QStringLiteral("Fix the connection") });
    connect(card, &BusinessNoticeCard::activated, card,
        [services] { services.open(QStringLiteral("/system-alerts")); });
    return card;
}

void PipelinePage::render()
{
    const auto& s = _model->state();
    const bool empty = pipeline_view::isEmpty(s);
    // Which empty face, once a load gave no rows: the unreachable sources'
    // card, an empty funnel, or no pipeline at all.
    if (empty && s.load.isLoaded()) {
        switch (pipeline_view::emptyKind(s.data())) {
        case pipeline_view::EmptyKind::unavailableSources:
            _frame->setEmptyCard(unavailableCard(s.data().unavailableStores()));
            break;
        case pipeline_view::EmptyKind::nothingInFunnel:
            _frame->setEmpty({ QStringLiteral("Nothing in your funnel right now"),
                QStringLiteral(
                    "I'm reading your pipeline sources and nobody is mid-deal today. New leads will show "
                    "up here as they land."),
                KitIcon::trendingUp, {} });
            break;
        case pipeline_view::EmptyKind::noPipeline:
            _frame->setEmpty(
                { QStringLiteral("No pipeline yet"),
                    QStringLiteral("Connect your CRM, or tell me about a prospect in chat and I will "
                                   "start tracking it here."),
                    KitIcon::trendingUp, {} },
                QStringLiteral("Connect a CRM"));
            break;
        }
    }
    if (!_frame->show(s.load, empty))
        return;
    const PipelineData data = s.data();
    const QDateTime now = _services.now();
    QPointer<PipelinePage> self(this);
    Items items;
    items << [data] { return businessTilesRow(pipeline_view::tiles(data.counts)); };
    const QList<PipelineStore> unavailable = data.unavailableStores();
    if (!unavailable.isEmpty())
        items << [this, unavailable] { return unavailableCard(unavailable); };
    for (int i = 0; i < data.rows.size(); ++i) {
        const pipeline_view::LeadCard view = pipeline_view::card(data.rows[i], now);
        items << [view, i, self] {
            auto card = new ElegantCard;
            card->setTappable(true);
            if (view.tone)
                card->setAccentColour(ElegantSurface::toneColour(*view.tone));
            QList<QWidget*> first { business_ui::label(
                view.name, KitText::subtitle, ink(&AppTheme::txtPrimary), 1) };
            if (view.flag)
                first << new ElegantToneChip(view.flag->text, view.flag->tone);
            first << new ElegantToneChip(view.stage.text, view.stage.tone);
            card->bodyLayout()->addWidget(stretchFirst(business_ui::row(first)));
            card->bodyLayout()->addWidget(
                business_ui::label(view.status, KitText::small, ink(&AppTheme::txtSecondary), 1));
            if (!view.chaseLine.isEmpty()) {
                card->bodyLayout()->addWidget(business_ui::label(
                    view.chaseLine, KitText::captionLight, ink(&AppTheme::txtTertiary), 1));
            }
            if (view.chaseOnly) {
                card->bodyLayout()->addWidget(business_ui::label(
                    QStringLiteral("I'm working this one, but it isn't in a CRM or list you connected."),
                    KitText::captionLight, ink(&AppTheme::txtTertiary), 2));
            }
            QObject::connect(card, &ElegantCard::activated, card, [self, i] {
                if (self)
                    self->openRow(i);
            });
            return static_cast<QWidget*>(card);
        };
    }
    if (const std::optional<QString> note = pipeline_view::closedFootnote(data.outOfFunnelCount)) {
        items <<
            [note] { return business_ui::label(*note, KitText::captionLight, ink(&AppTheme::txtTertiary)); };
    }
    _frame->setItems(items);
}

void PipelinePage::openRow(int index)
{
    const QList<PipelineLead>& rows = _model->state().data().rows;
    if (index < 0 || index >= rows.size())
        return;
    runDetached(doOpenRow(pipeline_view::panelTarget(rows[index])));
}

QCoro::Task<> PipelinePage::doOpenRow(pipeline_view::PanelTarget target)
{
    QPointer<PipelinePage> self(this);
    bool changed = false;
    if (showPanel) {
        auto task = showPanel(target);
        changed = co_await std::move(task);
    } else {
        const BusinessServices services = _services;
        changed = co_await showPipelineRowPanel(this, target, services);
    }
    if (self && changed)
        _model->load();
}

// --- The row panel.

PipelineRowPanel::PipelineRowPanel(
    pipeline_view::PanelTarget target, BusinessServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _model = new PipelineRowPanelModel(std::move(target), _services, this);
    auto column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 4, 4, 4, 4);
    Zoom::setSpacing(this, column, 12);
    _title = business_ui::label(_model->title(), KitText::title, ink(&AppTheme::txtPrimary), 1);
    _kind = new ElegantToneChip(_model->kindChip(), ElegantTone::neutral);
    auto done = new TextActionButton(QStringLiteral("Done"));
    connect(
        done, &TextActionButton::activated, this, [this] { Q_EMIT doneRequested(_model->state().changed); });
    column->addWidget(stretchFirst(business_ui::row({ _title, _kind, done })));
    _body = new QWidget;
    auto bodyLayout = new QVBoxLayout(_body);
    Zoom::setMargins(_body, bodyLayout, 0, 0, 0, 0);
    Zoom::setSpacing(_body, bodyLayout, 10);
    _faces = new LoadFaces(_body);
    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->setContentsMargins(0, 0, 0, 0);
    loadingColumn->addWidget(new ElegantRowSkeleton(2));
    loadingColumn->addStretch(1);
    _faces->setLoadingFace(loading);
    _faces->setFailedTitle(QStringLiteral("I couldn't load this one"));
    connect(_faces, &LoadFaces::retryRequested, _model, &PipelineRowPanelModel::load);
    column->addWidget(_faces);
    connect(_model, &ViewModel::changed, this, &PipelineRowPanel::render);
    render();
    _model->load();
}

void PipelineRowPanel::render()
{
    const PipelineRowPanelState& s = _model->state();
    _title->setText(_model->title());
    _kind->setText(_model->kindChip());
    if (!s.load.isLoaded()) {
        _faces->show(s.load, false);
        return;
    }
    // The record is rebuilt whole: it is small and changes only on loads and
    // writes.
    auto layout = static_cast<QVBoxLayout*>(_body->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    _selects.clear();
    _faces->showContent();
    const PipelineRowDetail& detail = *s.detail();
    const BusinessServices services = _services;
    if (detail.vendorGap) {
        const PipelineRowPanelModel::GapCard gap = PipelineRowPanelModel::gapCard(*detail.vendorGap);
        auto card = new ElegantCard;
        card->setAccentColour(ElegantSurface::toneColour(gap.tone));
        card->bodyLayout()->addWidget(
            business_ui::label(gap.title, KitText::subtitle, ink(&AppTheme::txtPrimary)));
        card->bodyLayout()->addWidget(
            business_ui::label(gap.text, KitText::small, ink(&AppTheme::txtSecondary)));
        if (gap.button) {
            auto button = new TextActionButton(*gap.button);
            connect(button, &TextActionButton::activated, this,
                [services] { services.open(QStringLiteral("/system-alerts")); });
            card->bodyLayout()->addWidget(button, 0, Qt::AlignLeft);
        }
        layout->addWidget(card);
    }
    if (!detail.fields.isEmpty()) {
        layout->addWidget(new ElegantSectionLabel(QStringLiteral("IN YOUR CRM")));
        for (const PipelineDetailField& field : detail.fields) {
            const PipelineRowPanelModel::FieldLine line = _model->fieldLine(field);
            auto name = business_ui::label(line.label, KitText::small, ink(&AppTheme::txtTertiary), 2);
            name->setFixedWidth(ZoomScope::px(name, 140));
            QWidget* value = nullptr;
            if (line.select) {
                QList<ElegantSelectOption> options;
                for (const PipelineStageOption& option : s.stageOptions())
                    options.append({ option.value, option.label });
                auto select = new ElegantSelect(options);
                select->setPlaceholder(line.shown);
                select->setCurrentValue(line.current ? QVariant(*line.current) : QVariant());
                select->setEnabled(!s.saving());
                const std::optional<QString> current = field.value;
                connect(select, &ElegantSelect::valueChosen, this, [this, current](const QVariant& chosen) {
                    _model->writeStage(chosen.toString(), current);
                });
                _selects << select;
                value = business_ui::row({ select });
                static_cast<QHBoxLayout*>(value->layout())->addStretch(1);
            } else {
                value = business_ui::label(line.shown, KitText::small,
                    line.dim ? ink(&AppTheme::txtTertiary) : ink(&AppTheme::txtPrimary), 2);
            }
            auto row = business_ui::row({ name, value });
            static_cast<QHBoxLayout*>(row->layout())->setStretch(1, 1);
            layout->addWidget(row);
        }
    }
    layout->addWidget(new ElegantSectionLabel(QStringLiteral("WHAT I KNOW")));
    const QList<PipelineRowPanelModel::SideLine> lines = _model->sideLines();
    if (lines.isEmpty()) {
        layout->addWidget(
            business_ui::label(QStringLiteral("I haven't matched this one to anyone in your contacts yet, so "
                                              "there's no history on my side."),
                KitText::small, ink(&AppTheme::txtSecondary)));
        return;
    }
    for (const PipelineRowPanelModel::SideLine& line : lines) {
        auto card = new ElegantCard(CardStyles::flat);
        const QString glyph = line.kind == PipelineRowPanelModel::SideLine::Kind::contact
            ? QStringLiteral("\u263A")
            : line.kind == PipelineRowPanelModel::SideLine::Kind::chase ? QStringLiteral("\u21BB")
                                                                        : QStringLiteral("\u270E");
        QList<QWidget*> parts { business_ui::label(glyph, KitText::subtitle, ink(&AppTheme::txtTertiary)) };
        QList<QWidget*> text { business_ui::label(
            line.title, KitText::small, ink(&AppTheme::txtPrimary), 1) };
        if (!line.subtitle.isEmpty())
            text << business_ui::label(line.subtitle, KitText::captionLight, ink(&AppTheme::txtTertiary), 1);
        parts << business_ui::column(text, 2);
        if (line.route)
            parts << business_ui::label(
                QStringLiteral("\u203A"), KitText::subtitle, ink(&AppTheme::txtTertiary));
        auto row = business_ui::row(parts);
        static_cast<QHBoxLayout*>(row->layout())->setStretch(1, 1);
        card->bodyLayout()->addWidget(row);
        if (line.route) {
            card->setTappable(true);
            const QString route = *line.route;
            connect(card, &ElegantCard::activated, this, [services, route] { services.open(route); });
        }
        layout->addWidget(card);
    }
}

QCoro::Task<bool> showPipelineRowPanel(
    const QWidget* context, pipeline_view::PanelTarget target, BusinessServices services)
{
    // Whatever closes the sheet, a write that went through is reported.
    auto changed = std::make_shared<bool>(false);
    const OverlayContent<bool> content
        = [target, services, changed](const OverlayCloser<bool>& closer) -> QWidget* {
        auto panel = new PipelineRowPanel(target, services);
        QObject::connect(panel->model(), &ViewModel::changed, panel,
            [panel, changed] { *changed = *changed || panel->model()->state().changed; });
        QObject::connect(
            panel, &PipelineRowPanel::doneRequested, panel, [closer](bool value) { closer.close(value); });
        return panel;
    };
    ElegantSheetOptions options;
    options.scrollable = true;
    const std::optional<bool> answer = co_await showElegantSheet<bool>(context, content, options);
    co_return answer.value_or(false) || *changed;
}
