#include "features/onboarding_goals/subjects_page.h"

#include "features/onboarding_goals/connect_beat_parts.h"
#include "features/onboarding_goals/subjects_beat_view_model.h"
#include "features/onboarding_goals/subjects_tiles.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// A box with the indigo tint (own items) or a light border (the field).
class SubjectsPageBox : public QWidget {
public:
    SubjectsPageBox(bool tinted, QWidget* parent)
        : QWidget(parent)
        , _tinted(tinted)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor indigo = AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::primary));
        painter.setPen(QPen(_tinted ? AppTheme::withAlpha(indigo, 0.2) : AppTheme::bdrLight(this), 1));
        painter.setBrush(_tinted ? AppTheme::withAlpha(indigo, 0.05) : QColor(Qt::transparent));
        const qreal radius = ZoomScope::px(this, 12);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

private:
    bool _tinted;
};

// The tappable "More things we can watch" line.
class SubjectsCatalogueHeader : public KitTapArea {
public:
    SubjectsCatalogueHeader(bool expanded, std::function<void()> onToggle, QWidget* parent)
        : KitTapArea(std::move(onToggle), parent, KitTapRelease::anywhereAfterEvent)
    {
        setObjectName(QStringLiteral("subjects-catalogue-header"));
        auto* row = new QHBoxLayout(this);
        Zoom::setMargins(this, row, 0, 12, 0, 4);
        Zoom::setSpacing(this, row, 6);
        row->addWidget(new KitLabel(QStringLiteral("More things we can watch"),
            TextSpec { 14, 700, 0.6, 1.4 }, ink(&AppTheme::txtSecondary), this));
        row->addWidget(new KitIconView(
            expanded ? KitIcon::chevronUp : KitIcon::chevronDown, 16, ink(&AppTheme::txtSecondary), this));
        row->addStretch(1);
    }
};
} // namespace

OnboardingSubjectsPage::OnboardingSubjectsPage(ConnectBeatServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingSubjectsPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    _services = _services.overPage(this);
    _model = new SubjectsBeatViewModel(_services, this);
    _model->setNavigation(_services.navigationFor(this));
    OnboardingProgressStrip::Options strip;
    strip.api = _model->api();
    strip.userName = _services.currentUserName();
    strip.beatId = subjects_beat::moduleId;
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(content, outer, 12);
    _contentColumn = new QVBoxLayout;
    _contentColumn->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(_contentColumn);
    // The field outlives the rebuilt parts around it, so typing is kept.
    _addBox = new SubjectsPageBox(false, content);
    auto* addRow = new QHBoxLayout(_addBox);
    Zoom::setMargins(_addBox, addRow, 14, 4, 8, 4);
    Zoom::setSpacing(_addBox, addRow, 8);
    addRow->addWidget(new KitIconView(KitIcon::plus, 18, ink(&AppTheme::txtSecondary), _addBox));
    _addField = new ElegantTextField(_addBox);
    _addField->setObjectName(QStringLiteral("subjects-add-field"));
    _addField->setHint(QStringLiteral("Add your own"));
    connect(_addField, &ElegantTextField::submitted, this, [this](const QString&) { addTypedItem(); });
    addRow->addWidget(_addField, 1);
    auto* add = new TextActionButton(QStringLiteral("Add"), _addBox);
    add->setObjectName(QStringLiteral("subjects-add"));
    connect(add, &TextActionButton::activated, this, &OnboardingSubjectsPage::addTypedItem);
    addRow->addWidget(add);
    outer->addWidget(_addBox);
    _footerColumn = new QVBoxLayout;
    _footerColumn->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(_footerColumn);
    outer->addStretch(1);
    _faces = connect_parts::loadFaces(content);
    _faces->setFailedTitle(QStringLiteral("We couldn't load the suggestions yet."));
    connect(_faces, &LoadFaces::retryRequested, _model, &SubjectsBeatViewModel::bootstrap);
    OnboardingChromeShell::Options frame;
    _strip = new OnboardingProgressStrip(strip);
    frame.progressStrip = _strip;
    frame.showBack = true;
    // Back steps to the beat before (the walker would only open the current
    // beat again, a later page).
    frame.beatId = subjects_beat::moduleId;
    frame.showSkipAction = true;
    connect_parts::mountInChrome(this, _faces, frame);
    connect(_model, &SubjectsBeatViewModel::changed, this, &OnboardingSubjectsPage::render);
    render();
    _model->bootstrap();
}

void OnboardingSubjectsPage::addTypedItem()
{
    const QString typed = _addField->text();
    if (typed.trimmed().isEmpty())
        return;
    if (_model->addCustomItem(typed))
        _addField->setText(QString());
}

void OnboardingSubjectsPage::render()
{
    const SubjectsBeatState& state = _model->state();
    _strip->setProgress(state.progress);
    // A failed read over a beat already shown keeps it.
    _faces->show(state.load, false, LoadFaces::OverValue::content);
    if (_faces->phase() != LoadFaces::Phase::content)
        return;
    connect_parts::clear(_contentColumn);
    connect_parts::clear(_footerColumn);
    _addBox->setVisible(state.allowCustom);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 10);
    QPointer<SubjectsBeatViewModel> model(_model);
    column->addWidget(connect_parts::heroHeader(state.title,
        QStringLiteral(
            "Pick what matters to you. For each one, we will show you what accounts you can wire up "
            "right now.")));
    Zoom::addSpacing(body, column, 6);
    QSet<QString> drawn;
    QSet<QString> drawnExpanded;
    QSet<QString> drawnSelected;
    auto addCards = [&](const QList<SubjectProposal>& list) {
        for (int i = 0; i < list.size(); ++i) {
            const SubjectProposal& entry = list.at(i);
            SubjectsBeatProposalCard::Inputs card;
            card.entry = entry;
            card.selected = state.picked.contains(entry.id);
            card.expanded = state.expanded.contains(entry.id);
            if (_drawn.contains(entry.id)) {
                card.wasExpanded = _drawnExpanded.contains(entry.id);
                card.wasSelected = _drawnSelected.contains(entry.id);
            }
            drawn.insert(entry.id);
            if (card.expanded)
                drawnExpanded.insert(entry.id);
            if (card.selected)
                drawnSelected.insert(entry.id);
            card.connectingSlug = _model->connectingSlug();
            card.isConnected = [model](const QString& slug) { return model && model->isConnected(slug); };
            card.fdeRequested = _model->hasSetupRequest(entry.label);
            const QString id = entry.id;
            card.onToggle = [model, id] {
                if (model)
                    model->toggleProposal(id);
            };
            card.onToggleExpanded = [model, id] {
                if (model)
                    model->toggleExpanded(id);
            };
            card.onConnect = [model, entry](const QString& slug) {
                if (model)
                    model->connectSubject(slug, entry);
            };
            card.onFde = [model, entry](const QString&) {
                if (model)
                    model->requestSetup(entry);
            };
            card.shaded = i % 2 == 1;
            column->addWidget(new SubjectsBeatProposalCard(card, body));
        }
    };
    addCards(state.proposals);
    if (!state.catalogue.isEmpty()) {
        column->addWidget(new SubjectsCatalogueHeader(
            state.catalogueExpanded,
            [model] {
                if (model)
                    model->toggleCatalogue();
            },
            body));
        if (state.catalogueExpanded)
            addCards(state.catalogue);
    }
    _drawn = drawn;
    _drawnExpanded = drawnExpanded;
    _drawnSelected = drawnSelected;
    for (int i = 0; i < state.custom.size(); ++i) {
        auto* item = new SubjectsPageBox(true, body);
        item->setObjectName(QStringLiteral("subjects-own-%1").arg(i));
        auto* row = new QHBoxLayout(item);
        Zoom::setMargins(item, row, 14, 10, 8, 10);
        Zoom::setSpacing(item, row, 12);
        auto* tick = new PlanCheckBox(item);
        tick->setState(true, true);
        row->addWidget(tick);
        row->addWidget(new KitLabel(state.custom.at(i), KitText::subtitle.withWeight(600),
                           ink(&AppTheme::txtPrimary), item),
            1);
        auto* remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove"), item);
        connect(remove, &ElegantIconButton::activated, this, [model, i] {
            if (model)
                model->removeCustomItem(i);
        });
        row->addWidget(remove);
        column->addWidget(item);
    }
    _contentColumn->addWidget(body);
    const bool canContinue = _model->canContinue();
    _footerColumn->addWidget(connect_parts::continueFooter(
        canContinue || state.submitting() ? QString() : QStringLiteral("Pick at least one to continue."),
        state.submitting() ? QStringLiteral("Saving...") : QStringLiteral("Continue"), canContinue,
        [model] {
            if (model)
                model->continueOn();
        },
        QStringLiteral("Skip for now"), !state.submitting(),
        [model] {
            if (model)
                model->skip();
        }));
}
