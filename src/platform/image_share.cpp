#include "platform/image_share.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

struct SaveDialogImageShare::Guard {
    QPointer<QWidget> widget;
};

std::shared_ptr<ImageShare> ImageShare::desktop(QWidget* parent)
{
    return std::make_shared<SaveDialogImageShare>(parent);
}

SaveDialogImageShare::SaveDialogImageShare(QWidget* parent)
    : _parent(std::make_unique<Guard>(Guard { parent }))
{ }

SaveDialogImageShare::~SaveDialogImageShare() = default;

bool SaveDialogImageShare::copyTo(const QString& source, const QString& target)
{
    if (source.isEmpty() || target.isEmpty())
        return false;
    if (QFile::exists(target) && !QFile::remove(target))
        return false;
    if (!QFile::copy(source, target))
        return false;
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

QCoro::Task<ImageShare::Outcome> SaveDialogImageShare::shareImage(Request request)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    QPointer<QFileDialog> dialog = new QFileDialog(_parent->widget, request.subject,
        QDir(folder).filePath(request.suggestedName), QStringLiteral("PNG image (*.png)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->open();
    // The dialog stays until the answer is read: a dialog deleted on close
    // could go before the awaited signal is delivered.
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    Outcome outcome;
    outcome.kind = Outcome::Kind::dismissed;
    if (!dialog)
        co_return outcome;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return outcome;
    const QString target = chosen.constFirst();
    if (!copyTo(request.filePath, target))
        throw std::runtime_error("Could not save the image");
    outcome.kind = Outcome::Kind::saved;
    outcome.savedPath = target;
    co_return outcome;
}
