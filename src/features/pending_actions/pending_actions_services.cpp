#include "features/pending_actions/pending_actions_services.h"

#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "platform/platform_folders.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/toast.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_session.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

void PendingActionsPresenter::success(const QString& title, const QString& message) const
{
    if (toast)
        toast(PendingTone::success, title, message);
}

void PendingActionsPresenter::warning(const QString& title, const QString& message) const
{
    if (toast)
        toast(PendingTone::warning, title, message);
}

void PendingActionsPresenter::error(const QString& title, const QString& message) const
{
    if (toast)
        toast(PendingTone::critical, title, message);
}

void PendingActionsPresenter::info(const QString& title, const QString& message) const
{
    if (toast)
        toast(PendingTone::info, title, message);
}

QCoro::Task<std::optional<bool>> PendingActionsPresenter::ask(Confirm request) const
{
    if (!confirm)
        co_return std::nullopt;
    auto show = confirm;
    co_return co_await show(std::move(request));
}

QCoro::Task<std::optional<QString>> PendingActionsPresenter::askText(TextPrompt request) const
{
    if (!prompt)
        co_return std::nullopt;
    auto show = prompt;
    co_return co_await show(std::move(request));
}

namespace {

QCoro::Task<std::optional<bool>> pendingConfirmOver(
    QPointer<QWidget> page, PendingActionsPresenter::Confirm request)
{
    if (!page)
        co_return std::nullopt;
    ElegantConfirmOptions options;
    options.cancelLabel = request.cancelLabel;
    if (request.secondaryBody.isEmpty()) {
        options.body = request.body;
    } else {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(new KitLabel(request.body, KitText::body));
        column->addWidget(new KitLabel(request.secondaryBody, KitText::small, ink(&AppTheme::txtSecondary)));
        options.bodyWidget = body;
    }
    co_return co_await showElegantConfirm(page, request.title, request.confirmLabel, options);
}

// A fresh field for every dialog: a reason typed for one decision is never
// offered for the next.
QCoro::Task<std::optional<QString>> pendingPromptOver(
    QPointer<QWidget> page, PendingActionsPresenter::TextPrompt request)
{
    if (!page)
        co_return std::nullopt;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (!request.body.isEmpty())
        column->addWidget(new KitLabel(request.body, KitText::body));
    auto* field = new ElegantTextField(body);
    field->setHint(request.hint);
    field->setLines(request.minLines, request.maxLines);
    field->setAutofocus(true);
    column->addWidget(field);
    QString typed;
    QObject::connect(
        field, &ElegantTextField::textChanged, body, [&typed](const QString& text) { typed = text; });
    ElegantConfirmOptions options;
    options.bodyWidget = body;
    options.cancelLabel = request.cancelLabel;
    // `typed` lives in this frame, which outlives the dialog and its field.
    const std::optional<bool> answer
        = co_await showElegantConfirm(page, request.title, request.confirmLabel, options);
    if (!answer || !*answer)
        co_return std::nullopt;
    co_return typed;
}

} // namespace

PendingActionsPresenter PendingActionsPresenter::kitOver(QWidget* page)
{
    const QPointer<QWidget> guard(page);
    PendingActionsPresenter presenter;
    presenter.toast = [guard](PendingTone tone, QString title, QString message) {
        if (!guard)
            return;
        switch (tone) {
        case PendingTone::success:
            showSuccess(guard, title, message);
            break;
        case PendingTone::warning:
            showWarning(guard, title, message);
            break;
        case PendingTone::critical:
            showError(guard, title, message);
            break;
        default:
            showInfo(guard, title, message);
            break;
        }
    };
    presenter.confirm = [guard](Confirm request) { return pendingConfirmOver(guard, std::move(request)); };
    presenter.prompt = [guard](TextPrompt request) { return pendingPromptOver(guard, std::move(request)); };
    return presenter;
}

PendingActionsClient PendingActionsServices::api() const
{
    return PendingActionsClient(client ? client : &DioClient::instance());
}

void PendingActionsServices::open(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location));
}

bool PendingActionsServices::openOutside(const QUrl& address) const
{
    if (!pending_links::isOpenableOutside(address)) {
        debugPrint(QStringLiteral("[PendingActions] refused to open ") + url_utils::loggable(address));
        return false;
    }
    return launch ? launch(address) : QDesktopServices::openUrl(address);
}

bool PendingActionsServices::leader() const
{
    if (isLeader)
        return isLeader();
    const auto& context = AuthService::instance().sessionContext();
    return context && context->hasOwnWorkspace && !TeamContextViewModel::instance().hasCurrentTeam();
}

std::optional<QString> PendingActionsServices::downloads() const
{
    if (downloadFolder)
        return downloadFolder();
    const QString folder = PlatformFolders::documents();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return std::nullopt;
    return folder;
}

QCoro::Task<> PendingActionsServices::fetchTo(QUrl address, QString filePath) const
{
    if (download) {
        auto run = download;
        co_await run(std::move(address), std::move(filePath));
        co_return;
    }
    if (address.scheme() != u"https")
        throw std::runtime_error("only https downloads are allowed");
    DioClient& http = client ? *client : DioClient::instance();
    const HttpResponse response = co_await http.get(address.toString());
    QFile file(filePath);
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        throw std::runtime_error("cannot create the file");
    if (file.write(response.rawBody()) != response.rawBody().size()) {
        file.remove();
        throw std::runtime_error("cannot write the file");
    }
}

void PendingActionsServices::copy(const QString& text) const
{
    if (copyText) {
        copyText(text);
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void PendingActionsServices::seed(const QString& text) const
{
    if (seedComposer) {
        seedComposer(text);
        return;
    }
    AppState::composerSession().focus(text);
}

namespace pending_links {

bool isOpenableOutside(const QUrl& address)
{
    if (!address.isValid())
        return false;
    static const QStringList appSchemes { QStringLiteral("twitter"), QStringLiteral("instagram"),
        QStringLiteral("fb"), QStringLiteral("linkedin"), QStringLiteral("youtube"),
        QStringLiteral("whatsapp"), QStringLiteral("tiktok"), QStringLiteral("mailto") };
    const QString scheme = address.scheme().toLower();
    if (scheme == u"https")
        return !address.host().isEmpty();
    return appSchemes.contains(scheme);
}

bool isAllowedInAppRoute(const QString& route)
{
    const QUrl url(route);
    if (!route.startsWith(u'/') || route.startsWith(QStringLiteral("//")) || !url.scheme().isEmpty()
        || !url.host().isEmpty() || route.contains(QStringLiteral("..")))
        return false;
    const QString path = url.path();
    static const QStringList prefixes { QStringLiteral("/settings"), QStringLiteral("/connections"),
        QStringLiteral("/accounts") };
    for (const QString& prefix : prefixes) {
        if (path == prefix || path.startsWith(prefix + u'/'))
            return true;
    }
    return false;
}

QString safeFileName(const QString& name)
{
    QString last = name;
    const qsizetype cut = std::max(last.lastIndexOf(u'/'), last.lastIndexOf(u'\\'));
    if (cut >= 0)
        last = last.mid(cut + 1);
    QString out;
    for (const QChar c : last) {
        if (c.category() == QChar::Other_Control || c == u':' || c == u'*' || c == u'?' || c == u'"'
            || c == u'<' || c == u'>' || c == u'|')
            continue;
        out += c;
    }
    out = out.trimmed();
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    return out;
}

QString uniquePath(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(name);
    if (!QFileInfo::exists(candidate))
        return candidate;
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2;; ++n) {
        candidate = dir.filePath(base + QStringLiteral(" (") + QString::number(n) + u')' + suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace pending_links
