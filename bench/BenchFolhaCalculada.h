#pragma once
// The taxed synthetic entity with its month's normal payroll computed, as the benchmarks of the
// files and reports made from a computed payroll (bank remittances, payslip files, margins)
// write it before they measure.

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"
#include "calculation/CalculoLote.h"
#include "data/HistoricoEventos.h"

#include <QDate>

#include <optional>
#include <vector>

namespace benchentidade {

// Every bond, in the order of their registration numbers, as the batch calculation takes them.
inline std::vector<calculation::VinculoLote> todosOsVinculos(db::Transaction& tx)
{
    db::Query q(tx, QStringLiteral("SELECT MATRICULA, CD_FUNCIONA, CD_NIVSAL, CARGO FROM VINCULOS_FUNCIONARIO "
                                   "ORDER BY MATRICULA"));
    q.execute();
    std::vector<calculation::VinculoLote> r;
    while (q.next()) {
        calculation::VinculoLote v;
        v.matricula = q.value(0).toString();
        v.cdFunciona = q.value(1).toInt();
        if (!q.value(2).isNull())
            v.nivsal = q.value(2).toInt();
        v.cdCargo = q.value(3).toInt();
        r.push_back(v);
    }
    return r;
}

// The taxed entity `p` written under the parameters the calculation runs with here (the newer
// engine, no automatic leave events or vacations), `ajustes(tx)` run before its commit; then the
// index statistics refreshed, as a restored database has them.
template <class Ajustes>
void escreverEntidadeTributada(db::Attachment& att, const entidade::Parametros& p, Ajustes ajustes)
{
    {
        db::Transaction tx(att);
        entidade::gerar(tx, p);
        tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'N', "
                                  "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', SALARIO_FAMILIA = '01', CALCULOS_NOVOS = 'S'"));
        ajustes(tx);
        tx.commit();
    }
    atualizarEstatisticas(att);
}

inline void escreverEntidadeTributada(db::Attachment& att, const entidade::Parametros& p)
{
    escreverEntidadeTributada(att, p, [](db::Transaction&) {});
}

// The normal payroll of ano/mes of every bond computed in one run, as of 2024-05-31, and the
// payroll's event history kept, as the closing leaves them.
inline void calcularFolhaDoMes(db::Transaction& tx, const QString& ano, const QString& mes)
{
    const std::vector<calculation::VinculoLote> vinculos = todosOsVinculos(tx);
    SemMensagens sink;
    calculation::calcularVinculosLote({tx, ano, mes, QChar('N'), std::nullopt, QStringLiteral("BENCH"),
                                       QDate(2024, 5, 31), sink},
                                      vinculos);
    data::atualizarHistoricoEventos(tx, ano, mes, QChar('N'));
}

} // namespace benchentidade
