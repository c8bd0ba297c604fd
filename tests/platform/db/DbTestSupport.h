#pragma once
// A fresh database in a temporary folder for the tests of the Firebird layer.

#include "platform/db/Db.h"

#include <QTemporaryDir>

#include <stdexcept>

namespace dbtest {

// The embedded engine does not check the password: none is given.
inline db::ConnectParams paramsFor(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

class FreshDatabase
{
public:
    // Creates the database and runs each schema statement in its own transaction.
    explicit FreshDatabase(const QStringList& schema = {})
    {
        if (!m_dir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        att = db::Attachment::create(paramsFor(path()));
        for (const QString& sql : schema) {
            db::Transaction tx(att);
            tx.executeImmediate(sql);
            tx.commit();
        }
    }

    QString path() const { return m_dir.path() + "/test.fdb"; }
    db::Attachment attachAgain() const { return db::Attachment::attach(paramsFor(path())); }

private:
    QTemporaryDir m_dir; // declared first: outlives the attachment

public:
    db::Attachment att;
};

// Runs f and returns the db::Error it throws; fails the test when none is thrown.
template <class F> db::Error errorOf(F&& f)
{
    try {
        f();
    } catch (const db::Error& e) {
        return e;
    }
    throw std::runtime_error("expected a db::Error");
}

} // namespace dbtest
