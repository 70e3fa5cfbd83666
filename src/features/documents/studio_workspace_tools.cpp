#include "features/documents/studio_workspace_tools.h"

#include "base/async.h"
#include "ui/composer/composer.h"
#include "ui/composer/input_bar.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

StudioAskDock::StudioAskDock(Send send, FeaturePresenter presenter, QWidget* parent)
    : QWidget(parent)
    , _send(std::move(send))
    , _presenter(std::move(presenter))
{
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 16, 10, 16, 10);
    Zoom::setSpacing(this, row, 10);
    row->addWidget(
        new KitIconView(KitIcon::sparkles, 18, fixedInk(AppTheme::accent), this), 0, Qt::AlignVCenter);
    _composer = new Composer(nullptr, this);
    _composer->setObjectName(QStringLiteral("askComposer"));
    QPointer<StudioAskDock> self(this);
    _composer->bar()->setSendHandler(
        [self](QString text, std::optional<QList<Attachment>> attachments) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            const QList<Attachment> files = attachments.value_or(QList<Attachment>());
            co_return co_await self->send(std::move(text), files);
        });
    row->addWidget(_composer, 1, Qt::AlignVCenter);
    render();
}

void StudioAskDock::render()
{
    ComposerInputs inputs;
    inputs.defaultHint = QStringLiteral("Ask Vesk to change something in this work…");
    inputs.mode = ComposerMode::youPlusAiRefine;
    inputs.enabled = !_submission.isLoading();
    inputs.isSending = _submission.isLoading();
    _composer->setInputs(inputs);
}

QCoro::Task<bool> StudioAskDock::send(QString text, QList<Attachment> attachments)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || _submission.isLoading() || !_send)
        co_return false;
    QPointer<StudioAskDock> self(this);
    _submission.begin();
    render();
    bool accepted = false;
    try {
        const Send send = _send;
        accepted = co_await send(trimmed, std::move(attachments));
    } catch (...) {
        accepted = false;
    }
    if (!self)
        co_return false;
    _submission.set({});
    render();
    if (accepted) {
        _presenter.success(QStringLiteral("Sent"),
            QStringLiteral("Check the conversation, I'll bring changes back for you to review."));
    } else {
        _presenter.error(QStringLiteral("Couldn't send that"), QStringLiteral("Try again in a moment."));
    }
    co_return accepted;
}

void StudioAskDock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bgCard(this));
    p.fillRect(QRect(0, 0, width(), 1), AppTheme::bdrHairline(this));
}

namespace {

// The project's context, or none without a way to read it.
QCoro::Task<std::optional<ProjectContext>> readContext(AboutThisWorkRail::Load read, QString projectId)
{
    if (!read)
        co_return std::nullopt;
    QCoro::Task<std::optional<ProjectContext>> task = read(projectId);
    co_return co_await std::move(task);
}

} // namespace

AboutThisWorkRail::AboutThisWorkRail(QString projectId, Load load, QWidget* parent)
    : QWidget(parent)
    , _projectId(std::move(projectId))
    , _load(std::move(load))
{
    Zoom::setFixedWidth(this, 260);
    auto* outer = new QVBoxLayout(this);
    Zoom::setMargins(this, outer, 1, 0, 0, 0);
    auto* scroll = KitLayouts::plainScrollArea(new QScrollArea(this));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* inner = new QWidget(scroll);
    inner->setAutoFillBackground(false);
    _content = new QVBoxLayout(inner);
    Zoom::setMargins(this, _content, 16, 16, 16, 16);
    Zoom::setSpacing(this, _content, 10);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    runDetached(this->load());
}

QCoro::Task<> AboutThisWorkRail::load()
{
    QCoro::Task<std::optional<ProjectContext>> task = readContext(_load, _projectId);
    const LoadDescribe describe;
    const std::function<void()> changed = [this] { render(); };
    co_await _context.run(this, std::move(task), describe, changed);
}

QStringList AboutThisWorkRail::lines() const
{
    if (isLoading())
        return { QStringLiteral("Loading…") };
    const std::optional<ProjectContext> context = _context.valueOr();
    const QString summary = context ? context->summary.value_or(QString()).trimmed() : QString();
    const QList<ProjectContextFile> files = context ? context->files : QList<ProjectContextFile> {};
    if (summary.isEmpty() && files.isEmpty())
        return { QStringLiteral("Nothing here yet.") };
    QStringList lines;
    if (!summary.isEmpty())
        lines << summary;
    if (!files.isEmpty())
        lines << QStringLiteral("—");
    for (const ProjectContextFile& file : files)
        lines << QStringLiteral("• ") + file.name;
    return lines;
}

void AboutThisWorkRail::render()
{
    while (QLayoutItem* item = _content->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _content->addWidget(new ElegantSectionLabel(QStringLiteral("About this work"), this));
    for (const QString& line : lines()) {
        if (line == u"—") {
            _content->addWidget(new ElegantDivider(0.06, this));
        } else if (line.startsWith(QStringLiteral("• "))) {
            _content->addWidget(new ElegantBulletRow(line.mid(2), this));
        } else {
            const bool faint = isLoading() || line == u"Nothing here yet.";
            auto* label = new KitLabel(
                line, KitText::small, ink(faint ? &AppTheme::txtTertiary : &AppTheme::txtSecondary), this);
            _content->addWidget(label);
        }
    }
    _content->addStretch(1);
}

void AboutThisWorkRail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, 1, height()), AppTheme::bdrHairline(this));
}
