#include "features/onboarding_discovery/footprint_page.h"

#include "base/async.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QString fallbackLine
    = QStringLiteral("Add each location, site, or outlet. You can mark one as your head office.");
const QString singleFallback = QStringLiteral(
    "Confirm and I'll treat this as your one location. If that is not right, you can add the rest yourself.");
} // namespace

OnboardingFootprintPage::OnboardingFootprintPage(OnboardingDiscoveryServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingFootprintPage"));
    const OnboardingWalkerApi api = _services.makeWalkerApi();
    QPointer<OnboardingFootprintPage> self(this);
    const BeatPageModel::Calls calls = discovery_parts::beatCalls(this, _services);
    const BeatPagePolicy& policy = beat_pages::policyFor(QStringLiteral("footprint"));
    _model = new BeatPageModel(
        policy, api, calls,
        [self](const Json& config, const std::optional<WalkerCurrentSubstep>&) {
            return self && self->configure(config);
        },
        this);
    OnboardingProgressStrip::Options strip;
    strip.api = api;
    strip.beatId = QStringLiteral("footprint"); // its own step, also when reached by Back
    strip.userName = _services.currentUserName();
    _strip = new OnboardingProgressStrip(strip);
    auto* content = new QWidget;
    _contentColumn = new QVBoxLayout(content);
    _contentColumn->setContentsMargins(0, 0, 0, 0);
    _faces = discovery_parts::beatFaces(content, QStringLiteral("We couldn't load your location details."));
    connect(_faces, &LoadFaces::retryRequested, this, &OnboardingFootprintPage::retry);
    OnboardingChromeShell::Options frame;
    frame.progressStrip = _strip;
    frame.showBack = true;
    frame.beatId = policy.beatId;
    frame.showSkipAction = true;
    discovery_parts::mountInChrome(this, _faces, frame);
    connect(_model, &BeatPageModel::changed, this, &OnboardingFootprintPage::render);
    render();
    runDetached(_model->bootstrap());
}

bool OnboardingFootprintPage::configure(const Json& config)
{
    const json::Reader reader(config);
    const QString title = reader.string("title", defaultTitle());
    const FootprintConfig footprint = FootprintConfig::fromJson(reader.lenientObject("footprintConfig"));
    _title = title;
    _description = footprint.description;
    _rows.reset(footprint.locations, footprint.maxLocations);
    _single = footprint.startsSingle();
    return true;
}

bool OnboardingFootprintPage::canContinue() const
{
    return !_model->saving() && !_model->loading() && _rows.hasAnyName();
}

void OnboardingFootprintPage::setName(int row, const QString& name)
{
    _rows.setName(row, name);
    updateContinue();
}

void OnboardingFootprintPage::addRow()
{
    if (_rows.addRow())
        render();
}

void OnboardingFootprintPage::removeRow(int row)
{
    if (_rows.removeRow(row))
        render();
}

void OnboardingFootprintPage::toggleHq(int row)
{
    _rows.toggleHq(row);
    render();
}

void OnboardingFootprintPage::expandToList()
{
    if (_model->saving())
        return;
    _single = false;
    render();
}

void OnboardingFootprintPage::continueWithRows()
{
    if (!canContinue())
        return;
    runDetached(doCommit(Json { { "locations", _rows.locations() } }));
}

void OnboardingFootprintPage::skip()
{
    if (_model->saving())
        return;
    runDetached(doCommit(Json { { "skipped", true } }));
}

void OnboardingFootprintPage::retry()
{
    runDetached(_model->bootstrap());
}

QCoro::Task<> OnboardingFootprintPage::doCommit(Json outputs)
{
    QPointer<OnboardingFootprintPage> guard(this);
    _saveError.reset();
    const bool saved = co_await _model->commit(std::move(outputs));
    if (!guard || saved)
        co_return;
    _saveError = _model->lastCommitError();
    render();
}

void OnboardingFootprintPage::updateContinue()
{
    if (_continue)
        _continue->setEnabled(canContinue());
}

void OnboardingFootprintPage::render()
{
    _strip->setProgress(_model->progress());
    if (!discovery_parts::showView(_faces, *_model, nullptr))
        return;
    // The rows are made again on each render: the focus goes back to the
    // same control of the new rows (a head office ticked from the keyboard).
    const KitLayouts::FocusPlace focus(this);
    discovery_parts::clear(_contentColumn);
    _continue = nullptr;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 8);
    QPointer<OnboardingFootprintPage> self(this);
    const bool saving = _model->saving();
    if (_single) {
        auto* card = new ElegantCard(body);
        card->setObjectName(QStringLiteral("footprint-single"));
        card->setPadding(KitInsets::symmetric(20, 18));
        auto* inner = card->bodyLayout();
        Zoom::setSpacing(card, inner, 10);
        auto* head = new QHBoxLayout;
        head->addWidget(new KitIconView(KitIcon::globe, 20, fixedInk(AppTheme::accent), card));
        head->addWidget(new KitLabel(QStringLiteral("You run from one place, right?"), KitText::title,
                            ink(&AppTheme::txtPrimary), card),
            1);
        inner->addLayout(head);
        inner->addWidget(new KitLabel(_description.isEmpty() ? singleFallback : _description, KitText::small,
            ink(&AppTheme::txtSecondary), card));
        if (_saveError)
            inner->addWidget(new KitLabel(QStringLiteral("Couldn't save this. Please try again."),
                KitText::small, fixedInk(AppTheme::errorRed), card));
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        auto* more = new TextActionButton(QStringLiteral("Actually, I have more locations"), card);
        more->setObjectName(QStringLiteral("footprint-more"));
        more->setEnabled(!saving);
        connect(more, &TextActionButton::activated, this, &OnboardingFootprintPage::expandToList);
        actions->addWidget(more);
        auto* one = new PrimaryButton(_model->label(QStringLiteral("Yes, just one place")), card);
        one->setObjectName(QStringLiteral("footprint-one-place"));
        one->setEnabled(!saving);
        connect(one, &PrimaryButton::activated, this, &OnboardingFootprintPage::skip);
        actions->addWidget(one);
        inner->addLayout(actions);
        column->addWidget(card);
    } else {
        column->addWidget(
            discovery_parts::heroHeader(_title, _description.isEmpty() ? fallbackLine : _description));
        Zoom::addSpacing(body, column, 8);
        const QList<OperatesLocationRow>& rows = _rows.rows();
        for (int i = 0; i < rows.size(); ++i) {
            auto* card = new ElegantCard(body);
            card->setObjectName(QStringLiteral("footprint-row-%1").arg(i));
            card->setPadding(KitInsets::symmetric(14, 10));
            auto* inner = card->bodyLayout();
            Zoom::setSpacing(card, inner, 6);
            auto* line = new QHBoxLayout;
            line->addWidget(new KitIconView(KitIcon::globe, 18, fixedInk(AppTheme::accent), card));
            auto* field = new ElegantTextField(card);
            field->setObjectName(QStringLiteral("footprint-name"));
            field->setHint(LocationListModel::hintFor(i));
            field->setText(rows.at(i).name);
            connect(field, &ElegantTextField::textChanged, this, [self, i](const QString& text) {
                if (self)
                    self->setName(i, text);
            });
            line->addWidget(field, 1);
            if (_rows.canRemove()) {
                auto* remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove"), card);
                remove->setObjectName(QStringLiteral("footprint-remove"));
                connect(remove, &ElegantIconButton::activated, this, [self, i] {
                    if (self)
                        self->removeRow(i);
                });
                line->addWidget(remove);
            }
            inner->addLayout(line);
            auto* hq = new TextActionButton(QStringLiteral("Head office"), card,
                rows.at(i).isHq ? TextActionButtonStyles::accent : TextActionButtonStyles::standard);
            hq->setObjectName(QStringLiteral("footprint-hq"));
            hq->setIcon(rows.at(i).isHq ? KitIcon::check : KitIcon::home);
            connect(hq, &TextActionButton::activated, this, [self, i] {
                if (self)
                    self->toggleHq(i);
            });
            inner->addWidget(hq, 0, Qt::AlignLeft);
            column->addWidget(card);
        }
        if (_rows.canAdd()) {
            auto* add = new TextActionButton(QStringLiteral("Add location"), body);
            add->setObjectName(QStringLiteral("footprint-add"));
            add->setIcon(KitIcon::plus);
            connect(add, &TextActionButton::activated, this, &OnboardingFootprintPage::addRow);
            column->addWidget(add, 0, Qt::AlignLeft);
        }
        if (_saveError)
            column->addWidget(new KitLabel(QStringLiteral("Couldn't save your locations. Please try again."),
                KitText::small, fixedInk(AppTheme::errorRed), body));
        auto* footer = new QVBoxLayout;
        Zoom::setMargins(body, footer, 0, 12, 0, 0);
        _continue = new PrimaryButton(_model->label(QStringLiteral("Continue")), body);
        _continue->setObjectName(QStringLiteral("footprint-continue"));
        connect(_continue, &PrimaryButton::activated, this, &OnboardingFootprintPage::continueWithRows);
        footer->addWidget(_continue, 0, Qt::AlignRight);
        auto* single = new TextActionButton(QStringLiteral("I run from a single location"), body);
        single->setObjectName(QStringLiteral("footprint-single-location"));
        single->setEnabled(!saving);
        connect(single, &TextActionButton::activated, this, &OnboardingFootprintPage::skip);
        footer->addWidget(single, 0, Qt::AlignHCenter);
        column->addLayout(footer);
        updateContinue();
    }
    column->addStretch(1);
    _contentColumn->addWidget(body);
    _faces->showContent();
    focus.restore();
}
