#include "features/onboarding_discovery/interview_pages.h"

#include "data/onboarding/onboarding_repository.h"
#include "features/onboarding_discovery/qa_interview_card.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
QaInterviewCalls callsOver(const OnboardingDiscoveryServices& services, const QWidget* context)
{
    return QaInterviewCalls::over(services.makeRepository(), context);
}
} // namespace

InterviewPageArgs InterviewPageArgs::fromExtra(const Json* extra)
{
    InterviewPageArgs args;
    args.returnTo = QStringLiteral("/onboarding/walker");
    if (!extra || !extra->is_object())
        return args;
    const auto text = [extra](const char* key) -> std::optional<QString> {
        const Json* value = json::find(*extra, key);
        return value && value->is_string()
            ? std::optional<QString>(QString::fromStdString(value->get<std::string>()))
            : std::nullopt;
    };
    const auto flag = [extra](const char* key, bool fallback) {
        const Json* value = json::find(*extra, key);
        return value && value->is_boolean() ? value->get<bool>() : fallback;
    };
    args.stepId = text("stepId").value_or(args.stepId);
    args.substepId = text("substepId").value_or(args.substepId);
    if (const std::optional<QString> to = text("returnTo"))
        args.returnTo = to;
    args.showProgress = flag("showProgress", true);
    args.gapEntry = flag("gapEntry", false);
    args.gapTitle = text("gapTitle");
    if (const Json* state = json::find(*extra, "returnState"); state && state->is_object())
        args.returnState = *state;
    return args;
}

QString InterviewPageArgs::heading() const
{
    if (gapEntry)
        return gapTitle.value_or(QStringLiteral("Tell me what you know"));
    return QStringLiteral("Let's learn about your background");
}

QString InterviewPageArgs::line() const
{
    return gapEntry ? QStringLiteral("I couldn't find this online. Tell me and I'll use it.")
                    : QStringLiteral("I've done some research already. Confirm it, or tell me more.");
}

QString InterviewPageArgs::doneLabel() const
{
    return gapEntry ? QStringLiteral("Done") : QStringLiteral("Continue to your workspace");
}

OnboardingVerticalQAPage::OnboardingVerticalQAPage(InterviewPageArgs args,
    OnboardingDiscoveryServices services, std::optional<QaInterviewCalls> calls, QWidget* parent)
    : QWidget(parent)
    , _args(std::move(args))
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingVerticalQAPage"));
    QPointer<OnboardingVerticalQAPage> self(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* heading = new KitLabel(_args.heading(), KitText::heading, ink(&AppTheme::txtPrimary), content);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    Zoom::addSpacing(content, column, 8);
    auto* line = new KitLabel(_args.line(), KitText::body, ink(&AppTheme::txtSecondary), content);
    line->setAlignment(Qt::AlignHCenter);
    column->addWidget(line);
    Zoom::addSpacing(content, column, 24);
    _card = new OnboardingQACard(
        calls ? *calls : callsOver(_services, this), _args.stepId, _args.substepId,
        [self](const step_onboarding::QANextResponse&) {
            if (!self || self->_done)
                return;
            self->_done = true;
            self->_doneButton->show();
        },
        content);
    column->addWidget(_card);
    Zoom::addSpacing(content, column, 24);
    _doneButton = new PrimaryButton(_args.doneLabel(), content);
    _doneButton->setObjectName(QStringLiteral("qa-page-done"));
    _doneButton->setVisible(false);
    connect(_doneButton, &PrimaryButton::activated, this, &OnboardingVerticalQAPage::finish);
    column->addWidget(_doneButton, 0, Qt::AlignHCenter);
    column->addStretch(1);

    OnboardingChromeShell::Options frame;
    if (_args.showProgress) {
        OnboardingProgressStrip::Options strip;
        strip.api = _services.makeWalkerApi();
        strip.userName = _services.currentUserName();
        frame.progressStrip = new OnboardingProgressStrip(strip);
    }
    frame.showBack = true;
    frame.onBack = [self] {
        if (self)
            self->goBack();
    };
    frame.showSkipAction = true;
    auto* scroll = new CenteredScrollView(content, 640, KitInsets::all(24));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new OnboardingChromeShell(scroll, frame, this));
}

void OnboardingVerticalQAPage::leaveFor(const QString& route)
{
    const NavigationContext navigation = _services.navigationFor(this);
    if (_args.returnState)
        navigation.navigate(route, RouteExtra::of(*_args.returnState));
    else
        navigation.navigate(route);
}

void OnboardingVerticalQAPage::goBack()
{
    leaveFor(_args.backRoute());
}

void OnboardingVerticalQAPage::finish()
{
    if (_done)
        leaveFor(_args.doneRoute());
}

OnboardingQATestPage::OnboardingQATestPage(
    QString stepId, QString substepId, std::optional<QaInterviewCalls> calls, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OnboardingQATestPage"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new KitLabel(
        QStringLiteral("Onboarding Q&A — Dev Preview"), KitText::title, ink(&AppTheme::txtPrimary), content));
    Zoom::addSpacing(content, column, 12);
    column->addWidget(
        new KitLabel(QStringLiteral("Testing stepId=\"%1\" / substepId=\"%2\"").arg(stepId, substepId),
            KitText::small, ink(&AppTheme::txtSecondary), content));
    Zoom::addSpacing(content, column, 20);
    column->addWidget(new OnboardingQACard(
        calls ? *calls : callsOver(OnboardingDiscoveryServices {}, this), stepId, substepId, {}, content));
    Zoom::addSpacing(content, column, 20);
    column->addWidget(new KitLabel(
        QStringLiteral(
            "Cold-start: 10-30s while preflight research runs (orchestrate + extraction). Later turns: ~2s."),
        KitText::captionLight, ink(&AppTheme::txtTertiary), content));
    column->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new CenteredScrollView(content, 640, KitInsets::all(24)));
}
