// Stage 1 of the accounting exchange, before anything is written: where the
// court asks for its data (an entity in CE), the bonds of the competence's pay
// rows and the active bonds, in sectors reported to the court, that have none.
// Each goes to the run's error list; the run stops when there is any.

#include "UIntegracaoEtapas.h"

#include "data/FuncaoGeralLookups.h"

#include <vector>

namespace integration {

using namespace uintegracao_detalhe;

bool validaINTEGRAFOL500(const ContextoIntegracao& c, ds::ClientDataset& erros, const QString& ano, const QString& mes)
{
    if (FuncaoGeral::RetornaUFBanco(c.db).trimmed() != QLatin1String("CE"))
        return true;
    // The registrations of the competence's pay rows and the active bonds, in
    // sectors reported to the court, that have no court data.
    struct Falta
    {
        QString matricula, nome;
    };
    std::vector<Falta> faltas;
    db::Query q(c.tx(), QStringLiteral(
        "select V.MATRICULA, (select first 1 F.NOME from VINCULOS_FUNCIONARIO VF join FUNCIONARIO F "
        "on F.MATRICULA = VF.CD_FUNCIONA where VF.MATRICULA = V.MATRICULA) "
        "from (select MATRICULA from FOLHA where ANO_REF = :ANO and MES_REF = :MES "
        "and CD_SETOR in (select CODIGO from SETOR where INF_TCM = 'S') "
        "union select MATRICULA from VINCULOS_FUNCIONARIO where ATIVO = 'S' "
        "and SETOR in (select CODIGO from SETOR where INF_TCM = 'S')) V "
        "where not exists (select 1 from FUNCIONARIO_TCMCE FT where FT.MATRICULA = V.MATRICULA) order by V.MATRICULA"));
    q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes);
    q.execute();
    while (q.next())
        faltas.push_back({txt(q, 0), txt(q, 1)});
    int i = 0;
    for (const Falta& f : faltas) {
        c.passo(QStringLiteral("Analisando dados arquivo 500: "), ++i, int(faltas.size()));
        inserirErro(erros, QStringLiteral("FUNC_TCM"),
                    QStringLiteral("Funcionário sem dados do TCM:\r MATRÍCULA: ") + f.matricula
                        + QStringLiteral("\r NOME: ") + f.nome,
                    QStringLiteral("240"));
    }
    return faltas.empty();
}

} // namespace integration
