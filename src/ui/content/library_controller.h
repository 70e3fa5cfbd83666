#pragma once

#include "base/loadable.h"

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

    // The entries' load: loading until the first answer, a failure keeps
    // the entries of the last load.
    virtual const LoadState& loadState() const = 0;
    bool isLoading() const { return !loadState().isSettled(); }
    std::optional<QString> error() const { return loadState().failure(); }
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
    // Runs one load of the entries in the load state, shown as `how` says.
    virtual QCoro::Task<> fetch(LoadRun how) = 0;
    virtual QCoro::Task<> runImport(QString tag) = 0; // throws on failure
    virtual bool alreadyImported(const QString& tag) const = 0;
    // What a failed load says.
    const QString& errorText() const { return _errorText; }

private:
    QString _errorText;
    std::optional<QString> _importing;
    QSet<QString> _added;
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

    const LoadState& loadState() const override { return _entries; }
    const QList<T>& entries() const { return _entries.valueOrEmpty(); }
    bool isAdded(const T& entry) const
    {
        return wasAdded(_tagOf(entry)) || (_importedOf && _importedOf(entry));
    }
    QString tagOf(const T& entry) const { return _tagOf(entry); }

protected:
    QCoro::Task<> fetch(LoadRun how) override
    {
        auto task = _load();
        const typename Loadable<QList<T>>::Describe describe
            = [this](std::exception_ptr) { return errorText(); };
        const typename Loadable<QList<T>>::Changed told = [this] { Q_EMIT changed(); };
        co_await _entries.run(this, std::move(task), describe, told, how);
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
        for (const T& e : entries()) {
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
    Loadable<QList<T>> _entries;
};
