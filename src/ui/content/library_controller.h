#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

// The type-independent part of LibraryController: the load state and the
// one import that may run at a time.
class LibraryControllerBase : public QObject {
    Q_OBJECT
public:
    explicit LibraryControllerBase(QString errorText, QObject* parent = nullptr);

    bool isLoading() const { return _loading; }
    std::optional<QString> error() const { return _error; }
    // The tag being imported now, if any.
    std::optional<QString> importing() const { return _importing; }
    bool isImporting(const QString& tag) const { return _importing == tag; }
    // Tags added from this page.
    bool wasAdded(const QString& tag) const { return _added.contains(tag); }

    // The first load shows loading; a silent one (refresh, "Try again")
    // keeps the page as it is until the answer arrives.
    void load(bool silent = false);
    QCoro::Task<> loadNow(bool silent = false);
    // Imports one entry; refused (false, nothing sent) while another import
    // runs or when the tag was already added. True once the server added it.
    QCoro::Task<bool> import(QString tag);

Q_SIGNALS:
    void changed();
    // After an import's answer: the tag and whether it was added.
    void imported(const QString& tag, bool added, const QString& failure);

protected:
    virtual QCoro::Task<> fetch(quint64 generation) = 0;
    virtual QCoro::Task<> runImport(QString tag) = 0; // throws on failure
    virtual bool alreadyImported(const QString& tag) const = 0;
    quint64 generation() const { return _generation; }

private:
    QCoro::Task<> doLoad(bool silent);

    QString _errorText;
    bool _loading = true;
    std::optional<QString> _error;
    std::optional<QString> _importing;
    QSet<QString> _added;
    quint64 _generation = 0;
};

// A ready-made library's entries for TemplateLibraryScaffold: the load, its
// error text, and imports one at a time, each entry marked "Added" in place
// (the server's imported flag or an import made here).
template<typename T> class LibraryController : public LibraryControllerBase {
public:
    using Load = std::function<QCoro::Task<QList<T>>()>;
    using Import = std::function<QCoro::Task<>(QString tag)>;
    using TagOf = std::function<QString(const T&)>;
    using ImportedOf = std::function<bool(const T&)>;

    LibraryController(QString errorText, Load load, Import importer, TagOf tagOf, ImportedOf importedOf,
        QObject* parent = nullptr)
        : LibraryControllerBase(std::move(errorText), parent)
        , _load(std::move(load))
        , _import(std::move(importer))
        , _tagOf(std::move(tagOf))
        , _importedOf(std::move(importedOf))
    { }

    const QList<T>& entries() const { return _entries; }
    bool isAdded(const T& entry) const
    {
        return wasAdded(_tagOf(entry)) || (_importedOf && _importedOf(entry));
    }
    QString tagOf(const T& entry) const { return _tagOf(entry); }

protected:
    QCoro::Task<> fetch(quint64 gen) override
    {
        QPointer<LibraryControllerBase> self(this);
        auto task = _load();
        QList<T> entries = co_await std::move(task);
        if (!self || gen != generation())
            co_return;
        _entries = std::move(entries);
    }
    QCoro::Task<> runImport(QString tag) override
    {
        if (!_import)
            co_return;
        auto task = _import(tag);
        co_await std::move(task);
    }
    bool alreadyImported(const QString& tag) const override
    {
        for (const T& e : _entries) {
            if (_tagOf(e) == tag)
                return _importedOf && _importedOf(e);
        }
        return false;
    }

private:
    Load _load;
    Import _import;
    TagOf _tagOf;
    ImportedOf _importedOf;
    QList<T> _entries;
};
