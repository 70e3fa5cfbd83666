#pragma once

#include <QString>

// The style family of a UnifiedMarkdownWidget. The variant only selects
// styles (sizes, line heights, list indents, table padding).
enum class MarkdownWidgetVariant {
    standard,
    compact,
    digest,
    conversation,
    reasoning,
};

// "MarkdownWidgetVariant.digest"
QString toString(MarkdownWidgetVariant variant);
