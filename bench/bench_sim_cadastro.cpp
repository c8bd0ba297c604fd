// The SIM files of the registers (AP agents, CR grants, IR items, DS dismissals, RA re-entries)
// of a month over the synthetic entity with its court data, each against the raw read of its
// own selections measured in the same run:
//   R  the statements' rows and columns read plainly to their end (for AP its three passes and
//      the month's dependants, for CR the grants paid and the imported rows);
//   T  the generator writing its file, with the key checks against the year's history and a
//      progress display attached (so the row counts the gauge needs are run, as in the form).
// Target: T <= 2 x R per file; memory flat in N apart from the year's keys (printed).
//
//   bench_sim_cadastro [N,N... [DIR]]
//       the numbers of bonds (default 50000); DIR holds folha.fdb, auditoria.fdb and SIM.FDB to
//       copy ("-": created from schema/).

#include "BenchDadosSim.h"
#include "BenchEntidade.h"
#include "sim/AnalisadorSIM.h"
#include "sim/GeradoresAgentesSIM.h"
#include "sim/GeradoresItensSIM.h"
#include "sim/RegistrosSIM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using benchentidade::Clock;
using benchentidade::picoMiB;
using benchentidade::secondsSince;

QString cargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// Every 50th bond dismissed in the month with its act and a pensioner, every 30th with a
// re-entry act, every 11th event extinguished in the month.
void movimentos(const QString& pasta)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    db::Transaction tx(att);
    tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N', DATA_DESLIG = DATE '2024-05-15' "
                              "WHERE MOD(CODIGO, 50) = 1"));
    tx.execute(QStringLiteral("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED_DESLIG = 'D' || CODIGO, TIPO_EXPED_DESLIG = 'P', "
                              "TIPO_DESLIG = 'A', DATA_EXPED_DESLIG = DATE '2024-05-15', DATA_PUBLI_DESLIG = "
                              "DATE '2024-05-16', MATRIC_PEN = LPAD(CODIGO + 1, 7, '0') WHERE MOD(CODIGO, 50) = 1"));
    tx.execute(QStringLiteral("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED_RA = 'R' || CODIGO, TIPORA = 'R', TIPO_EXPED_RA = "
                              "'P', DATA_EXPED_RA = DATE '2024-01-10' WHERE MOD(CODIGO, 30) = 0"));
    tx.execute(QStringLiteral("UPDATE IR_TCM_CE SET DATA_AMP_ER = DATE '2024-05-20' WHERE MOD(CODIGO, 11) = 0"));
    tx.commit();
}

sim::ParametrosGeracao parametros(const QString& pasta)
{
    sim::ParametrosGeracao p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.codmun = QStringLiteral("123");
    p.versao = QStringLiteral("202401");
    p.vinculos = {1, 2, 3, 4};
    p.pasta = pasta;
    return p;
}

const QString kPaga = QStringLiteral(
    "FO.ANO_REF = '2024' AND FO.MES_REF = '05' AND ((COALESCE(FO.VL_TOTAL_PRO, 0) > 0) OR "
    "(COALESCE(FO.VL_TOTAL_DSP, 0) > 0) AND FO.TIPOFOLHA NOT IN ('A', 'F', 'P')) AND FO.VINCULO IN (1, 2, 3, 4)");
// The columns the generators read.
const QString kAgente = QStringLiteral(
    "VF.MATRICULA, F.MATRICULA AS PESSOA, VF.HORA_SEM, F.CPF, F.NOME, F.MAE, F.PAI, F.DATANASC, F.RG, "
    "F.ORG_EMISSOR, F.T_ELEITOR, F.ESTADO_CIVIL, F.GRAU_INSTRUCAO, F.SEXO, F.TELEFONE1, F.RUA, F.NRUA, "
    "F.COMPLEMENTO, F.CEP, F.PIS_PASEP, F.TIPO_PIS_PASEP, FT.NUM_EXPED, FT.TIPO_EXPED, FT.DATA_EXPED, "
    "FT.TIPO_AMPARO, FT.NUM_AMPARO, FT.DATA_AMPARO, FT.DATA_PUBLI_AMPARO, FT.DATA_POSSE, FT.F_INGRESSO, "
    "FT.TR_SERV_PUBLICO, FT.SIT_FUNC, FT.REG_FUNC, FT.REG_PREV, FT.TIPO_DE_CARGO, O.CDORG_TCM, "
    "U.CD_UNID_ORC_TCM, M.NOME_MUNICIPIO, M.COD_UF, CG.CBO, "
    "(SELECT FIRST 1 CB.NR_CBO FROM CARGOS_TCMCE CT JOIN CBO_TCM CB ON CB.CODIGO = CT.CD_CBO_TCM "
    " WHERE CT.CD_CARGO = VF.CARGO) AS NR_CBO");
const QString kJuncoes = QStringLiteral(
    "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN SETOR S ON S.CODIGO = VF.SETOR LEFT JOIN CARGOS CG ON "
    "CG.CODIGO = VF.CARGO LEFT JOIN MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE ");

// R of each file: its selections.
const std::pair<const char*, QStringList> kLeituras[] = {
    {"AP",
     {QStringLiteral("SELECT %1 FROM (SELECT FO.MATRICULA, FO.CD_ORGAO, FO.CD_UNID_ORC FROM FOLHA FO WHERE %2 GROUP BY "
                     "1, 2, 3) G JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = G.MATRICULA JOIN FUNCIONARIO_TCMCE FT "
                     "ON FT.MATRICULA = VF.MATRICULA JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA %3 JOIN ORGAO O "
                     "ON O.CODIGO = G.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = G.CD_UNID_ORC WHERE L.INFTCM = 'S' AND "
                     "S.INF_TCM = 'S' ORDER BY O.CDORG_TCM, F.NOME")
          .arg(kAgente, kPaga, kJuncoes),
      QStringLiteral("SELECT %1 FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
                     "JOIN FUNCIONARIO F ON F.MATRICULA = FT.CD_FUNCIONA %2 JOIN ORGAO O ON O.CODIGO = VF.ORGAO JOIN "
                     "UNID_ORC U ON U.CODIGO = VF.CD_UNID_ORC WHERE L.INFTCM = 'S' AND S.INF_TCM = 'S' AND VF.VINCULO "
                     "IN (1, 2, 3, 4) AND NOT EXISTS (SELECT 1 FROM FOLHA FO WHERE FO.MATRICULA = VF.MATRICULA AND %3) "
                     "AND ((VF.ATIVO = 'S' AND VF.DAT_ADMISS <= DATE '2024-05-31') OR (VF.ATIVO = 'N' AND "
                     "VF.DATA_DESLIG BETWEEN DATE '2024-05-01' AND DATE '2024-05-31')) ORDER BY O.CDORG_TCM, F.NOME")
          .arg(kAgente, kJuncoes, kPaga),
      QStringLiteral("SELECT * FROM AP_OUT WHERE COMP = '202405'"),
      QStringLiteral("SELECT COD_FUNCIO, DAT_NASC, DEP_SF, DTA_VENC_SF, TIPO_DEP FROM DEPENDENTES")}},
    {"CR",
     {QStringLiteral("SELECT C.CONC_CD_PROVENTO, C.NUM_EXPED_CONC, C.TIPO_EXPED_CONC, C.DATA_EXPED_CONC, C.DATA_PUBLI_CONC, "
                     "VF.MATRICULA, F.CPF, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.NUM_EXPED, FT.TIPO_EXPED, "
                     "FT.DATA_EXPED, FT.NUM_EXP_CCOMISS, FT.TIPO_EXP_CCOMISS, FT.DTA_EXP_CCOMISS, I.CD_TCM, P.CPROV, "
                     "O.CDORG_TCM, U.CD_UNID_ORC_TCM FROM "
                     "(SELECT FO.MATRICULA, FO.CD_PROVENTO, FO.CD_ORGAO, FO.CD_UNID_ORC FROM FOLHA FO WHERE %1 AND "
                     "FO.TIPOFOLHA NOT IN ('A', 'F', 'P') GROUP BY 1, 2, 3, 4) G JOIN CONCESSAO_ITENS C ON C.MATRICULA "
                     "= G.MATRICULA AND C.CONC_CD_PROVENTO = G.CD_PROVENTO JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA "
                     "= C.MATRICULA JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA JOIN IR_TCM_CE I ON "
                     "I.CD_PROVENTO = C.CONC_CD_PROVENTO JOIN PROVENTOS P ON P.CODIGO = C.CONC_CD_PROVENTO JOIN "
                     "FUNCIONARIO F ON F.MATRICULA = C.CON_CD_FUNCIONA JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN "
                     "SETOR S ON S.CODIGO = VF.SETOR JOIN ORGAO O ON O.CODIGO = G.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO "
                     "= G.CD_UNID_ORC WHERE P.ATIVO = 'S' AND P.INF_TCM = 'S' AND L.INFTCM = 'S' AND S.INF_TCM = 'S' "
                     "ORDER BY O.CDORG_TCM, U.CD_UNID_ORC_TCM, VF.MATRICULA")
          .arg(kPaga),
      QStringLiteral("SELECT C4, C5, C6, C7, C8, C9, C10, C11, C12, C13, C14 FROM CR_OUT WHERE COMP = '202405'")}},
    {"IR",
     {QStringLiteral("SELECT P.CODIGO, P.NOME, P.TIPO, I.CD_TCM, I.CLASSIFICACAO, I.T_AMPARO, I.NUM_AMPARO, I.DATA_AMPARO, "
                     "I.NUM_DECRETO, I.DATA_DECRETO, I.DTA_PUBLI_DECRETO, I.TIPO_AMP_ER, I.NUM_AMP_ER, I.DATA_AMP_ER, "
                     "I.NUM_NORMA_ER, I.DATA_NORMA_ER, I.DATA_PUBLI_NORMA_ER FROM PROVENTOS P JOIN IR_TCM_CE I ON I.CD_PROVENTO = P.CODIGO WHERE P.ATIVO = 'S' "
                     "AND P.INF_TCM = 'S'")}},
    {"DS",
     {QStringLiteral("SELECT VF.MATRICULA, F.CPF, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.NUM_EXPED, FT.NUM_EXPED_DESLIG, "
                     "FT.TIPO_EXPED_DESLIG, FT.TIPO_DESLIG, FT.DATA_EXPED_DESLIG, FT.DATA_PUBLI_DESLIG, O.CDORG_TCM, "
                     "O.NUM_ORGAO, U.CD_UNID_ORC_TCM, S.NUM_SETOR, M.NOME_MUNICIPIO, M.COD_UF, PF.MATRICULA, PF.NOME, "
                     "PF.CPF, PF.TELEFONE1, PF.RUA, PF.NRUA, PF.COMPLEMENTO, PF.CEP FROM VINCULOS_FUNCIONARIO VF JOIN "
                     "FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA JOIN FUNCIONARIO F ON F.MATRICULA = "
                     "FT.CD_FUNCIONA JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN SETOR S ON S.CODIGO = VF.SETOR JOIN "
                     "ORGAO O ON O.CODIGO = VF.ORGAO LEFT JOIN UNID_ORC U ON U.CODIGO = VF.CD_UNID_ORC LEFT JOIN "
                     "MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE LEFT JOIN VINCULOS_FUNCIONARIO VP ON VP.MATRICULA = "
                     "NULLIF(FT.MATRIC_PEN, '') LEFT JOIN FUNCIONARIO PF ON PF.MATRICULA = VP.CD_FUNCIONA WHERE "
                     "S.INF_TCM = 'S' AND VF.ATIVO = 'N' AND VF.DATA_DESLIG BETWEEN DATE '2024-05-01' AND "
                     "DATE '2024-05-31' AND L.INFTCM = 'S' AND VF.VINCULO IN (1, 2, 3, 4) ORDER BY VF.ORGAO, F.NOME")}},
    {"RA",
     {QStringLiteral("SELECT C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11 FROM RE WHERE ANO = '2024' AND COMP <> '202405'"),
      QStringLiteral("SELECT VF.MATRICULA, F.CPF, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.NUM_EXPED, "
                     "FT.NUM_EXPED_DESLIG, FT.NUM_EXPED_RA, FT.TIPORA, FT.TIPO_EXPED_RA, FT.DATA_EXPED_RA, "
                     "FT.DATA_PUBLI_EXPED_RA, FT.T_AMP_RA, FT.NUM_AMP_RA, FT.DATA_AMP_RA, FT.DATA_PUBLI_RA, "
                     "O.CDORG_TCM, U.CD_UNID_ORC_TCM FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO_TCMCE FT ON "
                     "FT.MATRICULA = VF.MATRICULA JOIN FUNCIONARIO F ON F.MATRICULA = FT.CD_FUNCIONA JOIN LOTACAO L ON "
                     "L.CODIGO = VF.LOTACAO JOIN ORGAO O ON O.CODIGO = VF.ORGAO LEFT JOIN UNID_ORC U ON U.CODIGO = "
                     "VF.CD_UNID_ORC WHERE L.INFTCM = 'S' AND FT.NUM_EXPED_RA IS NOT NULL AND VF.VINCULO IN (1, 2, 3, 4) "
                     "ORDER BY VF.ORGAO, F.NOME")}},
};

qint64 ler(db::Transaction& tx, const QStringList& sqls)
{
    qint64 linhas = 0;
    for (const QString& sql : sqls) {
        db::Query q(tx, sql);
        q.execute();
        const int colunas = int(q.columns().size());
        while (q.next()) {
            for (int i = 0; i < colunas; ++i)
                (void)q.value(i).toString();
            ++linhas;
        }
    }
    return linhas;
}

// A gauge and status label that show nothing.
struct ProgressoMudo : sim::ProgressoSIM
{
    void status(const QString&) override {}
    void posicao(int, int) override {}
};

using Gerador = std::function<void(const sim::ContextoGeracao&, const sim::ParametrosGeracao&, const QString&)>;

int medir(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    db::ConnectParams cs;
    cs.database = QDir(pasta).filePath(QStringLiteral("SIM.FDB"));
    db::Attachment attSim = db::Attachment::attach(cs);
    db::Transaction txSim(attSim);
    benchentidade::SemMensagens sink;
    sim::AnalisadorSIM analisador(txSim, pasta, &sink);
    analisador.fano = QStringLiteral("2024");
    analisador.fmes = QStringLiteral("05");
    FuncaoGeral::SqlEnv env;
    env.root = pasta;
    env.mensagens = &sink;
    ProgressoMudo progresso;
    const sim::ContextoGeracao ctx{tx, env, analisador, &progresso};
    const sim::ParametrosGeracao p = parametros(pasta);
    const std::pair<const char*, Gerador> geradores[] = {
        {"AP", sim::processaAGPM},
        {"CR", sim::processaCR},
        {"IR", sim::processaIREM},
        {"DS", [](const sim::ContextoGeracao& c, const sim::ParametrosGeracao& pp, const QString& caminho) {
             sim::processaDESLIG_AGPM(c, pp, caminho, false);
         }},
        {"RA", sim::processaREING_AGPM},
    };
    std::printf("\n=== %d bonds (load average %s)\n", n, qPrintable(cargaMedia()));
    std::printf("%-3s %9s %8s %8s %6s\n", "", "lines", "R s", "T s", "T/R");
    bool dentro = true;
    for (const auto& [codigo, gerar] : geradores) {
        QStringList sqls;
        for (const auto& [c, s] : kLeituras)
            if (qstrcmp(c, codigo) == 0)
                sqls = s;
        // Each side twice; the faster pass counts (the second finds the caches the first warmed).
        double r = 0, t = 0;
        for (int passo = 0; passo < 2; ++passo) {
            const auto t0 = Clock::now();
            ler(tx, sqls);
            const double rp = secondsSince(t0);
            r = passo == 0 ? rp : std::min(r, rp);
        }
        const QString caminho = QDir(pasta).filePath(sim::nomeArquivoSIM(QLatin1String(codigo), p.ano, p.mes));
        for (int passo = 0; passo < 2; ++passo) {
            const auto t0 = Clock::now();
            gerar(ctx, p, caminho);
            const double tp = secondsSince(t0);
            t = passo == 0 ? tp : std::min(t, tp);
        }
        int linhas = 0;
        QFile f(caminho);
        if (f.open(QIODevice::ReadOnly))
            linhas = int(f.readAll().count('\n'));
        // A file whose reading takes less than 50 ms (IR: the entity's events, whatever N) is shown
        // but not judged: its ratio is noise.
        const bool julgado = r >= 0.05;
        std::printf("%-3s %9d %8.2f %8.2f %6.2f%s\n", codigo, linhas, r, t, r > 0 ? t / r : 0.0,
                    julgado ? "" : "  (too short to judge)");
        dentro = dentro && (!julgado || t <= 2 * r);
    }
    std::printf("target T <= 2 x R per file: %s\n", dentro ? "met" : "NOT met");
    std::printf("keys of the year in memory: %lld bytes; peak memory %ld MiB\n",
                static_cast<long long>(analisador.chaves().bytes()), picoMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "50000", "bench_sim_cadastro");
    if (tamanhos.isEmpty())
        return 2;
    const QString de = argc > 2 && QByteArray(argv[2]) != "-" ? QString::fromLocal8Bit(argv[2]) : QString();
    for (int n : tamanhos) {
        QTemporaryDir dir;
        static const char* const kBancos[] = {"folha.fdb", "auditoria.fdb", "SIM.FDB"};
        const bool ok = de.isEmpty()
                            ? QProcess::execute(QStringLiteral(ZZ_SOURCE_DIR "/scripts/create-database"),
                                                {QStringLiteral("--all"), dir.path()}) == 0
                            : std::all_of(std::begin(kBancos), std::end(kBancos), [&](const char* f) {
                                  return QFile::copy(QDir(de).filePath(QLatin1String(f)),
                                                     QDir(dir.path()).filePath(QLatin1String(f)));
                              });
        if (!ok) {
            std::fprintf(stderr, "cannot prepare the databases\n");
            return 1;
        }
        if (benchsim::gerarEntidadeSim(dir.path(), n) != 0)
            return 1;
        movimentos(dir.path());
        if (medir(dir.path(), n) != 0)
            return 1;
    }
    return 0;
}
