#include "features/connector_setup/store_key_source.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

std::optional<StorePickedFile> storeKeyDialogPick(const QStringList& extensions, const QString& title)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    const QString filter = QStringLiteral("Key files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    const QString path = QFileDialog::getOpenFileName(nullptr, title, QDir::homePath(), filter);
    if (path.isEmpty())
        return std::nullopt;
    StorePickedFile picked;
    picked.name = QFileInfo(path).fileName();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        picked.bytes = file.readAll();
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
    const QClipboard* board = QGuiApplication::clipboard();
    if (!board)
        return std::nullopt;
    const QString text = board->text();
    if (text.isNull())
        return std::nullopt;
    return text;
}
