#include "data/PatronalRegimeProprio.h"

#include <QStringList>

namespace data {

std::vector<TipoForaDaPatronal> tiposForaDaPatronal(db::Transaction& tx, const CondicaoFiltro& condicao)
{
    db::Query q(tx, QStringLiteral("SELECT V.CODIGO, V.NOME, COUNT(DISTINCT F.MATRICULA) FROM FOLHA F "
                                   "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                                   "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                                   "WHERE P.AC_PMSS = 'S' AND COALESCE(V.DESC_PTR, 'N') <> 'S' "
                                   "AND (V.REG_PREV = '2' OR (V.REG_PREV = '3' AND VF.OPT_PM = 'S'))")
                        + condicao.sql + QStringLiteral(" GROUP BY V.CODIGO, V.NOME ORDER BY V.CODIGO"));
    for (const auto& [nome, valor] : condicao.params)
        q.bind(nome, valor);
    q.execute();
    std::vector<TipoForaDaPatronal> r;
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), int(q.value(2).toInt())});
    return r;
}

QString avisoForaDaPatronal(const std::vector<TipoForaDaPatronal>& tipos)
{
    if (tipos.empty())
        return {};
    int total = 0;
    QStringList nomes;
    for (const TipoForaDaPatronal& t : tipos) {
        total += t.vinculos;
        nomes << QStringLiteral("%1 - %2 (%3)").arg(t.codigo).arg(t.nome).arg(t.vinculos);
    }
    return QStringLiteral("Fora da parte patronal: %1 vínculo(s) do regime próprio, porque o tipo de vínculo não tem "
                          "\"Calcular Patronal ?\" marcado: %2. Marque-o em Cadastros > Vínculos para incluí-los.")
        .arg(total)
        .arg(nomes.join(QStringLiteral("; ")));
}

} // namespace data
