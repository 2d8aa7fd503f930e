#pragma once
// Which files the user has already heard, kept across runs, so that a later session can pass
// over them. A mark belongs to the file as it was when heard (its size and modification time):
// a file replaced since counts as not heard.
//
// Every call returns at once and never waits on the disk: the work runs on the store's own
// thread, in the order the calls were made, and answers come by signal to the thread the store
// lives in.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Brindlecue {

class HeardStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HeardStore() override = default;

    // Marks the file at `path` heard, as it is now. Marks are written together, about a second
    // after the first of them, in one go.
    virtual void markHeard(const QString& path) = 0;
    // Asks which of `paths` are heard (marks made before count); heardKnown answers with the
    // number returned here.
    virtual quint64 askHeard(const QStringList& paths) = 0;
    // Takes back the marks of `paths`.
    virtual void forget(const QStringList& paths) = 0;

signals:
    // `heard[i]` says whether `paths[i]` is heard.
    void heardKnown(quint64 request, const QStringList& paths, const QList<bool>& heard);
    // The store's file could not be used as it was; the message tells the user what was done
    // (where a damaged file was kept, or that marks are not kept in this run).
    void problem(const QString& message);
};

} // namespace Brindlecue
