#include "features/onboarding/research_confirm_card.h"

#include "base/async.h"
#include "data/voice/transcription_service.h"
#include "net/error_translator.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/feature_presenter.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_card_frame.h"
#include "ui/onboarding/onboarding_flavor_strip.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/onboarding/pampering_hook_strip.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"
#include "ui/voice/voice_dictation_control.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

ResearchConfirmModel::ResearchConfirmModel(
    Generate generate, Commit commit, std::function<void()> onDone, QObject* parent)
    : StateViewModel(parent)
    , _generate(std::move(generate))
    , _commit(std::move(commit))
    , _onDone(std::move(onDone))
{ }

void ResearchConfirmModel::fetch()
{
    runDetached(doFetch());
}

QCoro::Task<> ResearchConfirmModel::doFetch()
{
    QPointer<ResearchConfirmModel> guard(this);
    const LoadState::Ticket ticket = _state.load.begin();
    _state.commitError.reset();
    Q_EMIT changed();
    const Generate generate = _generate;
    std::optional<SubstepGenerateResult> result;
    QString failure;
    try {
        result = co_await generate();
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    if (!guard || !_state.load.isCurrent(ticket))
        co_return;
    if (!result) {
        _state.load.fail(failure);
        Q_EMIT changed();
        co_return;
    }
    _state.load.set(*result);
    _state.picked.clear();
    for (const SubstepCandidate& candidate : result->candidates) {
        if (candidate.confidence >= keptFrom)
            _state.picked << candidate.id;
    }
    Q_EMIT changed();
}

void ResearchConfirmModel::toggle(const QString& candidateId)
{
    if (!_state.picked.removeOne(candidateId))
        _state.picked << candidateId;
    Q_EMIT changed();
}

bool ResearchConfirmModel::noSignal() const
{
    return _state.load.value() && _state.load.value()->summary
        && _state.load.value()->summary->contains(u"no signal", Qt::CaseInsensitive);
}

Json ResearchConfirmModel::editedOutputs(const QString& freeText) const
{
    Json labels = Json::array();
    if (_state.load.value()) {
        for (const SubstepCandidate& candidate : _state.load.value()->candidates) {
            if (_state.picked.contains(candidate.id))
                labels.push_back(json::toStd(candidate.label));
        }
    }
    Json outputs { { "pickedCandidates", labels } };
    if (!freeText.trimmed().isEmpty())
        outputs["freeText"] = json::toStd(freeText.trimmed());
    return outputs;
}

void ResearchConfirmModel::commit(const QString& freeText)
{
    if (_state.committing)
        return;
    _state.committing = true;
    Q_EMIT changed();
    runDetached(doCommit(editedOutputs(freeText)));
}

QCoro::Task<> ResearchConfirmModel::doCommit(Json outputs)
{
    QPointer<ResearchConfirmModel> guard(this);
    const Commit commit = _commit;
    QString failure;
    bool saved = false;
    try {
        co_await commit(outputs);
        saved = true;
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    if (!guard)
        co_return;
    if (saved) {
        if (_onDone)
            _onDone(); // committing stays: the walker replaces the card
        co_return;
    }
    _state.committing = false;
    _state.commitError = failure;
    Q_EMIT changed();
}

namespace {

QCoro::Task<SubstepGenerateResult> generateOn(OnboardingWalkerApi api, QString moduleId, QString substepId)
{
    co_return co_await api.generateSubstep(moduleId, substepId);
}

QCoro::Task<> commitOn(OnboardingWalkerApi api, Json outputs, QString moduleId, QString substepId)
{
    co_await api.commitSubstep(outputs, moduleId, substepId);
}

// A candidate chip: its label, filled with the accent while kept.
class CandidateChip : public KitTapArea {
public:
    CandidateChip(const QString& label, bool picked, std::function<void()> onTap, QWidget* parent)
        : KitTapArea(std::move(onTap), parent, KitTapRelease::anywhereAfterEvent)
        , _picked(picked)
        , _fill(new KitAnimation(this, picked ? 1.0 : 0.0))
    {
        setObjectName(QStringLiteral("research-candidate"));
        auto* line = new QHBoxLayout(this);
        Zoom::setMargins(this, line, 12, 6, 12, 6);
        _label = new KitLabel(label, KitText::small, ink(&AppTheme::txtPrimary), this);
        line->addWidget(_label);
        styleLabel(picked);
        // The label turns bold and white halfway through the fill.
        connect(_fill, &KitAnimation::valueChanged, this, [this](qreal t) { styleLabel(t >= 0.5); });
    }

    bool isPicked() const { return _picked; }
    // Kept or dropped: the chip fills with the accent, or empties, over 150 ms.
    void setPicked(bool picked)
    {
        if (picked == _picked)
            return;
        _picked = picked;
        _fill->animateTo(picked ? 1.0 : 0.0, 150, QEasingCurve::Linear);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal t = _fill->value();
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        painter.setPen(QPen(AppTheme::mix(AppTheme::bdrLight(this), accent, t), 1));
        painter.setBrush(AppTheme::mix(AppTheme::bgCard(this), accent, t));
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

private:
    void styleLabel(bool picked)
    {
        if (_labelPicked == picked)
            return;
        _labelPicked = picked;
        _label->setTextSpec(picked ? KitText::small.withWeight(600) : KitText::small);
        _label->setInk(picked ? fixedInk(AppTheme::inkOnFill) : ink(&AppTheme::txtPrimary));
    }

    bool _picked;
    KitAnimation* _fill;
    KitLabel* _label = nullptr;
    std::optional<bool> _labelPicked;
};

// What the card's body is drawn from, but for the kept chips: while it
// holds, a tap changes the chips in place.
QString researchBodyKeyOf(const ResearchConfirmState& state, bool noSignal)
{
    QString key = QString::number(int(!state.load.isSettled())) + QString::number(int(state.committing))
        + QString::number(int(noSignal)) + QLatin1Char('|') + state.shownError().value_or(QString());
    if (state.load.value()) {
        key += QLatin1Char('|') + state.load.value()->summary.value_or(QString());
        for (const SubstepCandidate& candidate : state.load.value()->candidates)
            key += QLatin1Char('|') + candidate.id + QLatin1Char('=') + candidate.label;
    }
    return key;
}

} // namespace

ResearchConfirmCard::ResearchConfirmCard(OnboardingWalkerApi api, QString moduleId, QString substepId,
    QString title, std::optional<QString> description, std::optional<PersonaRole> persona,
    std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
    , _title(std::move(title))
    , _description(std::move(description))
    , _persona(std::move(persona))
{
    setObjectName(QStringLiteral("research-") + moduleId + QLatin1Char('-') + substepId);
    _model = new ResearchConfirmModel(
        [api, moduleId, substepId] { return generateOn(api, moduleId, substepId); },
        [api, moduleId, substepId](
            Json outputs) { return commitOn(api, std::move(outputs), moduleId, substepId); },
        std::move(onDone), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 12);
    _hooks = new QWidget;
    auto* hooksColumn = new QVBoxLayout(_hooks);
    hooksColumn->setContentsMargins(0, 0, 0, 0);
    _hooks->hide();
    column->addWidget(_hooks);

    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(loading, loadingColumn, 12);
    loadingColumn->addWidget(new OnboardingSkeleton(loading));
    if (_persona && !_persona->flavorLines.isEmpty())
        loadingColumn->addWidget(
            new OnboardingFlavorStrip(FlavorPersona { _persona->id, _persona->flavorLines },
                OnboardingFlavorStrip::defaultInterval, OnboardingTimers::system(), {}, loading));
    OnboardingCardFrame::Options failed;
    failed.heading = _title;
    failed.rationale = QStringLiteral("We couldn't load this step right now.");
    failed.primaryText = QStringLiteral("Retry");
    _failure = new OnboardingCardFrame(failed);
    _failure->errorLabel()->setMaxLines(3);
    auto* content = new QWidget;
    _bodyColumn = new QVBoxLayout(content);
    _bodyColumn->setContentsMargins(0, 0, 0, 0);
    _faces = new LoadFaces(content);
    _faces->setLoadingFace(loading);
    _faces->setFailedFace(_failure);
    column->addWidget(_faces);
    _free = new ElegantTextField(this);
    _free->setObjectName(QStringLiteral("research-free-text"));
    _free->setKeyboard(ElegantTextField::Keyboard::multiline);
    _free->setLines(3, 6);
    _free->hide();
    connect(_failure, &OnboardingCardFrame::primaryActivated, _model, &ResearchConfirmModel::fetch);
    connect(_model, &ResearchConfirmModel::changed, this, &ResearchConfirmCard::render);
    _model->fetch();
    render();
}

void ResearchConfirmCard::render()
{
    const ResearchConfirmState& now = _model->state();
    const QString key = researchBodyKeyOf(now, _model->noSignal());
    if (_rendered && key == _bodyKey) {
        for (auto it = _chips.cbegin(); it != _chips.cend(); ++it) {
            if (auto* chip = static_cast<CandidateChip*>(it.value().data()))
                chip->setPicked(now.picked.contains(it.key()));
        }
        return;
    }
    _rendered = true;
    _bodyKey = key;
    const ResearchConfirmState& state = _model->state();
    KitLayouts::clear(_hooks->layout(), KitLayouts::Removal::now);
    if (state.load.value())
        _hooks->layout()->addWidget(
            new PamperingHookStrip(PamperingHook::listFromJson(state.load.value()->pamperingHooks),
                PamperingHookStrip::researchMinConfidence));
    _hooks->setVisible(state.load.value().has_value());
    if (!state.load.isSettled()) {
        _faces->setLoading();
        return;
    }
    if (const std::optional<QString> error = state.shownError()) {
        _failure->setError(*error);
        _faces->setFailed(*error);
        return;
    }
    _chips.clear();
    // The free-text box survives the redraw with its text.
    _free->setParent(this);
    _free->hide();
    delete _body;
    _body = new QWidget;
    auto* column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    OnboardingCardFrame::Options options;
    options.heading = QStringLiteral("Here's what we found about you");
    options.rationale = QStringLiteral(
        "We did a quick web look-up to save you the typing. Tap chips to keep, untap to drop.");
    options.primaryText = QStringLiteral("Continue");
    options.busyText = QStringLiteral("Saving…");
    auto* frame = new OnboardingCardFrame(options, _body);
    frame->setBusy(state.committing);
    const QString summary
        = state.load.value() && state.load.value()->summary ? *state.load.value()->summary : QString();
    if (!summary.isEmpty())
        frame->setContent(
            new KitLabel(summary, TextSpec { 15, 400, 0.2, 1.5, true }, ink(&AppTheme::txtSecondary)));
    else if (_description && !_description->isEmpty())
        frame->setContent(new KitLabel(*_description, KitText::small, ink(&AppTheme::txtSecondary)));
    const bool hasCandidates = state.load.value() && !state.load.value()->candidates.isEmpty();
    if (hasCandidates) {
        frame->setContent(new KitLabel(QStringLiteral("What we found. Tap to keep what's right"),
            KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        auto* chips = new QWidget;
        auto* line = new QHBoxLayout(chips);
        line->setContentsMargins(0, 0, 0, 0);
        QPointer<ResearchConfirmModel> model(_model);
        for (const SubstepCandidate& candidate : state.load.value()->candidates) {
            const QString id = candidate.id;
            auto* chip = new CandidateChip(
                candidate.label, state.picked.contains(id),
                [model, id] {
                    if (model)
                        model->toggle(id);
                },
                chips);
            line->addWidget(chip);
            _chips.insert(id, chip);
        }
        line->addStretch(1);
        frame->setContent(chips);
    }
    if (_model->noSignal())
        frame->setContent(
            new KitLabel(QStringLiteral("We couldn't find some basics: hometown, birth year, current "
                                        "role. If those matter to you, drop them in below."),
                KitText::small, ink(&AppTheme::txtPrimary)));
    frame->setContent(new KitLabel(hasCandidates ? QStringLiteral("Anything we missed?")
                                                 : QStringLiteral("Tell us what you'd like us to know"),
        KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
    _free->setHint(hasCandidates
            ? QStringLiteral("Add anything else worth knowing, or tap the mic to dictate.")
            : QStringLiteral("Tell us in your own words, or tap the mic to dictate."));
    auto* freeRow = new QWidget;
    auto* freeLine = new QHBoxLayout(freeRow);
    freeLine->setContentsMargins(0, 0, 0, 0);
    freeLine->addWidget(_free, 1);
    _free->show();
    QPointer<ElegantTextField> field(_free);
    auto* dictation = new VoiceDictationControl(
        TranscriptionService::instance(), objectName(), [field] { return field ? field->text() : QString(); },
        24, freeRow);
    connect(dictation, &VoiceDictationControl::transcriptReady, _free, [field](const QString& text) {
        if (field)
            field->setText(text);
    });
    QPointer<ResearchConfirmCard> self(this);
    connect(dictation, &VoiceDictationControl::errorRaised, this, [self](const QString& message) {
        if (self)
            FeaturePresenter::kitOver(self).error(message);
    });
    freeLine->addWidget(dictation, 0, Qt::AlignBottom);
    frame->setContent(freeRow);
    connect(frame, &OnboardingCardFrame::primaryActivated, this, [self] {
        if (self)
            self->_model->commit(self->_free->text());
    });
    column->addWidget(frame);
    _bodyColumn->addWidget(_body);
    _faces->showContent();
}
