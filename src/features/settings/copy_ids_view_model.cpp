#include "features/settings/copy_ids_view_model.h"

#include "base/async.h"

#include <QPointer>

namespace copy_ids {

QList<CopyRow> rows(const DiagnosticsActions::CopyTarget& target, const QString& version, bool tokenBusy)
{
    const QString dash = QStringLiteral("—");
    const bool hasId = target.id && !target.id->isEmpty();
    CopyRow id { CopyRow::Kind::userId, QStringLiteral("User ID"), hasId ? *target.id : dash, hasId,
        QStringLiteral("Copied ") + target.ownerName + QStringLiteral("'s User ID"), false };
    CopyRow token { CopyRow::Kind::token, QStringLiteral("Auth Token"), QString::fromUtf8(tokenMask), true,
        QStringLiteral("Copied Auth Token"), tokenBusy };
    CopyRow shownVersion { CopyRow::Kind::version, QStringLiteral("Version"),
        version.isEmpty() ? dash : version, !version.isEmpty(), QStringLiteral("Copied ") + version, false };
    return { id, token, shownVersion };
}

QList<DiagnosticsRow> diagnosticsRows(const std::optional<QString>& role)
{
    QList<DiagnosticsRow> list;
    const QString upper = role.value_or(QString()).toUpper();
    if (upper == QLatin1String("ADMIN") || upper == QLatin1String("DEBUG")) {
        list << DiagnosticsRow { DiagnosticsRow::Action::uploadLogs, QStringLiteral("Upload Logs"),
            QStringLiteral("Send recent device logs to support for debugging.") };
    }
    list << DiagnosticsRow { DiagnosticsRow::Action::copy, QStringLiteral("Copy"),
        QStringLiteral("User ID, auth token, or version number.") };
    list << DiagnosticsRow { DiagnosticsRow::Action::contact, QStringLiteral("Contact us"),
        QStringLiteral("Open the in-app contact form.") };
    list << DiagnosticsRow { DiagnosticsRow::Action::newFlow, QStringLiteral("New Flow"),
        QStringLiteral("Re-enter the vertical onboarding prototype from step 1.") };
    return list;
}

} // namespace copy_ids

CopyIdsViewModel::CopyIdsViewModel(SettingsServices services, QObject* parent)
    : StateViewModel<CopyIdsState>(parent)
    , _services(std::move(services))
{ }

QList<CopyRow> CopyIdsViewModel::rows() const
{
    return copy_ids::rows(_services.target(), _services.version(), state().tokenBusy);
}

void CopyIdsViewModel::copy(CopyRow::Kind kind)
{
    const QList<CopyRow> current = rows();
    for (const CopyRow& row : current) {
        if (row.kind != kind)
            continue;
        if (!row.enabled || row.busy)
            return;
        if (kind == CopyRow::Kind::token) {
            runDetached(doCopyToken());
            return;
        }
        _services.copy(row.shownValue, false);
        _services.presenter.success(row.successMessage);
        return;
    }
}

QCoro::Task<> CopyIdsViewModel::doCopyToken()
{
    const QPointer<CopyIdsViewModel> self(this);
    update(&CopyIdsState::tokenBusy, true);
    auto read = _services.accessToken;
    std::optional<QString> token;
    try {
        token = co_await read();
    } catch (const std::exception&) {
        token.reset();
    }
    if (!self)
        co_return;
    update(&CopyIdsState::tokenBusy, false);
    if (!token || token->isEmpty()) {
        _services.presenter.error(QString::fromUtf8(copy_ids::noValue));
        co_return;
    }
    // The token goes to the clipboard only: never shown, logged or toasted.
    _services.copy(*token, true);
    _services.presenter.success(QStringLiteral("Copied Auth Token"));
}
