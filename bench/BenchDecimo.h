#pragma once
// December's final thirteenth of the synthetic entity, as the benchmarks of the thirteenth's
// files and guides need it.

#include "BenchEntidade.h"
#include "calculation/CalculoLote.h"
#include "calculation/GeracaoFolha.h"

#include <QStringList>

#include <cstdio>
#include <vector>

namespace benchentidade {

// December's final thirteenth as the competence opening makes it: the bonds with rows in the
// latest competence, one item row of the thirteenth event each, every bond computed in one run.
// Returns the rows the payroll holds.
inline qint64 decimoFinal(db::Transaction& tx)
{
    calculation::ParametrosGeracao g;
    g.ano = QStringLiteral("2024");
    g.mes = QStringLiteral("12");
    g.tipoFolha = QLatin1Char('D');
    g.tipoDecimo = QLatin1Char('F');
    g.usuario = QStringLiteral("BENCH");
    g.hoje = QDate(2024, 12, 2);
    calculation::RespostasFiltroFolha r;
    db::Query tipos(tx, QStringLiteral("SELECT CODIGO FROM VINCULOS ORDER BY CODIGO"));
    tipos.execute();
    while (tipos.next())
        r.vinculos << tipos.value(0).toInt();
    tipos.close();
    r.evento = db::scalar(tx, QStringLiteral("SELECT MIN(CODIGO) FROM PROVENTOS WHERE CPROV = 'DS'")).toString();
    const std::vector<calculation::VinculoLote> vinculos =
        calculation::gerarItens(tx, g, calculation::eventosDaGeracao(tx, g, r),
                                calculation::vinculosDaGeracao(tx, g, r), {});
    benchentidade::SemMensagens sink;
    calculation::calcularVinculosLote({tx, g.ano, g.mes, g.tipoFolha, std::nullopt, g.usuario, g.hoje, sink},
                                      vinculos);
    // What the calculation left, by event category.
    db::Query q(tx, QStringLiteral("SELECT CPROV, COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '12' "
                                   "AND TIPOFOLHA = 'D' AND TIPODECIMO = 'F' GROUP BY CPROV ORDER BY CPROV"));
    q.execute();
    qint64 linhas = 0;
    QStringList porCategoria;
    while (q.next()) {
        porCategoria << q.value(0).toString().trimmed() + QLatin1Char(' ') + q.value(1).toString();
        linhas += q.value(1).toInt();
    }
    std::printf("December's final thirteenth of %zu bonds computed: %s\n", vinculos.size(),
                qPrintable(porCategoria.join(QStringLiteral(", "))));
    return linhas;
}

} // namespace benchentidade
