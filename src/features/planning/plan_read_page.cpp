#include "features/planning/plan_read_page.h"

#include "features/planning/keyed_column.h"
#include "features/planning/planning_libraries.h"
#include "features/planning/planning_widgets.h"
#include "shell/app_scaffold.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>

PlanReadPage::PlanReadPage(
    QString tag, std::optional<FollowUpPlanLibraryEntry> entry, PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new PlanReadViewModel(std::move(services), std::move(tag), std::move(entry), this);
    QWidget* body = planning_widgets::detailBody(this, _faces, _column);
    _faces->setLoadingFace(planning_widgets::skeletonFace(this, { 1, 3 }));
    // Its failure offers no retry; the refresh keys load it again.
    _faces->setRetryLabel(QString());
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    QPointer<PlanReadViewModel> vm(_vm);
    options.onBack = [vm] {
        if (vm)
            vm->back();
    };
    _scaffold = AppScaffold::fill(this, _vm->title(), body, options);
    KitKeys::installRefreshKeys(this, [vm] {
        if (vm)
            vm->load(true);
    });
    connect(_vm, &PlanReadViewModel::changed, this, &PlanReadPage::render);
    render();
    _vm->load();
}

void PlanReadPage::render()
{
    _scaffold->setTitle(_vm->title());
    if (_vm->isLoading()) {
        _faces->setLoading();
        return;
    }
    if (const std::optional<QString> error = _vm->error()) {
        _faces->setFailed(*error);
        return;
    }
    QList<KeyedColumn::Section> sections;
    if (const std::optional<FollowUpPlanLibraryDetail>& detail = _vm->detail()) {
        sections.append({ QStringLiteral("top\x1f%1\x1f%2\x1f%3")
                              .arg(_vm->categoryLabel())
                              .arg(int(_vm->isAdded()))
                              .arg(int(_vm->isBusy())),
            [this] { return buildTop(); } });
        const QString summary = detail->summary.trimmed();
        if (!summary.isEmpty())
            sections.append({ QStringLiteral("summary\x1f") + summary, [summary]() -> QWidget* {
                                 return new KitLabel(summary, KitText::body, ink(&AppTheme::txtSecondary));
                             } });
        QString steps = QStringLiteral("steps\x1f") + _vm->stopLine();
        for (const FollowUpPlanLibraryStep& step : detail->steps)
            steps += u'\x1f' + PlanReadViewModel::dayLabel(step.offsetMinutes) + u'\x1f'
                + PlanReadViewModel::stepBrief(step);
        const FollowUpPlanLibraryDetail shown = *detail;
        sections.append({ steps, [this, shown] { return buildSteps(shown); } });
    }
    _column->setSections(sections);
    _faces->showContent();
}

QWidget* PlanReadPage::buildTop()
{
    auto* holder = new QWidget;
    auto* top = new QHBoxLayout(holder);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new ElegantToneChip(_vm->categoryLabel(), ElegantTone::neutral));
    top->addStretch();
    if (_vm->isAdded()) {
        top->addWidget(new ElegantToneChip(QStringLiteral("Added"), ElegantTone::success));
        return holder;
    }
    auto* add = new PrimaryButton(QStringLiteral("Add this plan"));
    if (_vm->isBusy()) {
        // A small white spinner in place of the label.
        add->setMinimumWidth(add->sizeHint().width());
        add->setText(QString());
        auto* spin = new QHBoxLayout(add);
        spin->setContentsMargins(0, 0, 0, 0);
        auto* spinner = new CircularLoader;
        spinner->setColour(QColor::fromRgba(AppTheme::inkOnFill));
        spinner->setFixedSize(ZoomScope::px(this, 16), ZoomScope::px(this, 16));
        spin->addWidget(spinner, 0, Qt::AlignCenter);
        add->setEnabled(false);
    }
    connect(add, &PrimaryButton::activated, _vm, &PlanReadViewModel::add);
    top->addWidget(add);
    return holder;
}

QWidget* PlanReadPage::buildSteps(const FollowUpPlanLibraryDetail& detail)
{
    auto* card = new ElegantCard;
    card->bodyLayout()->setSpacing(ZoomScope::px(this, 12));
    card->bodyLayout()->addWidget(new KitLabel(QStringLiteral("The plan"), KitText::captionSemiBold));
    if (detail.steps.isEmpty()) {
        card->bodyLayout()->addWidget(new KitLabel(
            QStringLiteral("This plan has no steps yet."), KitText::small, ink(&AppTheme::txtTertiary)));
    } else {
        auto* strip = new QWidget;
        auto* flow = new KitFlowLayout(strip, ZoomScope::px(this, 6), ZoomScope::px(this, 6));
        for (const FollowUpPlanLibraryStep& step : detail.steps)
            flow->addWidget(
                new ElegantToneChip(PlanReadViewModel::dayLabel(step.offsetMinutes), ElegantTone::info));
        card->bodyLayout()->addWidget(strip);
        for (const FollowUpPlanLibraryStep& step : detail.steps) {
            auto* line = new QHBoxLayout;
            auto* day
                = new KitLabel(PlanReadViewModel::dayLabel(step.offsetMinutes), KitText::captionSemiBold);
            day->setFixedWidth(ZoomScope::px(this, 64));
            line->addWidget(day, 0, Qt::AlignTop);
            line->addWidget(new KitLabel(PlanReadViewModel::stepBrief(step), KitText::body), 1);
            card->bodyLayout()->addLayout(line);
        }
    }
    auto* stop = new KitLabel(_vm->stopLine(), KitText::small, ink(&AppTheme::txtTertiary));
    QFont font = stop->font();
    font.setItalic(true);
    stop->setFont(font);
    card->bodyLayout()->addWidget(stop);
    return card;
}
