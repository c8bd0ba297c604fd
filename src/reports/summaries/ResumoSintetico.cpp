#include "reports/summaries/ResumoSintetico.h"

#include "data/FuncaoGeral.h"
#include "data/TituloDecimo.h"
#include "data/reports/EntidadeRelatorio.h"

namespace summaries {

QStringList linhasVinculosSelecionados(const QList<std::pair<std::int64_t, QString>>& tipos)
{
    QStringList linhas;
    QString linha;
    int naLinha = 0;
    for (const auto& [codigo, nome] : tipos) {
        linha += u' ' + (QString::number(codigo) + u'-' + nome).left(20).leftJustified(20, u' ');
        if (++naLinha == 3) {
            linhas << linha;
            linha.clear();
            naLinha = 0;
        }
    }
    linhas << linha;
    return linhas;
}

std::pair<QString, QString> competenciaSintetico(const QString& ano, const QString& mes)
{
    if (mes.trimmed().isEmpty())
        return {QStringLiteral("Exercício:"), ano};
    return {QStringLiteral("Competência:"), FuncaoGeral::Comp_Extenso(ano + mes)};
}

ConteudoSintetico conteudoSintetico(const FuncaoGeral::DbCtx& c, const ParametrosResumoSintetico& p)
{
    ConteudoSintetico r;
    r.parametros = p;
    QString sql = QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS");
    FuncaoGeral::SqlParams params;
    if (!p.vinculos.isEmpty()) {
        QStringList nomes;
        for (qsizetype i = 0; i < p.vinculos.size(); ++i) {
            nomes << QStringLiteral(":V%1").arg(i);
            params.emplace_back(QStringLiteral("V%1").arg(i), p.vinculos[i]);
        }
        sql += QStringLiteral(" WHERE CODIGO IN (%1)").arg(nomes.join(u','));
    }
    sql += QStringLiteral(" ORDER BY CODIGO");
    auto q = FuncaoGeral::CriaQryTemp(c.tx);
    FuncaoGeral::SelectSQL(*q, sql, params, false, c.env);
    QList<std::pair<std::int64_t, QString>> tipos;
    while (q->next())
        tipos.append({q->value(0).toInt(), q->value(1).toString().trimmed()});
    r.vinculos = linhasVinculosSelecionados(tipos);
    const data::EntidadeEmUso e = data::entidadeEmUso(c);
    r.tipoFolha = data::tituloTipoFolha(p.tipofolha, p.ano_ref, e.inscricao, p.cnpjTituloDecimo, false);
    return r;
}

} // namespace summaries
