/*
 * Gives form tests a fresh database, a connected data module and fakes that record or answer what
 * a form would ask the operator. SetUp connects and creates the datasets, env() wires them into a
 * register environment, and keep() shows a form and holds it until TearDown. The environment
 * points at the fixture's own members, so a form must not outlive the test.
 */
#pragma once
// A main data module on a throwaway database, the fakes of the form tests and
// a register environment over them.

#include "registers/forms/TfrmCadastro.h"

#include "data/TDMSAGRESPI.h"
#include "data/TdmSagres.h"
#include "data/TDm.h"
#include "platform/db/Db.h"

#include "../ui/UiTestSupport.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace regtest {

class RegisterFormTest : public ::testing::Test
{
protected:
    // Declared before the data modules, so it is destroyed after them.
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    uitest::RecordingSink sink;
    uitest::FakeGate gate;
    uitest::FakeQuestion question;
    TDm dm{&sink};
    TdmSagres sagres;
    TDMSAGRESPI sagresPi;
    QString nomeform;
    QStringList searches;                 // "list:key" asked of the search dialog
    std::optional<db::Value> searchAnswer;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
        sagres.createDatasets(dm.VADIravid);
        sagresPi.createDatasets(dm.VADIravid);
    }

    // Forms are deleted here, while the datasets they use still exist. A form already gone left a
    // null QPointer, and deleting null does nothing.
    void TearDown() override
    {
        for (auto& f : forms)
            delete f.data();
        QApplication::processEvents();
    }

    registers::forms::RegisterEnv env(const QString& uf = QStringLiteral("CE"), const QString& codigoform = {})
    {
        registers::forms::RegisterEnv e;
        e.dm = &dm;
        e.sagres = &sagres;
        e.sagresPi = &sagresPi;
        e.uf = uf;
        e.context = ui::RegisterFormContext::fromDm(dm, gate, codigoform);
        e.context.nomeform = &nomeform;
        e.context.question = &question;
        e.sqlEnv.mensagens = &sink;
        e.sqlEnv.root = tdb.dir() + QLatin1Char('/');
        e.searchDialog = [this](const QString& list, const QString& key) {
            searches << list + QLatin1Char(':') + key;
            return searchAnswer;
        };
        // A fixed day keeps proposed validities stable: New gives 03/2024 whenever the tests run.
        e.today = [] { return QDate(2024, 3, 15); };
        return e;
    }

    template <typename Form>
    Form* keep(Form* f)
    {
        forms << f;
        f->show();
        QApplication::processEvents();
        return f;
    }

    // A value as another attachment sees it (what was committed).
    db::Value committed(const QString& sql)
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        db::Attachment other = db::Attachment::attach(p);
        db::Transaction t(other);
        db::Value v = db::scalar(t, sql);
        t.commit();
        return v;
    }

    // Commits at once, so the change is also visible to committed().
    void exec(const QString& sql)
    {
        dm.VADIravid.execute(sql);
        dm.commitRetaining();
    }

    QList<QPointer<QWidget>> forms;
};

} // namespace regtest
