#include "features/connector_setup/store_key_source.h"

#include "features/connector_setup/setup_clipboard.h"
#include "features/connector_setup/setup_file_source.h"

namespace {

// A key file is a few kilobytes; anything past this is not one.
constexpr qint64 storeKeyFileLimit = 1024 * 1024;

std::optional<StorePickedFile> storeKeyDialogPick(const QStringList& extensions, const QString& title)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    const QString filter = QStringLiteral("Key files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    const std::optional<SetupPickedFile> file
        = SetupFileSource::desktop().pickFile(nullptr, title, filter, storeKeyFileLimit);
    if (!file)
        return std::nullopt;
    StorePickedFile picked;
    picked.name = file->name;
    if (file->readable)
        picked.bytes = file->bytes;
    return picked;
}

} // namespace

std::optional<StorePickedFile> StoreKeySource::pick(const QStringList& extensions, const QString& title) const
{
    if (pickFile)
        return pickFile(extensions, title);
    return storeKeyDialogPick(extensions, title);
}

std::optional<QString> StoreKeySource::clipboard() const
{
    if (clipboardText)
        return clipboardText();
    const QString text = SetupClipboard::desktop().text();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}
