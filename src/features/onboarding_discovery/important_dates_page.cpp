#include "features/onboarding_discovery/important_dates_page.h"

#include "base/async.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/competitor_card.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A proposal card: tapping anywhere ticks or unticks it.
class DateCard : public KitTapArea {
public:
    DateCard(bool ticked, bool odd, std::function<void()> onTap, QWidget* parent)
        : KitTapArea(std::move(onTap), parent, KitTapRelease::anywhereAfterEvent)
        , _ticked(ticked)
        , _odd(odd)
    { }
    bool ticked() const { return _ticked; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        pick_card::paintSurface(painter, this, _ticked, _odd);
        const int side = ZoomScope::px(this, 18);
        const QRectF tick(ZoomScope::px(this, 14), ZoomScope::px(this, 14), side, side);
        pick_card::paintTick(painter, this, tick, 4, _ticked);
    }

private:
    bool _ticked;
    bool _odd;
};

KitLabel* line(const QString& text, const TextSpec& spec, const KitInk& colour, QWidget* parent)
{
    return new KitLabel(text, spec, colour, parent);
}
} // namespace

OnboardingImportantDatesPage::OnboardingImportantDatesPage(
    OnboardingDiscoveryServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingImportantDatesPage"));
    if (!_services.presenter.toast)
        _services.presenter = FeaturePresenter::kitOver(this);
    const OnboardingWalkerApi api = _services.makeWalkerApi();
    QPointer<OnboardingImportantDatesPage> self(this);
    const BeatPageModel::Calls calls = discovery_parts::beatCalls(this, _services);
    _model = new BeatPageModel(
        beat_pages::policyFor(QStringLiteral("important-dates")), api, calls,
        [self](const Json& config, const std::optional<WalkerCurrentSubstep>&) {
            return self && self->configure(config);
        },
        this);
    OnboardingProgressStrip::Options strip;
    strip.api = api;
    strip.beatId = QStringLiteral("important-dates"); // its own step, also when reached by Back
    strip.userName = _services.currentUserName();
    _strip = new OnboardingProgressStrip(strip);
    auto* content = new QWidget;
    _contentColumn = new QVBoxLayout(content);
    _contentColumn->setContentsMargins(0, 0, 0, 0);
    _faces = discovery_parts::beatFaces(content, QStringLiteral("We couldn't load your important dates yet."),
        QStringLiteral("We didn't find any important dates to suggest yet."),
        QStringLiteral("You can add your own dates to get reminders for, or skip for now."));
    connect(_faces, &LoadFaces::retryRequested, this, &OnboardingImportantDatesPage::retry);
    // Under the empty face's text: its button, then adding a date of one's own.
    _emptyAction = discovery_parts::emptyAction(this, [self] {
        if (self)
            self->skip();
    });
    auto* addOwn = new CleanButton(QStringLiteral("Add your own date"), CleanButtonVariant::outline);
    addOwn->setObjectName(QStringLiteral("dates-add"));
    connect(addOwn, &CleanButton::activated, this, &OnboardingImportantDatesPage::openForm);
    _faces->setEmptyAction(discovery_parts::actionColumn({ _emptyAction, addOwn }));
    OnboardingChromeShell::Options frame;
    frame.progressStrip = _strip;
    frame.showBack = true;
    // Back goes to the step before this one, never on to the walker's current step.
    frame.beatId = QStringLiteral("important-dates");
    frame.showSkipAction = true;
    discovery_parts::mountInChrome(this, _faces, frame);
    connect(_model, &BeatPageModel::changed, this, &OnboardingImportantDatesPage::render);
    render();
    runDetached(_model->bootstrap());
}

bool OnboardingImportantDatesPage::configure(const Json& config)
{
    QList<DateProposal> proposals = ImportantDatesModel::proposalsFrom(config, QDate::currentDate());
    const QString title = json::Reader(config).string("title", important_dates::defaultTitle);
    _title = title;
    _dates.reset(std::move(proposals));
    // The leader's own dates and an open form count as something to show.
    return !_dates.isEmpty() || _formOpen;
}

void OnboardingImportantDatesPage::toggle(const QString& id)
{
    _dates.toggle(id);
    render();
}

void OnboardingImportantDatesPage::openForm()
{
    _formOpen = true;
    _formTitle.clear();
    _formNote.clear();
    _formDate.reset();
    _formRecurrence = DateRecurrence::annual;
    _model->setHasContent(true);
    render();
}

void OnboardingImportantDatesPage::cancelForm()
{
    _formOpen = false;
    _model->setHasContent(!_dates.isEmpty());
    render();
}

void OnboardingImportantDatesPage::setFormDate(std::optional<QDate> date)
{
    _formDate = date;
    render();
}

void OnboardingImportantDatesPage::setFormRecurrence(DateRecurrence recurrence)
{
    _formRecurrence = recurrence;
    render();
}

void OnboardingImportantDatesPage::setFormText(const QString& title, const QString& note)
{
    _formTitle = title;
    _formNote = note;
}

void OnboardingImportantDatesPage::submitForm()
{
    if (!_dates.add(_formTitle, _formDate, _formRecurrence, _formNote)) {
        _services.presenter.error(important_dates::missingFields);
        return;
    }
    _formOpen = false;
    render();
}

void OnboardingImportantDatesPage::removeCustom(const QString& id)
{
    _dates.remove(id);
    _model->setHasContent(!_dates.isEmpty() || _formOpen);
    render();
}

void OnboardingImportantDatesPage::continueWithPicks()
{
    if (_model->saving() || _model->loading())
        return;
    runDetached(doCommit(_dates.confirmOutputs(), QStringLiteral("Couldn't save your picks. Try again.")));
}

void OnboardingImportantDatesPage::skip()
{
    if (_model->saving())
        return;
    runDetached(doCommit(Json { { "skipped", true } }, QStringLiteral("Couldn't skip. Try again.")));
}

void OnboardingImportantDatesPage::retry()
{
    runDetached(_model->bootstrap());
}

QCoro::Task<> OnboardingImportantDatesPage::doCommit(Json outputs, QString failureText)
{
    QPointer<OnboardingImportantDatesPage> guard(this);
    const bool saved = co_await _model->commit(std::move(outputs));
    if (!guard || saved)
        co_return;
    _services.presenter.error(failureText);
}

QCoro::Task<> OnboardingImportantDatesPage::pickDate()
{
    QPointer<OnboardingImportantDatesPage> guard(this);
    const QDate today = QDate::currentDate();
    const QDate first(today.year() - 1, 1, 1);
    const QDate last(today.year() + 20, 1, 1);
    const QDate initial = _formDate.value_or(today);
    const std::optional<QDate> picked = co_await showElegantDatePicker(this, first, initial, last);
    if (!guard || !picked)
        co_return;
    setFormDate(picked);
}

QWidget* OnboardingImportantDatesPage::buildForm(QWidget* parent)
{
    auto* card = new ElegantCard(parent);
    card->setObjectName(QStringLiteral("dates-form"));
    card->setPadding(KitInsets::symmetric(16, 14));
    QVBoxLayout* column = card->bodyLayout();
    Zoom::setSpacing(card, column, 10);
    QPointer<OnboardingImportantDatesPage> self(this);
    auto* title = new ElegantTextField(card);
    title->setObjectName(QStringLiteral("dates-form-title"));
    title->setHint(QStringLiteral("e.g. Store anniversary"));
    title->setText(_formTitle);
    title->setAutofocus(true);
    auto* note = new ElegantTextField(card);
    note->setObjectName(QStringLiteral("dates-form-note"));
    note->setHint(QStringLiteral("Add a note (optional)"));
    note->setKeyboard(ElegantTextField::Keyboard::multiline);
    note->setLines(1, 3);
    note->setText(_formNote);
    QPointer<ElegantTextField> titleField(title);
    QPointer<ElegantTextField> noteField(note);
    auto sync = [self, titleField, noteField] {
        if (self && titleField && noteField)
            self->setFormText(titleField->text(), noteField->text());
    };
    connect(title, &ElegantTextField::textChanged, this, sync);
    connect(note, &ElegantTextField::textChanged, this, sync);
    column->addWidget(title);
    auto* pickers = new QHBoxLayout;
    auto* day
        = new CleanButton(_formDate ? important_dates::dateText(*_formDate) : QStringLiteral("Pick a date"),
            CleanButtonVariant::outline, card);
    day->setObjectName(QStringLiteral("dates-form-day"));
    day->setIcon(KitIcon::calendar);
    day->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(day, &CleanButton::activated, this, [self] {
        if (self)
            runDetached(self->pickDate());
    });
    pickers->addWidget(day, 1);
    auto* repeat
        = new CleanButton(important_dates::label(_formRecurrence), CleanButtonVariant::outline, card);
    repeat->setObjectName(QStringLiteral("dates-form-repeat"));
    repeat->setIcon(KitIcon::chevronDown);
    repeat->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPointer<CleanButton> anchor(repeat);
    connect(repeat, &CleanButton::activated, this, [self, anchor] {
        if (!self || !anchor)
            return;
        QList<ElegantPopupItem<int>> items;
        for (const DateRecurrence member : important_dates::recurrences()) {
            ElegantPopupItem<int> item;
            item.value = int(member);
            item.label = important_dates::label(member);
            item.selected = member == self->_formRecurrence;
            items << item;
        }
        ElegantPopupOptions options;
        options.menuWidth = 200;
        showElegantPopup<int>(anchor, items, std::function<void(const int&)>([self](const int& value) {
            if (self && DateRecurrence(value) != self->_formRecurrence)
                self->setFormRecurrence(DateRecurrence(value));
        }),
            options);
    });
    pickers->addWidget(repeat, 1);
    column->addLayout(pickers);
    column->addWidget(note);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new TextActionButton(QStringLiteral("Cancel"), card);
    cancel->setObjectName(QStringLiteral("dates-form-cancel"));
    connect(cancel, &TextActionButton::activated, this, &OnboardingImportantDatesPage::cancelForm);
    actions->addWidget(cancel);
    auto* add = new TextActionButton(QStringLiteral("Add"), card);
    add->setObjectName(QStringLiteral("dates-form-add"));
    connect(add, &TextActionButton::activated, this, &OnboardingImportantDatesPage::submitForm);
    actions->addWidget(add);
    column->addLayout(actions);
    return card;
}

void OnboardingImportantDatesPage::render()
{
    _strip->setProgress(_model->progress());
    const bool saving = _model->saving();
    if (!discovery_parts::showView(_faces, *_model, _emptyAction))
        return;
    discovery_parts::clear(_contentColumn);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 8);
    QPointer<OnboardingImportantDatesPage> self(this);
    auto addButton = [this, body] {
        auto* button
            = new CleanButton(QStringLiteral("Add your own date"), CleanButtonVariant::outline, body);
        button->setObjectName(QStringLiteral("dates-add"));
        connect(button, &CleanButton::activated, this, &OnboardingImportantDatesPage::openForm);
        return button;
    };
    column->addWidget(discovery_parts::heroHeader(_title,
        QStringLiteral("We'll remind you before these dates come up. Keep the ones that matter and add "
                       "any we missed.")));
    const QList<DateProposal>& proposals = _dates.proposals();
    for (int i = 0; i < proposals.size(); ++i) {
        const DateProposal& proposal = proposals.at(i);
        const QString id = proposal.id;
        auto* card = new DateCard(
            _dates.isTicked(id), i % 2 == 1,
            [self, id] {
                if (self)
                    self->toggle(id);
            },
            body);
        card->setObjectName(QStringLiteral("dates-proposal"));
        auto* text = new QVBoxLayout(card);
        Zoom::setMargins(card, text, 44, 12, 14, 12);
        Zoom::setSpacing(card, text, 2);
        text->addWidget(line(proposal.title, KitText::subtitle, ink(&AppTheme::txtPrimary), card));
        QString when = important_dates::dateText(proposal.date);
        if (proposal.priority == u"urgent" || proposal.priority == u"high")
            when += QStringLiteral("  ·  ") + proposal.priority.left(1).toUpper() + proposal.priority.mid(1);
        text->addWidget(line(when, KitText::small, ink(&AppTheme::txtSecondary), card));
        if (const QString detail = important_dates::detailLine(proposal); !detail.isEmpty())
            text->addWidget(line(detail, KitText::small, ink(&AppTheme::txtTertiary), card));
        if (proposal.notes)
            text->addWidget(line(*proposal.notes, KitText::small, ink(&AppTheme::txtSecondary), card));
        column->addWidget(card);
    }
    for (const CustomDate& custom : _dates.customDates()) {
        auto* card = new ElegantCard(body);
        card->setObjectName(QStringLiteral("dates-custom"));
        card->setPadding(KitInsets::symmetric(14, 12));
        auto* row = new QHBoxLayout;
        auto* text = new QVBoxLayout;
        auto* head = line(custom.title + QStringLiteral("  ·  Added by you"), KitText::subtitle,
            ink(&AppTheme::txtPrimary), card);
        head->setMaxLines(1);
        text->addWidget(head);
        text->addWidget(line(important_dates::dateText(custom.date) + QStringLiteral(" · ")
                + important_dates::recurrenceLine(important_dates::wireValue(custom.recurrence)),
            KitText::small, ink(&AppTheme::txtSecondary), card));
        if (custom.notes)
            text->addWidget(line(*custom.notes, KitText::small, ink(&AppTheme::txtSecondary), card));
        row->addLayout(text, 1);
        auto* remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove"), card);
        const QString id = custom.id;
        connect(remove, &ElegantIconButton::activated, this, [self, id] {
            if (self)
                self->removeCustom(id);
        });
        row->addWidget(remove, 0, Qt::AlignTop);
        card->bodyLayout()->addLayout(row);
        column->addWidget(card);
    }
    if (_formOpen)
        column->addWidget(buildForm(body));
    else
        column->addWidget(addButton(), 0, Qt::AlignLeft);
    auto* footer = new QHBoxLayout;
    Zoom::setMargins(body, footer, 0, 12, 0, 0);
    footer->addStretch(1);
    auto* skipButton = new TextActionButton(QStringLiteral("Skip for now"), body);
    skipButton->setObjectName(QStringLiteral("dates-skip"));
    skipButton->setEnabled(!saving);
    connect(skipButton, &TextActionButton::activated, this, &OnboardingImportantDatesPage::skip);
    footer->addWidget(skipButton);
    auto* continueButton = new PrimaryButton(_model->label(QStringLiteral("Continue")), body);
    continueButton->setObjectName(QStringLiteral("dates-continue"));
    continueButton->setEnabled(!saving && !_model->loading());
    connect(
        continueButton, &PrimaryButton::activated, this, &OnboardingImportantDatesPage::continueWithPicks);
    footer->addWidget(continueButton);
    column->addLayout(footer);
    column->addStretch(1);
    _contentColumn->addWidget(body);
    _faces->showContent();
}
