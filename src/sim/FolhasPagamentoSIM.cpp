#include "sim/FolhasPagamentoSIM.h"

#include "data/AppErrors.h"
#include "data/MessageSink.h"
#include "sim/LeituraGeradores.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>
#include <map>

namespace sim {

namespace fp_detail {

using sys::Currency;

const std::array<const char*, 9> kCategorias{"AN", "AC", "AD", "IN", "IC", "ID", "PN", "PC", "PD"};

QString chave(const QString& orgao, const QString& unidade, const QString& situacao = {})
{
    return orgao + QChar(0x1f) + unidade + QChar(0x1f) + situacao;
}

struct Totais
{
    Currency orcamentario, deducoes, extra;
};

struct Pensao
{
    Currency base, patronal, reserva, empregados;
};

[[noreturn]] void parar(const FonteGerador& f, const QString& texto)
{
    if (f.env.mensagens)
        f.env.mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
    throw data::MessageShownError(texto);
}

// Organs and units of the competence's court postings without a court code.
void verificarCodigosTcm(const FonteGerador& f, const ParametrosGeracao& p)
{
    LeitorGerador q(f.tx, f.env,
                    QStringLiteral("SELECT DISTINCT O.CODIGO AS ORGAO, U.CODIGO AS UO, "
                                   "COALESCE(TRIM(O.CDORG_TCM), '') AS ORG_TCM, "
                                   "COALESCE(TRIM(U.CD_UNID_ORC_TCM), '') AS UO_TCM FROM FOLHA F "
                                   "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC "
                                   "JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES "
                                   "AND L.INFTCM = 'S' AND (COALESCE(TRIM(O.CDORG_TCM), '') = '' "
                                   "OR COALESCE(TRIM(U.CD_UNID_ORC_TCM), '') = '') ORDER BY 1, 2"),
                    {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}});
    QStringList orgaos, unidades;
    while (q.next()) {
        if (q.s(QStringLiteral("ORG_TCM")).isEmpty() && !orgaos.contains(q.s(QStringLiteral("ORGAO"))))
            orgaos << q.s(QStringLiteral("ORGAO"));
        if (q.s(QStringLiteral("UO_TCM")).isEmpty() && !unidades.contains(q.s(QStringLiteral("UO"))))
            unidades << q.s(QStringLiteral("UO"));
    }
    if (orgaos.isEmpty() && unidades.isEmpty())
        return;
    QString texto = QStringLiteral("Há folha de pagamento na competência em lotações informadas ao TCM sem o "
                                   "código do TCM:");
    if (!orgaos.isEmpty())
        texto += QStringLiteral("\nÓrgão(s) ") + orgaos.join(QStringLiteral(", "));
    if (!unidades.isEmpty())
        texto += QStringLiteral("\nUnidade(s) orçamentária(s) ") + unidades.join(QStringLiteral(", "));
    texto += QStringLiteral("\nInforme os códigos e gere o arquivo FP novamente.");
    parar(f, texto);
}

// The competence's pay rows of court postings, sectors and events, by court organ, unit,
// situation, class, court payroll type, category and 13th-salary kind.
LeituraSIM leituraTotais(const ParametrosGeracao& p)
{
    LeituraSIM l{{}, {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}}};
    const QString vinc = condicaoVinculos(QStringLiteral("F.VINCULO"), p.vinculos, l.params);
    l.sql =
        QStringLiteral(
            "SELECT O.CDORG_TCM AS ORG, U.CD_UNID_ORC_TCM AS UO, TC.SIT_FUNC AS SIT, I.CLASSIFICACAO AS CLASSE, "
            "T.COD_TIPO_TCM AS TP, F.CPROV AS CPROV, F.TIPODECIMO AS DECIMO, "
            "SUM(COALESCE(F.VL_TOTAL_PRO, 0)) AS PRO, SUM(COALESCE(F.VL_TOTAL_DSP, 0)) AS DSP FROM FOLHA F "
            "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC "
            "JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA JOIN SETOR S ON S.CODIGO = F.CD_SETOR "
            "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO JOIN IR_TCM_CE I ON I.CD_PROVENTO = F.CD_PROVENTO "
            "JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = F.MATRICULA "
            "JOIN TIPO_FOLHA_TCM T ON T.COD_TIPO = F.TIPOFOLHA "
            "WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES AND S.INF_TCM = 'S' AND L.INFTCM = 'S' "
            "AND P.INF_TCM = 'S' AND F.TIPOFOLHA NOT IN ('A', 'F', 'P') AND F.CPROV <> 'DT' "
            "AND (COALESCE(F.VL_TOTAL_PRO, 0) > 0 OR COALESCE(F.VL_TOTAL_DSP, 0) > 0) AND %1 "
            "AND EXISTS (SELECT 1 FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = F.MATRICULA) "
            "GROUP BY 1, 2, 3, 4, 5, 6, 7")
            .arg(vinc);
    return l;
}

// The municipal pension view's values of the competence (VIEW_DADOS_GPM13 for the 13th salary)
// by court organ, unit, situation, court payroll type and kind of value.
LeituraSIM leituraPensao(const ParametrosGeracao& p, bool decimo)
{
    LeituraSIM l{{}, {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}}};
    const QString vinc = p.vinculos.isEmpty() ? QStringLiteral("1 = 1")
                                              : condicaoVinculos(QStringLiteral("G.VINCULO"), p.vinculos, l.params);
    l.sql =
        QStringLiteral("SELECT O.CDORG_TCM AS ORG, U.CD_UNID_ORC_TCM AS UO, TC.SIT_FUNC AS SIT, "
                       "TF.COD_TIPO_TCM AS TP, G.TIPO AS TIPO, SUM(G.VALOR) AS VALOR FROM %1 G "
                       "JOIN ORGAO O ON O.CODIGO = G.CD_ORGAO "
                       "JOIN UNID_ORC U ON U.CODIGO = G.CD_UNID_ORC AND U.CD_ORG_TCM = O.CDORG_TCM "
                       "JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = G.MATRICULA "
                       "JOIN TIPOS_FOLHA TF ON TF.COD_TIPO = G.TIPOFOLHA AND TF.TIPO_DECIMO = G.TIPODECIMO "
                       "WHERE G.ANO_REF = :ANO AND G.MES_REF = :MES AND %2 GROUP BY 1, 2, 3, 4, 5")
            .arg(decimo ? QStringLiteral("VIEW_DADOS_GPM13") : QStringLiteral("VIEW_DADOS_GPM"), vinc);
    return l;
}

} // namespace fp_detail

QString categoriaFolhaSIM(const QString& situacao, const QString& tipoTcm)
{
    const QString s = situacao.trimmed().left(1);
    const QString t = tipoTcm.trimmed();
    QString primeira;
    if (s == u"1")
        primeira = QStringLiteral("A");
    else if (s == u"2")
        primeira = QStringLiteral("I");
    else if (s == u"3")
        primeira = QStringLiteral("P");
    else
        return {};
    if (t == u"N" || t == u"C" || t == u"D")
        return primeira + t;
    if (t == u"O")
        return primeira + u'C';
    return {};
}

QDate emissaoTipoSIM(const ParametrosGeracao& p, const QString& tipoTcm)
{
    const QString t = tipoTcm.trimmed();
    if (t == u"N")
        return p.emissao;
    if (t == u"C" || t == u"O")
        return p.emissaoComplementar;
    if (t == u"D")
        return p.emissaoDecimo;
    return {};
}

namespace fp_detail {

std::vector<RegistroFP> registros(const FonteGerador& f, const ParametrosGeracao& p, const QString& nomeArquivo)
{
    const FuncaoGeral::SqlParams comp{{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}};

    // Rates of the competence.
    Currency percPatronal, percEmpregados;
    {
        LeitorGerador q(f.tx, f.env,
                        QStringLiteral("SELECT FIRST 1 PERC_PMSS FROM FAP_COMPETENCIA WHERE ANO = :ANO AND MES = :MES"),
                        comp);
        if (q.next())
            percPatronal = q.m(QStringLiteral("PERC_PMSS"));
    }
    if (percPatronal > Currency()) {
        LeitorGerador q(f.tx, f.env,
                        QStringLiteral("SELECT FIRST 1 VALOR FROM PROVENTOS WHERE CPROV = 'PM' ORDER BY CODIGO"), {});
        if (q.next())
            percEmpregados = q.m(QStringLiteral("VALOR"));
    } else {
        percPatronal = Currency();
    }

    QString orgaoSfOrc, abaterLm13;
    {
        LeitorGerador q(f.tx, f.env, QStringLiteral("SELECT FIRST 1 ORGS_SF_ORC, ABATER_LM13 FROM PARAMS_SYSTEM"), {});
        if (q.next()) {
            orgaoSfOrc = q.v(QStringLiteral("ORGS_SF_ORC")).toString();
            abaterLm13 = q.s(QStringLiteral("ABATER_LM13"));
        }
    }

    verificarCodigosTcm(f, p);

    // Groups: court organ and unit of the competence's rows in court postings, every payroll and
    // bond type.
    std::vector<std::pair<QString, QString>> grupos;
    {
        LeitorGerador q(f.tx, f.env,
                        QStringLiteral("SELECT O.CDORG_TCM AS ORG, U.CD_UNID_ORC_TCM AS UO FROM FOLHA F "
                                       "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC "
                                       "JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA WHERE F.ANO_REF = :ANO "
                                       "AND F.MES_REF = :MES AND L.INFTCM = 'S' GROUP BY 1, 2 ORDER BY 1, 2"),
                        comp);
        while (q.next())
            grupos.emplace_back(q.s(QStringLiteral("ORG")), q.s(QStringLiteral("UO")));
    }

    // Totals by group and category.
    QHash<QString, std::map<QString, Totais>> totais;
    {
        const LeituraSIM l = leituraTotais(p);
        LeitorGerador q(f.tx, f.env, l.sql, l.params);
        while (q.next()) {
            const QString org = q.s(QStringLiteral("ORG"));
            const QString cprov = q.s(QStringLiteral("CPROV"));
            const QString categoria = categoriaFolhaSIM(q.s(QStringLiteral("SIT")), q.s(QStringLiteral("TP")));
            if (categoria.isEmpty() || (categoria == u"AN" && cprov == u"DS"))
                continue;
            QString classe = q.s(QStringLiteral("CLASSE"));
            if (classe == u"E" && cprov == u"SF" && org == orgaoSfOrc)
                classe = QStringLiteral("O");
            Totais& t = totais[chave(org, q.s(QStringLiteral("UO")))][categoria];
            if (classe == u"O")
                t.orcamentario += q.m(QStringLiteral("PRO"));
            else if (classe == u"B")
                t.deducoes += q.m(QStringLiteral("DSP"));
            else if (classe == u"E")
                t.extra += q.m(QStringLiteral("PRO"));
        }
    }

    // The 13th-salary advance already discounted, by group and situation (no bond-type filter).
    QHash<QString, Currency> adiantamentos;
    {
        LeitorGerador q(f.tx, f.env,
                        QStringLiteral("SELECT O.CDORG_TCM AS ORG, U.CD_UNID_ORC_TCM AS UO, TC.SIT_FUNC AS SIT, "
                                       "SUM(COALESCE(F.VL_TOTAL_DSP, 0)) AS VALOR FROM FOLHA F "
                                       "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC "
                                       "JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA JOIN SETOR S ON S.CODIGO = F.CD_SETOR "
                                       "JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = F.MATRICULA "
                                       "WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = 'D' "
                                       "AND F.CPROV = 'DT' AND S.INF_TCM = 'S' AND L.INFTCM = 'S' GROUP BY 1, 2, 3"),
                        comp);
        while (q.next())
            adiantamentos[chave(q.s(QStringLiteral("ORG")), q.s(QStringLiteral("UO")), q.s(QStringLiteral("SIT")))] +=
                q.m(QStringLiteral("VALOR"));
    }

    // The twelfth of the year's maternity-leave credits, when asked and the competence has a final
    // 13th salary: up to the month (AD) and the whole year (ID, PD).
    QHash<QString, std::pair<Currency, Currency>> parcelasLM;
    if (abaterLm13 == u"S") {
        LeitorGerador q(
            f.tx, f.env,
            QStringLiteral(
                "SELECT O.CDORG_TCM AS ORG, U.CD_UNID_ORC_TCM AS UO, TC.SIT_FUNC AS SIT, "
                "CAST(SUM(IIF(F.MES_REF <= :MES, COALESCE(F.VL_TOTAL_PRO, 0), 0)) AS NUMERIC(18, 4)) / 12 AS ATE_MES, "
                "CAST(SUM(COALESCE(F.VL_TOTAL_PRO, 0)) AS NUMERIC(18, 4)) / 12 AS ANO_TODO FROM FOLHA F "
                "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC "
                "JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA JOIN SETOR S ON S.CODIGO = F.CD_SETOR "
                "JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = F.MATRICULA JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                "WHERE F.ANO_REF = :ANO AND F.CPROV = 'LM' AND V.REG_PREV = '1' AND S.INF_TCM = 'S' "
                "AND L.INFTCM = 'S' AND F.MATRICULA IN (SELECT D.MATRICULA FROM FOLHA D WHERE D.ANO_REF = :ANO "
                "AND D.MES_REF = :MES AND D.TIPOFOLHA = 'D' AND D.TIPODECIMO = 'F') GROUP BY 1, 2, 3"),
            comp);
        while (q.next())
            parcelasLM.insert(chave(q.s(QStringLiteral("ORG")), q.s(QStringLiteral("UO")), q.s(QStringLiteral("SIT"))),
                              {q.m(QStringLiteral("ATE_MES")), q.m(QStringLiteral("ANO_TODO"))});
    }

    // The municipal pension values by group, situation and court payroll letter ("O" counts as
    // "C"): the normal and complementary payrolls from the monthly view, the 13th from its own.
    QHash<QString, Pensao> pensoes;
    for (const bool decimo : {false, true}) {
        const LeituraSIM l = leituraPensao(p, decimo);
        LeitorGerador q(f.tx, f.env, l.sql, l.params);
        while (q.next()) {
            QString tp = q.s(QStringLiteral("TP"));
            if (tp == u"O")
                tp = QStringLiteral("C");
            if (decimo != (tp == u"D"))
                continue;
            Pensao& pe = pensoes[chave(q.s(QStringLiteral("ORG")), q.s(QStringLiteral("UO")),
                                       q.s(QStringLiteral("SIT")).left(1) + tp)];
            const QString tipo = q.s(QStringLiteral("TIPO"));
            const Currency valor = q.m(QStringLiteral("VALOR"));
            if (tipo == u"BASE_PM")
                pe.base += valor;
            else if (tipo == u"PATRONAL_PM")
                pe.patronal += valor;
            else if (tipo == u"RESERVA_PM")
                pe.reserva += valor;
            else if (tipo == u"EMPREGADOS_PM")
                pe.empregados += valor;
        }
    }

    // The court units that UNID_ORC carries with both codes.
    QSet<QString> unidadesTcm;
    {
        LeitorGerador q(f.tx, f.env,
                        QStringLiteral("SELECT DISTINCT CD_ORG_TCM, CD_UNID_ORC_TCM FROM UNID_ORC "
                                       "WHERE CD_ORG_TCM IS NOT NULL AND CD_UNID_ORC_TCM IS NOT NULL"),
                        {});
        while (q.next())
            unidadesTcm.insert(chave(q.s(QStringLiteral("CD_ORG_TCM")), q.s(QStringLiteral("CD_UNID_ORC_TCM"))));
    }
    bool decimoFinal = false;
    {
        LeitorGerador q(f.tx, f.env,
                        QStringLiteral("SELECT FIRST 1 1 AS HA FROM FOLHA WHERE ANO_REF = :ANO AND MES_REF = :MES "
                                       "AND TIPOFOLHA = 'D' AND TIPODECIMO = 'F'"),
                        comp);
        decimoFinal = q.next();
    }

    std::vector<RegistroFP> registros;
    const int n = int(grupos.size());
    if (f.progresso) {
        f.progresso->posicao(0, n);
        f.progresso->status(QStringLiteral("0"));
    }
    for (int gi = 0; gi < n; ++gi) {
        const auto& [org, uo] = grupos[size_t(gi)];
        const auto it = totais.constFind(chave(org, uo));
        if (it != totais.constEnd()) {
            for (const char* c : kCategorias) {
                const QString categoria = QLatin1String(c);
                const auto t = it->find(categoria);
                if (t == it->end() || !(t->second.orcamentario > Currency()))
                    continue;
                if (!unidadesTcm.contains(chave(org, uo)))
                    parar(f, QStringLiteral("A unidade orçamentária %1 do órgão %2 do TCM não está cadastrada com os "
                                            "códigos do TCM do órgão e da unidade. Corrija o cadastro e gere o "
                                            "arquivo FP novamente.")
                                 .arg(uo, org));
                const QString situacao = categoria.startsWith(u'A')   ? QStringLiteral("1")
                                         : categoria.startsWith(u'I') ? QStringLiteral("2")
                                                                      : QStringLiteral("3");
                const QString letra = categoria.right(1);
                Currency orcamentario = t->second.orcamentario;
                if (letra == u"D") {
                    orcamentario -= adiantamentos.value(chave(org, uo, situacao));
                    if (decimoFinal && abaterLm13 == u"S") {
                        const auto lm = parcelasLM.value(chave(org, uo, situacao));
                        orcamentario -= categoria == u"AD" ? lm.first : lm.second;
                    }
                }
                const Pensao pe = pensoes.value(chave(org, uo, situacao + letra));
                RegistroFP r;
                r.comp = {p.ano, p.mes};
                r.municipio = p.codmun;
                r.versao = p.versao;
                r.orgao = org;
                r.unidade_orc = uo;
                r.tipo = categoria;
                r.emissao = emissaoTipoSIM(p, letra);
                r.datareferencia = p.dataRef;
                r.valortotalproventos = orcamentario;
                r.valortotaldeducoes = t->second.deducoes;
                r.valortotalextra = t->second.extra;
                r.TOTAL_BASE_PM = pe.base;
                r.TOTAL_PM = pe.empregados;
                r.TOTAL_PAT_PM = pe.patronal + pe.reserva;
                r.TOTAL_PERC_PM = percEmpregados;
                r.TOTAL_PERC_PAT_PM = percPatronal;
                registros.push_back(std::move(r));
            }
        }
        if (f.progresso) {
            f.progresso->posicao(gi + 1, n);
            f.progresso->status(QStringLiteral("Status: Gerando Arquivo ") + nomeArquivo + QStringLiteral("     Órgão ")
                                + QString::number(gi + 1) + QStringLiteral(" de ") + QString::number(n));
        }
    }
    return registros;
}

} // namespace fp_detail

std::vector<LeituraSIM> leiturasFP(const ParametrosGeracao& p)
{
    return {fp_detail::leituraTotais(p), fp_detail::leituraPensao(p, false), fp_detail::leituraPensao(p, true)};
}

std::vector<RegistroFP> registrosFP(const FonteGerador& f, const ParametrosGeracao& p, const QString& nomeArquivo)
{
    return fp_detail::registros(f, p, nomeArquivo);
}

void processaFP(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho)
{
    const FonteGerador f{ctx.tx, ctx.env, ctx.progresso};
    QStringList linhas;
    for (const RegistroFP& r : registrosFP(f, p, QFileInfo(caminho).fileName()))
        linhas << SIM_FOLHA(r);
    GeraArquivoSIM(linhas, caminho);
}

} // namespace sim
