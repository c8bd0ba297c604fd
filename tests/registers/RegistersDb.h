#pragma once
// A throwaway main database with one transaction, for the registers' rules.

#include "platform/db/Db.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace regrules {

class DbTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
    }

    db::Value scalar(const QString& sql) { return db::scalar(tx, sql); }
    void exec(const QString& sql) { tx.execute(sql); }

    void cargo(int codigo, const QString& salarioMinimo, const QString& qtde, const QString& salario = QStringLiteral("500"))
    {
        exec(QStringLiteral("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, QTDE_SMIN) "
                            "values (%1, 'CARGO %1', '5- EXECUCAO', %2, '231105', '%3', %4)")
                 .arg(codigo)
                 .arg(salario, salarioMinimo, qtde));
    }
};

} // namespace regrules
