// The SIM files of a month built from the accounting-integration tables, over the synthetic
// entity whose May 2024 is copied into INTEGRAFOL100/220/420/440/500/540 by this program:
//   R  the raw read of the integration rows the generators read (INTEGRAFOL500 and 540 of the
//      competence with their 420 and 440 rows, 220 of the year, 100), every column to its end;
//   T  job SIM: the five generators IR, AP, CR, FP and AF writing their files (fresh record sets,
//      the history's keys checked, a progress display attached that shows nothing, their shared
//      reads made once, as the flow has them);
//      job FLUXO: the whole flow (critiques, generators, analyser, copy into the SIM folder),
//      printed beside it without a target.
//   F  beside the target (job SIM): the raw read of the rows beyond the integration tables that
//      the generators cannot do without (see kLeiturasFora), in R's process after R.
// Each side runs in a fresh process, twice, the faster pass counting; the peak memory is that
// process's own. Target (job SIM): T <= 2 x R; memory growing only with the keys the maps hold.
//
//   bench_sim_integracao [N,N... [DIR]]   with the options of BenchArquivosSIM.h
//                                         (ZZ_BENCH_JOBS=SIM leaves the long whole flow out);
//   ZZ_BENCH_SAIDA=FOLDER                 copies the five files of job SIM into FOLDER, and the
//                                         error list's rows into FOLDER/erros.txt (inside the
//                                         timed pass: to compare builds' output, not to time).

#include "BenchArquivosSIM.h"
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
#include <QFileInfo>

#include <cstdio>

namespace {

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

// F: the rows beyond the integration tables that the generators cannot do without, read as
// the generators select them (the same columns and conditions): the register of the bonds, persons
// and court data (AP, CR, AF), the month's pay rows of the pension sums (FP) and the dependants of
// the family allowance (AP, AF). Printed beside the target: R + F is what a run that only read
// would cost.
const QStringList kLeiturasFora = {
    QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.HORA_SEM, VF.DATA_DESLIG, VF.SETOR, VF.CARGO, "
                   "VF.HORAS_TRAB FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA IS NOT NULL ORDER BY VF.CD_FUNCIONA"),
    QStringLiteral("SELECT F.MATRICULA, F.CPF, F.NOME, F.MAE, F.PAI, F.DATANASC, F.RG, F.ORG_EMISSOR, "
                   "F.RG_UFORGEMIS, F.T_ELEITOR, F.ESTADO_CIVIL, F.GRAU_INSTRUCAO, F.SEXO, F.TELEFONE1, F.RUA, F.NRUA, "
                   "F.CEP, F.PIS_PASEP, F.TIPO_PIS_PASEP, F.COD_IBGE FROM FUNCIONARIO F ORDER BY F.MATRICULA"),
    QStringLiteral("SELECT FT.MATRICULA, FT.NUM_EXPED, FT.TIPO_EXPED, FT.DATA_EXPED, FT.TIPO_AMPARO, FT.NUM_AMPARO, "
                   "FT.DATA_AMPARO, FT.DATA_PUBLI_AMPARO, FT.DATA_POSSE, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, "
                   "FT.SIT_FUNC, FT.REG_FUNC, FT.REG_PREV, FT.TIPO_DE_CARGO FROM FUNCIONARIO_TCMCE FT "
                   "WHERE FT.MATRICULA IS NOT NULL"),
    QStringLiteral("SELECT F.MATRICULA, F.TIPOFOLHA, F.CODIGO, F.CPROV, F.CD_PROVENTO, F.VL_TOTAL_PRO, "
                   "F.VL_TOTAL_DSP, F.BASE_PM, F.TIPODECIMO, F.VINCULO, F.CD_ORGAO, F.CD_SETOR "
                   "FROM FOLHA F WHERE F.ANO_REF = '2024' AND F.MES_REF = '05'"),
    QStringLiteral("SELECT COD_FUNCIO, DAT_NASC, DTA_VENC_SF, TIPO_DEP FROM DEPENDENTES "
                   "WHERE DEP_SF = 'S' AND (DAT_NASC >= DATE '2010-04-01' OR TIPO_DEP = '05')"),
};

qint64 ler(db::Transaction& tx, const QStringList& leituras = kLeituras)
{
    qint64 linhas = 0;
    for (const QString& sql : leituras) {
        db::Query q(tx, sql);
        q.execute();
        linhas += benchentidade::lerAteOFim(q);
    }
    return linhas;
}

// The file's lines, read in pieces: a whole AP file read at once would count in T's peak.
int contarLinhas(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    int linhas = 0;
    QByteArray parte(1 << 16, Qt::Uninitialized);
    for (qint64 n; (n = f.read(parte.data(), parte.size())) > 0;)
        linhas += int(QByteArrayView(parte.constData(), n).count('\n'));
    return linhas;
}

const char* const kCodigos[] = {"IR", "AP", "CR", "FP", "AF"};

// One side of one job in this process: R the raw read; T the five generators ("SIM") or the
// whole flow ("FLUXO"), each pass over fresh record sets as a run of the form has them.
int corrida(const QString& pasta, const QString& lado, const QString& job)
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
    benchsim::ProgressoMudo progresso;
    sim::ParametrosIntegracao p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.codmun = QStringLiteral("123");
    p.caminho = QDir(pasta).filePath(QStringLiteral("trabalho"));
    p.diaNormal = QStringLiteral("20");

    const auto cincoGeradores = [&]() -> qint64 {
        TDmIntegra dm;
        dm.createDatasets(FuncaoGeral::DbCtx{tx, env});
        sim::AnalisadorSIM analisador(txSim, pasta, &sink);
        analisador.fano = p.ano;
        analisador.fmes = p.mes;
        sim::LeiturasIntegracao leituras;
        const sim::ContextoIntegracao c{tx, env, dm, analisador, &progresso, &leituras};
        using Gerador = void (*)(const sim::ContextoIntegracao&, const sim::ParametrosIntegracao&);
        const Gerador geradores[] = {sim::GeraIRIntegracao, sim::GeraAPIntegracao, sim::GeraCRIntegracao,
                                     sim::GeraFPIntegracao, sim::GeraAFIntegracao};
        double segundos[5] = {};
        long picos[5] = {};
        for (int i = 0; i < 5; ++i) {
            const auto t0 = benchentidade::Clock::now();
            geradores[i](c, p);
            segundos[i] = benchentidade::secondsSince(t0);
            picos[i] = benchentidade::picoProprioMiB();
        }
        qint64 linhas = 0;
        QStringList partes;
        for (int i = 0; i < 5; ++i) {
            const char* codigo = kCodigos[i];
            const QString arquivo = sim::arquivoIntegracao(p.caminho, QLatin1String(codigo), p.ano, p.mes);
            const int n = contarLinhas(arquivo);
            partes << QStringLiteral("%1 %2 (%3 s, peak %4 MiB)")
                          .arg(QLatin1String(codigo))
                          .arg(n)
                          .arg(segundos[i], 0, 'f', 2)
                          .arg(picos[i]);
            linhas += n;
            if (const QString saida = qEnvironmentVariable("ZZ_BENCH_SAIDA"); !saida.isEmpty()) {
                QDir().mkpath(saida);
                const QString destino = QDir(saida).filePath(QFileInfo(arquivo).fileName());
                QFile::remove(destino);
                QFile::copy(arquivo, destino);
            }
        }
        if (const QString saida = qEnvironmentVariable("ZZ_BENCH_SAIDA"); !saida.isEmpty()) {
            // The error list's rows as the report would take them, one a line.
            QFile f(QDir(saida).filePath(QStringLiteral("erros.txt")));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                dm.erros.aCada([&f](const data::ErroExportacao& e) {
                    f.write(QStringList{e.tipo, e.tipoDesc, e.chave, e.descChave, e.mensagem}.join(u'|').toUtf8() + '\n');
                });
            }
        }
        std::printf("  lines: %s; history keys %lld bytes; findings held for the error list %d + %d\n",
                    qPrintable(partes.join(QStringLiteral(", "))), static_cast<long long>(analisador.chaves().bytes()),
                    dm.erros.quantidade(), dm.cdsErroAGENTES.recordCount());
        return linhas;
    };
    const auto fluxo = [&]() -> qint64 {
        TDmIntegra dm;
        dm.createDatasets(FuncaoGeral::DbCtx{tx, env});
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
        saidas.mostrarErros = [&erros](TDmIntegra& d, const QString&) { erros = d.erros.quantidade(); };
        const sim::FimIntegracao fim = sim::processaSIMIntegracao(cg, dm, pf, saidas);
        std::printf("  whole flow ended %d%s\n", int(fim),
                    erros >= 0 ? qPrintable(QStringLiteral(" at the error list (%1 rows)").arg(erros)) : "");
        return erros;
    };
    if (lado == u"R") {
        // F in the same process after R, measured as R is (job SIM only: the whole flow reads more).
        const int r = benchsim::corridaArquivo(pasta, lado, job, [&]() -> qint64 { return ler(tx); });
        if (r != 0 || job != u"SIM")
            return r;
        return benchsim::corridaArquivo(pasta, QStringLiteral("F"), job,
                                        [&]() -> qint64 { return ler(tx, kLeiturasFora); });
    }
    return benchsim::corridaArquivo(pasta, lado, job,
                                    [&]() -> qint64 { return job == u"FLUXO" ? fluxo() : cincoGeradores(); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--run")
        return corrida(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    return benchsim::executar(argc, argv, "bench_sim_integracao", {"SIM", "FLUXO"}, [](const QString& pasta, int n) {
        if (benchsim::gerarEntidadeSim(pasta, n) != 0)
            return 1;
        tabelasIntegracao(pasta);
        return 0;
    });
}
