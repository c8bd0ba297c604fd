#pragma once
// The raw read of a competence's pay rows that the listings and summaries are
// measured against (their benchmarks link the report layer; BenchFolha.h is
// also used by benchmarks that do not).

#include "BenchEntidade.h"
#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"

#include <cstdint>

namespace benchentidade {

// A statement read to its end, every value converted as a report converts it: the raw read a
// report is measured against. Returns the rows; `valores` gets the values converted.
template <class Params>
std::int64_t lerConsulta(db::Transaction& run, const QString& sql, const Params& params, std::int64_t* valores = nullptr)
{
    db::Query q(run, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    std::int64_t linhas = 0, n = 0;
    while (q.next()) {
        ++linhas;
        n += std::int64_t(data::linhaRelatorio(q).size());
    }
    if (valores)
        *valores = n;
    return linhas;
}

// The raw read the listings and summaries are measured against: the competence's
// normal-payroll pay rows, the columns their figures use, every value converted
// as a report converts it. Returns the rows; `valores` gets the values converted.
inline std::int64_t lerFolhaBruta(db::Transaction& run, const QString& ano, const QString& mes,
                                  std::int64_t* valores = nullptr)
{
    return lerConsulta(run,
                       QStringLiteral("SELECT F.MATRICULA, F.CD_ORGAO, F.CD_SETOR, F.VINCULO, F.CD_PROVENTO, F.CPROV, "
                                      "F.TIPOFOLHA, F.TIPODECIMO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP FROM FOLHA F "
                                      "WHERE F.ANO_REF = :A AND F.MES_REF = :M AND F.TIPOFOLHA = 'N'"),
                       FuncaoGeral::SqlParams{{QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}}, valores);
}

} // namespace benchentidade
