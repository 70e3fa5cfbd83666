#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

// One file the person picked for a setup page.
struct SetupPickedFile {
    // The file's name without its folder ("AuthKey_ABC123.p8").
    QString name;
    QByteArray bytes;
    // False when the file could not be opened or was larger than asked.
    bool readable = true;
};

// Where a setup page gets a file from: the desktop's open-file dialog, a
// recorded file in tests.
class SetupFileSource {
public:
    virtual ~SetupFileSource() = default;

    // Asks for one file; none when the person cancelled. A file larger than
    // `maxBytes` comes back unreadable and without its bytes.
    virtual std::optional<SetupPickedFile> pickFile(
        QWidget* parent, const QString& title, const QString& filter, qint64 maxBytes)
        = 0;

    // The desktop's open-file dialog.
    static SetupFileSource& desktop();
};
