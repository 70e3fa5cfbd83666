#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A file the leader picked: its name and its bytes (none when they could
// not be read).
struct StorePickedFile {
    QString name;
    std::optional<QByteArray> bytes;
};

// Where the store wizards load a key from: the file dialog and the
// clipboard, behind two functions so tests hand in a file or a text. A
// default-constructed value uses the setup pages' desktop file source and
// clipboard (setup_file_source.h, setup_clipboard.h).
struct StoreKeySource {
    // One file of `extensions` (without dots) titled `title`; none when the
    // leader cancelled. May throw.
    std::function<std::optional<StorePickedFile>(const QStringList& extensions, const QString& title)>
        pickFile;
    // The clipboard's plain text; none when it holds none.
    std::function<std::optional<QString>()> clipboardText;

    std::optional<StorePickedFile> pick(const QStringList& extensions, const QString& title) const;
    std::optional<QString> clipboard() const;
};
