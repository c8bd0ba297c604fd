// The SIM files of a month built from the accounting-integration tables, over the synthetic
// entity whose May 2024 is copied into INTEGRAFOL100/220/420/440/500/540 by this program:
//   R  the raw read of the integration rows the generators read (INTEGRAFOL500 and 540 of the
//      competence with their 420 and 440 rows, 220 and 100 of the year), every column to its end;
//   T  the five generators IR, AP, CR, FP and AF writing their files (record sets filled, the
//      history's keys checked, a progress display attached), measured in the same run.
// Target: T <= 2 x R; memory growing only with the keys the maps hold. The whole flow
// (critiques, analyser, copy into the SIM folder) is timed beside it, without a target.
//
//   bench_sim_integracao [N,N... [DIR]]
//       the numbers of bonds (default 10000,50000); DIR holds folha.fdb, auditoria.fdb and
//       SIM.FDB to copy ("-": created from schema/).

#include "BenchDadosSim.h"
#include "BenchEntidade.h"
#include "integration/TDmIntegra.h"
#include "platform/dataset/Dataset.h"
#include "sim/AnalisadorSIM.h"
#include "sim/GeracaoIntegracaoSIM.h"
#include "sim/IntegracaoSIM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::picoMiB;
using benchentidade::secondsSince;

using benchentidade::cargaMedia;

// The integration tables of May 2024 from the entity's registers and pay rows; the competence
// accounted; April in the history.
void tabelasIntegracao(const QString& pasta)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    db::Transaction tx(att);
    // One CPF a person, as in a real register (the critique's entity gives them all one).
    tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET CPF = LPAD(MATRICULA, 11, '0')"));
    tx.execute(QStringLiteral(
        "INSERT INTO INTEGRAFOL220 (EXERCICIO, DTCOMPINIC, CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE) "
        "SELECT '2024', '012024', LPAD(O.NUM_ORGAO, 3, '0'), S.NUM_SETOR, O.CDORG_TCM, "
        "(SELECT FIRST 1 U.CD_UNID_ORC_TCM FROM UNID_ORC U WHERE U.CD_ORGAO = O.CODIGO ORDER BY U.CODIGO) "
        "FROM SETOR S JOIN ORGAO O ON O.CODIGO = S.CD_ORGAO"));
    tx.execute(QStringLiteral("INSERT INTO INTEGRAFOL420 (EXERCICIO, CDVINCULO, TPVINCULO) "
                              "SELECT '2024', LPAD(CODIGO, 2, '0'), 'A' FROM VINCULOS"));
    tx.execute(QStringLiteral("INSERT INTO INTEGRAFOL440 (EXERCICIO, CDITEMREMU, TPITEMREMU, GRITEMREMU, SUGRUPITEM) "
                              "SELECT '2024', CODIGO, IIF(TIPO = '+', 'R', 'D'), 'XX', 'YY' FROM PROVENTOS"));
    tx.execute(QStringLiteral(
        "INSERT INTO INTEGRAFOL500 (EXERCICIO, DTCOMPFPAG, CDMATRICUL, CDSECRETA, CDSETOR, FRMINGRESS) "
        "SELECT '2024', '052024', 'X' || VF.MATRICULA, LPAD(O.NUM_ORGAO, 3, '0'), S.NUM_SETOR, "
        "COALESCE(FT.F_INGRESSO, 'C') FROM VINCULOS_FUNCIONARIO VF JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
        "JOIN SETOR S ON S.CODIGO = VF.SETOR LEFT JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
        "WHERE EXISTS (SELECT 1 FROM FOLHA FO WHERE FO.MATRICULA = VF.MATRICULA AND FO.ANO_REF = '2024' "
        "AND FO.MES_REF = '05')"));
    tx.execute(QStringLiteral(
        "INSERT INTO INTEGRAFOL540 (EXERCICIO, DTCOMPFPAG, CDSECRETA, CDSETOR, TPFOPAGAME, CDMATRICUL, CDVINCULO, "
        "CDITEMREMU, CLASSIITEM, VLITEMREMU) "
        "SELECT '2024', '052024', LPAD(O.NUM_ORGAO, 3, '0'), S.NUM_SETOR, FO.TIPOFOLHA, 'X' || FO.MATRICULA, "
        "LPAD(FO.VINCULO, 2, '0'), FO.CD_PROVENTO, COALESCE((SELECT FIRST 1 I.CLASSIFICACAO FROM IR_TCM_CE I "
        "WHERE I.CD_PROVENTO = FO.CD_PROVENTO), 'O'), SUM(COALESCE(FO.VL_TOTAL_PRO, 0) + COALESCE(FO.VL_TOTAL_DSP, 0)) "
        "FROM FOLHA FO JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = FO.MATRICULA "
        "JOIN ORGAO O ON O.CODIGO = VF.ORGAO JOIN SETOR S ON S.CODIGO = VF.SETOR "
        "WHERE FO.ANO_REF = '2024' AND FO.MES_REF = '05' GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9"));
    // Every 10th agent also sent by the accounting, with its act.
    tx.execute(QStringLiteral(
        "INSERT INTO INTEGRAFOL100 (EXERCICIO, CDORGAO, CDUNIDADE, PAPELAGEN, DTINIAGEN, CDCFPAGEN, FRMINGRESS, "
        "TIPOVINCUL, NUEXPENOME, COMPENVIO) "
        "SELECT '2024', O.CDORG_TCM, '9' || MOD(VF.CODIGO, 10), LPAD(MOD(VF.CODIGO / 10, 100), 2, '0'), "
        "DATEADD(VF.CODIGO / 1000 DAY TO DATE '2020-01-01'), F.CPF, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.NUM_EXPED, "
        "'012024' FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
        "JOIN ORGAO O ON O.CODIGO = VF.ORGAO JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
        "WHERE MOD(VF.CODIGO, 10) = 0"));
    tx.execute(QStringLiteral("INSERT INTO FP_GERADA (ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO) SELECT DISTINCT '2024', "
                              "'05', TIPOFOLHA, 'CONTABILIZADA' FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05'"));
    tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET COD_MUN = '123'"));
    tx.commit();

    db::ConnectParams cs;
    cs.database = QDir(pasta).filePath(QStringLiteral("SIM.FDB"));
    db::Attachment attSim = db::Attachment::attach(cs);
    db::Transaction txSim(attSim);
    txSim.execute(QStringLiteral(
        "INSERT INTO FP (COMP, ANO, TP_DOC, CD_MUN, EX_ORC, CD_ORG, CD_UNI, DT_COM, TP_FOL, DT_EMI, DT_REF, VL_ORC, "
        "VL_DSP, VL_EXT) VALUES ('202404', '2024', '958', '123', '202400', '01', '01', '202404', 'AN', '20240430', "
        "'202404', '0', '0', '0')"));
    txSim.commit();
}

// R: the integration rows the generators read.
const QStringList kLeituras = {
    QStringLiteral("SELECT * FROM INTEGRAFOL500 WHERE EXERCICIO = '2024' AND DTCOMPFPAG = '052024'"),
    QStringLiteral("SELECT I.*, V.TPVINCULO, T.TPITEMREMU, T.GRITEMREMU, T.SUGRUPITEM FROM INTEGRAFOL540 I "
                   "LEFT JOIN INTEGRAFOL420 V ON V.EXERCICIO = I.EXERCICIO AND V.CDVINCULO = I.CDVINCULO "
                   "LEFT JOIN INTEGRAFOL440 T ON T.EXERCICIO = I.EXERCICIO AND T.CDITEMREMU = I.CDITEMREMU "
                   "WHERE I.EXERCICIO = '2024' AND I.DTCOMPFPAG = '052024'"),
    QStringLiteral("SELECT * FROM INTEGRAFOL220 WHERE EXERCICIO = '2024'"),
    QStringLiteral("SELECT * FROM INTEGRAFOL100"),
};

qint64 ler(db::Transaction& tx)
{
    qint64 linhas = 0;
    for (const QString& sql : kLeituras) {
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

struct ProgressoMudo : sim::ProgressoSIM
{
    void status(const QString&) override {}
    void posicao(int, int) override {}
};

int contarLinhas(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

int medir(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    db::ConnectParams cs;
    cs.database = QDir(pasta).filePath(QStringLiteral("SIM.FDB"));
    db::Attachment attSim = db::Attachment::attach(cs);
    db::Transaction txSim(attSim);
    benchentidade::SemMensagens sink;
    FuncaoGeral::SqlEnv env;
    env.root = pasta;
    env.mensagens = &sink;
    TDmIntegra dm;
    dm.createDatasets(FuncaoGeral::DbCtx{tx, env});
    ProgressoMudo progresso;
    sim::AnalisadorSIM analisador(txSim, pasta, &sink);
    analisador.fano = QStringLiteral("2024");
    analisador.fmes = QStringLiteral("05");
    const sim::ContextoIntegracao c{tx, env, dm, analisador, &progresso};
    sim::ParametrosIntegracao p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.codmun = QStringLiteral("123");
    p.caminho = QDir(pasta).filePath(QStringLiteral("trabalho"));
    p.diaNormal = QStringLiteral("20");

    std::printf("\n=== %d bonds (load average %s)\n", n, qPrintable(cargaMedia()));
    // Each side twice; the faster pass counts (the second finds the caches the first warmed).
    double r = 0, t = 0;
    qint64 linhasR = 0;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        linhasR = ler(tx);
        const double rp = secondsSince(t0);
        r = passo == 0 ? rp : std::min(r, rp);
    }
    const long antes = picoMiB();
    double partes[5] = {};
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        const auto medirParte = [&](int i, void (*g)(const sim::ContextoIntegracao&, const sim::ParametrosIntegracao&)) {
            const auto ti = Clock::now();
            g(c, p);
            const double s = secondsSince(ti);
            partes[i] = passo == 0 ? s : std::min(partes[i], s);
        };
        medirParte(0, sim::GeraIRIntegracao);
        medirParte(1, sim::GeraAPIntegracao);
        medirParte(2, sim::GeraCRIntegracao);
        medirParte(3, sim::GeraFPIntegracao);
        medirParte(4, sim::GeraAFIntegracao);
        const double tp = secondsSince(t0);
        t = passo == 0 ? tp : std::min(t, tp);
    }
    const char* codigos[] = {"IR", "AP", "CR", "FP", "AF"};
    std::printf("R: %lld integration rows read in %.2f s\n", static_cast<long long>(linhasR), r);
    for (int i = 0; i < 5; ++i)
        std::printf("  %s %8d lines %7.2f s\n", codigos[i],
                    contarLinhas(sim::arquivoIntegracao(p.caminho, QLatin1String(codigos[i]), p.ano, p.mes)), partes[i]);
    std::printf("T: the five generators %.2f s; T/R %.2f (target <= 2: %s)\n", t, r > 0 ? t / r : 0.0,
                t <= 2 * r ? "met" : "NOT met");
    std::printf("peak memory %ld MiB (%ld before the generators); history keys %lld bytes; AF records %d\n",
                picoMiB(), antes, static_cast<long long>(analisador.chaves().bytes()), dm.cdsAF.recordCount());

    // The whole flow, without a target.
    sim::ParametrosIntegracaoSIM pf;
    pf.ano = p.ano;
    pf.mes = p.mes;
    pf.codmun = p.codmun;
    pf.versao = QStringLiteral("202400");
    pf.pasta = QDir(pasta).filePath(QStringLiteral("SIM/2024/05"));
    pf.diaNormal = p.diaNormal;
    sim::AnalisadorSIM analisadorFluxo(txSim, pasta, &sink);
    const sim::ContextoGeracao cg{tx, env, analisadorFluxo, &progresso};
    sim::SaidasIntegracao saidas;
    int erros = -1;
    saidas.mostrarErros = [&erros](TDmIntegra& d, const QString&) { erros = d.cdsErros.recordCount(); };
    const auto t0 = Clock::now();
    const sim::FimIntegracao fim = sim::processaSIMIntegracao(cg, dm, pf, saidas);
    std::printf("whole flow (critiques, generators, analyser, copy): %.2f s, ended %d%s\n", secondsSince(t0),
                int(fim), erros >= 0 ? qPrintable(QStringLiteral(" at the error list (%1 rows)").arg(erros)) : "");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "10000,50000", "bench_sim_integracao");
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
        tabelasIntegracao(dir.path());
        if (medir(dir.path(), n) != 0)
            return 1;
    }
    return 0;
}
