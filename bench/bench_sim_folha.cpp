// The SIM payroll files of a month (FP, AF, BS, PN) and the generation summary (RS) over the
// synthetic entity with its court data, each against the raw read of its own selection, measured
// in the same run:
//   R  the file's own selection statements, exactly as the generator runs them (the generators
//      hand them out: sim::leiturasFP and the others), each read to its end through the plain
//      query with every column turned to text: FP its grouped pay rows and the two municipal
//      pension views, AF its agents' grouped pay rows, BS the retirees' and the leaves'
//      selections, PN the pensioners', RS the summary's items;
//   T  the file written as the generation writes it (processaFP, processaAGPF, processaBS,
//      processaPN; the summary laid out and paged), with a gauge and status label that show
//      nothing, so that whatever a display asks for is counted.
// Each side of each file runs in a fresh process, twice, the faster pass counting; the peak
// memory is that process's own. Target: T <= 2 x R per file; memory flat in the number of bonds
// (FP's lines are few: one per organ, unit and category; AF never holds its lines).
//
//   bench_sim_folha [N,N... [DIR]]   with the options of BenchArquivosSIM.h; AF needs FP's file:
//                                    it is written first, outside the time, when missing.
//
// The entity: a third of the bonds retired, a third pensioners, the even ones in the own scheme
// with a benefit row; the leaves of the month (health, maternity and others) with their months.
#include "BenchArquivosSIM.h"
#include "BenchDadosSim.h"
#include "sim/AgentesFolhaSIM.h"
#include "sim/AnalisadorSIM.h"
#include "sim/BeneficiosRPPSSIM.h"
#include "sim/FolhasPagamentoSIM.h"
#include "sim/RegistrosSIM.h"
#include "sim/reports/ResumoGeracaoSIM.h"

#include <QCoreApplication>

namespace {

// The months of the entity's leaves, which BS selects its leaves by.
const QString kMesesAfastamento = QStringLiteral(
    "UPDATE AFASTAMENTO SET ANO_INI = EXTRACT(YEAR FROM DATA_INICIAL), MES_INI = LPAD(EXTRACT(MONTH FROM "
    "DATA_INICIAL), 2, '0'), ANO_FIM = EXTRACT(YEAR FROM DATA_FINAL), MES_FIM = LPAD(EXTRACT(MONTH FROM DATA_FINAL), "
    "2, '0')");

// The court data the payroll files read on top of the SIM entity.
void dadosTribunal(const QString& pasta)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    db::Transaction tx(att);
    tx.execute(QStringLiteral("UPDATE UNID_ORC U SET CD_ORG_TCM = (SELECT O.CDORG_TCM FROM ORGAO O "
                              "WHERE O.CODIGO = U.CD_ORGAO)"));
    tx.execute(QStringLiteral("UPDATE FUNCIONARIO_TCMCE SET SIT_FUNC = MOD(CODIGO, 3) + 1, "
                              "REG_PREV = IIF(MOD(CODIGO, 2) = 0, 'P', 'G')"));
    tx.execute(QStringLiteral("INSERT INTO BENEFICIO_RPPS (CODIGO, MATRICULA, TPBENEFICIARIO, TPBENEFICIO, DTCONSBENEF, "
                              "NUMPROCTCM, NUMACORDAO, TPDEP, TPDOCDEP, CPF_EXSERV, NOME_EXSERV) SELECT CODIGO, MATRICULA, "
                              "'1', '1', DATE '2020-01-01', '123/2019', 'AC-1', '1', '1', '52998224725', 'EX SERVIDOR' "
                              "FROM FUNCIONARIO_TCMCE WHERE REG_PREV = 'P' AND SIT_FUNC <> '1'"));
    tx.execute(kMesesAfastamento);
    tx.commit();
}

sim::ParametrosGeracao parametros(const QString& pasta)
{
    sim::ParametrosGeracao p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.codmun = QStringLiteral("123");
    p.versao = QStringLiteral("202400");
    p.dataRef = QStringLiteral("202405");
    p.emissao = p.emissaoComplementar = p.emissaoDecimo = QDate(2024, 5, 30);
    p.vinculos = {1, 2, 3, 4};
    p.pasta = pasta;
    return p;
}

sim::ParametrosLiquidacao parametrosResumo(const sim::ParametrosGeracao& p)
{
    sim::ParametrosLiquidacao lp;
    lp.ano = p.ano;
    lp.mes = p.mes;
    lp.vinculos = p.vinculos;
    lp.emissaoNormal = lp.emissaoComplementar = lp.emissaoDecimo = p.emissao;
    return lp;
}

std::vector<sim::LeituraSIM> leituras(const QString& codigo, const sim::ParametrosGeracao& p)
{
    if (codigo == u"FP")
        return sim::leiturasFP(p);
    if (codigo == u"AF")
        return sim::leiturasAF(p);
    if (codigo == u"BS")
        return sim::leiturasBS(p);
    if (codigo == u"PN")
        return sim::leiturasPN(p);
    return sim::leiturasResumoSIM(parametrosResumo(p));
}

// The raw read: each statement prepared, bound and read to its end, every column as text.
qint64 ler(db::Transaction& tx, const std::vector<sim::LeituraSIM>& ls)
{
    qint64 linhas = 0;
    for (const sim::LeituraSIM& l : ls)
        linhas += benchsim::lerAoFim(tx, l.sql, l.params);
    return linhas;
}

// One side ("R" or "T") of one file, in this process.
int corrida(const QString& pasta, const QString& lado, const QString& codigo)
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
    const sim::ParametrosGeracao p = parametros(pasta);
    const QString caminho = QDir(pasta).filePath(sim::nomeArquivoSIM(codigo == u"RS" ? QStringLiteral("FP") : codigo,
                                                                     p.ano, p.mes));
    // One analyser for the run, as the generation has: the year's keys are read once.
    sim::AnalisadorSIM analisador(txSim, pasta, &sink);
    analisador.fano = p.ano;
    analisador.fmes = p.mes;
    const sim::ContextoGeracao ctx{tx, env, analisador, &progresso};
    const auto gerar = [&](const QString& c, const QString& destino) -> qint64 {
        if (c == u"FP")
            sim::processaFP(ctx, p, destino);
        else if (c == u"AF")
            sim::processaAGPF(ctx, p, destino);
        else if (c == u"BS")
            sim::processaBS(ctx, p, destino);
        else if (c == u"PN")
            sim::processaPN(ctx, p, destino);
        else {
            const sim::ContextoLiquidacao cl{tx, env, &progresso};
            const sim::RelatorioLiquidacao rel = sim::montarResumoSIM(cl, parametrosResumo(p));
            return qint64(sim::documentoResumoSIM(rel).pages().size());
        }
        QFile f(destino);
        return f.open(QIODevice::ReadOnly) ? qint64(f.readAll().count('\n')) : 0;
    };
    const QString caminhoFP = QDir(pasta).filePath(sim::nomeArquivoSIM(QStringLiteral("FP"), p.ano, p.mes));
    if (lado == u"T" && codigo == u"AF" && !QFileInfo::exists(caminhoFP))
        gerar(QStringLiteral("FP"), caminhoFP);
    const std::vector<sim::LeituraSIM> sqls = leituras(codigo, p);
    return benchsim::corridaArquivo(pasta, lado, codigo,
                                    [&] { return lado == u"R" ? ler(tx, sqls) : gerar(codigo, caminho); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--run")
        return corrida(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    return benchsim::executar(argc, argv, "bench_sim_folha", {"FP", "AF", "BS", "PN", "RS"},
                              [](const QString& pasta, int n) {
                                  if (benchsim::gerarEntidadeSim(pasta, n) != 0)
                                      return 1;
                                  dadosTribunal(pasta);
                                  return 0;
                              });
}
