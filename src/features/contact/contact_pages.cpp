#include "features/contact/contact_pages.h"

#include "auth/role_based_navigation.h"
#include "data/account/user.h"
#include "features/contact/contact_form.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "shell/auth_layout.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

ContactFormViewModel::Effects effectsOver(QWidget* page, std::function<void()> close)
{
    ContactFormViewModel::Effects effects;
    effects.presenter = FeaturePresenter::kitOver(page);
    effects.close = std::move(close);
    return effects;
}

QWidget* fill(QWidget* page, QWidget* child)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
    return child;
}

} // namespace

ContactUsPage::ContactUsPage(ContactServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _navigation(_services.navigationFor(this))
    , _signedInAtOpen(_services.user().has_value())
{
    const QPointer<ContactUsPage> self(this);
    _form = new ContactFormContent(_services, effectsOver(this, [self] {
        if (self)
            self->leave();
    }));
    AuthLayout::Options options;
    options.title = QStringLiteral("Get in touch");
    options.subtitle = QStringLiteral(
        "Drop your email and we'll reach out shortly. Add a line about what's on your mind if you'd like the "
        "first reply to actually be useful.");
    options.showBack = true;
    options.onBack = [self] {
        if (self)
            self->leave();
    };
    _layout = new AuthLayout(options, _form, nullptr, this);
    fill(this, _layout);
}

QString ContactUsPage::fallbackLocation() const
{
    return _signedInAtOpen ? RoleBasedNavigation::homeForBreakpoint(_navigation) : QStringLiteral("/login");
}

void ContactUsPage::leave()
{
    if (Router* router = routerFor(this))
        router->backOr(fallbackLocation());
    else
        _navigation.navigate(fallbackLocation());
}

SettingsContactPage::SettingsContactPage(ContactServices services, QWidget* parent)
    : QWidget(parent)
{
    // The form takes the page's width up to 600 pixels, centred: its width
    // never follows its content, so an error that appears does not widen it.
    auto* band = new QWidget;
    auto* column = new KitCenteredLayout(600, 0, false, band);
    _form = new ContactFormContent(std::move(services), effectsOver(this, {}), band);
    column->setWidget(_form);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    AppScaffold::fill(this, QStringLiteral("Contact us"), band, options);
}
