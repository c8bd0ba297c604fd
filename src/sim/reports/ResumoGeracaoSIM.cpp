#include "sim/reports/ResumoGeracaoSIM.h"

#include "sim/LeituraGeradores.h"
#include "sim/reports/ItemTCM.h"

#include <QHash>

#include <vector>

namespace sim {

namespace resumo_detail {

using sys::Currency;

struct Grupo
{
    QString orgao, unidade, tipo, situacao;
};

struct Item
{
    qint64 evento = 0;
    QString nome, cprov, tipoDecimo, codigoTcm, classificacao;
    Currency proventos, descontos;
};

QString chave(const QString& orgao, const QString& unidade, const QString& tipo, const QString& situacao)
{
    return QStringList{orgao, unidade, tipo, situacao}.join(QChar(0x1f));
}

QString celulas(const ColunasLiquidacao& c)
{
    return celulaValor(c.orcamentario) + u' ' + celulaValor(c.extra) + u' ' + celulaValor(c.desconto);
}

QString rotuloTipo(const Grupo& g)
{
    if (g.situacao == u"1")
        return QStringLiteral("A") + g.tipo;
    if (g.situacao == u"2")
        return QStringLiteral("I") + g.tipo;
    if (g.situacao == u"3")
        return QStringLiteral("P") + g.tipo;
    return {};
}

QString textoEmissao(const Grupo& g, const ParametrosLiquidacao& p)
{
    QDate d;
    if (g.tipo == u"N")
        d = p.emissaoNormal;
    else if (g.tipo == u"C")
        d = p.emissaoComplementar;
    else if (g.tipo == u"D")
        d = p.emissaoDecimo;
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The items of the competence's pay rows (December with month 13) by court organ, unit, court
// payroll type and situation, in the summary's order.
LeituraSIM leituraItens(const ParametrosLiquidacao& p)
{
    LeituraSIM l{{}, {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}}};
    const QString vinc = condicaoVinculos(QStringLiteral("F.VINCULO"), p.vinculos, l.params);
    const QString mes = p.mes == u"12" ? QStringLiteral("F.MES_REF IN (:MES, '13')") : QStringLiteral("F.MES_REF = :MES");
    l.sql =
        QStringLiteral(
            "SELECT O.CDORG_TCM AS ORG, U.CD_UNID_ORC_TCM AS UO, TFT.COD_TIPO_TCM AS TP, FT.SIT_FUNC AS SIT, "
            "F.TIPODECIMO AS DECIMO, F.CD_PROVENTO AS EVENTO, P.NOME AS NPROV, P.CPROV AS CPROV, "
            "IR.CD_TCM AS CD_TCM, IR.CLASSIFICACAO AS CLASSE, "
            "SUM(COALESCE(F.VL_TOTAL_PRO, 0)) AS PRO, SUM(COALESCE(F.VL_TOTAL_DSP, 0)) AS DSP FROM FOLHA F "
            "JOIN IR_TCM_CE IR ON IR.CD_PROVENTO = F.CD_PROVENTO "
            "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = F.MATRICULA "
            "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = FT.MATRICULA "
            "JOIN FUNCIONARIO V ON V.MATRICULA = F.CD_FUNCIONA JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA "
            "JOIN SETOR S ON S.CODIGO = F.CD_SETOR JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
            "JOIN TIPO_FOLHA_TCM TFT ON TFT.COD_TIPO = F.TIPOFOLHA "
            "WHERE F.ANO_REF = :ANO AND %1 AND S.INF_TCM = 'S' AND L.INFTCM = 'S' AND P.INF_TCM = 'S' "
            "AND (COALESCE(F.VL_TOTAL_PRO, 0) > 0 OR COALESCE(F.VL_TOTAL_DSP, 0) > 0) AND P.CPROV <> 'DT' "
            "AND %2 GROUP BY O.CDORG_TCM, U.CD_UNID_ORC_TCM, TFT.COD_TIPO_TCM, FT.SIT_FUNC, F.TIPODECIMO, "
            "P.TIPO, P.ORDEM, F.CD_PROVENTO, P.NOME, P.CPROV, IR.CD_TCM, IR.CLASSIFICACAO, F.CD_UNID_ORC "
            "ORDER BY O.CDORG_TCM, U.CD_UNID_ORC_TCM, TFT.COD_TIPO_TCM, FT.SIT_FUNC, F.TIPODECIMO, P.TIPO, "
            "P.ORDEM, F.CD_PROVENTO, P.NOME, P.CPROV, IR.CD_TCM, IR.CLASSIFICACAO, F.CD_UNID_ORC")
            .arg(mes, vinc);
    return l;
}

RelatorioLiquidacao montar(const ContextoLiquidacao& ctx, const ParametrosLiquidacao& p)
{
    db::Transaction& tx = ctx.tx;
    const FuncaoGeral::SqlParams comp{{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}};

    QString cliente;
    {
        LeitorGerador q(tx, ctx.env, QStringLiteral("SELECT RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {});
        if (q.next())
            cliente = q.v(QStringLiteral("RAZAO_SOCIAL")).toString();
    }
    QString orgaoSfOrc, abaterLm13;
    {
        LeitorGerador q(tx, ctx.env, QStringLiteral("SELECT FIRST 1 ORGS_SF_ORC, ABATER_LM13 FROM PARAMS_SYSTEM"), {});
        if (q.next()) {
            orgaoSfOrc = q.v(QStringLiteral("ORGS_SF_ORC")).toString();
            abaterLm13 = q.s(QStringLiteral("ABATER_LM13"));
        }
    }
    QHash<QString, QStringList> nomesOrgaos;
    {
        LeitorGerador q(tx, ctx.env, QStringLiteral("SELECT CDORG_TCM, NOME FROM ORGAO ORDER BY CODIGO"), {});
        while (q.next())
            nomesOrgaos[q.s(QStringLiteral("CDORG_TCM"))] << q.v(QStringLiteral("NOME")).toString();
    }

    std::vector<Grupo> grupos;
    {
        LeitorGerador q(tx, ctx.env,
                        QStringLiteral("SELECT O.CDORG_TCM AS ORG, U.CD_UNID_ORC_TCM AS UO, TFT.COD_TIPO_TCM AS TP, "
                                       "FT.SIT_FUNC AS SIT FROM FOLHA F JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
                                       "JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA "
                                       "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = F.MATRICULA "
                                       "JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC "
                                       "JOIN TIPOS_FOLHA TFT ON TFT.COD_TIPO = F.TIPOFOLHA "
                                       "WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES AND L.INFTCM = 'S' "
                                       "GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4"),
                        comp);
        while (q.next())
            grupos.push_back({q.s(QStringLiteral("ORG")), q.s(QStringLiteral("UO")), q.s(QStringLiteral("TP")),
                              q.s(QStringLiteral("SIT"))});
    }

    QHash<QString, std::vector<Item>> itens;
    {
        const LeituraSIM sel = leituraItens(p);
        LeitorGerador q(tx, ctx.env, sel.sql, sel.params);
        while (q.next()) {
            Item it;
            it.evento = q.i(QStringLiteral("EVENTO"));
            it.nome = q.v(QStringLiteral("NPROV")).toString();
            it.cprov = q.s(QStringLiteral("CPROV"));
            it.tipoDecimo = q.s(QStringLiteral("DECIMO"));
            it.codigoTcm = q.s(QStringLiteral("CD_TCM"));
            it.classificacao = q.s(QStringLiteral("CLASSE"));
            it.proventos = q.m(QStringLiteral("PRO"));
            it.descontos = q.m(QStringLiteral("DSP"));
            itens[chave(q.s(QStringLiteral("ORG")), q.s(QStringLiteral("UO")), q.s(QStringLiteral("TP")),
                        q.s(QStringLiteral("SIT")))]
                .push_back(std::move(it));
        }
    }

    // The 13th-salary advance (category DT of the thirteenth payroll) and, when the final 13th
    // salary is reduced by it, the twelfth of the year's maternity-leave items up to the month.
    QHash<QString, Currency> deducoes;
    {
        LeitorGerador q(tx, ctx.env,
                        QStringLiteral("SELECT O.CDORG_TCM AS ORG, U.CD_UNID_ORC_TCM AS UO, FT.SIT_FUNC AS SIT, "
                                       "SUM(COALESCE(F.VL_TOTAL_DSP, 0)) AS VALOR FROM FOLHA F "
                                       "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC "
                                       "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = F.MATRICULA "
                                       "JOIN SETOR S ON S.CODIGO = F.CD_SETOR JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA "
                                       "WHERE F.TIPOFOLHA = 'D' AND F.CPROV = 'DT' AND F.MES_REF = :MES "
                                       "AND F.ANO_REF = :ANO AND S.INF_TCM = 'S' AND L.INFTCM = 'S' GROUP BY 1, 2, 3"),
                        comp);
        while (q.next())
            deducoes[chave(q.s(QStringLiteral("ORG")), q.s(QStringLiteral("UO")), {}, q.s(QStringLiteral("SIT")))] +=
                q.m(QStringLiteral("VALOR"));
    }
    if (abaterLm13 == u"S") {
        LeitorGerador q(tx, ctx.env,
                        QStringLiteral("SELECT O.CDORG_TCM AS ORG, U.CD_UNID_ORC_TCM AS UO, FT.SIT_FUNC AS SIT, "
                                       "COALESCE(SUM(F.VL_TOTAL_PRO), 0) / 12 AS VALOR FROM FOLHA F "
                                       "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC "
                                       "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = F.MATRICULA "
                                       "WHERE F.CPROV = 'LM' AND F.ANO_REF = :ANO AND F.MES_REF <= :MES "
                                       "AND F.MATRICULA IN (SELECT D.MATRICULA FROM FOLHA D WHERE D.TIPOFOLHA = 'D' "
                                       "AND D.TIPODECIMO = 'F' AND D.ANO_REF = :ANO AND D.MES_REF = :MES) "
                                       "GROUP BY 1, 2, 3"),
                        comp);
        while (q.next())
            deducoes[chave(q.s(QStringLiteral("ORG")), q.s(QStringLiteral("UO")), {}, q.s(QStringLiteral("SIT")))] +=
                q.m(QStringLiteral("VALOR"));
    }

    RelatorioLiquidacao r;
    r.cabecalho = {QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO"), QStringLiteral("CLIENTE    : ") + cliente,
                   QStringLiteral("RELATÓRIO  : RESUMO DA GERAÇÃO DO SIM") + QString(18, u' ')
                       + QStringLiteral("COMPETÊNCIA: ") + competenciaMaiuscula(p.ano, p.mes),
                   QString(90, u'-')};
    r.cabecalhoContinuacao = r.cabecalho;
    const QString colunas = QStringLiteral("DESCRICAO").leftJustified(40) + u' '
                            + QStringLiteral("ORCAMENTAR").leftJustified(13) + u' '
                            + QStringLiteral("EXTRA").leftJustified(13) + u' '
                            + QStringLiteral("DESCONTOS").leftJustified(13);
    const QString regua = QString(40, u'-') + u' ' + QString(13, u'-') + u' ' + QString(13, u'-') + u' '
                          + QString(13, u'-');

    QStringList geralLinhas;
    ColunasLiquidacao geral;
    const int total = int(grupos.size());
    for (int gi = 0; gi < total; ++gi) {
        const Grupo& g = grupos[size_t(gi)];
        QString cab = g.orgao + u'.' + g.unidade + u' ';
        for (const QString& n : nomesOrgaos.value(g.orgao))
            cab += n + u'/';
        cab.chop(1);
        const QString rotulo = rotuloTipo(g);
        const QString emissao = textoEmissao(g, p);
        r.linhas << cab << QStringLiteral("Data de Emissão: ") + emissao + QStringLiteral(" Tipo: ") + rotulo << colunas
                 << regua;
        ColunasLiquidacao soma;
        for (const Item& d : itens.value(chave(g.orgao, g.unidade, g.tipo, g.situacao))) {
            ItemLiquidacao item;
            item.classificacao = d.classificacao;
            item.cprov = d.cprov;
            item.tipoDecimo = d.tipoDecimo;
            item.proventos = d.proventos;
            item.descontos = d.descontos;
            item.sfOrcamentario = g.orgao == orgaoSfOrc;
            if (aplicaDeducaoDecimo(d.cprov, d.tipoDecimo))
                item.deducaoDecimo = deducoes.value(chave(g.orgao, g.unidade, {}, g.situacao));
            const ColunasLiquidacao c = classificarItemTCM(item);
            soma += c;
            r.linhas << (codigoItemTCM(p.prefeitura, d.codigoTcm, d.evento) + u' ' + d.nome).leftJustified(40) + u' '
                            + celulas(c);
        }
        r.linhas << regua << QStringLiteral("TOTAL").leftJustified(40) + u' ' + celulas(soma);
        geralLinhas << cab.left(30).leftJustified(30) + u' ' + celulas(soma) + u' ' + rotulo + u' ' + emissao;
        geral += soma;
        if (ctx.progresso) {
            ctx.progresso->posicao(gi + 1, total);
            ctx.progresso->status(QStringLiteral("Órgão %1 de %2").arg(gi + 1).arg(total));
        }
    }

    r.comResumo = true;
    const QString reguaGeral = QString(30, u'-') + u' ' + QString(13, u'-') + u' ' + QString(13, u'-') + u' '
                               + QString(13, u'-') + QStringLiteral(" --") + u' ' + QString(10, u'-');
    r.resumo << QStringLiteral("RESUMO GERAL DA GERAÇÃO DO SIM") << reguaGeral
             << QStringLiteral("ORGAO").leftJustified(30) + u' ' + QStringLiteral("Vr. ORC.").leftJustified(13) + u' '
                    + QStringLiteral("Vr.EXTRA ORC.").leftJustified(13) + u' '
                    + QStringLiteral("DESCONTOS").leftJustified(13) + QStringLiteral(" TP") + u' '
                    + QStringLiteral("Dat Emiss ")
             << reguaGeral;
    r.resumo += geralLinhas;
    r.resumo << reguaGeral
             << QStringLiteral("TOTAL DE GERAL").leftJustified(30) + u' ' + celulas(geral) + QStringLiteral("   ") + u' '
                    + QString(10, u' ')
             << reguaGeral;
    return r;
}

} // namespace resumo_detail

std::vector<LeituraSIM> leiturasResumoSIM(const ParametrosLiquidacao& p)
{
    return {resumo_detail::leituraItens(p)};
}

RelatorioLiquidacao montarResumoSIM(const ContextoLiquidacao& ctx, const ParametrosLiquidacao& p)
{
    return resumo_detail::montar(ctx, p);
}

textprint::TextDocument documentoResumoSIM(const RelatorioLiquidacao& r)
{
    textprint::TextDocument doc = documentoLiquidacao(r);
    doc.title = QStringLiteral("Resumo da Geração do SIM");
    return doc;
}

} // namespace sim
