#include "features/onboarding/onboarding_pages.h"

#include "config/brand_config.h"
#include "features/onboarding/ai_consent_view_model.h"
#include "features/onboarding/completion_wording.h"
#include "features/onboarding/team_invites.h"
#include "features/onboarding/walker_decisions.h"
#include "navigation/back_step.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A rounded card on the theme's card surface.
class CardSurface : public QWidget {
public:
    explicit CardSurface(QWidget* parent = nullptr, qreal radius = 16)
        : QWidget(parent)
        , _radius(radius)
    { }
    std::optional<QColor> fill;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (_radius > 0)
            painter.setPen(QPen(AppTheme::bdrLight(this), 1));
        else
            painter.setPen(Qt::NoPen);
        painter.setBrush(fill.value_or(AppTheme::bgCard(this)));
        const qreal radius = ZoomScope::px(this, _radius);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

private:
    qreal _radius;
};

QWidget* framed(
    QWidget* page, QWidget* content, qreal maxWidth, qreal inset, OnboardingChromeShell::Options options)
{
    auto* scroll = new CenteredScrollView(content, maxWidth, KitInsets::all(inset));
    auto* chrome = new OnboardingChromeShell(scroll, std::move(options), page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chrome);
    return chrome;
}

} // namespace

// ---------------------------------------------------------------- completion

OnboardingCompletePage::OnboardingCompletePage(
    std::optional<WalkerCompletion> completion, OnboardingServices services, QDateTime now, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingCompletePage"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(content, column, 24);

    auto* hero = new QWidget(content);
    auto* heroColumn = new QVBoxLayout(hero);
    heroColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(hero, heroColumn, 12);
    heroColumn->addWidget(
        new KitIconView(KitIcon::sparkles, 48, fixedInk(AppTheme::accent), hero), 0, Qt::AlignHCenter);
    auto* heading = new KitLabel(QStringLiteral("You're set up. The engine is at work for you."),
        KitText::heading, ink(&AppTheme::txtPrimary), hero);
    heading->setAlignment(Qt::AlignHCenter);
    heroColumn->addWidget(heading);
    _hero = new KitLabel(
        completion_wording::heroLine(completion, now), KitText::body, ink(&AppTheme::txtSecondary), hero);
    _hero->setObjectName(QStringLiteral("completion-hero-line"));
    _hero->setAlignment(Qt::AlignHCenter);
    heroColumn->addWidget(_hero);
    column->addWidget(hero);

    auto* summary = new CardSurface(content);
    auto* rows = new QVBoxLayout(summary);
    // The rows stay inside the card's rounded corners.
    Zoom::setMargins(summary, rows, 1, 12, 1, 12);
    rows->setSpacing(0);
    const QList<completion_wording::SummaryRow> summaryRows = completion_wording::summaryRows(completion);
    for (int i = 0; i < summaryRows.size(); ++i) {
        const completion_wording::SummaryRow& data = summaryRows[i];
        auto* row = new CardSurface(summary, 0);
        row->setObjectName(QStringLiteral("completion-row"));
        if (i % 2 == 1)
            row->fill = AppTheme::bgSecondary(summary);
        auto* line = new QHBoxLayout(row);
        Zoom::setMargins(row, line, 16, 12, 16, 12);
        Zoom::setSpacing(row, line, 12);
        auto* value = new KitLabel(data.value, KitText::figure, fixedInk(AppTheme::accent), row);
        value->setFixedWidth(ZoomScope::px(row, 56));
        line->addWidget(value, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->addWidget(new KitLabel(data.label, KitText::subtitle, ink(&AppTheme::txtPrimary), row));
        auto* caption = new KitLabel(data.caption, KitText::small, ink(&AppTheme::txtSecondary), row);
        caption->setMaxLines(2);
        texts->addWidget(caption);
        line->addLayout(texts, 1);
        rows->addWidget(row);
    }
    column->addWidget(summary);

    _open = new PrimaryButton(QStringLiteral("Open dashboard"), content);
    _open->setObjectName(QStringLiteral("open-dashboard-button"));
    _open->setFillWidth(true);
    column->addWidget(_open);
    column->addStretch(1);
    connect(_open, &PrimaryButton::activated, this, &OnboardingCompletePage::openDashboard);

    framed(this, content, 560, 24, OnboardingChromeShell::Options());
}

void OnboardingCompletePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Opened in place of the last onboarding page, the keyboard goes on to
    // "Open dashboard" rather than to the top bar.
    const QWidget* focus = QApplication::focusWidget();
    if (!event->spontaneous() && window()->isActiveWindow() && !(focus && isAncestorOf(focus)))
        _open->setFocus(Qt::TabFocusReason);
}

void OnboardingCompletePage::openDashboard()
{
    _services.leaveRehearsal();
    _services.clearSessionContext();
    const NavigationContext navigation = _services.navigationFor(this);
    navigation.navigate(_services.homeFor(navigation));
}

// ---------------------------------------------------------------- team invites

TeamInvitesCard::TeamInvitesCard(TeamInvitesViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("team-invites-card"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 24, 24, 24, 24);
    Zoom::setSpacing(this, column, 12);
    column->addWidget(new KitLabel(
        QStringLiteral("Who else should be in on this?"), KitText::title, ink(&AppTheme::txtPrimary), this));
    column->addWidget(new KitLabel(
        QStringLiteral(
            "Pull in the people who'll act on the drafts, approve the posts, and watch the inbox alongside "
            "you. They'll get an email with a one-tap sign-in. Flying solo for now? Skip below — you can "
            "invite anyone later from settings."),
        KitText::small, ink(&AppTheme::txtSecondary), this));
    _rows = new QVBoxLayout;
    Zoom::setSpacing(this, _rows, 8);
    column->addLayout(_rows);
    _add = new TextActionButton(QStringLiteral("Add another"), this);
    _add->setIcon(KitIcon::plus);
    _add->setObjectName(QStringLiteral("team-invites-add"));
    column->addWidget(_add, 0, Qt::AlignLeft);
    _error = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed), this);
    _error->setObjectName(QStringLiteral("team-invites-error"));
    column->addWidget(_error);
    _send = new PrimaryButton(QStringLiteral("Send invites"), this);
    _send->setObjectName(QStringLiteral("team-invites-send"));
    _send->setFillWidth(true);
    column->addWidget(_send);
    _skip = new TextActionButton(QStringLiteral("Skip — I'll invite my team later"), this);
    _skip->setObjectName(QStringLiteral("team-invites-skip"));
    column->addWidget(_skip, 0, Qt::AlignHCenter);

    connect(_add, &TextActionButton::activated, this, [this] {
        _focusNewRow = true;
        _viewModel->addRow();
        _focusNewRow = false;
    });
    connect(_send, &PrimaryButton::activated, _viewModel, &TeamInvitesViewModel::send);
    connect(_skip, &TextActionButton::activated, _viewModel, &TeamInvitesViewModel::skip);
    connect(_viewModel, &TeamInvitesViewModel::changed, this, &TeamInvitesCard::render);
    render();
}

QList<ElegantTextField*> TeamInvitesCard::emailFields() const
{
    QList<ElegantTextField*> fields;
    for (QWidget* row : _rowWidgets)
        fields << row->findChild<ElegantTextField*>();
    return fields;
}

void TeamInvitesCard::rebuildRows()
{
    for (QWidget* row : std::as_const(_rowWidgets))
        delete row;
    _rowWidgets.clear();
    _rowIds.clear();
    const TeamInvitesState& state = _viewModel->state();
    for (const TeamInviteRow& data : state.rows) {
        const int id = data.id;
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("team-invite-row"));
        auto* rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        auto* line = new QHBoxLayout;
        auto* email = new ElegantTextField(row);
        email->setObjectName(QStringLiteral("team-invite-email"));
        email->setKeyboard(ElegantTextField::Keyboard::email);
        email->setHint(QStringLiteral("teammate@yourcompany.com"));
        email->setText(data.email);
        line->addWidget(email, 1);
        auto* role = new TextActionButton(team_invite_role::label(data.role), row);
        role->setObjectName(QStringLiteral("team-invite-role"));
        role->setIcon(KitIcon::chevronDown);
        line->addWidget(role);
        auto* remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove"), row);
        remove->setObjectName(QStringLiteral("team-invite-remove"));
        line->addWidget(remove);
        rowColumn->addLayout(line);
        auto* error = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed), row);
        error->setObjectName(QStringLiteral("team-invite-row-error"));
        rowColumn->addWidget(error);
        _rows->addWidget(row);
        _rowWidgets << row;
        _rowIds << id;

        QPointer<TeamInvitesViewModel> model(_viewModel);
        connect(email, &ElegantTextField::textChanged, _viewModel,
            [model, id](const QString& text) { model->setEmail(id, text); });
        connect(remove, &ElegantIconButton::activated, _viewModel, [model, id] {
            QMetaObject::invokeMethod(
                model.data(),
                [model, id] {
                    if (model)
                        model->removeRow(id);
                },
                Qt::QueuedConnection);
        });
        connect(role, &TextActionButton::activated, this, [this, role, id] {
            const TeamInvitesState& now = _viewModel->state();
            TeamInviteRole current = TeamInviteRole::editor;
            for (const TeamInviteRow& r : now.rows) {
                if (r.id == id)
                    current = r.role;
            }
            QList<ElegantPopupItem<int>> items;
            for (TeamInviteRole option :
                { TeamInviteRole::admin, TeamInviteRole::editor, TeamInviteRole::viewer }) {
                ElegantPopupItem<int> item { int(option), team_invite_role::label(option) };
                item.selected = option == current;
                items << item;
            }
            QPointer<TeamInvitesViewModel> model(_viewModel);
            showElegantPopup<int>(role, items, [model, id](const int& value) {
                if (model)
                    model->setRole(id, TeamInviteRole(value));
            });
        });
    }
    orderTabs();
    if (_focusNewRow && !_rowWidgets.isEmpty()) {
        if (auto* email = _rowWidgets.last()->findChild<ElegantTextField*>())
            email->setFocus(Qt::TabFocusReason);
    }
}

void TeamInvitesCard::orderTabs()
{
    QList<QWidget*> stops;
    for (QWidget* row : std::as_const(_rowWidgets)) {
        stops << row->findChild<ElegantTextField*>()->editor()
              << row->findChild<QWidget*>(QStringLiteral("team-invite-role"))
              << row->findChild<QWidget*>(QStringLiteral("team-invite-remove"));
    }
    stops << _add << _send << _skip;
    QWidget* previous = previousInFocusChain();
    while (previous && previous != window()
        && (previous->focusPolicy() == Qt::NoFocus || isAncestorOf(previous)))
        previous = previous->previousInFocusChain();
    if (previous && previous != window())
        stops.prepend(previous);
    for (int i = 0; i + 1 < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i), stops.at(i + 1));
}

void TeamInvitesCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    orderTabs();
    // Opened in place of the page before it (the module picker's Continue),
    // the card takes the focus into its first e-mail field rather than
    // leaving it to the top bar.
    const QWidget* focus = QApplication::focusWidget();
    if (event->spontaneous() || !window()->isActiveWindow() || (focus && isAncestorOf(focus))
        || _rowWidgets.isEmpty())
        return;
    if (auto* email = _rowWidgets.first()->findChild<ElegantTextField*>())
        email->setFocus(Qt::TabFocusReason);
}

void TeamInvitesCard::render()
{
    const TeamInvitesState& state = _viewModel->state();
    QList<int> ids;
    for (const TeamInviteRow& row : state.rows)
        ids << row.id;
    if (ids != _rowIds)
        rebuildRows();
    for (int i = 0; i < state.rows.size(); ++i) {
        const TeamInviteRow& data = state.rows[i];
        QWidget* row = _rowWidgets[i];
        row->findChild<TextActionButton*>(QStringLiteral("team-invite-role"))
            ->setText(team_invite_role::label(data.role));
        row->findChild<QWidget*>(QStringLiteral("team-invite-remove"))->setVisible(state.rows.size() >= 2);
        auto* error = row->findChild<KitLabel*>(QStringLiteral("team-invite-row-error"));
        error->setText(data.error.value_or(QString()));
        error->setVisible(data.error.has_value());
        row->findChild<ElegantTextField*>()->setEnabled(!state.saving());
    }
    _error->setText(state.error.value_or(QString()));
    _error->setVisible(state.error.has_value());
    _send->setText(state.saving() ? QStringLiteral("Saving…") : QStringLiteral("Send invites"));
    _send->setEnabled(!state.saving());
    _skip->setEnabled(!state.saving());
    _add->setEnabled(!state.saving());
}

void TeamInvitesCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::bdrLight(this), 1));
    painter.setBrush(AppTheme::bgCard(this));
    const qreal radius = ZoomScope::px(this, 16);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

TeamInvitesPage::TeamInvitesPage(OnboardingServices services, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TeamInvitesPage"));
    QPointer<TeamInvitesPage> page(this);
    const OnboardingTeamInvitesApi api(services.makeTeamInvitesTransport());
    const NavigationContext navigation = services.navigationFor(this);
    _viewModel = new TeamInvitesViewModel(
        api, [navigation](const TeamInvitesSaveResult&) { navigation.navigate(walker::walkerRoute); }, this);
    _card = new TeamInvitesCard(_viewModel);
    OnboardingChromeShell::Options frame;
    frame.showProgress = true;
    frame.showBack = true;
    frame.beatId.emplace(QStringLiteral("team-invites"));
    frame.showSkipAction = true;
    auto* chrome = static_cast<OnboardingChromeShell*>(framed(this, _card, 640, 24, frame));
    back_step::offer(this, [chrome] { chrome->walkerGoBack(); });
}

// ---------------------------------------------------------------- consent

namespace {

QWidget* consentSection(
    QWidget* parent, const QString& label, const QString& lead, const QStringList& bullets)
{
    auto* card = new CardSurface(parent, 12);
    auto* column = new QVBoxLayout(card);
    Zoom::setMargins(card, column, 20, 16, 20, 16);
    Zoom::setSpacing(card, column, 8);
    auto* heading = new KitLabel(label, KitText::overline, ink(&AppTheme::txtSecondary), card);
    heading->setUpperCase(true);
    column->addWidget(heading);
    if (!lead.isEmpty())
        column->addWidget(new KitLabel(lead, KitText::small, ink(&AppTheme::txtPrimary), card));
    for (const QString& bullet : bullets) {
        auto* line = new QHBoxLayout;
        Zoom::setSpacing(card, line, 8);
        line->addWidget(new KitLabel(QStringLiteral("•"), KitText::small, fixedInk(AppTheme::accent), card),
            0, Qt::AlignTop);
        line->addWidget(new KitLabel(bullet, KitText::small, ink(&AppTheme::txtPrimary), card), 1);
        column->addLayout(line);
    }
    return card;
}

} // namespace

AiConsentPage::AiConsentPage(bool isGate, bool showChrome, OnboardingServices services, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AiConsentPage"));
    if (!services.presenter.toast)
        services.presenter = FeaturePresenter::kitOver(this);
    _viewModel = new AiConsentViewModel(services.navigationFor(this), services, this);

    auto* content = new QWidget;
    _column = content;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(content, column, 16);
    auto* badge = new KitIconView(KitIcon::sparkles, 28, fixedInk(AppTheme::accent), content);
    badge->setObjectName(QStringLiteral("ai-consent-badge"));
    column->addWidget(badge, 0, Qt::AlignHCenter);
    const QString brand = BrandConfig::shortName();
    auto* title = new KitLabel(QStringLiteral("How ") + brand + QStringLiteral(" uses AI"), KitText::heading,
        ink(&AppTheme::txtPrimary), content);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* lead = new KitLabel(QStringLiteral("To do its work, ") + brand
            + QStringLiteral(" sends parts of your information to AI services run by other companies."),
        KitText::body, ink(&AppTheme::txtSecondary), content);
    lead->setAlignment(Qt::AlignHCenter);
    column->addWidget(lead);
    column->addWidget(consentSection(content, QStringLiteral("What gets sent"),
        QStringLiteral("Only when a feature needs it:"),
        { QStringLiteral(
              "Emails and calendar entries from accounts you connect, including sender, subject, body and "
              "attendees"),
            QStringLiteral("Messages and comments from connected accounts"),
            QStringLiteral("Posts and articles ") + brand + QStringLiteral(" researches for you"),
            QStringLiteral("Notes and documents you write or upload"),
            QStringLiteral("Voice recordings when you use voice features") }));
    column->addWidget(consentSection(content, QStringLiteral("Who receives it"), QString(),
        { QStringLiteral(
              "Amazon Web Services and Microsoft Azure run the AI models that read and write on your behalf"),
            QStringLiteral(
                "Microsoft Azure and Google both turn your voice recordings into text, depending on which "
                "feature you use"),
            QStringLiteral("Google also turns spoken replies into audio, indexes your notes, emails and "
                           "messages so ")
                + brand + QStringLiteral(" can search them, and receives the search queries ") + brand
                + QStringLiteral(" sends for live web research, alongside Perplexity"),
            QStringLiteral(
                "Alohaa and Bolna handle voice calls, and HeyGen handles video, only if you use those "
                "features") }));
    column->addWidget(consentSection(content, QStringLiteral("What we never do"), QString(),
        { QStringLiteral("Sell your information"), QStringLiteral("Use it for advertising"),
            QStringLiteral("Pass it to data brokers") }));
    auto* privacy = new TextActionButton(QStringLiteral("Read the full privacy policy"), content);
    privacy->setObjectName(QStringLiteral("ai-consent-privacy-link"));
    privacy->setIcon(KitIcon::externalLink);
    column->addWidget(privacy, 0, Qt::AlignHCenter);
    connect(privacy, &TextActionButton::activated, _viewModel, &AiConsentViewModel::openPrivacyPolicy);

    if (isGate) {
        _error = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed), content);
        _error->setObjectName(QStringLiteral("ai-consent-error"));
        _error->setAlignment(Qt::AlignHCenter);
        column->addWidget(_error);
        auto* row = new QHBoxLayout;
        Zoom::setSpacing(content, row, 12);
        _agree = new PrimaryButton(QStringLiteral("Agree and continue"), content);
        _agree->setObjectName(QStringLiteral("ai-consent-agree"));
        _agree->setFillWidth(true);
        row->addWidget(_agree, 1);
        _notNow = new TextActionButton(QStringLiteral("Not now"), content);
        _notNow->setObjectName(QStringLiteral("ai-consent-not-now"));
        row->addWidget(_notNow);
        column->addLayout(row);
        connect(_agree, &PrimaryButton::activated, _viewModel, &AiConsentViewModel::agree);
        connect(_notNow, &TextActionButton::activated, _viewModel, &AiConsentViewModel::notNow);
    }
    column->addStretch(1);
    connect(_viewModel, &AiConsentViewModel::changed, this, &AiConsentPage::render);

    if (showChrome) {
        OnboardingChromeShell::Options frame;
        frame.showBack = !isGate;
        auto* chrome = static_cast<OnboardingChromeShell*>(framed(this, content, 560, 0, frame));
        if (!isGate)
            back_step::offer(this, [chrome] { chrome->walkerGoBack(); });
    } else {
        auto* scroll = new CenteredScrollView(content, 560, KitInsets {});
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scroll);
    }
    render();
}

void AiConsentPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A small side inset only on narrow windows.
    const qreal logical = event->size().width() / ZoomScope::factorAt(this);
    const int inset = logical < 480 ? ZoomScope::px(this, 16) : 0;
    _column->setContentsMargins(inset, ZoomScope::px(this, 24), inset, ZoomScope::px(this, 24));
}

void AiConsentPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Opened in place of the sign-in page, the keyboard starts in the page
    // itself (its first control), not on the top strip's buttons.
    const QWidget* focus = QApplication::focusWidget();
    if (event->spontaneous() || !window()->isActiveWindow() || (focus && _column->isAncestorOf(focus)))
        return;
    // The page still opens at its top: its first control (the privacy link)
    // lies below the fold of a short window, and focus given in code would
    // scroll the view down to it.
    QScrollArea* view = nullptr;
    for (QWidget* above = _column->parentWidget(); above && !view; above = above->parentWidget())
        view = qobject_cast<QScrollArea*>(above);
    for (QWidget* w = _column->nextInFocusChain(); w && w != _column; w = w->nextInFocusChain()) {
        if (!_column->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window()) && w->isEnabled()) {
            const int top = view ? view->verticalScrollBar()->value() : 0;
            w->setFocus(Qt::TabFocusReason);
            if (view)
                view->verticalScrollBar()->setValue(top);
            return;
        }
    }
}

void AiConsentPage::render()
{
    if (!_agree)
        return;
    const AiConsentState& state = _viewModel->state();
    _error->setText(state.error.value_or(QString()));
    _error->setVisible(state.error.has_value());
    _agree->setText(state.saving() ? QStringLiteral("Saving") : QStringLiteral("Agree and continue"));
    _notNow->setText(state.signingOut ? QStringLiteral("Signing out") : QStringLiteral("Not now"));
    _agree->setEnabled(_viewModel->buttonsEnabled());
    _notNow->setEnabled(_viewModel->buttonsEnabled());
}
