#include "features/connector_setup/setup_file_source.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

class DesktopSetupFileSource final : public SetupFileSource {
public:
    std::optional<SetupPickedFile> pickFile(
        QWidget* parent, const QString& title, const QString& filter, qint64 maxBytes) override
    {
        const QString path = QFileDialog::getOpenFileName(parent, title, QDir::homePath(), filter);
        if (path.isEmpty())
            return std::nullopt;
        SetupPickedFile picked;
        picked.name = QFileInfo(path).fileName();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes) {
            picked.readable = false;
            return picked;
        }
        picked.bytes = file.read(maxBytes + 1);
        if (picked.bytes.size() > maxBytes) {
            picked.bytes.clear();
            picked.readable = false;
        }
        return picked;
    }
};

} // namespace

SetupFileSource& SetupFileSource::desktop()
{
    static DesktopSetupFileSource source;
    return source;
}
