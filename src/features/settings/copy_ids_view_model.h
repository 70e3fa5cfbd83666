#pragma once

#include "base/view_model.h"
#include "features/settings/settings_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// One row of the Copy IDs page, computed afresh at every render.
struct CopyRow {
    enum class Kind { userId, token, version };
    Kind kind = Kind::userId;
    QString label;
    QString shownValue; // never the token
    bool enabled = false;
    QString successMessage;
    bool busy = false;
};

struct CopyIdsState {
    bool tokenBusy = false;
};

namespace copy_ids {

inline constexpr auto tokenMask = "••••••••••••";
inline constexpr auto noValue = "No value to copy";

// The three rows for `target` (whose id) and `version`.
QList<CopyRow> rows(const DiagnosticsActions::CopyTarget& target, const QString& version, bool tokenBusy);

// A row of the diagnostics page.
struct DiagnosticsRow {
    enum class Action { uploadLogs, copy, contact, newFlow };
    Action action;
    QString title;
    QString subtitle;
};
// "Upload Logs" only for the roles ADMIN and DEBUG, in any case (the server
// decides what an upload may do).
QList<DiagnosticsRow> diagnosticsRows(const std::optional<QString>& role);

} // namespace copy_ids

// "/settings/diagnostics/copy": the user id, the access token (read from the
// secure store on tap, only ever put on the clipboard) and the version.
class CopyIdsViewModel : public StateViewModel<CopyIdsState> {
    Q_OBJECT
public:
    explicit CopyIdsViewModel(SettingsServices services, QObject* parent = nullptr);

    QList<CopyRow> rows() const;
    // A tap on a row: nothing while it is disabled or busy.
    void copy(CopyRow::Kind kind);

private:
    QCoro::Task<> doCopyToken();

    SettingsServices _services;
};
