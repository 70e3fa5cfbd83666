#include "reports/actions/diagnostics_actions.h"

#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "base/async.h"
#include "logging/file_logger.h"
#include "system/app_version.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/dialog_entry.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QClipboard>
#include <QCoro/QCoroSignal>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

std::function<QCoro::Task<>()>& uploadOverride()
{
    static std::function<QCoro::Task<>()> upload;
    return upload;
}

std::optional<std::chrono::milliseconds>& limitOverride()
{
    static std::optional<std::chrono::milliseconds> limit;
    return limit;
}

// The outcome of the upload or of its time limit, whichever comes first.
class UploadRace : public QObject {
    Q_OBJECT
public:
    bool finished = false;
    std::optional<QString> failure;

    void settle(std::optional<QString> error)
    {
        if (finished)
            return;
        finished = true;
        failure = std::move(error);
        Q_EMIT settled();
    }

Q_SIGNALS:
    void settled();
};

QCoro::Task<> runUpload(QPointer<UploadRace> race)
{
    std::optional<QString> failure;
    try {
        auto upload = uploadOverride() ? uploadOverride()() : FileLogger::uploadLogFileToBackend();
        co_await std::move(upload);
    } catch (const std::exception& e) {
        failure = QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Exception: unknown error");
    }
    if (race)
        race->settle(failure);
}

// The dismissible progress dialog; the closer is kept so that the action can
// close it when the upload ends.
OverlayCloser<bool> openProgressDialog(QWidget* context)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        return {};
    const auto dialog = createElegantCardDialog<bool>(host, DialogFrame {});
    ElegantCard* card = dialog.card;
    QVBoxLayout* column = card->bodyLayout();
    auto spinner = new CircularLoader(card);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    Zoom::addSpacing(card, column, 16);
    auto title = new KitLabel(
        QStringLiteral("Uploading logs…"), KitText::subtitle, ink(&AppTheme::txtPrimary), card);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    Zoom::addSpacing(card, column, 4);
    auto hint = new KitLabel(
        QStringLiteral("Tap back to cancel"), KitText::small, ink(&AppTheme::txtSecondary), card);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    dialog.entry->open();
    return dialog.closer();
}

// One row of the copy sheet: a title and an optional one-line subtitle.
class CopyOptionRow : public KitWidget {
    Q_OBJECT
public:
    CopyOptionRow(const QString& title, const QString& subtitle, QWidget* parent)
        : KitWidget(parent)
    {
        auto layout = new QVBoxLayout(this);
        Zoom::setMargins(this, layout, 20, 12, 20, 12);
        Zoom::setSpacing(this, layout, 2);
        auto titleLabel = new KitLabel(title, KitText::subtitle, ink(&AppTheme::txtPrimary), this);
        titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(titleLabel);
        if (!subtitle.isEmpty()) {
            _subtitle = new KitLabel(subtitle, KitText::small, ink(&AppTheme::txtSecondary), this);
            _subtitle->setMaxLines(1);
            _subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout->addWidget(_subtitle);
        }
        setClickable(true);
    }

    QString subtitle() const { return _subtitle ? _subtitle->text() : QString(); }

Q_SIGNALS:
    void activated();

protected:
    void clicked() override
    {
        if (isEnabled())
            Q_EMIT activated();
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!isEnabled() || !(isHovered() || isPressed()))
            return;
        QPainter p(this);
        p.fillRect(rect(), AppTheme::withAlpha(AppTheme::txtPrimary(this), isPressed() ? 0.08 : 0.04));
    }

private:
    KitLabel* _subtitle = nullptr;
};

enum class CopyChoice { userId, version };

} // namespace

void DiagnosticsActions::setUploadForTesting(std::function<QCoro::Task<>()> upload)
{
    uploadOverride() = std::move(upload);
}

void DiagnosticsActions::setUploadTimeLimitForTesting(std::optional<std::chrono::milliseconds> limit)
{
    limitOverride() = limit;
}

QCoro::Task<> DiagnosticsActions::handleUploadLogs(QWidget* context)
{
    QPointer<QWidget> page(context);
    OverlayCloser<bool> dialog = openProgressDialog(context);

    auto race = std::make_unique<UploadRace>();
    QPointer<UploadRace> guard(race.get());
    const std::chrono::milliseconds limit = limitOverride().value_or(uploadTimeLimit);
    QTimer::singleShot(limit, race.get(), [guard] {
        if (guard)
            guard->settle(QStringLiteral("Exception: Upload timed out after 30 seconds"));
    });
    runDetached(runUpload(guard));
    if (!race->finished) {
        auto settled = qCoro(race.get(), &UploadRace::settled);
        co_await std::move(settled);
    }
    const std::optional<QString> failure = race->failure;

    // The dialog lives in the window, not the page: it closes either way.
    if (dialog.isOpen())
        dialog.dismiss();
    if (!page)
        co_return;
    if (!failure)
        showSuccess(page, QStringLiteral("Logs uploaded"));
    else
        showError(page, QStringLiteral("Failed to upload logs"), *failure);
}

DiagnosticsActions::CopyTarget DiagnosticsActions::copyTarget()
{
    const TeamContextViewModel& team = TeamContextViewModel::instance();
    if (team.leaderId()) {
        QString name;
        if (team.currentTeam())
            name = team.currentTeam()->leaderName;
        return { team.leaderId(), name.isEmpty() ? QStringLiteral("Leader") : name };
    }
    const std::optional<User>& user = AuthService::instance().currentUser();
    if (!user)
        return { std::nullopt, QStringLiteral("You") };
    const QString name = user->name.value_or(QString());
    return { user->id, name.isEmpty() ? QStringLiteral("You") : name };
}

void DiagnosticsActions::showCopyOptionsSheet(QWidget* context)
{
    const CopyTarget target = copyTarget();
    const QString version = AppVersion::displayString();
    QPointer<QWidget> page(context);

    OverlayContent<CopyChoice> content
        = [target, version](const OverlayCloser<CopyChoice>& closer) -> QWidget* {
        auto body = new QWidget;
        auto column = new QVBoxLayout(body);
        Zoom::setMargins(body, column, 0, 8, 0, 16);
        Zoom::setSpacing(body, column, 0);
        // The heading stands 20 pixels in from the sheet's sides, as the rows' words do.
        auto headingRow = new QHBoxLayout;
        Zoom::setMargins(body, headingRow, 20, 8, 20, 8);
        auto heading = new KitLabel(QStringLiteral("Copy"), KitText::title, ink(&AppTheme::txtPrimary), body);
        heading->setObjectName(QStringLiteral("copySheetHeading"));
        headingRow->addWidget(heading);
        column->addLayout(headingRow);
        auto idRow = new CopyOptionRow(QStringLiteral("User ID"), target.id.value_or(QString()), body);
        idRow->setObjectName(QStringLiteral("copyUserIdRow"));
        idRow->setEnabled(target.id.has_value());
        QObject::connect(
            idRow, &CopyOptionRow::activated, idRow, [closer] { closer.close(CopyChoice::userId); });
        column->addWidget(idRow);
        auto versionRow = new CopyOptionRow(QStringLiteral("Version Number"), version, body);
        versionRow->setObjectName(QStringLiteral("copyVersionRow"));
        QObject::connect(versionRow, &CopyOptionRow::activated, versionRow,
            [closer] { closer.close(CopyChoice::version); });
        column->addWidget(versionRow);
        return body;
    };

    ElegantRawSheetOptions options;
    options.showDragHandle = true;
    options.topCornerRadius = 16;
    options.backgroundColor = AppTheme::bgCard(context);
    auto run = [](QPointer<QWidget> page, OverlayContent<CopyChoice> content, ElegantRawSheetOptions options,
                   CopyTarget target, QString version) -> QCoro::Task<> {
        auto sheet = showElegantRawSheet<CopyChoice>(page, std::move(content), options);
        const std::optional<CopyChoice> choice = co_await std::move(sheet);
        if (!choice)
            co_return;
        if (*choice == CopyChoice::userId) {
            if (!target.id)
                co_return;
            QGuiApplication::clipboard()->setText(*target.id);
            if (page)
                showSuccess(
                    page, QStringLiteral("Copied ") + target.ownerName + QStringLiteral("'s User ID"));
        } else {
            QGuiApplication::clipboard()->setText(version);
            if (!page)
                co_return;
            if (version.isEmpty())
                showError(page, QStringLiteral("No version available"));
            else
                showSuccess(page, QStringLiteral("Copied ") + version);
        }
    };
    runDetached(run(page, std::move(content), options, target, version));
}

std::function<void(QWidget*)> DiagnosticsActions::copyOptionsSheetCallback()
{
    return [](QWidget* context) { showCopyOptionsSheet(context); };
}

#include "diagnostics_actions.moc"
