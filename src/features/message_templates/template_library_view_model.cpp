#include "features/message_templates/template_library_view_model.h"

#include "base/async.h"
#include "data/message_templates/message_template_service.h"

#include <QPointer>

#include <algorithm>

namespace template_library {

namespace {
std::optional<QDateTime>& lastSyncTime()
{
    static std::optional<QDateTime> time;
    return time;
}
} // namespace

std::optional<QDateTime> lastSync()
{
    return lastSyncTime();
}

void setLastSync(std::optional<QDateTime> time)
{
    lastSyncTime() = std::move(time);
}

QString shortened(const QString& text)
{
    return text.size() > 60 ? text.left(60) + QStringLiteral("...") : text;
}

} // namespace template_library

namespace {

QString language(const MessageTemplate& t)
{
    return MessageTemplate::languageDisplayName(t.language);
}

QString joinedWithLanguage(const QString& lead, const MessageTemplate& t)
{
    if (lead.isEmpty())
        return language(t);
    return template_library::shortened(lead) + QStringLiteral(" \u00B7 ") + language(t);
}

std::optional<QString> readyWhenApproved(const MessageTemplate& t)
{
    if (t.status == MessageTemplateStatus::approved)
        return QStringLiteral("Ready to use");
    return std::nullopt;
}

std::optional<QString> none(const MessageTemplate&)
{
    return std::nullopt;
}

const QString removeConfirmText = QStringLiteral("This will permanently remove the template.");

} // namespace

const TemplateLibrary& TemplateLibrary::whatsApp()
{
    static const TemplateLibrary library {
        template_channels::whatsApp,
        QStringLiteral("WhatsApp Templates"),
        QStringLiteral("whatsapp-templates"),
        QStringLiteral("Pre-approved message formats WhatsApp requires before you can start a conversation."),
        QStringLiteral("I had trouble loading your templates. Please try again."),
        QStringLiteral("/configurations/whatsapp-templates/edit"),
        QStringLiteral("No message templates yet"),
        QStringLiteral(
            "WhatsApp needs an approved template before you can start a conversation or message someone "
            "after 24 hours of silence."),
        QStringLiteral("Remove this template?"),
        QStringLiteral(
            "This removes the template from WhatsApp too. You can't reuse this template's name for about a "
            "month."),
        { { QStringLiteral("All statuses"), std::nullopt },
            { QStringLiteral("Ready to use"), QStringLiteral("APPROVED") },
            { QStringLiteral("Waiting for WhatsApp review"), QStringLiteral("PENDING_APPROVAL") },
            { QStringLiteral("Not approved"), QStringLiteral("REJECTED") },
            { QStringLiteral("Temporarily paused"), QStringLiteral("PAUSED") } },
        true,
        none,
        [](const MessageTemplate& t) {
            const QString category = t.categoryDisplayName();
            return category.isEmpty() ? language(t) : language(t) + QStringLiteral(" \u00B7 ") + category;
        },
        none,
        none,
    };
    return library;
}

const TemplateLibrary& TemplateLibrary::sms()
{
    static const TemplateLibrary library {
        template_channels::sms,
        QStringLiteral("SMS Templates"),
        QStringLiteral("sms-templates"),
        QStringLiteral("Pre-written SMS formats registered with TRAI. Add a DLT ID to unlock sending."),
        QStringLiteral("I had trouble loading your SMS templates. Please try again."),
        QStringLiteral("/configurations/sms-templates/edit"),
        QStringLiteral("No SMS templates yet"),
        QStringLiteral("Create a template and add your DLT registration ID to start sending SMS messages."),
        QStringLiteral("Remove this SMS template?"),
        removeConfirmText,
        { { QStringLiteral("All statuses"), std::nullopt },
            { QStringLiteral("Ready to use"), QStringLiteral("APPROVED") },
            { QStringLiteral("Waiting for approval ID"), QStringLiteral("DRAFT") } },
        false,
        [](const MessageTemplate& t) { return t.smsText(); },
        [](const MessageTemplate& t) {
            const QString text = t.smsText().value_or(QString());
            return text.isEmpty() ? language(t) : template_library::shortened(text);
        },
        [](const MessageTemplate& t) -> std::optional<QString> {
            if (t.status == MessageTemplateStatus::draft)
                return QStringLiteral("Waiting for approval ID");
            return readyWhenApproved(t);
        },
        [](const MessageTemplate& t) -> std::optional<QString> {
            if (t.status == MessageTemplateStatus::draft)
                return QStringLiteral("SMS in India needs a DLT-approved template ID before it can be sent.");
            return std::nullopt;
        },
    };
    return library;
}

const TemplateLibrary& TemplateLibrary::email()
{
    static const TemplateLibrary library {
        template_channels::email,
        QStringLiteral("Email Templates"),
        QStringLiteral("email-templates"),
        QStringLiteral(
            "Ready-made email formats you write once and send any time, with blanks for names or details."),
        QStringLiteral("I had trouble loading your email templates. Please try again."),
        QStringLiteral("/configurations/email-templates/edit"),
        QStringLiteral("No email templates yet"),
        QStringLiteral("Create a template once and use it across all your email campaigns - with blanks for "
                       "personalised details."),
        QStringLiteral("Remove this email template?"),
        removeConfirmText,
        {},
        false,
        [](const MessageTemplate& t) { return t.emailSubject(); },
        [](const MessageTemplate& t) { return joinedWithLanguage(t.emailSubject().value_or(QString()), t); },
        readyWhenApproved,
        none,
    };
    return library;
}

const TemplateLibrary& TemplateLibrary::voice()
{
    static const TemplateLibrary library {
        template_channels::voice,
        QStringLiteral("Voice Templates"),
        QStringLiteral("voice-templates"),
        QStringLiteral(
            "What the AI says and asks when it makes calls for you, so every call follows your plan."),
        QStringLiteral("I had trouble loading your voice templates. Please try again."),
        QStringLiteral("/configurations/voice-templates/edit"),
        QStringLiteral("No voice templates yet"),
        QStringLiteral(
            "Create a template to shape how the AI introduces itself and what it asks on every call."),
        QStringLiteral("Remove this voice template?"),
        removeConfirmText,
        {},
        false,
        [](const MessageTemplate& t) { return t.voicePersona(); },
        [](const MessageTemplate& t) {
            QString lead = t.voicePersona().value_or(QString());
            if (lead.isEmpty()) {
                const QStringList questions = t.voiceQuestionnaire();
                lead = questions.isEmpty() ? QString() : questions.first();
            }
            return joinedWithLanguage(lead, t);
        },
        readyWhenApproved,
        none,
    };
    return library;
}

TemplateLibraryViewModel::TemplateLibraryViewModel(
    const TemplateLibrary& library, MessageTemplatesServices services, QObject* parent)
    : StateViewModel(parent)
    , _library(library)
    , _services(std::move(services))
{ }

QCoro::Task<QList<MessageTemplate>> TemplateLibraryViewModel::list() const
{
    const MessageTemplateService service(_services.http());
    const QString channel = QLatin1String(_library.channel.channel);
    const QString vendor = QLatin1String(_library.channel.vendor);
    return service.listTemplates(channel, vendor);
}

void TemplateLibraryViewModel::open()
{
    load();
    if (_library.syncs)
        runDetached(doAutoSync());
}

void TemplateLibraryViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> TemplateLibraryViewModel::doLoad()
{
    QCoro::Task<QList<MessageTemplate>> task = list();
    const QString message = _library.loadMessage;
    const Loadable<QList<MessageTemplate>>::Describe describe
        = [message](std::exception_ptr) { return message; };
    const Loadable<QList<MessageTemplate>>::Changed changed = changedCallback();
    co_await _state.templates.run(this, std::move(task), describe, changed, LoadRun::quiet);
}

QCoro::Task<> TemplateLibraryViewModel::doAutoSync()
{
    const QDateTime now = _services.currentTime();
    const std::optional<QDateTime> last = template_library::lastSync();
    if (last && last->secsTo(now) < template_library::syncThrottleSeconds)
        co_return;
    template_library::setLastSync(now);
    QPointer<TemplateLibraryViewModel> self(this);
    const MessageTemplateService service(_services.http());
    try {
        (void)co_await service.syncTemplates();
        if (!self)
            co_return;
        QList<MessageTemplate> templates = co_await list();
        if (!self)
            co_return;
        // The list of the load under way replaces this one when it lands.
        if (_state.templates.value()) {
            *_state.templates.value() = templates;
            Q_EMIT changed();
        }
    } catch (...) {
        // A failed automatic sync stays silent.
    }
}

void TemplateLibraryViewModel::sync()
{
    if (_state.syncing || !_library.syncs)
        return;
    runDetached(doSync());
}

QCoro::Task<> TemplateLibraryViewModel::doSync()
{
    _state.syncing = true;
    Q_EMIT changed();
    QPointer<TemplateLibraryViewModel> self(this);
    const MessageTemplateService service(_services.http());
    std::optional<TemplateSyncResult> result;
    bool failed = false;
    try {
        result = co_await service.syncTemplates();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    _state.syncing = false;
    Q_EMIT changed();
    if (failed) {
        _services.presenter.error(
            QStringLiteral("Couldn't reach WhatsApp right now. Please try again in a moment."));
        co_return;
    }
    _services.presenter.success(result ? result->summaryMessage() : QStringLiteral("Up to date"));
    template_library::setLastSync(_services.currentTime());
    co_await doLoad();
}

void TemplateLibraryViewModel::setSearch(const QString& text)
{
    update(&TemplateLibraryState::search, text);
}

void TemplateLibraryViewModel::setSort(const QString& sort)
{
    update(&TemplateLibraryState::sort, sort.isEmpty() ? QStringLiteral("newest") : sort);
}

void TemplateLibraryViewModel::setStatusFilter(const std::optional<QString>& value)
{
    update(&TemplateLibraryState::statusFilter, value);
}

void TemplateLibraryViewModel::openCreate()
{
    runDetached(doOpen(RouteExtra()));
}

void TemplateLibraryViewModel::openEdit(const MessageTemplate& item)
{
    runDetached(doOpen(RouteExtra::of(item)));
}

QCoro::Task<> TemplateLibraryViewModel::doOpen(RouteExtra extra)
{
    QPointer<TemplateLibraryViewModel> self(this);
    const MessageTemplatesServices services = _services;
    const QString route = _library.formRoute;
    co_await services.openAndWait(route, extra);
    if (self)
        co_await doLoad();
}

void TemplateLibraryViewModel::remove(const MessageTemplate& item)
{
    runDetached(doRemove(item));
}

QCoro::Task<> TemplateLibraryViewModel::doRemove(MessageTemplate item)
{
    QPointer<TemplateLibraryViewModel> self(this);
    const MessageTemplatesServices services = _services;
    FeaturePresenter::Confirm request;
    request.title = _library.confirmTitle;
    request.body = _library.confirmText;
    request.confirmLabel = QStringLiteral("Remove");
    request.destructive = true;
    const std::optional<bool> confirmed = co_await services.presenter.ask(request);
    if (!self || !confirmed.value_or(false))
        co_return;
    const MessageTemplateService service(services.http());
    bool removed = false;
    bool failed = false;
    try {
        removed = co_await service.deleteTemplate(item.id);
    } catch (...) {
        failed = true;
    }
    if (!self) {
        if (!failed && !removed)
            services.presenter.error(
                QStringLiteral("I had trouble removing that template. Please try again."));
        co_return;
    }
    if (!removed) {
        _services.presenter.error(QStringLiteral("I had trouble removing that template. Please try again."));
        co_return;
    }
    if (_state.templates.value())
        _state.templates.value()->removeIf([&item](const MessageTemplate& t) { return t.id == item.id; });
    Q_EMIT changed();
    _services.presenter.success(QStringLiteral("Template removed."));
}

QList<MessageTemplate> TemplateLibraryViewModel::displayed() const
{
    QList<MessageTemplate> out = templates();
    const QString query = _state.search.trimmed().toLower();
    if (!query.isEmpty()) {
        out.removeIf([this, &query](const MessageTemplate& t) {
            if (t.templateName.toLower().contains(query))
                return false;
            if (_library.alsoSearched) {
                const std::optional<QString> second = _library.alsoSearched(t);
                if (second && second->toLower().contains(query))
                    return false;
            }
            return true;
        });
    }
    if (_state.statusFilter && !_library.statusOptions.isEmpty()) {
        const QString wanted = *_state.statusFilter;
        out.removeIf(
            [&wanted](const MessageTemplate& t) { return template_status::wire(t.status) != wanted; });
    }
    if (_state.sort == QLatin1String("az")) {
        std::stable_sort(out.begin(), out.end(), [](const MessageTemplate& a, const MessageTemplate& b) {
            return a.templateName.toLower() < b.templateName.toLower();
        });
    } else {
        std::stable_sort(out.begin(), out.end(),
            [](const MessageTemplate& a, const MessageTemplate& b) { return a.createdAt > b.createdAt; });
    }
    return out;
}

QString TemplateLibraryViewModel::statusFilterLabel() const
{
    for (const TemplateStatusOption& o : _library.statusOptions) {
        if (o.value == _state.statusFilter)
            return o.label;
    }
    return QStringLiteral("All statuses");
}

QString TemplateLibraryViewModel::sortLabel() const
{
    return _state.sort == QLatin1String("az") ? QStringLiteral("Name A to Z") : QStringLiteral("Newest");
}
