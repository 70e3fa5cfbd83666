#include "ui/composer/composer.h"

#include "ui/chat_cards/bound_artifact_chips.h"
#include "ui/composer/input_bar.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The card the status row sits on.
class ComposerStatusCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppTheme::withAlpha(AppTheme::bdrNeutral(this), 0.2), 0.5));
        p.setBrush(AppTheme::bgCard(this));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

} // namespace

Composer::Composer(AttachmentStagingController* staging, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("composer"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);

    _statusRow = new ComposerStatusCard(this);
    _statusRow->setObjectName(QStringLiteral("aiStatusRow"));
    auto* statusLine = new QHBoxLayout(_statusRow);
    Zoom::setMargins(_statusRow, statusLine, 20, 16, 20, 16);
    Zoom::setSpacing(_statusRow, statusLine, 12);
    _statusSpinner = new CircularLoader(_statusRow);
    Zoom::setFixedSize(_statusSpinner, 14, 14);
    statusLine->addWidget(_statusSpinner);
    _statusText = new KitLabel({}, KitText::body, ink(&AppTheme::txtSecondary), _statusRow);
    statusLine->addWidget(_statusText, 1);
    _statusTarget = new KitLabel({}, KitText::body, ink(&AppTheme::txtTertiary), _statusRow);
    statusLine->addWidget(_statusTarget);
    _column->addWidget(_statusRow);

    _bar = new InputBar(staging, this);
    _column->addWidget(_bar);

    _toggle = new ElegantSegmentedControl(
        { { QVariant::fromValue(int(ComposerMode::you)), QStringLiteral("You") },
            { QVariant::fromValue(int(ComposerMode::youPlusAiRefine)), QStringLiteral("You + AI") },
            { QVariant::fromValue(int(ComposerMode::aiRegen)), QStringLiteral("AI") } },
        this);
    _toggle->setObjectName(QStringLiteral("composerModeToggle"));
    connect(_toggle, &ElegantSegmentedControl::valueChosen, this, [this](const QVariant& value) {
        const auto mode = ComposerMode(value.toInt());
        if (_onModeChanged && mode != _inputs.mode)
            _onModeChanged(mode);
    });
    _column->addWidget(_toggle, 0, Qt::AlignHCenter);

    _disclaimer = new KitLabel({}, KitText::captionLight, ink(&AppTheme::txtTertiary), this);
    _disclaimer->setObjectName(QStringLiteral("composerDisclaimer"));
    _disclaimer->setAlignment(Qt::AlignHCenter);
    Zoom::setContentsMargins(_disclaimer, 0, 6, 0, 2);
    _column->addWidget(_disclaimer);
    // The form follows the width class, by a resize or a change of zoom.
    layout_breakpoint::followWidthClass(this, [this] {
        if (_appliedWide != isWide())
            apply();
    });
    apply();
}

const ComposerCapabilities& Composer::capabilities() const
{
    return _inputs.capabilities ? *_inputs.capabilities : *ComposerCapabilities::aiOnly();
}

void Composer::setInputs(const ComposerInputs& inputs)
{
    _inputs = inputs;
    apply();
}

bool Composer::isWide() const
{
    if (_inputs.wide)
        return *_inputs.wide;
    return layout_breakpoint::isExpanded(this);
}

QString Composer::resolvedHint() const
{
    return composer_texts::hintFor(_inputs.mode, capabilities(), _inputs.defaultHint);
}

QString Composer::disclaimer() const
{
    return composer_texts::disclaimerFor(_inputs.mode, capabilities());
}

bool Composer::showsStatusRow() const
{
    return _inputs.mode == ComposerMode::aiRegen && capabilities().literalBinding().has_value();
}

bool Composer::showsModeToggle() const
{
    return capabilities().literalBinding().has_value();
}

bool Composer::showsDisclaimerLine() const
{
    const bool homeBar = !isWide() && !showsStatusRow();
    return _inputs.showDisclaimer && !homeBar;
}

QString Composer::attachmentsRefusalFor(ComposerMode mode, const ComposerCapabilities& capabilities)
{
    if (!capabilities.literalBinding())
        return {};
    if (mode == ComposerMode::you)
        return QStringLiteral("Files can't be sent to ") + capabilities.literalBinding()->channelLabel
            + QStringLiteral(" from here");
    return QStringLiteral("Files can't go with a drafted reply");
}

void Composer::apply()
{
    ++_applied;
    const bool wide = isWide();
    _appliedWide = wide;
    const bool status = showsStatusRow();
    const bool homeBar = !wide && !status;
    const ComposerCapabilities& caps = capabilities();

    // The strip follows the panel's bindings itself; it is made again only
    // when the conversation changes.
    if (_inputs.boundConversationId != _boundFor) {
        _boundFor = _inputs.boundConversationId;
        delete _boundStrip;
        _boundStrip = nullptr;
        if (_boundFor && !_boundFor->isEmpty()) {
            _boundStrip = new BoundArtifactChipStrip(*_boundFor, this);
            _boundStrip->setObjectName(QStringLiteral("boundArtifactStrip"));
            _column->insertWidget(0, _boundStrip);
        }
    }

    _statusRow->setVisible(status);
    if (status) {
        _statusSpinner->setVisible(_inputs.aiStatus == AiStatusRowState::drafting);
        _statusText->setText(composer_texts::aiStatusText(_inputs.aiStatus));
        const auto& binding = caps.literalBinding();
        _statusTarget->setText(binding->recipientLabel + QStringLiteral(" · ") + binding->channelLabel);
    }

    _bar->setVisible(!status);
    InputBarOptions options;
    options.style = wide ? InputBarStyle::desktop : InputBarStyle::home;
    options.hint = resolvedHint();
    options.enabled = _inputs.enabled;
    options.isSending = _inputs.isSending;
    options.isStreaming = _inputs.isStreaming;
    options.attachmentsRefusal = attachmentsRefusalFor(_inputs.mode, caps);
    options.showAttachButton = _inputs.showAttachButton && options.attachmentsRefusal.isEmpty();
    options.mode = _inputs.mode;
    options.showDisclaimer = homeBar && _inputs.showDisclaimer;
    options.disclaimer = disclaimer();
    options.horizontalPadding = _inputs.desktopHorizontalPadding;
    _bar->setOptions(options);

    // The toggle sits inside the home-style bar only when asked; the bar's
    // own layout keeps no place for it, so it goes right above the bar.
    const bool toggle = showsModeToggle();
    const bool toggleInline = toggle && homeBar && _inputs.inlineModeToggle;
    if (toggleInline != _toggleInline || !_togglePlaced) {
        _togglePlaced = true;
        _toggleInline = toggleInline;
        _column->removeWidget(_toggle);
        _column->insertWidget(
            toggleInline ? _column->indexOf(_bar) : _column->indexOf(_bar) + 1, _toggle, 0, Qt::AlignHCenter);
    }
    _toggle->setVisible(toggle);
    _toggle->setSelectedValue(QVariant::fromValue(int(_inputs.mode)));

    _disclaimer->setVisible(showsDisclaimerLine());
    _disclaimer->setText(disclaimer());
}
