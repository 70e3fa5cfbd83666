#include "workspace/composer_capabilities.h"

ComposerCapabilities::ComposerCapabilities(Options options)
    : _literalBinding(std::move(options.literalBinding))
    , _paPending(options.paPending)
    , _youModeHint(std::move(options.youModeHint))
    , _youDisclaimer(std::move(options.youDisclaimer))
{
    if (options.defaultMode)
        _defaultMode = *options.defaultMode;
    else
        _defaultMode = (!_literalBinding || _paPending) ? ComposerMode::youPlusAiRefine : ComposerMode::you;
}

ComposerCapabilities::Ptr ComposerCapabilities::create(Options options)
{
    return Ptr(new ComposerCapabilities(std::move(options)));
}

ComposerCapabilities::Ptr ComposerCapabilities::create()
{
    return create(Options {});
}

const ComposerCapabilities::Ptr& ComposerCapabilities::aiOnly()
{
    static const Ptr instance = create();
    return instance;
}

ComposerCapabilities::Options ComposerCapabilities::toOptions() const
{
    return Options { _literalBinding, _defaultMode, _paPending, _youModeHint, _youDisclaimer };
}
