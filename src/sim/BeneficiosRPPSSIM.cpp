#include "sim/BeneficiosRPPSSIM.h"

#include "data/FuncaoGeral.h"
#include "sim/LeituraGeradores.h"

#include <QFile>
#include <QHash>

namespace sim {

namespace beneficios_detail {

// The organ and unit codes of the integration flow.
class CodigosIntegracao
{
public:
    CodigosIntegracao(const FonteGerador& f, const QString& ano)
    {
        {
            LeitorGerador q(f.tx, f.env, QStringLiteral("SELECT CODIGO, NUM_ORGAO FROM ORGAO"), {});
            while (q.next())
                m_orgaos.insert(q.i(QStringLiteral("CODIGO")), q.s(QStringLiteral("NUM_ORGAO")));
        }
        {
            LeitorGerador q(f.tx, f.env, QStringLiteral("SELECT CODIGO, NUM_SETOR FROM SETOR"), {});
            while (q.next())
                m_setores.insert(q.i(QStringLiteral("CODIGO")), q.s(QStringLiteral("NUM_SETOR")));
        }
        LeitorGerador q(f.tx, f.env,
                        QStringLiteral("SELECT CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE FROM INTEGRAFOL220 "
                                       "WHERE EXERCICIO = :ANO ORDER BY DTCOMPINIC DESC"),
                        {{QStringLiteral("ANO"), ano}});
        while (q.next()) {
            const QString k = q.s(QStringLiteral("CDSECRETA")) + QChar(0x1f) + q.s(QStringLiteral("CDSETOR"));
            if (!m_codigos.contains(k))
                m_codigos.insert(k, {q.s(QStringLiteral("CDORGAO")), q.s(QStringLiteral("CDUNIDADE"))});
        }
    }

    std::pair<QString, QString> de(qint64 orgao, qint64 setor) const
    {
        const QString k = FuncaoGeral::PadleftChar(m_orgaos.value(orgao), u'0', 3) + QChar(0x1f)
                          + FuncaoGeral::PadleftChar(m_setores.value(setor), u'0', 3);
        return m_codigos.value(k);
    }

private:
    QHash<qint64, QString> m_orgaos, m_setores;
    QHash<QString, std::pair<QString, QString>> m_codigos;
};

QString data8(const db::Value& v)
{
    const QDate d = v.isNull() ? QDate() : v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000");
}

// The columns both files read of a bond.
struct Agente
{
    QString orgao, unidade;
    ChaveAgente chave;
};

Agente agente(const LeitorGerador& q, const ParametrosGeracao& p, const CodigosIntegracao* integracao,
              const QString& colunaOrgao)
{
    Agente a;
    if (integracao) {
        const auto c = integracao->de(q.i(colunaOrgao), q.i(QStringLiteral("CD_SETOR")));
        a.orgao = c.first;
        a.unidade = c.second;
    } else {
        a.orgao = q.s(QStringLiteral("CDORG_TCM"));
        a.unidade = q.s(QStringLiteral("CD_UNID_ORC_TCM"));
    }
    a.chave.CD_MUN = p.codmun;
    a.chave.EX_ORC = p.versao;
    a.chave.CD_ORG = a.orgao;
    a.chave.CD_UNI = a.unidade;
    a.chave.NR_CPF = q.s(QStringLiteral("CPF"));
    a.chave.FM_ING = q.s(QStringLiteral("F_INGRESSO")).left(1);
    a.chave.TP_REL = q.s(QStringLiteral("TR_SERV_PUBLICO")).left(1);
    a.chave.NR_EXP = q.v(QStringLiteral("NUM_EXPED")).toString();
    return a;
}

CampoSIM inicio(const char* registro, const Agente& a)
{
    CampoSIM c;
    c.texto(QLatin1String(registro))
        .texto(a.chave.CD_MUN)
        .simples(a.chave.EX_ORC)
        .texto(a.orgao)
        .texto(a.unidade)
        .texto(a.chave.NR_CPF)
        .texto(a.chave.FM_ING)
        .texto(a.chave.TP_REL)
        .texto(a.chave.NR_EXP, 10);
    return c;
}

using geradores::comTotal;

// The retirees' and pensioners' selection: the bonds of the own scheme in the situation with pay
// rows in the competence. The amount condition keeps the grouping the database gives it: a
// positive credit, or a positive debit outside the advance and PASEP payrolls.
QString selecaoBeneficios(const QString& colunas, const QString& situacao, const QString& grupo,
                          const ParametrosGeracao& p, FuncaoGeral::SqlParams& params)
{
    params = {{QStringLiteral("COMP"), p.ano + p.mes}, {QStringLiteral("SIT"), situacao}};
    const QString vinculos = p.vinculos.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" AND ") + condicaoVinculos(QStringLiteral("FO.VINCULO"), p.vinculos, params);
    return comTotal(
        QStringLiteral("SELECT ") + colunas
        + QStringLiteral(" FROM FUNCIONARIO_TCMCE FT JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = FT.MATRICULA "
                         "JOIN FOLHA FO ON FO.MATRICULA = VF.MATRICULA JOIN BENEFICIO_RPPS BR ON BR.MATRICULA = FO.MATRICULA "
                         "JOIN FUNCIONARIO F ON F.MATRICULA = FT.CD_FUNCIONA JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
                         "JOIN SETOR S ON S.CODIGO = VF.SETOR JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
                         "JOIN UNID_ORC U ON U.CODIGO = VF.CD_UNID_ORC WHERE L.INFTCM = 'S' AND S.INF_TCM = 'S' "
                         "AND FT.SIT_FUNC = :SIT AND FT.REG_PREV = 'P' AND FO.ANO_REF || FO.MES_REF = :COMP "
                         "AND ((COALESCE(FO.VL_TOTAL_PRO, 0) > 0) OR (COALESCE(FO.VL_TOTAL_DSP, 0) > 0) "
                         "AND FO.TIPOFOLHA NOT IN ('A', 'F', 'P'))")
        + vinculos + QStringLiteral(" GROUP BY ") + grupo + QStringLiteral(" ORDER BY O.CDORG_TCM, F.CPF"));
}

// The retirees of the own scheme with pay rows in the competence, with their benefit.
LeituraSIM leituraAposentados(const ParametrosGeracao& p)
{
    LeituraSIM l;
    l.sql = selecaoBeneficios(
        QStringLiteral("FO.MATRICULA, F.CPF, FT.NUM_EXPED, FT.TIPO_EXPED, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, "
                       "FO.CD_SETOR, FO.CD_ORGAO AS ORGAO, O.CDORG_TCM, U.CD_UNID_ORC_TCM, FO.CD_UNID_ORC, "
                       "BR.TPBENEFICIO, BR.TPBENEFICIARIO, BR.DTCONSBENEF, BR.MOTIV_CESS, BR.DTREGAPON, "
                       "BR.NUMPROCTCM, BR.NUMACORDAO"),
        QStringLiteral("2"),
        QStringLiteral("F.CPF, FT.NUM_EXPED, FT.TIPO_EXPED, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FO.CD_SETOR, "
                       "FO.CD_ORGAO, O.CDORG_TCM, U.CD_UNID_ORC_TCM, FO.CD_UNID_ORC, BR.TPBENEFICIO, "
                       "BR.TPBENEFICIARIO, BR.DTCONSBENEF, BR.MOTIV_CESS, BR.DTREGAPON, BR.NUMPROCTCM, "
                       "BR.NUMACORDAO, FO.MATRICULA"),
        p, l.params);
    return l;
}

// The active agents of the own scheme on a health, maternity or imprisonment leave in the
// competence.
LeituraSIM leituraAfastados(const ParametrosGeracao& p)
{
    LeituraSIM l;
    l.params = {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}};
    const QString vinculos = p.vinculos.isEmpty() ? QString()
                                                  : QStringLiteral(" AND ")
                                                        + condicaoVinculos(QStringLiteral("FO.VINCULO"), p.vinculos, l.params);
    l.sql = comTotal(
        QStringLiteral(
            "SELECT FO.MATRICULA, A.DATA_INICIAL, A.DATA_FINAL, A.COD_AFAST, A.COD_RET_SEFIP, F.CPF, FT.NUM_EXPED, "
            "FT.TIPO_EXPED, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FO.CD_ORGAO, FO.CD_SETOR, O.CDORG_TCM, "
            "U.CD_UNID_ORC_TCM, FO.CD_UNID_ORC FROM FUNCIONARIO_TCMCE FT "
            "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = FT.MATRICULA "
            "JOIN FOLHA FO ON FO.MATRICULA = FT.MATRICULA JOIN AFASTAMENTO A ON A.MATRICULA = VF.MATRICULA "
            "JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
            "JOIN SETOR S ON S.CODIGO = VF.SETOR JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
            "JOIN UNID_ORC U ON U.CODIGO = VF.CD_UNID_ORC WHERE L.INFTCM = 'S' AND S.INF_TCM = 'S' "
            "AND FT.SIT_FUNC = '1' AND FT.REG_PREV = 'P'")
        + vinculos
        + QStringLiteral(" AND FO.MES_REF = :MES AND FO.ANO_REF = :ANO "
                         "AND FO.ANO_REF || FO.MES_REF BETWEEN A.ANO_INI || A.MES_INI AND A.ANO_FIM || A.MES_FIM "
                         "AND A.COD_AFAST IN ('05', '08', '15', '04', '24') "
                         "GROUP BY FO.MATRICULA, A.DATA_INICIAL, A.DATA_FINAL, A.COD_AFAST, A.COD_RET_SEFIP, F.CPF, "
                         "FT.NUM_EXPED, FT.TIPO_EXPED, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FO.CD_ORGAO, FO.CD_SETOR, "
                         "O.CDORG_TCM, U.CD_UNID_ORC_TCM, FO.CD_UNID_ORC ORDER BY O.CDORG_TCM, F.CPF"));
    return l;
}

// The pensioners of the own scheme with pay rows in the competence, with their benefit.
LeituraSIM leituraPensionistas(const ParametrosGeracao& p)
{
    LeituraSIM l;
    l.sql = selecaoBeneficios(
        QStringLiteral("FO.MATRICULA, F.CPF, FT.NUM_EXPED, FT.TIPO_EXPED, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, "
                       "FO.CD_ORGAO AS ORGAO, FO.CD_SETOR, O.CDORG_TCM, U.CD_UNID_ORC_TCM, FO.CD_UNID_ORC, BR.TPDEP, "
                       "BR.TPDOCDEP, BR.DTCONSBENEF, BR.MOTIV_CESS, BR.DTREGAPON, BR.NUMPROCTCM, BR.NUMACORDAO, "
                       "BR.CPF_EXSERV, BR.NOME_EXSERV"),
        QStringLiteral("3"),
        QStringLiteral("F.CPF, FT.NUM_EXPED, FT.TIPO_EXPED, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FO.CD_ORGAO, "
                       "FO.CD_SETOR, O.CDORG_TCM, U.CD_UNID_ORC_TCM, FO.CD_UNID_ORC, BR.TPDEP, BR.TPDOCDEP, "
                       "BR.DTCONSBENEF, BR.MOTIV_CESS, BR.DTREGAPON, BR.NUMPROCTCM, BR.NUMACORDAO, "
                       "BR.MATRICULA_EXSERV, FO.MATRICULA, BR.CPF_EXSERV, BR.NOME_EXSERV"),
        p, l.params);
    return l;
}

// The gauge's maximum: the selection's number of rows, read with its first row.
int maximoDaSelecao(const LeitorGerador& q, int posicao, int anterior)
{
    return posicao == 1 ? int(q.i(QStringLiteral("TOTAL_LINHAS"))) : anterior;
}

void progresso(const FonteGerador& f, int posicao, int total, const QString& texto)
{
    if (!f.progresso)
        return;
    f.progresso->posicao(posicao, total);
    f.progresso->status(texto + QString::number(posicao) + QStringLiteral(" de ") + QString::number(total));
}

} // namespace beneficios_detail

QString motivoCessacaoSIM(const QString& codigoRetorno)
{
    static const QHash<QString, QString> motivos{
        {QStringLiteral("Z1"), QStringLiteral("Retorno de afastamento temporário por motivo de licença-maternidade;")},
        {QStringLiteral("Z2"), QStringLiteral("Retorno de afastamento temporário por motivo de acidente do trabalho;")},
        {QStringLiteral("Z3"), QStringLiteral("Retorno de novo afastamento temporário em decorrência do mesmo acidente "
                                              "do trabalho.")},
        {QStringLiteral("Z4"), QStringLiteral("Retorno de afastamento temporário por motivo de prestação de serviço "
                                              "militar.")},
        {QStringLiteral("Z5"), QStringLiteral("Outros retornos de afastamento temporário e/ou licença.")},
        {QStringLiteral("Z6"), QStringLiteral("Retorno de afastamento temporário por motivo de acidente do trabalho, por "
                                              "período igual ou inferior a 15 dias.")},
    };
    return motivos.value(codigoRetorno.trimmed());
}

namespace beneficios_detail {

QStringList bs(const FonteGerador& f, AnalisadorSIM& analisador, const ParametrosGeracao& p, bool integracao)
{
    std::unique_ptr<CodigosIntegracao> codigos;
    if (integracao)
        codigos = std::make_unique<CodigosIntegracao>(f, p.ano);
    const QString competencia = p.ano + p.mes;
    QStringList linhas;

    // The retirees.
    {
        const LeituraSIM sel = leituraAposentados(p);
        const QString& sql = sel.sql;
        const FuncaoGeral::SqlParams& params = sel.params;
        LeitorGerador q(f.tx, f.env, sql, params);
        int posicao = 0, maximo = 0;
        while (q.next()) {
            maximo = maximoDaSelecao(q, ++posicao, maximo);
            if (!q.s(QStringLiteral("MATRICULA")).isEmpty()) {
                const Agente a = agente(q, p, codigos.get(), QStringLiteral("ORGAO"));
                const QString beneficiario = q.s(QStringLiteral("TPBENEFICIARIO"));
                const QString beneficio = q.s(QStringLiteral("TPBENEFICIO"));
                const QString concessao = data8(q.v(QStringLiteral("DTCONSBENEF")));
                if (analisador.VerificaChaveBS(a.chave, beneficiario, beneficio, concessao)) {
                    CampoSIM c = inicio("973", a);
                    c.texto(beneficiario)
                        .texto(beneficio)
                        .simples(concessao)
                        .simples(QStringLiteral("00000000"))
                        .texto(q.v(QStringLiteral("MOTIV_CESS")).toString().left(250))
                        .texto(FuncaoGeral::ExtraiNumeros(q.v(QStringLiteral("NUMACORDAO")).toString()).trimmed())
                        .simples(data8(q.v(QStringLiteral("DTREGAPON"))))
                        .simples(FuncaoGeral::PadleftChar(
                            FuncaoGeral::ExtraiNumeros(q.v(QStringLiteral("NUMPROCTCM")).toString()), u'0', 11))
                        .simples(competencia);
                    linhas << c.linha();
                }
            }
            progresso(f, posicao, maximo,
                      QStringLiteral("Status: Gerando Arquivo BS") + competencia
                          + QStringLiteral(".RPP (Dados dos aposentados) Funcionário "));
        }
    }

    // The active agents on a health, maternity or imprisonment leave in the competence.
    {
        const LeituraSIM sel = leituraAfastados(p);
        const QString& sql = sel.sql;
        const FuncaoGeral::SqlParams& params = sel.params;
        LeitorGerador q(f.tx, f.env, sql, params);
        int posicao = 0, maximo = 0;
        while (q.next()) {
            maximo = maximoDaSelecao(q, ++posicao, maximo);
            if (!q.s(QStringLiteral("MATRICULA")).isEmpty()) {
                const Agente a = agente(q, p, codigos.get(), QStringLiteral("CD_ORGAO"));
                const QString afastamento = q.s(QStringLiteral("COD_AFAST"));
                const QString beneficio = afastamento == u"04"   ? QStringLiteral("8")
                                          : afastamento == u"24" ? QStringLiteral("9")
                                                                 : QStringLiteral("7");
                const QString beneficiario = QStringLiteral("3");
                const QString concessao = dataSIM(q.v(QStringLiteral("DATA_INICIAL")).toDate());
                if (analisador.VerificaChaveBS(a.chave, beneficiario, beneficio, concessao)) {
                    const db::Value fim = q.v(QStringLiteral("DATA_FINAL"));
                    CampoSIM c = inicio("973", a);
                    c.texto(beneficiario)
                        .texto(beneficio)
                        .simples(concessao)
                        .simples(dataSIM(fim.isNull() ? QDate() : fim.toDate()))
                        .texto(motivoCessacaoSIM(q.s(QStringLiteral("COD_RET_SEFIP"))).left(250))
                        .texto(QString())
                        .simples(QStringLiteral("00000000"))
                        .simples(QStringLiteral("0"))
                        .simples(competencia);
                    linhas << c.linha();
                }
            }
            progresso(f, posicao, maximo,
                      QStringLiteral("Status: Gerando Arquivo BS") + competencia
                          + QStringLiteral(".RPP (Dados dos afastamentos) Funcionário "));
        }
    }
    return linhas;
}

} // namespace beneficios_detail

std::vector<LeituraSIM> leiturasBS(const ParametrosGeracao& p)
{
    return {beneficios_detail::leituraAposentados(p), beneficios_detail::leituraAfastados(p)};
}

std::vector<LeituraSIM> leiturasPN(const ParametrosGeracao& p)
{
    return {beneficios_detail::leituraPensionistas(p)};
}

QStringList linhasBS(const FonteGerador& f, AnalisadorSIM& analisador, const ParametrosGeracao& p, bool integracao)
{
    return beneficios_detail::bs(f, analisador, p, integracao);
}

namespace beneficios_detail {

QStringList pn(const FonteGerador& f, AnalisadorSIM& analisador, const ParametrosGeracao& p, bool integracao)
{
    std::unique_ptr<CodigosIntegracao> codigos;
    if (integracao)
        codigos = std::make_unique<CodigosIntegracao>(f, p.ano);
    const QString competencia = p.ano + p.mes;
    const LeituraSIM sel = leituraPensionistas(p);
    const QString& sql = sel.sql;
    const FuncaoGeral::SqlParams& params = sel.params;
    QStringList linhas;
    LeitorGerador q(f.tx, f.env, sql, params);
    int posicao = 0, maximo = 0;
    while (q.next()) {
        maximo = maximoDaSelecao(q, ++posicao, maximo);
        if (!q.s(QStringLiteral("MATRICULA")).isEmpty()) {
            const Agente a = agente(q, p, codigos.get(), QStringLiteral("ORGAO"));
            if (analisador.VerificaChavePN(a.chave)) {
                CampoSIM c = inicio("974", a);
                c.texto(q.s(QStringLiteral("TPDEP")))
                    .texto(q.v(QStringLiteral("CPF_EXSERV")).toString())
                    .texto(q.v(QStringLiteral("NOME_EXSERV")).toString(), 60)
                    .texto(q.s(QStringLiteral("TPDOCDEP")))
                    .simples(data8(q.v(QStringLiteral("DTCONSBENEF"))))
                    .simples(QStringLiteral("00000000"))
                    .texto(q.v(QStringLiteral("MOTIV_CESS")).toString().left(250))
                    .texto(FuncaoGeral::ExtraiNumeros(q.v(QStringLiteral("NUMACORDAO")).toString()).trimmed())
                    .simples(data8(q.v(QStringLiteral("DTREGAPON"))))
                    .simples(FuncaoGeral::PadleftChar(
                        FuncaoGeral::ExtraiNumeros(q.v(QStringLiteral("NUMPROCTCM")).toString()), u'0', 11))
                    .simples(competencia);
                linhas << c.linha();
            }
        }
        progresso(f, posicao, maximo,
                  QStringLiteral("Status: Gerando Arquivo PN") + competencia + QStringLiteral(".RPP Funcionário "));
    }
    return linhas;
}

} // namespace beneficios_detail

QStringList linhasPN(const FonteGerador& f, AnalisadorSIM& analisador, const ParametrosGeracao& p, bool integracao)
{
    return beneficios_detail::pn(f, analisador, p, integracao);
}

namespace beneficios_detail {

void gravar(const QStringList& linhas, const QString& caminho)
{
    if (linhas.isEmpty())
        QFile::remove(caminho);
    else
        GeraArquivoSIM(linhas, caminho);
}

} // namespace beneficios_detail

void processaBS(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho)
{
    beneficios_detail::gravar(linhasBS(FonteGerador{ctx.tx, ctx.env, ctx.progresso}, ctx.analisador, p, false),
                              caminho);
}

void processaPN(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho)
{
    beneficios_detail::gravar(linhasPN(FonteGerador{ctx.tx, ctx.env, ctx.progresso}, ctx.analisador, p, false),
                              caminho);
}

} // namespace sim
