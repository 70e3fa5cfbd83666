#include "features/dashboard/unified_home_frame.h"

#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "base/async.h"
#include "net/error_translator.h"
#include "shell/desktop_shell.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

ShimmerLoader* block(qreal height, std::optional<qreal> width, qreal radius, bool circle = false)
{
    auto* shimmer = new ShimmerLoader(height);
    shimmer->setBlockWidth(width);
    shimmer->setBorderRadius(radius);
    if (circle)
        shimmer->setShape(ShimmerLoader::Shape::circle);
    return shimmer;
}

// A header (a circle and two bars), three full-width blocks and a bottom bar.
QWidget* skeletonHome()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("unifiedHomeSkeleton"));
    auto* column = new QVBoxLayout(page);
    Zoom::setMargins(page, column, 16, 16, 16, 0);
    Zoom::setSpacing(page, column, 16);
    auto* header = new QHBoxLayout;
    Zoom::setSpacing(page, header, 12);
    header->addWidget(block(40, 40, 20, true));
    auto* bars = new QVBoxLayout;
    Zoom::setSpacing(page, bars, 6);
    bars->addWidget(block(14, 160, 4));
    bars->addWidget(block(12, 110, 4));
    header->addLayout(bars, 1);
    column->addLayout(header);
    for (int i = 0; i < 3; ++i)
        column->addWidget(block(i == 0 ? 180 : 120, std::nullopt, 12));
    column->addStretch(1);
    auto* bottom = new QHBoxLayout;
    Zoom::setMargins(page, bottom, 0, 8, 0, 16);
    Zoom::setSpacing(page, bottom, 12);
    bottom->addWidget(block(36, 36, 8));
    bottom->addWidget(block(36, std::nullopt, 18), 1);
    bottom->addWidget(block(36, 36, 18, true));
    column->addLayout(bottom);
    return page;
}

// What the failure says when the session's load gave no words of its own.
QString tryAgainText()
{
    return QStringLiteral("Please try again");
}

} // namespace

UnifiedHomeFrame::UnifiedHomeFrame(UnifiedHomeServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _faces(new LoadFaces)
{
    setObjectName(QStringLiteral("unifiedHomeFrame"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_faces);
    _faces->setLoadingFace(skeletonHome());
    _faces->setFailedTitle(QStringLiteral("Unable to load home"));
    _faces->setRetryLabel(QStringLiteral("Retry"));
    connect(_faces, &LoadFaces::retryRequested, this, &UnifiedHomeFrame::retry);

    const LoadState::Ticket ticket = _session.begin();
    render();
    runDetached(load(ticket));
}

KitLabel* UnifiedHomeFrame::errorText() const
{
    return _faces->phase() == LoadFaces::Phase::failed ? _faces->faceText() : nullptr;
}

QString UnifiedHomeFrame::stateName() const
{
    if (!_session.isSettled())
        return QStringLiteral("loading");
    if (_session.hasFailed())
        return QStringLiteral("failed");
    return QStringLiteral("ready");
}

void UnifiedHomeFrame::retry()
{
    if (!_session.isSettled())
        return;
    const LoadState::Ticket ticket = _session.begin();
    render();
    runDetached(load(ticket));
}

QCoro::Task<> UnifiedHomeFrame::load(LoadState::Ticket ticket)
{
    QPointer<UnifiedHomeFrame> self(this);
    try {
        std::optional<SessionContext> held
            = _services.heldSession ? _services.heldSession() : AuthService::instance().sessionContext();
        if (!held) {
            if (_services.fetchSession)
                held = co_await _services.fetchSession();
            else
                held = co_await AuthService::instance().fetchSessionContext();
            if (!self || !_session.isCurrent(ticket))
                co_return;
        }
        if (held)
            co_await ensureTeam(*held);
        if (!self || !_session.isCurrent(ticket))
            co_return;
        if (held)
            _session.set(*held);
        else
            _session.fail(tryAgainText());
    } catch (const std::exception& e) {
        if (!self || !_session.isCurrent(ticket))
            co_return;
        _session.fail(friendlyErrorMessage(e));
    }
    render();
}

QCoro::Task<> UnifiedHomeFrame::ensureTeam(SessionContext session)
{
    if (session.memberships().isEmpty())
        co_return;
    const bool acting = _services.hasActingTeam ? _services.hasActingTeam()
                                                : TeamContextViewModel::instance().hasCurrentTeam();
    if (acting)
        co_return;
    if (_services.restoreTeam)
        co_await _services.restoreTeam();
    else
        co_await TeamContextViewModel::instance().restoreFromStorage();
}

void UnifiedHomeFrame::render()
{
    if (_session.isLoaded() && !_home && _services.buildHome) {
        _home = _services.buildHome(*_session.value());
        _faces->setContent(_home);
        // The narrow home brings a bar of its own once its session is
        // known: the shell's narrow bar gives way to it.
        DesktopShellV2::pageBarsChanged(this);
    }
    // Without a home to build, a ready session leaves the loading face.
    if (_home || !_session.isLoaded())
        _faces->show(_session, false);
}
