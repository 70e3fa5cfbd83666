#include "features/settings/push_diagnostics_page.h"

#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QFontDatabase>

#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QWidget* section(const QString& title, QWidget* body)
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new KitLabel(title, KitText::title));
    column->addWidget(body);
    return new ElegantCard(inner, CardStyles::standard, nullptr);
}

} // namespace

PushDiagnosticsPage::PushDiagnosticsPage(PushDiagnosticsViewModel::Services services, QWidget* parent)
    : QWidget(parent)
{
    const std::function<void(const QString&)> open = services.open;
    _model = new PushDiagnosticsViewModel(std::move(services), this);
    auto button = [this](const QString& label, auto action) {
        auto* b = new PrimaryButton(label);
        connect(b, &PrimaryButton::activated, _model, action);
        _buttons << b;
        return b;
    };
    auto* actions = new QWidget;
    auto* actionFlow = new KitFlowLayout(actions);
    actionFlow->addWidget(
        button(QStringLiteral("Register Device"), &PushDiagnosticsViewModel::registerDevice));
    actionFlow->addWidget(button(
        QStringLiteral("Verify Server Credentials"), &PushDiagnosticsViewModel::verifyServerCredentials));
    actionFlow->addWidget(
        button(QStringLiteral("Request Permissions"), &PushDiagnosticsViewModel::requestPermissions));
    actionFlow->addWidget(
        button(QStringLiteral("Send Test Notification"), &PushDiagnosticsViewModel::sendTestNotification));

    auto* tester = new QWidget;
    auto* testerColumn = new QVBoxLayout(tester);
    testerColumn->setContentsMargins(0, 0, 0, 0);
    testerColumn->addWidget(
        new KitLabel(QStringLiteral("Test different notification types locally:"), KitText::small));
    auto* types = new QWidget;
    auto* typeFlow = new KitFlowLayout(types);
    for (NotificationType type : notification_type::all()) {
        auto* b = new PrimaryButton(notification_type::name(type));
        connect(b, &PrimaryButton::activated, _model, [this, type] { _model->testNotificationType(type); });
        _buttons << b;
        typeFlow->addWidget(b);
    }
    testerColumn->addWidget(types);

    auto* failedBody = new QWidget;
    auto* failedColumn = new QVBoxLayout(failedBody);
    failedColumn->setContentsMargins(0, 0, 0, 0);
    failedColumn->addWidget(
        button(QStringLiteral("Clear History"), &PushDiagnosticsViewModel::clearFailedNotifications), 0,
        Qt::AlignLeft);
    _failed = new QWidget;
    new QVBoxLayout(_failed);
    failedColumn->addWidget(_failed);

    _log = new QPlainTextEdit;
    _log->setReadOnly(true);
    _log->setFixedHeight(ZoomScope::px(this, 260));
    QPalette console = _log->palette();
    console.setColor(QPalette::Base, QColor::fromRgba(ConsolePalette::ground));
    console.setColor(QPalette::Text, QColor::fromRgba(AppTheme::inkOnFill));
    _log->setPalette(console);
    _log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 16, 16, 16, 24);
    Zoom::setSpacing(body, column, 16);
    column->addWidget(section(QStringLiteral("FCM Actions"), actions));
    column->addWidget(section(QStringLiteral("Notification Payload Tester"), tester));
    column->addWidget(section(QStringLiteral("Failed Notifications"), failedBody));
    column->addWidget(section(QStringLiteral("Diagnostic Logs"), _log));
    column->addStretch(1);

    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    auto* rerun = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Run diagnostics again"));
    connect(rerun, &ElegantIconButton::activated, _model, &PushDiagnosticsViewModel::runInitialDiagnostics);
    _dashboard = new ElegantIconButton(KitIcon::layoutDashboard, QStringLiteral("Open dashboard"));
    connect(_dashboard, &ElegantIconButton::activated, this, [this, open] {
        const QString home = QStringLiteral("/dashboard");
        if (open) {
            open(home);
            return;
        }
        if (Router* router = routerFor(this))
            router->go(home);
    });
    options.actions = { rerun, _dashboard };
    AppScaffold::fill(this, QStringLiteral("FCM Debug"), body, options);

    connect(_model, &ViewModel::changed, this, &PushDiagnosticsPage::render);
    connect(_model, &PushDiagnosticsViewModel::scrollRequested, this, [this] {
        const QPointer<QPlainTextEdit> log(_log);
        QTimer::singleShot(100, log, [log] {
            if (log)
                log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
        });
    });
    _model->start();
    render();
}

void PushDiagnosticsPage::render()
{
    const PushDiagnosticsState& s = _model->state();
    // Server replies and stored texts are shown as plain text.
    for (int i = _shownLines; i < s.lines.size(); ++i)
        _log->appendPlainText(s.lines.at(i));
    _shownLines = int(s.lines.size());
    for (PrimaryButton* b : std::as_const(_buttons))
        b->setEnabled(!s.busy);
    renderFailed();
}

void PushDiagnosticsPage::renderFailed()
{
    const QList<Json>& records = _model->state().failed;
    if (_shownFailed == records.size())
        return;
    _shownFailed = int(records.size());
    QLayout* layout = _failed->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (records.isEmpty()) {
        layout->addWidget(new KitLabel(QStringLiteral("No failed notifications recorded"), KitText::small,
            ink(&AppTheme::txtSecondary)));
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (const Json& record : records) {
        const Json& notification = json::asObject(
            json::find(record, "notification") ? *json::find(record, "notification") : Json());
        auto* inner = new QWidget;
        auto* column = new QVBoxLayout(inner);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new KitLabel(
            json::lenientString(notification, "title").value_or(QStringLiteral("Unknown notification")),
            KitText::subtitle));
        column->addWidget(
            new KitLabel(json::lenientString(notification, "body").value_or(QString()), KitText::small));
        column->addWidget(
            new KitLabel(QStringLiteral("Error: ") + json::printedAt(record, "error").value_or(QString()),
                KitText::small, fixedInk(AppTheme::errorRed)));
        column->addWidget(new KitLabel(push_diagnostics::recordTime(record, now), KitText::captionLight));
        column->addWidget(new KitLabel(
            QStringLiteral("ID: ") + json::printedAt(record, "messageId").value_or(QStringLiteral("Unknown")),
            KitText::captionLight));
        layout->addWidget(new ElegantCard(inner,
            CardStyle { KitInsets::all(12), 6, ElegantElevation::flat, fixedInk(AppTheme::errorRed, 0.08) },
            nullptr));
    }
}
