#include "sim/GeradoresAgentesSIM.h"

#include "data/FuncaoGeral.h"
#include "sim/GeradoresItensSIM.h"
#include "sim/LeituraGeradores.h"
#include "sim/LinhaSIM.h"
#include "sim/RegistrosSIM.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <vector>

namespace sim {

namespace agentes_detail {

using geradores::Selecao;

QString pad10(const QString& v) { return FuncaoGeral::PadRightChar(v, u' ', 10); }

// A key of the run as the history compares it (trailing blanks do not count, the act number in
// capitals), without the municipality and version, which every line of a run shares.
QByteArray textoChave(const ChaveAgente& a)
{
    QStringList v{a.CD_ORG, a.CD_UNI, a.NR_CPF, a.FM_ING, a.TP_REL, a.NR_EXP.toUpper()};
    for (QString& s : v) {
        while (s.endsWith(u' '))
            s.chop(1);
    }
    return v.join(QChar(0x1F)).toUtf8();
}

QString estadoCivil(const QString& v)
{
    switch (v.left(1).isEmpty() ? u'\0' : v.at(0).unicode()) {
    case u'S': return QStringLiteral("1");
    case u'C': return QStringLiteral("2");
    case u'J': return QStringLiteral("3");
    case u'D': return QStringLiteral("4");
    case u'V': return QStringLiteral("5");
    default: return QStringLiteral("9");
    }
}

QString endereco(const QString& rua, const QString& nrua, const QString& complemento, const QString& cidade,
                 const QString& uf, const QString& cep)
{
    QString e = rua + u' ' + nrua + u',';
    if (!complemento.isEmpty())
        e += complemento + u',';
    return e + cidade + u'/' + uf + u',' + cep;
}

// The columns of an agent's row (the bond VF, the person F, the court data FT, organ O, unit U,
// the town M of the address and the post CG).
const QString kColunasAgente = QStringLiteral(
    "VF.MATRICULA, VF.HORA_SEM, F.CPF, F.NOME, F.MAE, F.PAI, F.DATANASC, F.RG, "
    "F.ORG_EMISSOR, F.T_ELEITOR, F.ESTADO_CIVIL, F.GRAU_INSTRUCAO, F.SEXO, F.TELEFONE1, F.RUA, F.NRUA, "
    "F.COMPLEMENTO, F.CEP, F.PIS_PASEP, F.TIPO_PIS_PASEP, FT.NUM_EXPED, FT.TIPO_EXPED, FT.DATA_EXPED, "
    "FT.TIPO_AMPARO, FT.NUM_AMPARO, FT.DATA_AMPARO, FT.DATA_PUBLI_AMPARO, FT.DATA_POSSE, FT.F_INGRESSO, "
    "FT.TR_SERV_PUBLICO, FT.SIT_FUNC, FT.REG_FUNC, FT.REG_PREV, FT.TIPO_DE_CARGO, O.CDORG_TCM, "
    "U.CD_UNID_ORC_TCM, M.NOME_MUNICIPIO, M.COD_UF, CG.CBO, "
    "(SELECT FIRST 1 CB.NR_CBO FROM CARGOS_TCMCE CT JOIN CBO_TCM CB ON CB.CODIGO = CT.CD_CBO_TCM "
    " WHERE CT.CD_CARGO = VF.CARGO) AS NR_CBO");

// The posting and sector, which select the agents, then the post and town, which only give
// values: each is joined on its primary key, so the count of a selection leaves them out.
const QString kJuncoesFiltro = QStringLiteral(
    "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
    "JOIN SETOR S ON S.CODIGO = VF.SETOR ");
const QString kJuncoesValores = QStringLiteral(
    "LEFT JOIN CARGOS CG ON CG.CODIGO = VF.CARGO "
    "LEFT JOIN MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE ");
const QString kJuncoesAgente = kJuncoesFiltro + kJuncoesValores;

// The person's dependants for the family allowance at the competence's end (:INI and :FIM, its
// first and last days), counted in the agent's own row: a dependant for the allowance whose
// allowance ends (at fourteen years of age, or at the earlier end registered) after the month
// and who was born before its last day, or ends within the month, or is of kind "05" whatever
// the dates. The rule of the payroll's family-allowance count, "N".
const QString kFimSalarioFamilia = QStringLiteral(
    "IIF(DP.DTA_VENC_SF < DATEADD(14 YEAR TO DP.DAT_NASC), DP.DTA_VENC_SF, DATEADD(14 YEAR TO DP.DAT_NASC))");
const QString kColunaDependentes =
    QStringLiteral("(SELECT COUNT(*) FROM DEPENDENTES DP WHERE DP.COD_FUNCIO = F.MATRICULA AND DP.DEP_SF = 'S' AND "
                   "(DP.TIPO_DEP = '05' OR (%1 > :FIM AND DP.DAT_NASC < :FIM) OR %1 BETWEEN :INI AND :FIM)) "
                   "AS NR_DEP")
        .arg(kFimSalarioFamilia);

// A pay row that puts its bond among the agents paid in the competence: a positive credit in
// any payroll, or a positive debit outside the advance, holiday and severance payrolls.
const QString kFolhaPaga = QStringLiteral(
    "FO.ANO_REF = :ANO AND FO.MES_REF = :MES AND ((COALESCE(FO.VL_TOTAL_PRO, 0) > 0) OR "
    "(COALESCE(FO.VL_TOTAL_DSP, 0) > 0) AND FO.TIPOFOLHA NOT IN ('A', 'F', 'P'))");

enum class Modo { Pago, NaoPago, UmaLinha };

RegistroAP agente(const Selecao& s, const QString& codmun, const QString& versao, const CompetenciaSIM& comp,
                  Modo modo)
{
    RegistroAP r;
    r.comp = comp;
    r.codmun = codmun;
    r.Versao = versao;
    r.cod_org = s.s(QStringLiteral("CDORG_TCM"));
    r.Unid_orc = s.s(QStringLiteral("CD_UNID_ORC_TCM"));
    r.cpf = s.s(QStringLiteral("CPF"));
    r.ingresso = s.s(QStringLiteral("F_INGRESSO")).left(1);
    r.tiporelacao = s.s(QStringLiteral("TR_SERV_PUBLICO")).left(1);
    r.num_exped = pad10(s.s(QStringLiteral("NUM_EXPED")));
    r.tipo_exped = s.s(QStringLiteral("TIPO_EXPED")).left(1);
    r.data_exped = s.d(QStringLiteral("DATA_EXPED"));
    r.tipoamp = s.s(QStringLiteral("TIPO_AMPARO")).left(1);
    r.num_amp = s.s(QStringLiteral("NUM_AMPARO"));
    r.data_amp = s.d(QStringLiteral("DATA_AMPARO"));
    r.data_publi_amp = s.d(QStringLiteral("DATA_PUBLI_AMPARO"));
    r.data_posse = s.d(QStringLiteral("DATA_POSSE"));
    r.matricula = s.s(QStringLiteral("MATRICULA"));
    r.sit_func = s.s(QStringLiteral("SIT_FUNC")).left(1);
    r.reg_func = s.s(QStringLiteral("REG_FUNC")).left(1);
    r.reg_prev = s.s(QStringLiteral("REG_PREV")).left(1);
    const QString cboTcm = s.s(QStringLiteral("NR_CBO"));
    r.cbo = modo != Modo::UmaLinha && !cboTcm.trimmed().isEmpty() ? cboTcm : s.s(QStringLiteral("CBO"));
    r.cargo = s.s(QStringLiteral("TIPO_DE_CARGO"));
    const qint64 horas = s.i(QStringLiteral("HORA_SEM"));
    r.horas_sem = horas <= 20 ? QStringLiteral("20") : QString::number(horas);
    r.tipo_pis_pasep = s.s(QStringLiteral("TIPO_PIS_PASEP"));
    r.pis_pasep = s.s(QStringLiteral("PIS_PASEP"));
    r.rg = s.s(QStringLiteral("RG"));
    r.org_emiss = s.s(QStringLiteral("ORG_EMISSOR"));
    r.t_eleitor = s.s(QStringLiteral("T_ELEITOR"));
    r.ecivil = estadoCivil(s.s(QStringLiteral("ESTADO_CIVIL")));
    const QString grau = s.s(QStringLiteral("GRAU_INSTRUCAO"));
    r.g_instr = grau.mid(1, 1);
    if (modo != Modo::UmaLinha && (grau == u"10" || grau == u"11"))
        r.g_instr = modo == Modo::Pago ? QStringLiteral("9") : QStringLiteral("09");
    r.sexo = s.s(QStringLiteral("SEXO"));
    r.nome = s.s(QStringLiteral("NOME"));
    r.mae = s.s(QStringLiteral("MAE"));
    r.pai = s.s(QStringLiteral("PAI"));
    r.tel = s.s(QStringLiteral("TELEFONE1"));
    r.ENDERECO = endereco(s.s(QStringLiteral("RUA")), s.s(QStringLiteral("NRUA")), s.s(QStringLiteral("COMPLEMENTO")),
                          s.s(QStringLiteral("NOME_MUNICIPIO")), s.s(QStringLiteral("COD_UF")), s.s(QStringLiteral("CEP")));
    r.data_nasc = s.d(QStringLiteral("DATANASC"));
    r.nr_dep = modo == Modo::UmaLinha ? QStringLiteral("0") : QString::number(s.i(QStringLiteral("NR_DEP")));
    return r;
}

ChaveAgente chaveAP(const RegistroAP& r)
{
    return {r.codmun, r.Versao, r.cod_org, r.Unid_orc, r.cpf, r.ingresso, r.tiporelacao, r.num_exped};
}

// Writes the agent when the history and this run have not had its key yet.
struct SaidaAP
{
    AnalisadorSIM& analisador;
    geradores::ArquivoSIM& arquivo;
    geradores::ChavesEscritas escritas; // the run's keys, one per agent written

    void escrever(const RegistroAP& r)
    {
        const ChaveAgente chave = chaveAP(r);
        if (!analisador.VerificaChaveAP(chave) || !escritas.inserir(textoChave(chave)))
            return;
        arquivo.escrever(SIM_AGP_MUNV2009(r));
    }
};

QString statusAP(const QString& arquivo, const QString& origem, int pos, int total)
{
    return QStringLiteral("Status: Gerando Arquivo %1%2%3 de %4").arg(arquivo, origem).arg(pos).arg(total);
}

const QString kDoSistema = QStringLiteral("(Dados do sistema) Funcionário ");

} // namespace agentes_detail

using namespace agentes_detail;

ResultadoAP processaAGPM(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho)
{
    const QString arquivo = QFileInfo(caminho).fileName();
    const CompetenciaSIM comp{p.ano, p.mes};
    const FuncaoGeral::SqlParams mes{{QStringLiteral("INI"), geradores::inicioMes(p)},
                                     {QStringLiteral("FIM"), geradores::fimMes(p)}};
    geradores::ArquivoSIM saidaArquivo(caminho);
    SaidaAP saida{ctx.analisador, saidaArquivo, {}};

    // Agents paid in the competence (nearly every bond): one row per bond and per organ and
    // unit of its pay rows, each with its own organ and unit, written as the rows come, the
    // gauge's total counted first.
    {
        FuncaoGeral::SqlParams params{{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}};
        const QString vinculos = geradores::condicaoVinculos(QStringLiteral("FO.VINCULO"), p.vinculos, params);
        const QString grupos = QStringLiteral("FROM (SELECT FO.MATRICULA, FO.CD_ORGAO, FO.CD_UNID_ORC FROM FOLHA FO "
                                              "WHERE %1 AND %2 GROUP BY FO.MATRICULA, FO.CD_ORGAO, FO.CD_UNID_ORC) G "
                                              "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = G.MATRICULA "
                                              "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
                                              "JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA ")
                                   .arg(kFolhaPaga, vinculos);
        const QString filtro = QStringLiteral("WHERE L.INFTCM = 'S' AND S.INF_TCM = 'S'");
        // The pay row's organ and unit are foreign keys: for the count, that they are there is
        // enough, and the post and town joined on their primary keys change no number.
        const int total = geradores::contarLinhas(
            ctx, grupos + kJuncoesFiltro + filtro + QStringLiteral(" AND G.CD_ORGAO IS NOT NULL AND G.CD_UNID_ORC IS NOT NULL"),
            params);
        params.insert(params.end(), mes.begin(), mes.end());
        Selecao s(ctx,
                  QStringLiteral("SELECT ") + kColunasAgente + u',' + kColunaDependentes + u' ' + grupos + kJuncoesAgente
                      + QStringLiteral("JOIN ORGAO O ON O.CODIGO = G.CD_ORGAO "
                                       "JOIN UNID_ORC U ON U.CODIGO = G.CD_UNID_ORC ")
                      + filtro + QStringLiteral(" ORDER BY O.CDORG_TCM, F.NOME, VF.MATRICULA, U.CD_UNID_ORC_TCM"),
                  params);
        int pos = 0;
        while (s.next()) {
            ++pos;
            if (ctx.progresso)
                geradores::progresso(ctx, pos, total, statusAP(arquivo, kDoSistema, pos, total));
            saida.escrever(agente(s, p.codmun, p.versao, comp, Modo::Pago));
        }
    }

    // Agents not paid in it: active and admitted by the month's last day, or dismissed in it.
    // They are few (the active bonds without pay and the month's dismissals) and their
    // selection looks up every bond's pay rows: they are read first, their number is the
    // gauge's total, and the selection runs once.
    {
        FuncaoGeral::SqlParams params{{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}};
        params.insert(params.end(), mes.begin(), mes.end());
        const QString vinculos = geradores::condicaoVinculos(QStringLiteral("VF.VINCULO"), p.vinculos, params);
        std::vector<RegistroAP> agentes;
        {
            Selecao s(ctx,
                      QStringLiteral("SELECT %1 FROM VINCULOS_FUNCIONARIO VF "
                                     "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
                                     "JOIN FUNCIONARIO F ON F.MATRICULA = FT.CD_FUNCIONA %2"
                                     "JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
                                     "JOIN UNID_ORC U ON U.CODIGO = VF.CD_UNID_ORC "
                                     "WHERE L.INFTCM = 'S' AND S.INF_TCM = 'S' AND %3 "
                                     "AND NOT EXISTS (SELECT 1 FROM FOLHA FO WHERE FO.MATRICULA = VF.MATRICULA AND %4) "
                                     "AND ((VF.ATIVO = 'S' AND VF.DAT_ADMISS <= :FIM) OR "
                                     "     (VF.ATIVO = 'N' AND VF.DATA_DESLIG BETWEEN :INI AND :FIM)) "
                                     "ORDER BY O.CDORG_TCM, F.NOME, VF.MATRICULA")
                          .arg(kColunasAgente + u',' + kColunaDependentes, kJuncoesAgente, vinculos, kFolhaPaga),
                      params);
            while (s.next())
                agentes.push_back(agente(s, p.codmun, p.versao, comp, Modo::NaoPago));
        }
        const int total = int(agentes.size());
        for (int pos = 1; pos <= total; ++pos) {
            if (ctx.progresso)
                geradores::progresso(ctx, pos, total, statusAP(arquivo, kDoSistema, pos, total));
            saida.escrever(agentes[size_t(pos - 1)]);
        }
    }

    // The agents imported from files made elsewhere for this competence, with this run's
    // municipality, version and competence.
    {
        const FuncaoGeral::SqlParams params{{QStringLiteral("COMP"), p.ano + p.mes}};
        const QString de = QStringLiteral("FROM AP_OUT WHERE COMP = :COMP");
        const int total = geradores::contarLinhas(ctx, de, params);
        Selecao s(ctx, QStringLiteral("SELECT * ") + de + QStringLiteral(" ORDER BY C4, C5, C6, C7, C8, C9"), params);
        int pos = 0;
        while (s.next()) {
            RegistroAP r;
            r.comp = comp;
            r.codmun = p.codmun;
            r.Versao = p.versao;
            const auto c = [&](int n) { return s.s(QStringLiteral("C%1").arg(n)); };
            const QString onde = QStringLiteral("agente importado (CPF %1, matrícula %2)").arg(c(6), c(17));
            const auto data = [&](int n) { return geradores::dataImportada(ctx, c(n), onde); };
            r.cod_org = c(4);
            r.Unid_orc = c(5);
            r.cpf = c(6);
            r.ingresso = c(7);
            r.tiporelacao = c(8);
            r.num_exped = pad10(c(9));
            r.tipo_exped = c(10);
            r.data_exped = data(11);
            r.tipoamp = c(12);
            r.num_amp = c(13);
            r.data_amp = data(14);
            r.data_publi_amp = data(15);
            r.data_posse = data(16);
            r.matricula = c(17);
            r.sit_func = c(18);
            r.reg_func = c(19);
            r.reg_prev = c(20);
            r.cbo = c(21);
            r.cargo = c(22);
            r.horas_sem = c(23);
            r.rg = c(24);
            r.org_emiss = c(25);
            r.t_eleitor = c(26);
            r.ecivil = c(27);
            r.g_instr = c(28);
            r.sexo = c(29);
            r.nome = c(30);
            r.mae = c(31);
            r.pai = c(32);
            r.ENDERECO = c(33);
            r.tel = c(34);
            r.data_nasc = data(35);
            r.tipo_pis_pasep = s.s(QStringLiteral("TIPO_PIS_PASEP"));
            r.pis_pasep = s.s(QStringLiteral("PIS_PASEP"));
            r.nr_dep = QStringLiteral("0");
            ++pos;
            if (ctx.progresso)
                geradores::progresso(ctx, pos, total,
                                     statusAP(arquivo, QStringLiteral("(Dados Importados)     Funcionário "), pos, total));
            saida.escrever(r);
        }
    }
    saidaArquivo.concluir();
    return {saidaArquivo.linhas(), saida.escritas.bytes()};
}

void GeraUmaLinha(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& sMunicipio,
                  const QString& sVersao, const QString& matricula, const QString& caminho, ProgressoSIM* progresso)
{
    const QString arquivo = QFileInfo(caminho).fileName();
    QList<RegistroAP> registros;
    {
        Selecao s(tx, env,
                  QStringLiteral("SELECT %1 FROM VINCULOS_FUNCIONARIO VF "
                                 "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
                                 "JOIN FUNCIONARIO F ON F.MATRICULA = FT.CD_FUNCIONA %2"
                                 "JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
                                 "JOIN UNID_ORC U ON U.CODIGO = VF.CD_UNID_ORC "
                                 "WHERE VF.MATRICULA = :MATRICULA "
                                 "ORDER BY O.CDORG_TCM, F.NOME")
                      .arg(kColunasAgente, kJuncoesAgente),
                  {{QStringLiteral("MATRICULA"), matricula}});
        while (s.next())
            registros << agente(s, sMunicipio, sVersao, {}, Modo::UmaLinha);
    }
    QStringList linhas;
    for (int i = 0; i < registros.size(); ++i) {
        if (progresso)
            geradores::progresso(progresso, i + 1, int(registros.size()),
                                 statusAP(arquivo, kDoSistema, i + 1, int(registros.size())));
        linhas << SIM_AGP_MUNV2009(registros.at(i));
    }
    GeraArquivoSIM(linhas, caminho);
}

void processaDESLIG_AGPM(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho,
                         bool integrado)
{
    const QString arquivo = QFileInfo(caminho).fileName();

    // The court's organ and unit of each organ and sector number of the integration, the year's
    // first row of each pair.
    QHash<QString, std::pair<QString, QString>> integracao;
    if (integrado) {
        Selecao s(ctx,
                  QStringLiteral("SELECT CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE FROM INTEGRAFOL220 "
                                 "WHERE EXERCICIO = :ANO ORDER BY DTCOMPINIC"),
                  {{QStringLiteral("ANO"), p.ano}});
        while (s.next()) {
            const QString k = s.s(QStringLiteral("CDSECRETA")) + u'/' + s.s(QStringLiteral("CDSETOR"));
            if (!integracao.contains(k))
                integracao.insert(k, {s.s(QStringLiteral("CDORGAO")), s.s(QStringLiteral("CDUNIDADE"))});
        }
    }

    FuncaoGeral::SqlParams params{{QStringLiteral("INI"), geradores::inicioMes(p)},
                                  {QStringLiteral("FIM"), geradores::fimMes(p)}};
    QString condicoes = QStringLiteral("S.INF_TCM = 'S' AND VF.ATIVO = 'N' AND VF.DATA_DESLIG BETWEEN :INI AND :FIM");
    if (!integrado)
        condicoes += QStringLiteral(" AND L.INFTCM = 'S'");
    if (!p.vinculos.isEmpty())
        condicoes += QStringLiteral(" AND ") + geradores::condicaoVinculos(QStringLiteral("VF.VINCULO"), p.vinculos, params);

    const QString de = QStringLiteral(
                           "FROM VINCULOS_FUNCIONARIO VF "
                           "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
                           "JOIN FUNCIONARIO F ON F.MATRICULA = FT.CD_FUNCIONA "
                           "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
                           "JOIN SETOR S ON S.CODIGO = VF.SETOR "
                           "JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
                           "LEFT JOIN UNID_ORC U ON U.CODIGO = VF.CD_UNID_ORC "
                           "LEFT JOIN MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE "
                           "LEFT JOIN VINCULOS_FUNCIONARIO VP ON VP.MATRICULA = NULLIF(FT.MATRIC_PEN, '') "
                           "LEFT JOIN FUNCIONARIO PF ON PF.MATRICULA = VP.CD_FUNCIONA "
                           "WHERE %1")
                           .arg(condicoes);
    // The month's dismissals are read before the file is written, so that the gauge's total is
    // the number read and the selection runs once: a line per row, null where the history
    // already has the row's key.
    std::vector<QString> linhas;
    Selecao s(ctx,
              QStringLiteral("SELECT VF.MATRICULA, F.CPF, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.NUM_EXPED, "
                             "FT.NUM_EXPED_DESLIG, FT.TIPO_EXPED_DESLIG, FT.TIPO_DESLIG, FT.DATA_EXPED_DESLIG, "
                             "FT.DATA_PUBLI_DESLIG, O.CDORG_TCM, O.NUM_ORGAO, U.CD_UNID_ORC_TCM, S.NUM_SETOR, "
                             "M.NOME_MUNICIPIO, M.COD_UF, PF.MATRICULA AS PENSIONISTA, PF.NOME AS NOME_PEN, "
                             "PF.CPF AS CPF_PEN, PF.TELEFONE1 AS TEL_PEN, PF.RUA AS RUA_PEN, PF.NRUA AS NRUA_PEN, "
                             "PF.COMPLEMENTO AS COMPL_PEN, PF.CEP AS CEP_PEN ")
                  + de + QStringLiteral(" ORDER BY VF.ORGAO, F.NOME, VF.MATRICULA"),
              params);
    while (s.next()) {
        RegistroDS r;
        r.comp = {p.ano, p.mes};
        r.codmun = p.codmun;
        r.V_ORC = p.versao;
        if (integrado) {
            const QString k = FuncaoGeral::PadleftChar(s.s(QStringLiteral("NUM_ORGAO")), u'0', 3) + u'/'
                              + FuncaoGeral::PadleftChar(s.s(QStringLiteral("NUM_SETOR")), u'0', 3);
            const auto par = integracao.value(k);
            r.cod_org = par.first;
            r.Unid_orc = par.second;
        } else {
            r.cod_org = s.s(QStringLiteral("CDORG_TCM"));
            r.Unid_orc = s.s(QStringLiteral("CD_UNID_ORC_TCM"));
        }
        r.cpf = s.s(QStringLiteral("CPF"));
        r.ingresso = s.s(QStringLiteral("F_INGRESSO")).left(1);
        r.tiporelacao = s.s(QStringLiteral("TR_SERV_PUBLICO")).left(1);
        r.num_exped_posse = s.s(QStringLiteral("NUM_EXPED"));
        r.num_exped_deslig = s.s(QStringLiteral("NUM_EXPED_DESLIG"));
        r.t_exped_deslig = s.s(QStringLiteral("TIPO_EXPED_DESLIG")).left(1);
        r.tipo_deslig = s.s(QStringLiteral("TIPO_DESLIG")).left(1);
        r.data_exped_deslig = s.d(QStringLiteral("DATA_EXPED_DESLIG"));
        r.data_publi_deslig = s.d(QStringLiteral("DATA_PUBLI_DESLIG"));
        // A pensioner registration that matches no bond leaves the pensioner's fields empty.
        if (!s.nulo(QStringLiteral("PENSIONISTA"))) {
            r.nome_pen = s.s(QStringLiteral("NOME_PEN"));
            r.cpf_pen = s.s(QStringLiteral("CPF_PEN"));
            r.tel_pen = s.s(QStringLiteral("TEL_PEN"));
            // The town is the dismissed agent's.
            r.end_pen = endereco(s.s(QStringLiteral("RUA_PEN")), s.s(QStringLiteral("NRUA_PEN")),
                                 s.s(QStringLiteral("COMPL_PEN")), s.s(QStringLiteral("NOME_MUNICIPIO")),
                                 s.s(QStringLiteral("COD_UF")), s.s(QStringLiteral("CEP_PEN")));
        }
        const ChaveAgente chave{p.codmun, p.versao, r.cod_org, r.Unid_orc, r.cpf, r.ingresso, r.tiporelacao,
                                pad10(r.num_exped_posse)};
        linhas.push_back(ctx.analisador.VerificaChaveDS(chave, pad10(r.num_exped_deslig)) ? SIM_DESLIG_AGPM(r)
                                                                                          : QString());
    }
    geradores::ArquivoSIM saida(caminho);
    const int total = int(linhas.size());
    for (int pos = 1; pos <= total; ++pos) {
        if (ctx.progresso)
            geradores::progresso(ctx, pos, total,
                                 QStringLiteral("Status: Gerando Arquivo %1     Funcionário %2 de %3")
                                     .arg(arquivo)
                                     .arg(pos)
                                     .arg(total));
        if (const QString& linha = linhas[size_t(pos - 1)]; !linha.isNull())
            saida.escrever(linha);
    }
    saida.concluir();
}

namespace agentes_detail {

// The identity of an RE row without its competence: the year and the line's first eleven
// values, trailing blanks not counted.
QString identidadeRE(const QString& ano, QStringList valores)
{
    for (QString& v : valores) {
        while (v.endsWith(u' '))
            v.chop(1);
    }
    return ano + QChar(0x1F) + valores.join(QChar(0x1F));
}

} // namespace agentes_detail

void processaREING_AGPM(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho)
{
    const QString arquivo = QFileInfo(caminho).fileName();
    const QString comp = p.ano + p.mes;

    // The re-entries already sent in other competences of the year are not sent again.
    QSet<QString> enviadas;
    {
        Selecao s(ctx,
                  QStringLiteral("SELECT C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11 FROM RE "
                                 "WHERE ANO = :ANO AND COMP <> :COMP"),
                  {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("COMP"), comp}});
        while (s.next()) {
            QStringList v;
            for (int c = 1; c <= 11; ++c)
                v << s.s(QStringLiteral("C%1").arg(c));
            enviadas.insert(identidadeRE(p.ano, v));
        }
    }

    // The re-entries are read before anything is written, so that the gauge's total is the
    // number read and the selection runs once.
    std::vector<QString> linhas;
    {
        FuncaoGeral::SqlParams params;
        const QString vinculos = geradores::condicaoVinculos(QStringLiteral("VF.VINCULO"), p.vinculos, params);
        Selecao s(ctx,
                  QStringLiteral("SELECT VF.MATRICULA, F.CPF, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.NUM_EXPED, "
                                 "FT.NUM_EXPED_DESLIG, FT.NUM_EXPED_RA, FT.TIPORA, FT.TIPO_EXPED_RA, FT.DATA_EXPED_RA, "
                                 "FT.DATA_PUBLI_EXPED_RA, FT.T_AMP_RA, FT.NUM_AMP_RA, FT.DATA_AMP_RA, FT.DATA_PUBLI_RA, "
                                 "O.CDORG_TCM, U.CD_UNID_ORC_TCM "
                                 "FROM VINCULOS_FUNCIONARIO VF "
                                 "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
                                 "JOIN FUNCIONARIO F ON F.MATRICULA = FT.CD_FUNCIONA "
                                 "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
                                 "JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
                                 "LEFT JOIN UNID_ORC U ON U.CODIGO = VF.CD_UNID_ORC "
                                 "WHERE L.INFTCM = 'S' AND FT.NUM_EXPED_RA IS NOT NULL AND %1 "
                                 "ORDER BY VF.ORGAO, F.NOME, VF.MATRICULA")
                      .arg(vinculos),
                  params);
        while (s.next()) {
            RegistroRA r;
            r.comp = {p.ano, p.mes};
            r.CODMUN = p.codmun;
            r.VORC = p.versao;
            r.COD_ORG = s.s(QStringLiteral("CDORG_TCM"));
            r.UNID_ORC = s.s(QStringLiteral("CD_UNID_ORC_TCM"));
            r.CPF = s.s(QStringLiteral("CPF"));
            r.INGRESSO = s.s(QStringLiteral("F_INGRESSO")).left(1);
            r.TIPORELACAO = s.s(QStringLiteral("TR_SERV_PUBLICO")).left(1);
            r.NUM_EXPED_POSSE = s.s(QStringLiteral("NUM_EXPED"));
            r.NUM_EXPED_DESLIG = s.s(QStringLiteral("NUM_EXPED_DESLIG"));
            r.NUM_EXPED_REING = s.s(QStringLiteral("NUM_EXPED_RA"));
            r.TIPO_REING = s.s(QStringLiteral("TIPORA")).left(1);
            r.TEXP_REING = s.s(QStringLiteral("TIPO_EXPED_RA")).left(1);
            r.DATA_EXPED_REING = s.d(QStringLiteral("DATA_EXPED_RA"));
            r.DATA_PUBLI_DESLIG = s.d(QStringLiteral("DATA_PUBLI_EXPED_RA"));
            r.T_AMP_REING = s.s(QStringLiteral("T_AMP_RA"));
            r.NUM_AMP = s.s(QStringLiteral("NUM_AMP_RA"));
            r.DATA_AMPARO = s.d(QStringLiteral("DATA_AMP_RA"));
            r.DATA_PUBLI_AMPARO = s.d(QStringLiteral("DATA_PUBLI_RA"));
            linhas.push_back(SIM_REING_AGPM(r));
        }
    }

    // The competence's RE rows and its file change together: a failure of either leaves both
    // as they were.
    ctx.tx.execute(QStringLiteral("SAVEPOINT GERACAO_RA"));
    try {
        ctx.tx.execute(QStringLiteral("DELETE FROM RE WHERE COMP = :COMP"), {{QStringLiteral("COMP"), comp}});
        db::Query ins(ctx.tx, QStringLiteral("INSERT INTO RE (COMP, ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11) "
                                             "VALUES (:COMP, :ANO, :C1, :C2, :C3, :C4, :C5, :C6, :C7, :C8, :C9, :C10, "
                                             ":C11)"));
        ins.bind(QStringLiteral("COMP"), comp);
        ins.bind(QStringLiteral("ANO"), p.ano);
        geradores::ArquivoSIM saida(caminho);
        const int total = int(linhas.size());
        for (int pos = 1; pos <= total; ++pos) {
            if (ctx.progresso)
                geradores::progresso(ctx, pos, total,
                                     QStringLiteral("Status: Gerando Arquivo %1     Funcionário %2 de %3")
                                         .arg(arquivo)
                                         .arg(pos)
                                         .arg(total));
            const QString& linha = linhas[size_t(pos - 1)];
            const QStringList valores = dividirLinhaSIM(linha).mid(0, 11);
            const QString identidade = identidadeRE(p.ano, valores);
            // Sent in another competence of the year, or already in this file.
            if (enviadas.contains(identidade))
                continue;
            enviadas.insert(identidade);
            for (int c = 0; c < 11; ++c)
                ins.bind(QStringLiteral("C%1").arg(c + 1), valores.value(c));
            ins.executeUpdate();
            saida.escrever(linha);
        }
        saida.concluir();
        ctx.tx.execute(QStringLiteral("RELEASE SAVEPOINT GERACAO_RA"));
    } catch (...) {
        ctx.tx.execute(QStringLiteral("ROLLBACK TO SAVEPOINT GERACAO_RA"));
        ctx.tx.execute(QStringLiteral("RELEASE SAVEPOINT GERACAO_RA"));
        throw;
    }
    ctx.tx.commitRetaining();
}

void registrarGeradoresCadastroSIM(TabelaGeradoresSIM& tabela)
{
    tabela.registrar(QStringLiteral("AP"), processaAGPM);
    tabela.registrar(QStringLiteral("IR"), processaIREM);
    tabela.registrar(QStringLiteral("CR"), processaCR);
    tabela.registrar(QStringLiteral("DS"), [](const ContextoGeracao& c, const ParametrosGeracao& p,
                                              const QString& caminho) { processaDESLIG_AGPM(c, p, caminho, false); });
    tabela.registrar(QStringLiteral("RA"), processaREING_AGPM);
    tabela.registrar(QStringLiteral("ER"), processaER);
    tabela.registrar(QStringLiteral("SR"), processaSR);
}

} // namespace sim
