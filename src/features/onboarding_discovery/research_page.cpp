#include "features/onboarding_discovery/research_page.h"

#include "base/async.h"
#include "data/onboarding/persona_catalog.h"
#include "data/onboarding/vertical_onboarding_provider.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "features/onboarding_discovery/identity_verify_card.h"
#include "features/onboarding_discovery/research_piece_view.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/competitor_card.h"
#include "ui/onboarding/ingestion_progress_strip.h"
#include "ui/onboarding/onboarding_flavor_strip.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/onboarding/operates_candidates_model.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString heroTitle = QStringLiteral("Here's your playbook so far");
const QString heroLine = QStringLiteral(
    "This is the business playbook the engine will run on, and it's being built as we read up on you. "
    "Open a part below, skim it, fix anything wrong, and add what we missed.");

std::optional<QString> pickedRoleId(const OnboardingDiscoveryServices& services)
{
    return services.vertical().state().selections.value(QStringLiteral("role"));
}

// A chapter's done mark or nothing.
QWidget* chapterTrailing(bool done, QWidget* parent)
{
    if (!done)
        return nullptr;
    auto* mark = new QWidget(parent);
    auto* row = new QHBoxLayout(mark);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(mark, row, 6);
    row->addWidget(new KitIconView(KitIcon::check, 16, fixedInk(AppTheme::accent), mark));
    row->addWidget(new KitLabel(
        QStringLiteral("Looks right"), KitText::captionLight, ink(&AppTheme::txtTertiary), mark));
    return mark;
}
} // namespace

OnboardingResearchPage::OnboardingResearchPage(OnboardingDiscoveryServices services,
    std::optional<DictationCalls> dictation, OnboardingTimers& timers, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingResearchPage"));
    if (!_services.presenter.toast)
        _services.presenter = FeaturePresenter::kitOver(this);
    const OnboardingWalkerApi api = _services.makeWalkerApi();
    QPointer<OnboardingResearchPage> self(this);
    ResearchPageModel::Calls calls;
    calls.go = [self](const QString& route, const Json& extra) {
        if (!self)
            return;
        const NavigationContext navigation = self->_services.navigationFor(self);
        if (extra.is_object())
            navigation.navigate(route, RouteExtra::of(extra));
        else
            navigation.navigate(route);
    };
    calls.afterFrame = [self](std::function<void()> fn) {
        if (self)
            self->_services.runAfterFrame(self, std::move(fn));
    };
    calls.pickedRoleId
        = [self]() -> std::optional<QString> { return self ? pickedRoleId(self->_services) : std::nullopt; };
    calls.serverProfessionType = [self]() -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        const OnboardingDiscoveryServices services = self->_services;
        const Json profile = co_await services.readProfile();
        // The reply's "data" or "user" object, else the reply itself.
        const Json* data = json::find(profile, "data");
        if (!data || !data->is_object())
            data = json::find(profile, "user");
        const Json& object = data && data->is_object() ? *data : profile;
        co_return json::Reader(object).optString("professionType");
    };
    calls.showPrompt = [self](const QString& message, std::function<void()> tellMe) {
        if (!self)
            return;
        ToastOptions options;
        options.variant = ToastVariant::info;
        options.duration = std::chrono::seconds(8);
        options.actions << ToastAction { QStringLiteral("Tell me"), std::move(tellMe) };
        self->_services.presenter.show(message, options);
    };
    _model = new ResearchPageModel(api, calls, timers, this);
    _dictation = new SelfDescriptionModel(
        dictation ? *dictation : DictationCalls::shared(),
        [self] { return self && self->_freeText ? self->_freeText->text() : QString(); }, this);

    OnboardingProgressStrip::Options strip;
    strip.api = api;
    strip.beatId = QStringLiteral("research"); // its own step, also when reached by Back
    strip.userName = _services.currentUserName();
    _strip = new OnboardingProgressStrip(strip);
    _content = new QWidget;
    _contentColumn = new QVBoxLayout(_content);
    _contentColumn->setContentsMargins(0, 0, 0, 0);
    OnboardingChromeShell::Options frame;
    frame.progressStrip = _strip;
    frame.ingestionStrip = new IngestionProgressStrip(api, timers);
    frame.showBack = true;
    frame.onBack = [self] {
        if (self)
            runDetached(self->_model->goBack());
    };
    frame.beatId = QStringLiteral("research");
    frame.showSkipAction = true;
    auto* scroll = new CenteredScrollView(_content, 1008, KitInsets::symmetric(24, 20));
    _scroll = scroll;
    scroll->widget()->installEventFilter(this);
    scroll->viewport()->installEventFilter(this);
    connect(scroll->verticalScrollBar(), &QScrollBar::sliderPressed, this, [self] {
        if (self)
            self->letGoOfContinue();
    });
    _pinRelease.setSingleShot(true);
    _pinRelease.setInterval(600);
    connect(&_pinRelease, &QTimer::timeout, this, [self] {
        if (self)
            self->_pinnedTop = -1;
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _shell = new OnboardingChromeShell(scroll, frame, this);
    column->addWidget(_shell);
    connect(_model, &ResearchPageModel::changed, this, &OnboardingResearchPage::render);
    connect(_dictation, &SelfDescriptionModel::changed, this, &OnboardingResearchPage::refreshContent);
    connect(_dictation, &SelfDescriptionModel::textReplaced, this, [self](const QString& text) {
        if (self && self->_freeText)
            self->_freeText->setText(text);
    });
    render();
    runDetached(_model->bootstrap());
}

// The prompt's "Tell me" is guarded by the model, so a prompt left up after
// the page has gone does nothing.
OnboardingResearchPage::~OnboardingResearchPage() = default;

QString OnboardingResearchPage::shape() const
{
    QString out = QString::number(int(_model->view()));
    if (_model->view() != ResearchPageModel::View::content)
        return out;
    for (const ResearchSubstepEntry& entry : _model->store().pieces())
        out += QLatin1Char('|') + entry.id + (_model->store().isLocked(entry.id) ? u'L' : u'O');
    return out;
}

void OnboardingResearchPage::render()
{
    // A Continue has run (the content follows it a pass later): the next
    // refresh keeps the button in place.
    if (_model->saving())
        _anchorContinue = true;
    _strip->setProgress(_model->progress());
    // Back hides once the walker names no beat before research.
    _shell->setShowBack(_model->canGoBack());
    const QString line = _model->lines().visibleText();
    _strip->setNote(line.isEmpty() ? std::nullopt : std::optional<QString>(line));
    const QString next = shape();
    if (next == _shape) {
        // Pieces arrive in bursts (every piece of a poll at once): the
        // content follows them once per pass of the event loop.
        if (!_refreshQueued) {
            _refreshQueued = true;
            QPointer<OnboardingResearchPage> self(this);
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (!self)
                        return;
                    self->_refreshQueued = false;
                    self->refreshContent();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    _shape = next;
    discovery_parts::clear(_contentColumn);
    _pieceViews.clear();
    _chaptersShape.clear();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<OnboardingResearchPage> self(this);
    switch (_model->view()) {
    case ResearchPageModel::View::loading: {
        Zoom::addSpacing(body, column, 24);
        column->addWidget(new OnboardingSkeleton(body));
        const std::optional<QString> roleId = pickedRoleId(_services);
        const std::optional<PersonaRole> role = roleId ? findRoleById(*roleId) : std::nullopt;
        if (role && !role->flavorLines.isEmpty()) {
            Zoom::addSpacing(body, column, 20);
            column->addWidget(new OnboardingFlavorStrip(FlavorPersona { role->id, role->flavorLines }));
        }
        break;
    }
    case ResearchPageModel::View::error:
        column->addWidget(discovery_parts::errorView(QStringLiteral("We couldn't load your research yet."),
            _model->loadError().value_or(QString()), [self] {
                if (self)
                    runDetached(self->_model->bootstrap());
            }));
        break;
    case ResearchPageModel::View::identity:
        column->addWidget(new IdentityVerifyCard(_model->api(), _model->identityHint(),
            QStringLiteral("Before I look you up"),
            QStringLiteral("I'm about to research this person. Make sure I have the right one."), [self] {
                if (self)
                    self->_model->proceedAfterIdentity();
            }));
        break;
    case ResearchPageModel::View::content:
        buildContent(column, body);
        break;
    }
    column->addStretch(1);
    _contentColumn->addWidget(body);
    refreshContent();
}

void OnboardingResearchPage::buildContent(QVBoxLayout* column, QWidget* body)
{
    QPointer<OnboardingResearchPage> self(this);
    column->addWidget(discovery_parts::heroHeader(heroTitle, heroLine));
    _summary = new KitLabel(QString(), KitText::smallLight, ink(&AppTheme::txtSecondary), body);
    _summary->setObjectName(QStringLiteral("research-summary"));
    column->addWidget(_summary);
    _candidatesBox = new QWidget(body);
    _candidatesColumn = new QVBoxLayout(_candidatesBox);
    Zoom::setMargins(_candidatesBox, _candidatesColumn, 0, 20, 0, 0);
    _candidatesShape.clear();
    column->addWidget(_candidatesBox);
    Zoom::addSpacing(body, column, 24);
    ResearchPieceStore& store = _model->store();
    for (const ResearchSubstepEntry& entry : store.pieces()) {
        if (store.isLocked(entry.id)) {
            const std::optional<ResearchPieceStatus> status = store.savedStatus(entry.id);
            const QString id = entry.id;
            column->addWidget(settledPieceRow(entry, status ? &*status : nullptr, [self, id] {
                if (self)
                    self->_model->store().reopenLocked(id);
            }));
        } else {
            const QString id = entry.id;
            auto* view = new ResearchPieceView(store, entry, { [self, id] {
                if (self)
                    self->_model->answerPiece(id);
            } });
            _pieceViews.insert(entry.id, view);
            column->addWidget(view);
        }
        Zoom::addSpacing(body, column, 20);
    }
    _chaptersBox = new QWidget(body);
    _chaptersColumn = new QVBoxLayout(_chaptersBox);
    _chaptersColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_chaptersBox, _chaptersColumn, 20);
    column->addWidget(_chaptersBox);
    Zoom::addSpacing(body, column, 4);

    column->addWidget(new KitLabel(QStringLiteral("Anything we missed across all of the above?"),
        KitText::subtitle, ink(&AppTheme::txtPrimary), body));
    Zoom::addSpacing(body, column, 8);
    auto* box = new ElegantCard(body);
    box->setRadius(16);
    box->setPadding(KitInsets::all(4));
    auto* row = new QHBoxLayout;
    _freeText = new ElegantTextField(box);
    _freeText->setObjectName(QStringLiteral("research-page-free-text"));
    _freeText->setKeyboard(ElegantTextField::Keyboard::multiline);
    _freeText->setLines(1, 3);
    _freeText->setHint(QStringLiteral("Drop anything that didn't fit a section, or tap the mic to dictate."));
    _freeText->setText(_model->freeText());
    connect(_freeText, &ElegantTextField::textChanged, this, [self](const QString& text) {
        if (self)
            self->_model->setFreeText(text);
    });
    row->addWidget(_freeText, 1);
    _mic = new TextActionButton(QString(), box);
    _mic->setObjectName(QStringLiteral("research-page-mic"));
    _mic->setIcon(KitIcon::mic);
    connect(_mic, &TextActionButton::activated, this, [self] {
        if (self)
            runDetached(self->_dictation->toggleDictation());
    });
    row->addWidget(_mic, 0, Qt::AlignBottom);
    box->bodyLayout()->addLayout(row);
    column->addWidget(box);
    _dictationMessage = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), body);
    column->addWidget(_dictationMessage);
    _contextHint = new KitLabel(
        ResearchPageModel::operatorContextHint(), KitText::small, ink(&AppTheme::txtSecondary), body);
    _contextHint->setObjectName(QStringLiteral("research-context-hint"));
    column->addWidget(_contextHint);
    Zoom::addSpacing(body, column, 24);
    // Continue with, beside it, why it is off or why the last one stopped:
    // the lines share the button's row, so their coming and going moves
    // nothing on the page.
    auto* continueRow = new QHBoxLayout;
    Zoom::setSpacing(body, continueRow, 16);
    auto* notes = new QVBoxLayout;
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(0);
    notes->addStretch(1);
    _continueReason = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtTertiary), body);
    _continueReason->setObjectName(QStringLiteral("research-continue-reason"));
    _continueReason->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    notes->addWidget(_continueReason);
    _continueError = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed), body);
    _continueError->setObjectName(QStringLiteral("research-continue-error"));
    _continueError->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    notes->addWidget(_continueError);
    notes->addStretch(1);
    continueRow->addLayout(notes, 1);
    _continue = new PrimaryButton(QStringLiteral("Continue"), body);
    _continue->setObjectName(QStringLiteral("research-continue"));
    connect(_continue, &PrimaryButton::activated, this, [self] {
        if (self)
            runDetached(self->_model->onContinue());
    });
    continueRow->addWidget(_continue, 0, Qt::AlignVCenter);
    column->addLayout(continueRow);
    Zoom::addSpacing(body, column, 24);
}

QString OnboardingResearchPage::chaptersShape() const
{
    const ResearchChapters& c = _model->chapters();
    return QStringLiteral("%1%2%3%4%5%6%7%8|%9|%10|%11|%12")
        .arg(c.showsOperates())
        .arg(c.showsCompetitors())
        .arg(c.singleMode())
        .arg(c.singleConfirmed())
        .arg(c.operatesApproved())
        .arg(c.competitorsApproved())
        .arg(c.operatesSaving())
        .arg(c.competitorsSaving())
        .arg(c.operatesError().value_or(QString()))
        .arg(c.competitorsError().value_or(QString()))
        .arg(c.rows().rows().size())
        .arg(c.selected().size() * 1000 + c.outcomes().size());
}

void OnboardingResearchPage::rebuildChapters()
{
    if (!_chaptersBox)
        return;
    const QString next = chaptersShape();
    if (next == _chaptersShape)
        return;
    _chaptersShape = next;
    discovery_parts::clear(_chaptersColumn);
    ResearchChapters& chapters = _model->chapters();
    QPointer<OnboardingResearchPage> self(this);
    if (chapters.showsOperates()) {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(body, column, 8);
        if (!chapters.operatesDescription().isEmpty())
            column->addWidget(new KitLabel(
                chapters.operatesDescription(), KitText::small, ink(&AppTheme::txtSecondary), body));
        if (chapters.singleMode()) {
            column->addWidget(new KitLabel(QStringLiteral("You run from one place, right?"),
                KitText::subtitle, ink(&AppTheme::txtPrimary), body));
            auto* actions = new QHBoxLayout;
            actions->addStretch(1);
            auto* more = new TextActionButton(QStringLiteral("Actually, I have more locations"), body);
            connect(more, &TextActionButton::activated, this, [self] {
                if (self)
                    self->_model->chapters().expandToList();
            });
            actions->addWidget(more);
            auto* one = new PrimaryButton(QStringLiteral("Yes, just one place"), body);
            one->setObjectName(QStringLiteral("research-operates-single"));
            connect(one, &PrimaryButton::activated, this, [self] {
                if (self)
                    self->_model->chapters().confirmSingle();
            });
            actions->addWidget(one);
            column->addLayout(actions);
        } else {
            const QList<OperatesLocationRow>& rows = chapters.rows().rows();
            for (int i = 0; i < rows.size(); ++i) {
                auto* line = new QHBoxLayout;
                line->addWidget(new KitIconView(KitIcon::globe, 18, fixedInk(AppTheme::accent), body));
                auto* field = new ElegantTextField(body);
                field->setObjectName(QStringLiteral("research-location-%1").arg(i));
                field->setHint(LocationListModel::hintFor(i));
                field->setText(rows.at(i).name);
                connect(field, &ElegantTextField::textChanged, this, [self, i](const QString& text) {
                    if (!self)
                        return;
                    self->_model->chapters().rows().setName(i, text);
                    self->refreshContent();
                });
                line->addWidget(field, 1);
                if (chapters.rows().canRemove()) {
                    auto* remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove"), body);
                    connect(remove, &ElegantIconButton::activated, this, [self, i] {
                        if (!self)
                            return;
                        self->_model->chapters().rows().removeRow(i);
                        self->rebuildChapters();
                        self->refreshContent();
                    });
                    line->addWidget(remove);
                }
                column->addLayout(line);
            }
            if (chapters.rows().canAdd()) {
                auto* add = new TextActionButton(QStringLiteral("Add location"), body);
                add->setIcon(KitIcon::plus);
                connect(add, &TextActionButton::activated, this, [self] {
                    if (!self)
                        return;
                    self->_model->chapters().rows().addRow();
                    self->rebuildChapters();
                });
                column->addWidget(add, 0, Qt::AlignLeft);
            }
            auto* looks = new TextActionButton(QStringLiteral("Looks right"), body);
            looks->setObjectName(QStringLiteral("research-operates-looks-right"));
            connect(looks, &TextActionButton::activated, this, [self] {
                if (self)
                    self->_model->chapters().approveOperates();
            });
            column->addWidget(looks, 0, Qt::AlignRight);
        }
        if (chapters.operatesError())
            column->addWidget(
                new KitLabel(*chapters.operatesError(), KitText::small, fixedInk(AppTheme::errorRed), body));
        auto* header = new KitLabel(
            QStringLiteral("Where you operate"), KitText::subtitle, ink(&AppTheme::txtPrimary));
        const bool done = chapters.operatesDone();
        auto* accordion = new ElegantAccordion(
            header, body, ResearchChapters::expanded(done, chapters.operatesError().has_value()));
        accordion->setObjectName(QStringLiteral("research-chapter-operates"));
        accordion->setControlledExpanded(
            ResearchChapters::expanded(done, chapters.operatesError().has_value()));
        if (QWidget* mark = chapterTrailing(done, accordion))
            accordion->setTrailing(mark);
        connect(accordion, &ElegantAccordion::expansionChanged, this, [self](bool expand) {
            if (self && expand && self->_model->chapters().operatesDone())
                self->_model->chapters().reopenOperates();
        });
        _chaptersColumn->addWidget(accordion);
    }
    if (chapters.showsCompetitors()) {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(body, column, 8);
        const QList<CompetitorProposalEntry>& proposals = chapters.proposals();
        for (int i = 0; i < proposals.size(); ++i) {
            const QString id = proposals.at(i).id;
            column->addWidget(
                new CompetitorCard(proposals.at(i), chapters.selected().contains(id), i % 2 == 1, [self, id] {
                    if (self)
                        self->_model->chapters().toggleCompetitor(id);
                }));
        }
        // What the last commit could not do for each competitor.
        for (const CompetitorOutcomeEntry& outcome : competitors::noticesFor(chapters.outcomes())) {
            auto* notice = new KitLabel(
                competitors::headlineFor(outcome), KitText::small, ink(&AppTheme::txtSecondary), body);
            notice->setObjectName(QStringLiteral("research-competitor-notice"));
            column->addWidget(notice);
        }
        if (chapters.competitorsError())
            column->addWidget(new KitLabel(
                *chapters.competitorsError(), KitText::small, fixedInk(AppTheme::errorRed), body));
        auto* looks = new TextActionButton(QStringLiteral("Looks right"), body);
        looks->setObjectName(QStringLiteral("research-competitors-looks-right"));
        connect(looks, &TextActionButton::activated, this, [self] {
            if (self)
                self->_model->chapters().approveCompetitors();
        });
        column->addWidget(looks, 0, Qt::AlignRight);
        auto* header = new KitLabel(
            QStringLiteral("Who you compete with"), KitText::subtitle, ink(&AppTheme::txtPrimary));
        const bool done = chapters.competitorsDone();
        const bool open = ResearchChapters::expanded(done, chapters.competitorsHaveIssue());
        auto* accordion = new ElegantAccordion(header, body, open);
        accordion->setObjectName(QStringLiteral("research-chapter-competitors"));
        accordion->setControlledExpanded(open);
        if (QWidget* mark = chapterTrailing(done, accordion))
            accordion->setTrailing(mark);
        connect(accordion, &ElegantAccordion::expansionChanged, this, [self](bool expand) {
            if (self && expand && self->_model->chapters().competitorsDone())
                self->_model->chapters().reopenCompetitors();
        });
        _chaptersColumn->addWidget(accordion);
    }
    _chaptersBox->setVisible(chapters.showsOperates() || chapters.showsCompetitors());
}

int OnboardingResearchPage::continueTopInView() const
{
    if (!_scroll || !_continue || !_continue->isVisible())
        return -1;
    QWidget* viewport = _scroll->viewport();
    const int top = _continue->mapTo(viewport, QPoint(0, 0)).y();
    if (top + _continue->height() <= 0 || top >= viewport->height())
        return -1;
    return top;
}

void OnboardingResearchPage::holdContinue()
{
    _holdQueued = false;
    if (_pinnedTop < 0 || !_scroll || !_continue)
        return;
    const int now = _continue->mapTo(_scroll->viewport(), QPoint(0, 0)).y();
    QScrollBar* bar = _scroll->verticalScrollBar();
    bar->setValue(bar->value() + now - _pinnedTop);
}

void OnboardingResearchPage::queueHold()
{
    if (_pinnedTop < 0 || _holdQueued)
        return;
    _holdQueued = true;
    QMetaObject::invokeMethod(this, &OnboardingResearchPage::holdContinue, Qt::QueuedConnection);
}

void OnboardingResearchPage::letGoOfContinue()
{
    _pinnedTop = -1;
    if (_scroll && _scroll->widget()->minimumHeight() > 0)
        _scroll->widget()->setMinimumHeight(0);
}

bool OnboardingResearchPage::eventFilter(QObject* watched, QEvent* event)
{
    if (_pinnedTop >= 0) {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Move || type == QEvent::Resize)
            && (watched == _continue || (_scroll && watched == _scroll->widget())))
            queueHold();
    }
    // The leader scrolling lets go of the button and of the page's height.
    if (event->type() == QEvent::Wheel && _scroll && watched == _scroll->viewport())
        letGoOfContinue();
    return QWidget::eventFilter(watched, event);
}

void OnboardingResearchPage::refreshContent()
{
    if (_model->view() != ResearchPageModel::View::content || !_continue)
        return;
    // While a Continue runs and as it ends, a chapter folding above the
    // button (or opening again on a stop) keeps the button where it was.
    const bool anchor = _model->saving() || _anchorContinue;
    if (!_model->saving())
        _anchorContinue = false;
    if (anchor && _pinnedTop < 0) {
        _pinnedTop = continueTopInView();
        if (_pinnedTop >= 0) {
            _continue->installEventFilter(this);
            // Nor may the page grow shorter under the button (the view would
            // be pulled down to its new end) until the leader scrolls.
            _scroll->widget()->setMinimumHeight(_scroll->widget()->height());
        }
    }
    for (ResearchPieceView* view : std::as_const(_pieceViews))
        view->refresh();
    const std::optional<QString> summary = _model->summaryLine();
    _summary->setText(summary.value_or(QString()));
    _summary->setVisible(summary.has_value());
    rebuildChapters();
    refreshCandidates();
    const SelfDescriptionState& dictation = _dictation->state();
    _mic->setIcon(dictation.listening ? KitIcon::close : KitIcon::mic);
    _mic->setEnabled(!dictation.busy);
    _dictationMessage->setText(dictation.message.value_or(QString()));
    _dictationMessage->setVisible(dictation.message.has_value());
    _contextHint->setVisible(_model->needsOperatorContext());
    const std::optional<QString> reason = _model->continueReason();
    _continueReason->setText(reason.value_or(QString()));
    _continueReason->setVisible(reason.has_value());
    _continueError->setText(_model->continueError().value_or(QString()));
    _continueError->setVisible(_model->continueError().has_value());
    _continue->setText(_model->continueLabel());
    _continue->setEnabled(_model->continueEnabled());
    if (_pinnedTop >= 0) {
        queueHold();
        // Held while the Continue runs and for a moment after, while the
        // chapters settle.
        if (!_model->saving())
            _pinRelease.start();
        else
            _pinRelease.stop();
    }
}

void OnboardingResearchPage::refreshCandidates()
{
    if (!_candidatesBox)
        return;
    const std::optional<OperatesCandidates>& found = _model->store().operatesCandidates();
    if (!_candidates && found && !found->candidates.isEmpty()) {
        QPointer<OnboardingResearchPage> self(this);
        const OnboardingDiscoveryServices services = _services;
        _candidates = new OperatesCandidatesModel(
            *found,
            [services](std::optional<QString> canonicalId, std::optional<QString> category,
                std::optional<QString> name) -> QCoro::Task<> {
                return services.addOperatedPlace(
                    std::move(canonicalId), std::move(category), std::move(name));
            },
            this);
        connect(
            _candidates, &OperatesCandidatesModel::changed, this, &OnboardingResearchPage::refreshCandidates);
    }
    const bool shown = _candidates && !_candidatesHidden && !_candidates->done();
    QString shape = QStringLiteral("%1").arg(shown);
    if (shown) {
        shape += QStringLiteral("|%1|%2|")
                     .arg(_candidates->saving())
                     .arg(_candidates->errorMessage().value_or(QString()));
        for (const int position : _candidates->selected().inPickOrder())
            shape += QString::number(position) + QLatin1Char(',');
    }
    if (shape == _candidatesShape)
        return;
    _candidatesShape = shape;
    discovery_parts::clear(_candidatesColumn);
    _candidatesBox->setVisible(shown);
    if (!shown)
        return;
    QPointer<OnboardingResearchPage> self(this);
    const OperatesCandidates& candidates = _candidates->candidates();
    auto* card = new ElegantCard;
    card->setObjectName(QStringLiteral("research-operates-candidates"));
    card->setPadding(KitInsets::all(20));
    card->setAccentColour(QColor::fromRgba(AppTheme::accent));
    auto* inner = card->bodyLayout();
    Zoom::setSpacing(card, inner, 10);
    inner->addWidget(new KitLabel(
        OperatesCandidatesModel::heading(candidates), KitText::subtitle, ink(&AppTheme::txtPrimary), card));
    auto* chips = new QHBoxLayout;
    Zoom::setSpacing(card, chips, 8);
    for (int i = 0; i < candidates.candidates.size(); ++i) {
        const bool picked = _candidates->isPicked(i);
        auto* chip = new TextActionButton(candidates.candidates.at(i).name, card,
            picked ? TextActionButtonStyles::accent : TextActionButtonStyles::standard);
        chip->setObjectName(QStringLiteral("research-candidate-%1").arg(i));
        chip->setEnabled(!_candidates->saving());
        if (picked)
            chip->setIcon(KitIcon::check);
        connect(chip, &TextActionButton::activated, this, [self, i] {
            if (self && self->_candidates)
                self->_candidates->toggle(i);
        });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    inner->addLayout(chips);
    if (_candidates->errorMessage())
        inner->addWidget(
            new KitLabel(*_candidates->errorMessage(), KitText::small, fixedInk(AppTheme::errorRed), card));
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* later = new TextActionButton(QStringLiteral("Decide later"), card);
    later->setObjectName(QStringLiteral("research-candidates-later"));
    later->setEnabled(!_candidates->saving());
    connect(later, &TextActionButton::activated, this, [self] {
        if (!self)
            return;
        self->_candidatesHidden = true;
        self->refreshCandidates();
    });
    actions->addWidget(later);
    auto* track = new PrimaryButton(QStringLiteral("Track these"), card);
    track->setObjectName(QStringLiteral("research-candidates-track"));
    track->setEnabled(_candidates->canTrack());
    connect(track, &PrimaryButton::activated, this, [self] {
        if (self && self->_candidates)
            runDetached(self->_candidates->track());
    });
    actions->addWidget(track);
    inner->addLayout(actions);
    _candidatesColumn->addWidget(card);
}
