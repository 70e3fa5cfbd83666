#include "workspace/composer_mode.h"

QString composerModeLabel(ComposerMode mode)
{
    switch (mode) {
    case ComposerMode::you:
        return QStringLiteral("You");
    case ComposerMode::youPlusAiRefine:
        return QStringLiteral("You + AI");
    case ComposerMode::aiRegen:
        return QStringLiteral("AI");
    }
    return QStringLiteral("You + AI");
}
