#include "platform/image_share.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Answers the save dialog once it is shown: saved under the offered name
// (true) or cancelled.
void answerDialog(bool save)
{
    QTimer::singleShot(50, [save] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            if (save) {
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
            return;
        }
        answerDialog(save); // not shown yet
    });
}

} // namespace

class TstImageShare : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveDialogCopiesOrCountsAsDismissed()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("card.png"));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png bytes");
        file.close();
        QWidget parent;
        SaveDialogImageShare share(&parent);
        ImageShare::Request request;
        request.filePath = source;
        request.subject = QStringLiteral("My Vesk Card");
        request.suggestedName = QStringLiteral("my-vesk-card-1.png");

        answerDialog(true);
        ImageShare::Outcome outcome = runTask(share.shareImage(request), 5000);
        QCOMPARE(outcome.kind, ImageShare::Outcome::Kind::saved);
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QCOMPARE(outcome.savedPath, QDir(pictures).filePath(QStringLiteral("my-vesk-card-1.png")));
        QFile saved(outcome.savedPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("png bytes"));

        answerDialog(false);
        outcome = runTask(share.shareImage(request), 5000);
        QCOMPARE(outcome.kind, ImageShare::Outcome::Kind::dismissed);
    }
};

VESK_TEST_MAIN(TstImageShare)
#include "tst_image_share.moc"
