#include "features/profile/instructions_page.h"

#include "base/async.h"
#include "features/profile/profile_editor_look.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "shell/leave_guard.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_style.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <any>

namespace {

Router* instructionsRouter(const QWidget* page)
{
    return routerFor(page);
}

} // namespace

InstructionsPage::InstructionsPage(
    const QString& title, const QString& initialText, InstructionsPageHost host, QWidget* parent)
    : QWidget(parent)
    , _initialText(initialText)
    , _host(std::move(host))
    , _editor(new QPlainTextEdit)
    , _save(new ElegantIconButton(KitIcon::check, QStringLiteral("Save")))
{
    setObjectName(QStringLiteral("instructionsPage"));
    _editor->setObjectName(QStringLiteral("instructionsEditor"));
    _editor->setFrameShape(QFrame::NoFrame);
    _editor->setPlaceholderText(QStringLiteral("Start writing..."));
    applyProfileEditorLook(_editor);
    _editor->setPlainText(initialText);
    // Line height 1.6 on every paragraph, also the ones typed later.
    QTextBlockFormat lines;
    lines.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
    QTextCursor cursor(_editor->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(lines);
    _editor->document()->setModified(false);

    // No "Hide keyboard" beside Save: a desktop has no on-screen keyboard.
    _save->setObjectName(QStringLiteral("instructionsSave"));
    connect(_save, &ElegantIconButton::activated, this, &InstructionsPage::save);

    // A tap anywhere on the body outside the text takes the focus away.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("instructionsBody"));
    body->installEventFilter(this);
    auto* column = new QVBoxLayout(body);
    // The text keeps the page's side margin, also on a narrow window where
    // no centred band frames it.
    Zoom::setMargins(body, column, 16, 8, 16, 8);
    column->addWidget(_editor);

    // Leaving asks first when the text changed; "Save" returns the text as
    // the top bar's Save does. Once shown, a leave from elsewhere (the rail,
    // a link) asks the same question through the router.
    LeaveGuardHooks hooks;
    hooks.isDirty = [this] { return !_finished && hasUnsavedChanges(); };
    hooks.save = [this]() -> QCoro::Task<bool> {
        save();
        co_return true;
    };
    hooks.leave = [this] { navigateBack(); };
    if (_host.askToSave)
        hooks.ask = _host.askToSave;
    hooks.title = leaveTitle();
    hooks.message = leaveMessage();
    _guard = new LeaveGuard(this, std::move(hooks));

    AppScaffoldOptions options;
    options.showBack = true;
    options.onBack = [this] { runDetached(handleBackPress()); };
    options.actions = { _save };
    AppScaffold::fill(this, title, body, options);
}

InstructionsPage::~InstructionsPage() = default;

QString InstructionsPage::text() const
{
    return _editor->toPlainText();
}

bool InstructionsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _editor && event->type() == QEvent::MouseButtonPress)
        _editor->clearFocus();
    return QWidget::eventFilter(watched, event);
}

void InstructionsPage::save()
{
    finish(text());
}

QCoro::Task<> InstructionsPage::handleBackPress()
{
    if (_finished)
        co_return;
    _editor->clearFocus();
    co_await _guard->requestLeave();
}

void InstructionsPage::navigateBack()
{
    finish(std::nullopt);
}

void InstructionsPage::finish(std::optional<QString> result)
{
    if (_finished)
        return;
    _finished = true;
    if (_host.close) {
        _host.close(std::move(result));
        return;
    }
    Router* router = instructionsRouter(this);
    if (!router)
        return;
    router->runUnasked([router, &result] {
        router->backOr(QStringLiteral("/profile"), result ? std::any(*result) : std::any());
    });
}
