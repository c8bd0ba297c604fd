/*
 * Builds the leave report's query as text and bound values, without running it. The base statement
 * ends in a condition that is true for every row, so the filter's tail, whose parts start with "
 * and ", can follow it directly, and the order clause comes last. The column list names the fields
 * of that same select and has to change with it.
 */
#include "leave/RelatorioAfastamentos.h"

namespace leave {

QString sqlAfastamentos()
{
    // The person is matched by the leave's cd_funciona, the bond by its matricula. The joins are
    // inner: a leave whose bond has no matching position gives no row.
    return QStringLiteral(
        "select vf.matricula, f.nome, a.cod_afast, a.t_afast, a.data_inicial, a.data_final, c.codigo as ccargo, "
        "c.nome as cnome from afastamento a join vinculos_funcionario vf on a.matricula = vf.matricula "
        "join cargos c on c.codigo = vf.cargo join funcionario f on a.cd_funciona = f.matricula where 1 = 1");
}

QStringList colunasAfastamentos()
{
    return {QStringLiteral("MATRICULA"), QStringLiteral("NOME"),         QStringLiteral("COD_AFAST"),
            QStringLiteral("T_AFAST"),   QStringLiteral("DATA_INICIAL"), QStringLiteral("DATA_FINAL"),
            QStringLiteral("CCARGO"),    QStringLiteral("CNOME")};
}

data::CondicaoFiltro condicoesAfastamentos(const FiltroAfastamentos& f)
{
    data::CondicaoFiltro c;
    auto add = [&c](const QString& sql, std::initializer_list<std::pair<QString, db::Value>> params) {
        c.sql += sql;
        for (const auto& p : params)
            c.params.push_back(p);
    };
    // Any text other than these two letters, not just an empty one, adds no condition.
    if (f.ativo == QLatin1String("S") || f.ativo == QLatin1String("N"))
        add(QStringLiteral(" and vf.ativo = :AF_ATIVO"), {{QStringLiteral("AF_ATIVO"), f.ativo}});
    if (!f.banco.isEmpty()) {
        // One bank, checked and bound as the advanced list's banks are.
        data::FiltroBaseEscolhas e;
        e.listaBanco.codigos = {f.banco};
        e.listaBanco.excluir = false;
        c.append(data::filtroBanco(e, QStringLiteral("VF.BANCO")));
    }
    if (!f.codAfast.isEmpty())
        add(QStringLiteral(" and a.cod_afast = :AF_TIPO"), {{QStringLiteral("AF_TIPO"), f.codAfast}});
    // Both placeholders occur twice in the text but are bound once each, by name.
    if (f.licencaInicio.isValid() && f.licencaFim.isValid())
        add(QStringLiteral(" and ((a.data_inicial between :AF_LIC_INI and :AF_LIC_FIM) or "
                           "(a.data_final between :AF_LIC_INI and :AF_LIC_FIM))"),
            {{QStringLiteral("AF_LIC_INI"), f.licencaInicio}, {QStringLiteral("AF_LIC_FIM"), f.licencaFim}});
    if (f.inicioDe.isValid() && f.inicioAte.isValid())
        add(QStringLiteral(" and a.data_inicial between :AF_INI_DE and :AF_INI_ATE"),
            {{QStringLiteral("AF_INI_DE"), f.inicioDe}, {QStringLiteral("AF_INI_ATE"), f.inicioAte}});
    if (f.fimDe.isValid() && f.fimAte.isValid())
        add(QStringLiteral(" and a.data_final between :AF_FIM_DE and :AF_FIM_ATE"),
            {{QStringLiteral("AF_FIM_DE"), f.fimDe}, {QStringLiteral("AF_FIM_ATE"), f.fimAte}});
    return c;
}

} // namespace leave
