#pragma once
// A small synthetic entity with its normal month 2024/05 computed, for the
// closing and the batch recalculation on an embedded database.

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "payroll/RecalculoLote.h"
#include "platform/system/Currency.h"

#include <gtest/gtest.h>

namespace folhasintetica {

struct Gravador : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

inline sys::Currency M(const char* v) { return *sys::Currency::parse(QString::fromLatin1(v)); }

// The batch calculation of the tests (newer engine, operator "ANA").
inline payroll::CalcularLote calculoDoTeste(db::Transaction& tx, data::MessageSink& sink)
{
    return payroll::calculoLote(tx, "ANA", QDate(2024, 5, 31), sink);
}

// Writes the entity of `vinculos` bonds, taxed, and computes its
// normal month 2024/05 through the batch recalculation by the engine
// CALCULOS_NOVOS names; commits.
inline void prepararFolha(db::Transaction& tx, int vinculos, data::MessageSink& sink, const char* calculosNovos = "S")
{
    entidade::Parametros p;
    p.vinculos = vinculos;
    p.impostos = true;
    entidade::gerar(tx, p);
    tx.execute("DELETE FROM AFASTAMENTO");
    tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :N, INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'N', "
               "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', SALARIO_FAMILIA = '01', CALC_FOL_FECHAMENTO = 'N'",
               {{"N", QString::fromLatin1(calculosNovos)}});
    tx.commitRetaining();
    payroll::FiltroRecalculo f;
    f.tipo = "N";
    f.escolhas.vinculos = {1, 2, 3, 4};
    const payroll::SelecaoRecalculo s = payroll::selecionarRecalculo(tx, f);
    calculoDoTeste(tx, sink)({"2024", "05", "N", calculation::tdNone}, s.vinculos, {});
    tx.commitRetaining();
}

class FolhaSintetica : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    Gravador sink;
    int vinculos = 40;
    const char* calculosNovos = "S";   // the engine of the month's calculation

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        prepararFolha(tx, vinculos, sink, calculosNovos);
    }

    payroll::CalcularLote calcular() { return calculoDoTeste(tx, sink); }

    QString escalar(const QString& sql, const FuncaoGeral::SqlParams& p = {})
    {
        const db::Value v = db::scalar(tx, sql, p);
        return v.isNull() ? QStringLiteral("null") : v.toString().trimmed();
    }

    // Every pay row of the month, one text each, in key order: what a run must leave or change.
    QStringList folha()
    {
        db::Query q(tx, "SELECT CODIGO, MATRICULA, TIPOFOLHA, CD_PROVENTO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, "
                        "VL_TOTAL_DSP FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05' ORDER BY CODIGO");
        q.execute();
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 8; ++i)
                c << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
            r << c.join(u'|');
        }
        return r;
    }
    // The same without keys: two runs that compute the same rows compare equal.
    QStringList folhaSemChave()
    {
        QStringList r;
        for (const QString& l : folha())
            r << l.section(u'|', 1);
        r.sort();
        return r;
    }
};

} // namespace folhasintetica
