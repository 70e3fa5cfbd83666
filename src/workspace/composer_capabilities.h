#pragma once

#include "data/chat_payloads/literal_send_binding.h"
#include "workspace/composer_mode.h"

#include <QString>

#include <memory>
#include <optional>

// What the composer may do on the current screen, as the screen declares it
// (a direct-message thread, the pending-action detail page...). Immutable
// and shared: the session recognises a declaration by the object, so a
// screen keeps the one it declared and hands the same one back to detach.
class ComposerCapabilities {
public:
    using Ptr = std::shared_ptr<const ComposerCapabilities>;

    // The named arguments, in field order.
    struct Options {
        // Where the leader's own text can be sent; none: only the assistant
        // can be addressed.
        std::optional<LiteralSendBinding> literalBinding {};
        // Unset: youPlusAiRefine when there is no binding or a draft is
        // pending, else you.
        std::optional<ComposerMode> defaultMode {};
        // A drafted reply waits for approval on this screen; the composer
        // edits or steers that draft.
        bool paPending = false;
        std::optional<QString> youModeHint {}; // placeholder in `you` mode
        std::optional<QString> youDisclaimer {}; // line under the composer in `you` mode
    };

    static Ptr create(Options options);
    static Ptr create(); // the defaults of Options
    // No binding, nothing pending, mode youPlusAiRefine, no hint or
    // disclaimer. One instance, made on first use.
    static const Ptr& aiOnly();

    const std::optional<LiteralSendBinding>& literalBinding() const { return _literalBinding; }
    ComposerMode defaultMode() const { return _defaultMode; }
    bool paPending() const { return _paPending; }
    const std::optional<QString>& youModeHint() const { return _youModeHint; }
    const std::optional<QString>& youDisclaimer() const { return _youDisclaimer; }

    // These capabilities as arguments, for a changed copy.
    Options toOptions() const;

private:
    explicit ComposerCapabilities(Options options);

    std::optional<LiteralSendBinding> _literalBinding;
    ComposerMode _defaultMode;
    bool _paPending;
    std::optional<QString> _youModeHint;
    std::optional<QString> _youDisclaimer;
};
