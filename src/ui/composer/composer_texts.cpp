#include "ui/composer/composer_texts.h"

#include "config/brand_config.h"
#include "data/chat/message.h"

#include <algorithm>
#include <exception>

QString composer_texts::hintFor(
    ComposerMode mode, const ComposerCapabilities& capabilities, const QString& defaultHint)
{
    const bool bound = capabilities.literalBinding().has_value();
    const QString brand = BrandConfig::appName();
    if (mode == ComposerMode::you) {
        if (capabilities.youModeHint())
            return *capabilities.youModeHint();
        if (!bound)
            return defaultHint;
        if (!capabilities.paPending())
            return QStringLiteral("Type your reply…");
        return QStringLiteral("Type your reply… (") + brand
            + QStringLiteral("'s draft above will be set aside)");
    }
    if (mode == ComposerMode::youPlusAiRefine && bound) {
        if (capabilities.paPending())
            return QStringLiteral("Tell ") + brand + QStringLiteral(" how to refine the draft above…");
        return QStringLiteral("Tell ") + brand + QStringLiteral(" how to reply…");
    }
    return defaultHint;
}

QString composer_texts::disclaimerFor(ComposerMode mode, const ComposerCapabilities& capabilities)
{
    const QString brand = BrandConfig::appName();
    const auto& binding = capabilities.literalBinding();
    if (!binding)
        return brand + QStringLiteral(" AI may make mistakes. Please double-check its output.");
    const QString recipient = binding->recipientLabel;
    const QString channel = binding->channelLabel;
    const bool pending = capabilities.paPending();
    switch (mode) {
    case ComposerMode::aiRegen:
        return pending
            ? brand + QStringLiteral(" will draft a fresh reply, replacing the one above.")
            : brand + QStringLiteral(" will draft a reply from scratch and show it above for your approval.");
    case ComposerMode::youPlusAiRefine:
        if (pending)
            return brand + QStringLiteral(" will rewrite the draft to ") + recipient
                + QStringLiteral(" using your guidance. You'll see the new version above for approval.");
        return brand + QStringLiteral(" will draft a reply to ") + recipient + QStringLiteral(" on ")
            + channel
            + QStringLiteral(" from this thread and your guidance, then bring it back for your approval.");
    case ComposerMode::you:
        if (capabilities.youDisclaimer())
            return *capabilities.youDisclaimer();
        if (pending)
            return QStringLiteral("Sending your text directly to ") + recipient + QStringLiteral(". ") + brand
                + QStringLiteral("'s draft will be set aside.");
        return QStringLiteral("Sending directly to ") + recipient + QStringLiteral(" on ") + channel
            + QLatin1Char('.');
    }
    return {};
}

QString composer_texts::aiStatusText(AiStatusRowState state)
{
    const QString brand = BrandConfig::appName();
    switch (state) {
    case AiStatusRowState::idle:
        return brand + QStringLiteral("'s draft is shown above for your review.");
    case AiStatusRowState::drafting:
        return brand + QStringLiteral(" is drafting…");
    case AiStatusRowState::drafted:
        return QStringLiteral("Drafted — review above.");
    }
    return {};
}

QString composer_texts::platformForBindingKind(const QString& kind)
{
    if (kind == QLatin1String(LiteralSendBinding::igDmKind))
        return QStringLiteral("INSTAGRAM");
    if (kind == QLatin1String(LiteralSendBinding::fbDmKind))
        return QStringLiteral("FACEBOOK");
    return QStringLiteral("WHATSAPP");
}

std::optional<QString> composer_texts::platformAccountIdFor(const LiteralSendBinding& binding)
{
    if (binding.kind == QLatin1String(LiteralSendBinding::igDmKind))
        return binding.targetId(QStringLiteral("igAccountId"));
    if (binding.kind == QLatin1String(LiteralSendBinding::fbDmKind))
        return binding.targetId(QStringLiteral("pageId"));
    return std::nullopt;
}

std::optional<QString> composer_texts::threadIdOf(const LiteralSendBinding& binding)
{
    std::optional<QString> id = binding.targetId(QStringLiteral("contactPhone"));
    if (!id || id->isEmpty())
        id = binding.targetId(QStringLiteral("conversationId"));
    if (!id || id->trimmed().isEmpty())
        return std::nullopt;
    return id;
}

QList<composer_texts::SuggestionChip> composer_texts::resolveChips(const QList<Message>& messages)
{
    if (messages.isEmpty())
        return {};
    try {
        const Message& last = messages.last();
        if (last.role() != QLatin1String("assistant"))
            return {};
        const QStringList suggested = last.suggestedPrompts();
        QList<SuggestionChip> chips;
        for (qsizetype i = 0; i < std::min<qsizetype>(maxSuggestionChips, suggested.size()); ++i)
            chips.append({ suggested.at(i), suggested.at(i) });
        return chips;
    } catch (const std::exception&) {
        return {};
    }
}

int composer_texts::clearanceFor(
    bool expanded, bool hasRouter, FloatingComposerPolicy policy, double composerHeight)
{
    if (expanded || !hasRouter || policy != FloatingComposerPolicy::always)
        return 0;
    if (!(composerHeight > 0))
        return 160;
    return int(std::max(0.0, composerHeight - 28) + 40);
}
