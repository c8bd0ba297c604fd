// The SIM files of the registers (AP agents, CR grants, IR items, DS dismissals, RA re-entries)
// of a month over the synthetic entity with its court data, each against the raw read of its
// own statements measured in the same run:
//   R  the generator's own selection statements, as it runs them (same columns, conditions and
//      order), their rows and columns read plainly to their end (for AP its three passes, each
//      agent's dependants counted in its row, for CR the grants paid and the imported rows, for
//      RA the year's re-entries already sent and the re-entries);
//   T  the generator writing its file, with the key checks against the year's history and a
//      progress display attached (so the row counts the gauge needs are run, as in the form).
// Each side of each file runs in a fresh process of its own (twice; the faster pass counts),
// so the peak memory each reports (VmHWM) is its own; the generator's memory is its peak above
// its raw read's. Targets: T <= 2 x R per file; memory flat in N apart from the year's keys:
// those of the history the analyser reads, and, for AP, those of the agents the run writes,
// whose bytes the bench prints beside the growth.
//
//   bench_sim_cadastro [N,N... [DIR]]
//       the numbers of bonds (default 10000,50000); DIR holds folha.fdb, auditoria.fdb and
//       SIM.FDB to copy ("-": created from schema/).
//   ZZ_BENCH_GUARDAR=FOLDER keeps each size's written databases in FOLDER/N/;
//   ZZ_BENCH_PRONTO=1 with DIR takes the databases as already written (entity and the month's
//       movements), to measure again: DIR/N/ for each size N (the folder ZZ_BENCH_GUARDAR
//       filled), else DIR itself for the one size given;
//   ZZ_BENCH_JOBS=AP,RA (say) measures only the files named;
//   ZZ_BENCH_RODADAS=K runs each file's R and T processes K times over, alternating (the fastest
//       of each side counts), to steady the ratio on a loaded machine;
//   ZZ_BENCH_ARQUIVOS=FOLDER copies each file T wrote there (to compare two builds' files).

#include "BenchArquivosSIM.h"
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
using benchentidade::secondsSince;

using benchentidade::cargaMedia;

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

// The generators' statements with this run's values written in (the generators bind them).
const QString kPaga = QStringLiteral(
    "FO.ANO_REF = '2024' AND FO.MES_REF = '05' AND ((COALESCE(FO.VL_TOTAL_PRO, 0) > 0) OR "
    "(COALESCE(FO.VL_TOTAL_DSP, 0) > 0) AND FO.TIPOFOLHA NOT IN ('A', 'F', 'P'))");
const QString kAgente = QStringLiteral(
    "VF.MATRICULA, VF.HORA_SEM, F.CPF, F.NOME, F.MAE, F.PAI, F.DATANASC, F.RG, "
    "F.ORG_EMISSOR, F.T_ELEITOR, F.ESTADO_CIVIL, F.GRAU_INSTRUCAO, F.SEXO, F.TELEFONE1, F.RUA, F.NRUA, "
    "F.COMPLEMENTO, F.CEP, F.PIS_PASEP, F.TIPO_PIS_PASEP, FT.NUM_EXPED, FT.TIPO_EXPED, FT.DATA_EXPED, "
    "FT.TIPO_AMPARO, FT.NUM_AMPARO, FT.DATA_AMPARO, FT.DATA_PUBLI_AMPARO, FT.DATA_POSSE, FT.F_INGRESSO, "
    "FT.TR_SERV_PUBLICO, FT.SIT_FUNC, FT.REG_FUNC, FT.REG_PREV, FT.TIPO_DE_CARGO, O.CDORG_TCM, "
    "U.CD_UNID_ORC_TCM, M.NOME_MUNICIPIO, M.COD_UF, CG.CBO, "
    "(SELECT FIRST 1 CB.NR_CBO FROM CARGOS_TCMCE CT JOIN CBO_TCM CB ON CB.CODIGO = CT.CD_CBO_TCM "
    " WHERE CT.CD_CARGO = VF.CARGO) AS NR_CBO, "
    "(SELECT COUNT(*) FROM DEPENDENTES DP WHERE DP.COD_FUNCIO = F.MATRICULA AND DP.DEP_SF = 'S' AND "
    "(DP.TIPO_DEP = '05' OR (IIF(DP.DTA_VENC_SF < DATEADD(14 YEAR TO DP.DAT_NASC), DP.DTA_VENC_SF, DATEADD(14 YEAR "
    "TO DP.DAT_NASC)) > DATE '2024-05-31' AND DP.DAT_NASC < DATE '2024-05-31') OR IIF(DP.DTA_VENC_SF < DATEADD(14 "
    "YEAR TO DP.DAT_NASC), DP.DTA_VENC_SF, DATEADD(14 YEAR TO DP.DAT_NASC)) BETWEEN DATE '2024-05-01' AND "
    "DATE '2024-05-31')) AS NR_DEP");
const QString kJuncoes = QStringLiteral(
    "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN SETOR S ON S.CODIGO = VF.SETOR LEFT JOIN CARGOS CG ON "
    "CG.CODIGO = VF.CARGO LEFT JOIN MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE ");

// R of each file: its statements.
const std::pair<const char*, QStringList> kLeituras[] = {
    {"AP",
     {QStringLiteral("SELECT %1 FROM (SELECT FO.MATRICULA, FO.CD_ORGAO, FO.CD_UNID_ORC FROM FOLHA FO WHERE %2 AND "
                     "FO.VINCULO IN (1, 2, 3, 4) GROUP BY FO.MATRICULA, FO.CD_ORGAO, FO.CD_UNID_ORC) G JOIN "
                     "VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = G.MATRICULA JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA "
                     "= VF.MATRICULA JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA %3 JOIN ORGAO O ON O.CODIGO = "
                     "G.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = G.CD_UNID_ORC WHERE L.INFTCM = 'S' AND S.INF_TCM = 'S' "
                     "ORDER BY O.CDORG_TCM, F.NOME, VF.MATRICULA, U.CD_UNID_ORC_TCM")
          .arg(kAgente, kPaga, kJuncoes),
      QStringLiteral("SELECT %1 FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
                     "JOIN FUNCIONARIO F ON F.MATRICULA = FT.CD_FUNCIONA %2 JOIN ORGAO O ON O.CODIGO = VF.ORGAO JOIN "
                     "UNID_ORC U ON U.CODIGO = VF.CD_UNID_ORC WHERE L.INFTCM = 'S' AND S.INF_TCM = 'S' AND VF.VINCULO "
                     "IN (1, 2, 3, 4) AND NOT EXISTS (SELECT 1 FROM FOLHA FO WHERE FO.MATRICULA = VF.MATRICULA AND %3) "
                     "AND ((VF.ATIVO = 'S' AND VF.DAT_ADMISS <= DATE '2024-05-31') OR (VF.ATIVO = 'N' AND "
                     "VF.DATA_DESLIG BETWEEN DATE '2024-05-01' AND DATE '2024-05-31')) "
                     "ORDER BY O.CDORG_TCM, F.NOME, VF.MATRICULA")
          .arg(kAgente, kJuncoes, kPaga),
      QStringLiteral("SELECT * FROM AP_OUT WHERE COMP = '202405' ORDER BY C4, C5, C6, C7, C8, C9")}},
    {"CR",
     {QStringLiteral("SELECT C.CONC_CD_PROVENTO, C.NUM_EXPED_CONC, C.TIPO_EXPED_CONC, C.DATA_EXPED_CONC, "
                     "C.DATA_PUBLI_CONC, VF.MATRICULA, F.CPF, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.NUM_EXPED, "
                     "FT.TIPO_EXPED, FT.DATA_EXPED, FT.NUM_EXP_CCOMISS, FT.TIPO_EXP_CCOMISS, FT.DTA_EXP_CCOMISS, "
                     "I.CD_TCM, P.CPROV, O.CDORG_TCM, U.CD_UNID_ORC_TCM FROM "
                     "(SELECT FO.MATRICULA, FO.CD_PROVENTO, FO.CD_ORGAO, FO.CD_UNID_ORC FROM FOLHA FO WHERE "
                     "FO.ANO_REF = '2024' AND FO.MES_REF = '05' AND FO.VINCULO IN (1, 2, 3, 4) AND "
                     "(COALESCE(FO.VL_TOTAL_PRO, 0) > 0 OR COALESCE(FO.VL_TOTAL_DSP, 0) > 0) AND FO.TIPOFOLHA NOT "
                     "IN ('A', 'F', 'P') GROUP BY FO.MATRICULA, FO.CD_PROVENTO, FO.CD_ORGAO, FO.CD_UNID_ORC) G "
                     "JOIN CONCESSAO_ITENS C ON C.MATRICULA = G.MATRICULA AND C.CONC_CD_PROVENTO = G.CD_PROVENTO "
                     "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = C.MATRICULA JOIN FUNCIONARIO_TCMCE FT ON "
                     "FT.MATRICULA = VF.MATRICULA JOIN IR_TCM_CE I ON I.CD_PROVENTO = C.CONC_CD_PROVENTO JOIN "
                     "PROVENTOS P ON P.CODIGO = C.CONC_CD_PROVENTO JOIN FUNCIONARIO F ON F.MATRICULA = "
                     "C.CON_CD_FUNCIONA JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN SETOR S ON S.CODIGO = VF.SETOR "
                     "JOIN ORGAO O ON O.CODIGO = G.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = G.CD_UNID_ORC WHERE "
                     "P.ATIVO = 'S' AND P.INF_TCM = 'S' AND L.INFTCM = 'S' AND S.INF_TCM = 'S' "
                     "ORDER BY O.CDORG_TCM, U.CD_UNID_ORC_TCM, VF.MATRICULA"),
      QStringLiteral("SELECT C4, C5, C6, C7, C8, C9, C10, C11, C12, C13, C14 FROM CR_OUT WHERE COMP = '202405' "
                     "ORDER BY C4, C5, C6, C10")}},
    {"IR",
     {QStringLiteral("SELECT P.CODIGO, P.NOME, P.TIPO, I.CD_TCM, I.CLASSIFICACAO, I.T_AMPARO, I.NUM_AMPARO, I.DATA_AMPARO, "
                     "I.NUM_DECRETO, I.DATA_DECRETO, I.DTA_PUBLI_DECRETO, I.TIPO_AMP_ER, I.NUM_AMP_ER, I.DATA_AMP_ER, "
                     "I.NUM_NORMA_ER, I.DATA_NORMA_ER, I.DATA_PUBLI_NORMA_ER FROM PROVENTOS P JOIN IR_TCM_CE I ON "
                     "I.CD_PROVENTO = P.CODIGO WHERE P.ATIVO = 'S' AND P.INF_TCM = 'S'")}},
    {"DS",
     {QStringLiteral("SELECT VF.MATRICULA, F.CPF, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.NUM_EXPED, FT.NUM_EXPED_DESLIG, "
                     "FT.TIPO_EXPED_DESLIG, FT.TIPO_DESLIG, FT.DATA_EXPED_DESLIG, FT.DATA_PUBLI_DESLIG, O.CDORG_TCM, "
                     "O.NUM_ORGAO, U.CD_UNID_ORC_TCM, S.NUM_SETOR, M.NOME_MUNICIPIO, M.COD_UF, PF.MATRICULA AS "
                     "PENSIONISTA, PF.NOME AS NOME_PEN, PF.CPF AS CPF_PEN, PF.TELEFONE1 AS TEL_PEN, PF.RUA AS RUA_PEN, "
                     "PF.NRUA AS NRUA_PEN, PF.COMPLEMENTO AS COMPL_PEN, PF.CEP AS CEP_PEN FROM VINCULOS_FUNCIONARIO VF "
                     "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA JOIN FUNCIONARIO F ON F.MATRICULA = "
                     "FT.CD_FUNCIONA JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN SETOR S ON S.CODIGO = VF.SETOR JOIN "
                     "ORGAO O ON O.CODIGO = VF.ORGAO LEFT JOIN UNID_ORC U ON U.CODIGO = VF.CD_UNID_ORC LEFT JOIN "
                     "MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE LEFT JOIN VINCULOS_FUNCIONARIO VP ON VP.MATRICULA = "
                     "NULLIF(FT.MATRIC_PEN, '') LEFT JOIN FUNCIONARIO PF ON PF.MATRICULA = VP.CD_FUNCIONA WHERE "
                     "S.INF_TCM = 'S' AND VF.ATIVO = 'N' AND VF.DATA_DESLIG BETWEEN DATE '2024-05-01' AND "
                     "DATE '2024-05-31' AND L.INFTCM = 'S' AND VF.VINCULO IN (1, 2, 3, 4) "
                     "ORDER BY VF.ORGAO, F.NOME, VF.MATRICULA")}},
    {"RA",
     {QStringLiteral("SELECT C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11 FROM RE WHERE ANO = '2024' AND COMP <> '202405'"),
      QStringLiteral("SELECT VF.MATRICULA, F.CPF, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.NUM_EXPED, "
                     "FT.NUM_EXPED_DESLIG, FT.NUM_EXPED_RA, FT.TIPORA, FT.TIPO_EXPED_RA, FT.DATA_EXPED_RA, "
                     "FT.DATA_PUBLI_EXPED_RA, FT.T_AMP_RA, FT.NUM_AMP_RA, FT.DATA_AMP_RA, FT.DATA_PUBLI_RA, "
                     "O.CDORG_TCM, U.CD_UNID_ORC_TCM FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO_TCMCE FT ON "
                     "FT.MATRICULA = VF.MATRICULA JOIN FUNCIONARIO F ON F.MATRICULA = FT.CD_FUNCIONA JOIN LOTACAO L ON "
                     "L.CODIGO = VF.LOTACAO JOIN ORGAO O ON O.CODIGO = VF.ORGAO LEFT JOIN UNID_ORC U ON U.CODIGO = "
                     "VF.CD_UNID_ORC WHERE L.INFTCM = 'S' AND FT.NUM_EXPED_RA IS NOT NULL AND VF.VINCULO IN (1, 2, 3, 4) "
                     "ORDER BY VF.ORGAO, F.NOME, VF.MATRICULA")}},
};
const char* const kArquivos[] = {"AP", "CR", "IR", "DS", "RA"};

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

Gerador gerador(const QString& codigo)
{
    if (codigo == u"AP")
        return sim::processaAGPM;
    if (codigo == u"CR")
        return sim::processaCR;
    if (codigo == u"IR")
        return sim::processaIREM;
    if (codigo == u"DS")
        return [](const sim::ContextoGeracao& c, const sim::ParametrosGeracao& pp, const QString& caminho) {
            sim::processaDESLIG_AGPM(c, pp, caminho, false);
        };
    return sim::processaREING_AGPM;
}

// One side ("R" or "T") of one file, in this process: run twice, the faster pass counting.
// Hands "<lado><codigo>.txt" (seconds, peak MiB, the peak before the first pass) to the parent.
int corrida(const QString& pasta, const QString& lado, const QString& codigo)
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
    QStringList sqls;
    for (const auto& [c, s] : kLeituras)
        if (codigo == QLatin1String(c))
            sqls = s;
    const Gerador gerar = gerador(codigo);
    const QString caminho = QDir(pasta).filePath(sim::nomeArquivoSIM(codigo, p.ano, p.mes));
    const long picoAntes = benchentidade::picoProprioMiB();
    double melhor = 0;
    qint64 escritas = 0; // AP: the bytes of the keys of the agents written
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        if (lado == u"R")
            ler(tx, sqls);
        else if (codigo == u"AP")
            escritas = sim::processaAGPM(ctx, p, caminho).bytesChaves;
        else
            gerar(ctx, p, caminho);
        const double s = secondsSince(t0);
        melhor = passo == 0 ? s : std::min(melhor, s);
    }
    const QByteArray valor = QByteArray::number(melhor, 'g', 10) + ' '
                             + QByteArray::number(qlonglong(benchentidade::picoProprioKiB())) + ' '
                             + QByteArray::number(qlonglong(picoAntes)) + ' '
                             + QByteArray::number(static_cast<long long>(analisador.chaves().bytes())) + ' '
                             + QByteArray::number(static_cast<long long>(escritas));
    benchentidade::gravar(pasta, qPrintable(lado + codigo + QStringLiteral(".txt")), valor);
    return 0;
}

struct Medida
{
    QString codigo;
    int linhas = 0;
    double r = 0, t = 0;
    long picoR = 0, picoT = 0; // KiB
    long long chaves = 0;   // the history's keys of the year, bytes
    long long escritas = 0; // the keys of the agents the run wrote (AP), bytes
};

std::vector<Medida> medir(const QString& pasta, int n)
{
    std::vector<Medida> medidas;
    QStringList arquivos;
    for (const char* c : kArquivos)
        arquivos << QLatin1String(c);
    std::printf("\n=== %d bonds (load average %s)\n", n, qPrintable(cargaMedia()));
    for (const QString& codigo : benchsim::arquivosPedidos(arquivos)) {
        Medida m;
        m.codigo = codigo;
        // The fastest of each side counts, and the highest peak.
        benchsim::rodadasArquivo(pasta, n, codigo,
                                 [&](int rodada, const QList<QByteArray>& r, const QList<QByteArray>& t) {
                                     m.r = rodada == 0 ? r.value(0).toDouble() : std::min(m.r, r.value(0).toDouble());
                                     m.picoR = std::max(m.picoR, r.value(1).toLong());
                                     m.t = rodada == 0 ? t.value(0).toDouble() : std::min(m.t, t.value(0).toDouble());
                                     m.picoT = std::max(m.picoT, t.value(1).toLong());
                                     m.chaves = t.value(3).toLongLong();
                                     m.escritas = t.value(4).toLongLong();
                                 });
        const QString nome = sim::nomeArquivoSIM(codigo, QStringLiteral("2024"), QStringLiteral("05"));
        QFile f(QDir(pasta).filePath(nome));
        if (f.open(QIODevice::ReadOnly))
            m.linhas = int(f.readAll().count('\n'));
        if (const QString copia = qEnvironmentVariable("ZZ_BENCH_ARQUIVOS"); !copia.isEmpty()) {
            QFile::remove(QDir(copia).filePath(nome));
            QFile::copy(QDir(pasta).filePath(nome), QDir(copia).filePath(nome));
        }
        std::printf("%s: %d lines, R %.2f s, T %.2f s, T/R %.2f; peak R %ld MiB, T %ld MiB, T above R %ld MiB\n",
                    qPrintable(codigo), m.linhas, m.r, m.t, m.r > 0 ? m.t / m.r : 0.0, m.picoR / 1024,
                    m.picoT / 1024, m.picoT / 1024 - m.picoR / 1024);
        std::fflush(stdout);
        medidas.push_back(m);
    }
    return medidas;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--run")
        return corrida(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "10000,50000", "bench_sim_cadastro");
    if (tamanhos.isEmpty())
        return 2;
    const QString de = benchsim::pastaBancos(argc, argv);
    if (!benchsim::bancosValidos(de, tamanhos))
        return 2;
    std::vector<std::pair<int, std::vector<Medida>>> todas;
    for (int n : tamanhos) {
        QTemporaryDir dir;
        const bool ok = benchsim::prepararBancos(de, n, dir.path(), [](const QString& pasta, int m) {
            if (benchsim::gerarEntidadeSim(pasta, m) != 0)
                return 1;
            movimentos(pasta);
            return 0;
        });
        if (!ok)
            return 1;
        todas.emplace_back(n, medir(dir.path(), n));
    }

    std::printf("\n%8s %3s %8s %8s %8s %6s %8s %8s %8s\n", "bonds", "", "lines", "R s", "T s", "T/R", "peak R",
                "peak T", "T-R MiB");
    bool dentro = true;
    for (const auto& [n, medidas] : todas)
        for (const Medida& m : medidas) {
            // A file whose reading takes less than 50 ms (IR: the entity's events, whatever N) is
            // shown but not judged: its ratio is noise.
            const bool julgado = m.r >= 0.05;
            std::printf("%8d %3s %8d %8.2f %8.2f %6.2f %8ld %8ld %8ld%s\n", n, qPrintable(m.codigo), m.linhas, m.r,
                        m.t, m.r > 0 ? m.t / m.r : 0.0, m.picoR / 1024, m.picoT / 1024, m.picoT / 1024 - m.picoR / 1024,
                        julgado ? "" : "  (too short to judge)");
            dentro = dentro && (!julgado || m.t <= 2 * m.r);
        }
    std::printf("target T <= 2 x R per file: %s\n", dentro ? "met" : "NOT met");
    if (todas.size() > 1) {
        const auto& [na, a] = todas.front();
        const auto& [nb, b] = todas.back();
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            std::printf("%s: generator's peak above its raw read's %ld KiB at %d bonds, %ld KiB at %d (grows %ld KiB); "
                        "the year's keys: history %lld and %lld KiB, written by the run %lld and %lld KiB (grow %lld "
                        "KiB)\n",
                        qPrintable(a[i].codigo), a[i].picoT - a[i].picoR, na, b[i].picoT - b[i].picoR, nb,
                        (b[i].picoT - b[i].picoR) - (a[i].picoT - a[i].picoR), a[i].chaves / 1024, b[i].chaves / 1024,
                        a[i].escritas / 1024, b[i].escritas / 1024,
                        (b[i].chaves + b[i].escritas - a[i].chaves - a[i].escritas) / 1024);
    }
    return 0;
}
