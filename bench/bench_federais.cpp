// The RAIS declaration and the MANAD file of a year and the CAGED file of one month over the
// synthetic entity, each against the raw read of its own selection measured in the same run:
//   R  the statements of the run over the pay rows and bonds read plainly to their end, every
//      column converted (RAIS: candidates, bonds, the year's pay rows of the declared organs;
//      MANAD: the statements of the run over the pay rows and the dependants, the count of the
//      items included; CAGED: the moving bonds of the month and the remunerations of the month
//      and the one before);
//   T  the whole run (gerarRais, gerarManad, gerarCaged), file written.
// Target: T <= 2 x R. Memory: RAIS holds one bond's figures at a time, MANAD one person's
// masters' bases and de-duplication keys (those of bonds paid under several persons are held for
// the whole run; their number is printed); nothing is held per bond, pay row or item.
//
//   bench_federais [N,N... [DIR]]
//       the numbers of bonds (default 5000,50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-": created from schema/).
// ZZ_BENCH_GUARDAR=FOLDER keeps a copy of each size's written databases there (folha-N.fdb,
// auditoria-N.fdb); ZZ_BENCH_PRONTO=1 with DIR takes DIR's databases as already written for the
// one size given, to measure again. ZZ_BENCH_JOBS=rais,manad (say) runs only the files named.
// ZZ_BENCH_ARQUIVOS=FOLDER copies the files each T wrote there (RAIS.DEC with Erros.txt,
// manad.txt, CAGED.TXT), to compare them byte for byte with another build's.
//
// The year holds twelve normal months: May's payroll with the amounts a calculation leaves
// (completarFolha), copied into the other eleven months by one INSERT ... SELECT each, before
// timing. Each R and T runs in a fresh process, so that the peak memory each reports is its own.
#include "BenchFolha.h"
#include "BenchTrabalhos.h"
#include "federal/CagedGeracao.h"
#include "federal/ManadGeracao.h"
#include "federal/RaisGeracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

using benchentidade::Clock;
using benchentidade::picoMiB;
using benchentidade::secondsSince;

// Builds the database that every R and T of one size then reads. The steps depend on their order:
// the entity, the amounts of its one generated month, the copies of that month into the others,
// the marks the three files select by, the commit, and only then the statistics.
int gerar(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    // Set before entidade::gerar, which takes its settings from p; ano and mes keep their defaults
    // and are read again below as the month to copy from.
    p.impostos = true;
    {
        db::Transaction tx(att);
        entidade::gerar(tx, p);
        // Has to come before the copying loop: each INSERT takes its rows from this month as they
        // stand, so amounts completed afterwards would be missing from the eleven copies.
        benchentidade::completarFolha(tx, p.ano, p.mes);
        for (int m = 1; m <= 12; ++m) {
            // The generated month is the source of the copies and already has its rows; copying it
            // onto itself would insert them a second time.
            if (m == p.mes.toInt())
                continue;
            // Only MES_REF changes, every other listed column being copied as it is. The month is
            // padded to two digits because the MANAD reads compare ANO_REF || MES_REF as text:
            // March gives '202403', inside '202401' to '202412', while an unpadded '20243' would
            // sort after '202412' and drop out of the period.
            tx.execute(QStringLiteral(
                           "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                           "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, "
                           "TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, "
                           "CD_DEPTO, CD_CARGO, VINCULO) SELECT DAT_GERAR, ANO_REF, :M, USUARIO, CD_FUNCIONA, MATRICULA, "
                           "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, "
                           "VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, "
                           "CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :B"),
                       {{QStringLiteral("M"), QString::number(m).rightJustified(2, u'0')},
                        {QStringLiteral("A"), p.ano},
                        {QStringLiteral("B"), p.mes}});
        }
        // Every bond type declared to RAIS and of the general regime reported to SEFIP; one bond in
        // fifty admitted and one in sixty dismissed in May.
        tx.execute(QStringLiteral("UPDATE VINCULOS SET RAIS = 'S', VINCULO_RAIS = '30', REG_PREV = '1', INFSEFIP = 'S'"));
        // Bonds 50, 100, 150 and so on. The date has to lie in May 2024, the month that both sides
        // of the CAGED measure select by admission or dismissal date.
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2024-05-06' WHERE MOD(CODIGO, 50) = 0"));
        // Bonds 1, 61, 121 and so on. The remainder 1 keeps these apart from the admitted ones: a
        // multiple of 50 divided by 60 leaves a multiple of 10, never 1. With a remainder of 0,
        // bond 300 would be both admitted and dismissed in the month.
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-05-20', COD_DESLIG = '11' "
                                  "WHERE MOD(CODIGO, 60) = 1"));
        // The MANAD names the entity's state; an entity without one is refused before any read.
        tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET UF = 'CE'"));
        tx.commit();
    }
    // Runs once the writing transaction is committed and its scope closed, so it works on the
    // complete year and its cost stays out of every R and T.
    benchentidade::atualizarEstatisticas(att);
    // A second transaction, needed because the writing one has ended. It only reads the row count
    // for the message, so it is left without a commit.
    db::Transaction tx(att);
    std::printf("entity of %d bonds with twelve months of 2024 (%ld pay rows) written in %.1f s\n", n,
                long(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA")).toInt()), secondsSince(t0));
    return 0;
}

// Prepares, binds and executes one statement, then leaves the fetching to the overload in
// benchentidade that takes a query. Each call prepares its statement anew, so preparation is part
// of the raw work. The params may be empty, as for the statements without a placeholder; otherwise
// their names must match those in the SQL.
qint64 lerAteOFim(db::Transaction& tx, const QString& sql, const std::vector<std::pair<QString, db::Value>>& params)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    return benchentidade::lerAteOFim(q);
}

// R: the selection of a run, read plainly.
qint64 leituraBruta(db::Transaction& tx, const QString& tipo)
{
    // The results of the reads are added into one total. C++ does not fix the order in which the
    // operands of + are evaluated, so the statements may run in any order and none may rely on
    // another having run before it. They keep their ORDER BY although nothing here uses the order,
    // so that the database's sorting counts in R too.
    if (tipo == u"rais") {
        const std::vector<std::pair<QString, db::Value>> ano = {{QStringLiteral("ANO"), QStringLiteral("2024")}};
        // Three reads: the bonds with a positive amount on a pay item marked INSS or AC_PMSS, the
        // bonds whose type is declared to RAIS, and the year's pay rows. The first and third are
        // limited to organs without a CD_SUBENT; the second has no year in it and so binds
        // nothing.
        return lerAteOFim(tx,
                          QStringLiteral("SELECT DISTINCT F.MATRICULA FROM FOLHA F, PROVENTOS P, FUNCIONARIO FUNC, "
                                         "ORGAO O WHERE O.CODIGO = F.CD_ORGAO AND FUNC.MATRICULA = F.CD_FUNCIONA AND "
                                         "P.CODIGO = F.CD_PROVENTO AND (P.INSS = 'S' OR P.AC_PMSS = 'S') AND "
                                         "F.VL_TOTAL_PRO > 0 AND F.ANO_REF = :ANO AND O.CD_SUBENT IS NULL "
                                         "ORDER BY F.MATRICULA"),
                          ano)
               + lerAteOFim(tx,
                            QStringLiteral("SELECT VF.MATRICULA, F.PIS_PASEP, F.NOME, F.CPF, F.CTPS, F.SERIE_CTPS, "
                                           "F.SEXO, F.RACA_COR, VF.COD_DESLIG, VF.DATA_DESLIG, F.GRAU_INSTRUCAO, "
                                           "F.DATANASC, C.CBO, V.VINCULO_RAIS, F.COD_IBGE, VF.HORA_SEM, VF.DAT_ADMISS "
                                           "FROM FUNCIONARIO F JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = "
                                           "F.MATRICULA JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN VINCULOS V ON "
                                           "V.CODIGO = VF.VINCULO WHERE V.RAIS = 'S' ORDER BY VF.MATRICULA"),
                            {})
               + lerAteOFim(tx,
                            QStringLiteral("SELECT F.MATRICULA, (COALESCE(F.VL_TOTAL_PRO, 0) - "
                                           "COALESCE(F.VL_TOTAL_DSP, 0)), F.MES_REF, P.CPROV, F.QUANTIDADE, P.INSS, "
                                           "P.AC_PMSS, F.TIPODECIMO FROM FOLHA F, PROVENTOS P, ORGAO O WHERE "
                                           "F.CD_ORGAO = O.CODIGO AND P.CODIGO = F.CD_PROVENTO AND O.CD_SUBENT IS NULL "
                                           "AND F.ANO_REF = :ANO ORDER BY F.MATRICULA, F.MES_REF"),
                            ano);
    }
    if (tipo == u"manad") {
        // The run's statements over the pay rows and bonds: workers, bonds of several persons,
        // bases, bonds with a row, dependants, masters, the count of the items and the items.
        const std::vector<std::pair<QString, db::Value>> periodo = {{QStringLiteral("INI"), QStringLiteral("202401")},
                                                                    {QStringLiteral("FIM"), QStringLiteral("202412")}};
        // Shared condition, pasted straight after WHERE and before a parenthesis, GROUP BY or
        // ORDER BY, so its leading and trailing spaces are part of the syntax. A statement using
        // it must name FOLHA as F and VINCULOS as V where it is pasted, and must bind INI and FIM.
        const QString regime = QStringLiteral(" V.REG_PREV = '1' AND V.INFSEFIP = 'S' AND F.TIPOFOLHA NOT IN "
                                              "('A','F','P') AND F.ANO_REF || F.MES_REF BETWEEN :INI AND :FIM ");
        // Left without an ORDER BY because it serves twice: wrapped in a SELECT COUNT(*), and read
        // in full with the order appended. The sums are named PRO and DSP since a derived table
        // needs a name for each computed column. The LEFT JOIN keeps pay items without an
        // IR_TCM_CE row, and CD_TCM is part of the grouping, so an item with two codes gives two
        // groups, each with the full amount.
        const QString itens =
            QStringLiteral("SELECT TF.COD_TIPO_TCM, F.CD_ORGAO, F.MATRICULA, F.ANO_REF, F.MES_REF, F.TIPODECIMO, P.CPROV, "
                           "P.INSS, P.IR, F.TIPOPROV, F.CD_PROVENTO, IR.CD_TCM, COALESCE(SUM(F.VL_TOTAL_PRO), 0) AS PRO, "
                           "COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS DSP FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                           "LEFT JOIN IR_TCM_CE IR ON IR.CD_PROVENTO = F.CD_PROVENTO JOIN VINCULOS V ON V.CODIGO = "
                           "F.VINCULO JOIN TIPOS_FOLHA TF ON TF.TIPO_DECIMO = F.TIPODECIMO AND TF.COD_TIPO = F.TIPOFOLHA "
                           "WHERE") + regime
            + QStringLiteral("GROUP BY TF.COD_TIPO_TCM, F.CD_ORGAO, F.MATRICULA, F.ANO_REF, F.MES_REF, P.CPROV, P.INSS, "
                             "P.IR, F.TIPOPROV, F.CD_PROVENTO, IR.CD_TCM, F.TIPODECIMO ");
        // Eight reads. The second finds bonds paid under several persons in one pass: rows naming
        // persons 7, 7 and 9 have MIN 7 and MAX 9 and are kept, while 7 and 7 are not. The third
        // nets each base: 1000 in VL_TOTAL_PRO on one row and 200 in VL_TOTAL_DSP on another, both
        // of INSS items, give 800, and items not marked add 0. COUNT(*) OVER () repeats the total
        // number of rows on each row. Only the dependants are read without the period.
        return lerAteOFim(tx,
                          QStringLiteral("SELECT VF.MATRICULA, FUNC.CPF, FUNC.PIS_PASEP, V.CATEGORIA, FUNC.NOME, "
                                         "FUNC.DATANASC, VF.DAT_ADMISS, VF.DATA_DESLIG, FT.TR_SERV_PUBLICO, FT.TIPO_EXPED, "
                                         "FT.NUM_EXPED, FT.DATA_EXPED, COUNT(*) OVER () FROM (SELECT DISTINCT F.MATRICULA "
                                         "FROM FOLHA F JOIN VINCULOS V ON V.CODIGO = F.VINCULO WHERE") + regime
                              + QStringLiteral(") S JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = S.MATRICULA JOIN "
                                               "FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA LEFT JOIN "
                                               "FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA LEFT JOIN VINCULOS V ON "
                                               "V.CODIGO = VF.VINCULO ORDER BY VF.MATRICULA"),
                          periodo)
               + lerAteOFim(tx,
                            QStringLiteral("SELECT F.MATRICULA FROM FOLHA F WHERE F.ANO_REF || F.MES_REF BETWEEN :INI "
                                           "AND :FIM GROUP BY F.MATRICULA HAVING MIN(F.CD_FUNCIONA) <> "
                                           "MAX(F.CD_FUNCIONA)"),
                            periodo)
               + lerAteOFim(tx,
                            QStringLiteral("SELECT F.CD_FUNCIONA, F.MATRICULA, F.ANO_REF, F.MES_REF, TF.COD_TIPO_TCM, "
                                           "F.CD_ORGAO, F.TIPODECIMO, SUM(IIF(P.INSS = 'S', COALESCE(F.VL_TOTAL_PRO, 0) - "
                                           "COALESCE(F.VL_TOTAL_DSP, 0), 0)), SUM(IIF(P.IR = 'S', COALESCE(F.VL_TOTAL_PRO, "
                                           "0) - COALESCE(F.VL_TOTAL_DSP, 0), 0)) FROM FOLHA F JOIN PROVENTOS P ON "
                                           "P.CODIGO = F.CD_PROVENTO JOIN TIPOS_FOLHA TF ON TF.COD_TIPO = F.TIPOFOLHA AND "
                                           "TF.TIPO_DECIMO = F.TIPODECIMO WHERE F.ANO_REF || F.MES_REF BETWEEN :INI AND "
                                           ":FIM GROUP BY F.CD_FUNCIONA, F.MATRICULA, F.ANO_REF, F.MES_REF, "
                                           "TF.COD_TIPO_TCM, F.CD_ORGAO, F.TIPODECIMO ORDER BY F.CD_FUNCIONA"),
                            periodo)
               + lerAteOFim(tx,
                            QStringLiteral("SELECT DISTINCT F.CD_FUNCIONA, F.MATRICULA FROM FOLHA F JOIN VINCULOS V ON "
                                           "V.CODIGO = F.VINCULO JOIN TIPOS_FOLHA TF ON TF.TIPO_DECIMO = F.TIPODECIMO AND "
                                           "TF.COD_TIPO = F.TIPOFOLHA WHERE (COALESCE(F.VL_TOTAL_PRO, 0) > 0 OR "
                                           "COALESCE(F.VL_TOTAL_DSP, 0) > 0) AND") + regime
                                + QStringLiteral("ORDER BY F.CD_FUNCIONA"),
                            periodo)
               + lerAteOFim(tx,
                            QStringLiteral("SELECT COD_FUNCIO, DAT_NASC, DEP_SF, DTA_VENC_SF, TIPO_DEP, IRRF, IDADE_IRRF "
                                           "FROM DEPENDENTES ORDER BY COD_FUNCIO"),
                            {})
               + lerAteOFim(tx,
                            QStringLiteral("SELECT F.CD_FUNCIONA, TF.COD_TIPO_TCM, F.TIPODECIMO, F.CD_ORGAO, "
                                           "F.MATRICULA, F.ANO_REF, F.MES_REF, C.CBO, C.NOME, VF.AGENT_NOCIV, "
                                           "COUNT(*) OVER () FROM FOLHA F "
                                           "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA JOIN CARGOS C ON "
                                           "C.CODIGO = F.CD_CARGO JOIN VINCULOS V ON V.CODIGO = F.VINCULO JOIN "
                                           "TIPOS_FOLHA TF ON TF.COD_TIPO = F.TIPOFOLHA AND TF.TIPO_DECIMO = F.TIPODECIMO "
                                           "WHERE") + regime
                                + QStringLiteral("GROUP BY F.CD_FUNCIONA, TF.COD_TIPO_TCM, F.TIPODECIMO, F.CD_ORGAO, "
                                                 "F.MATRICULA, F.ANO_REF, F.MES_REF, C.CBO, C.NOME, VF.AGENT_NOCIV "
                                                 "ORDER BY F.CD_FUNCIONA, TF.COD_TIPO_TCM, F.TIPODECIMO, F.CD_ORGAO, "
                                                 "F.MATRICULA, F.ANO_REF, F.MES_REF, C.CBO, C.NOME, VF.AGENT_NOCIV"),
                            periodo)
               + lerAteOFim(tx, QStringLiteral("SELECT COUNT(*) FROM (") + itens + u')', periodo)
               + lerAteOFim(tx,
                            itens
                                + QStringLiteral("ORDER BY TF.COD_TIPO_TCM, F.CD_ORGAO, F.MATRICULA, F.ANO_REF, "
                                                 "F.MES_REF, P.CPROV, P.INSS, P.IR, F.TIPOPROV, F.CD_PROVENTO, "
                                                 "IR.CD_TCM, F.TIPODECIMO"),
                            periodo);
    }
    // Reached for any type other than rais and manad, which is why main refuses unknown names. The
    // bounds are bound as dates because they are compared with date columns, and both ends count:
    // 1 May and 31 May are inside.
    const std::vector<std::pair<QString, db::Value>> mes = {{QStringLiteral("INI"), QDate(2024, 5, 1)},
                                                            {QStringLiteral("FIM"), QDate(2024, 5, 31)}};
    // A bond admitted and dismissed within the month comes once, since one OR covers both dates; a
    // null dismissal date simply does not match. The second read repeats the condition to keep to
    // the same bonds. Its months '05' and '04' are written in the text, so they have to be changed
    // together with the dates above.
    return lerAteOFim(tx,
                      QStringLiteral("SELECT VF.MATRICULA, F.PIS_PASEP, F.SEXO, F.DATANASC, F.CEP, F.GRAU_INSTRUCAO, "
                                     "F.CTPS, F.SERIE_CTPS, F.RACA_COR, F.UF_CTPS, F.CPF, F.NOME, VF.HORA_SEM, "
                                     "VF.DAT_ADMISS, VF.COD_ADM, VF.COD_DESLIG, VF.DATA_DESLIG, C.CBO, C.CBOCAGED "
                                     "FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
                                     "JOIN CARGOS C ON C.CODIGO = VF.CARGO WHERE VF.DAT_ADMISS BETWEEN :INI AND :FIM "
                                     "OR VF.DATA_DESLIG BETWEEN :INI AND :FIM"),
                      mes)
           + lerAteOFim(tx,
                        QStringLiteral("SELECT R.MATRICULA, R.ANO, R.MES, R.TIPOFOLHA, R.REMUNERACAO FROM REMUNERACAO R "
                                       "WHERE ((R.ANO = '2024' AND R.MES = '05') OR (R.ANO = '2024' AND R.MES = '04')) "
                                       "AND R.MATRICULA IN (SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF WHERE "
                                       "VF.DAT_ADMISS BETWEEN :INI AND :FIM OR VF.DATA_DESLIG BETWEEN :INI AND :FIM)"),
                        mes);
}

// Runs one side of one file's measure. The first letter of job chooses the side and the rest names
// the file, so "Rmanad" is the raw read for MANAD and "Tmanad" its generation. r is the raw time
// in seconds, used only by T for its ratio.
int corrida(const QString& pasta, const QString& job, double r)
{
    const QString tipo = job.mid(1);
    std::printf("\n--- %s (fresh process; %ld MiB resident before attaching)\n", qPrintable(job), picoMiB());
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    // Taken with the database attached but nothing selected yet, so that the figure printed at the
    // end can be told apart from what attaching alone costs.
    const long picoAntes = picoMiB();
    if (job.startsWith(u'R'))
        return benchentidade::corridaBruta(pasta, job, picoAntes, [&] { return leituraBruta(tx, tipo); });
    double t = 0;
    QString resumo;
    QString arquivo;
    // The run is done twice and the faster pass counts: 3.1 s and 2.8 s give 2.8 s. Both passes
    // share one process and one transaction, so the peak memory covers both, and the second writes
    // to the same paths as the first; the summary and the size printed are those of the second.
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        if (tipo == u"rais") {
            // anoBase has to remain the year bound in leituraBruta, or T and R would cover
            // different pay rows.
            federal::ParametrosRais p;
            p.anoBase = QStringLiteral("2024");
            p.indRet = QStringLiteral("2");
            p.mesBase = QStringLiteral("05");
            p.proprietarios = QStringLiteral("0");
            p.tipoPonto = QStringLiteral("01");
            p.caminho = QDir(pasta).filePath(QStringLiteral("RAIS.DEC"));
            p.arquivoErros = QDir(pasta).filePath(QStringLiteral("Erros.txt"));
            const federal::ResultadoRais res = federal::gerarRais(tx, p);
            resumo = QStringLiteral("%1 bonds declared, %2 error lines").arg(res.declarados).arg(res.erros.size());
            arquivo = res.arquivo;
        } else if (tipo == u"manad") {
            // The first and last day of 2024 correspond to the '202401' and '202412' of the raw
            // read; the two periods must be changed together.
            federal::ParametrosManad p;
            p.inicio = QDate(2024, 1, 1);
            p.fim = QDate(2024, 12, 31);
            p.finalidade = QStringLiteral("62");
            p.caminho = QDir(pasta).filePath(QStringLiteral("manad.txt"));
            const federal::ResultadoManad res = federal::gerarManad(tx, p);
            resumo = QStringLiteral("%1 lines (%2 K250 masters, %3 de-duplication keys held for the run; %4 K300 items)")
                         .arg(res.linhas)
                         .arg(res.k250)
                         .arg(res.chavesK250)
                         .arg(res.k300);
            arquivo = res.arquivo;
        } else {
            // The same month as the date bounds in leituraBruta, and the one in which gerar placed
            // the admissions and dismissals.
            federal::ParametrosCaged p;
            p.ano = QStringLiteral("2024");
            p.mes = QStringLiteral("05");
            p.caminho = QDir(pasta).filePath(QStringLiteral("CAGED.TXT"));
            const federal::ResultadoCaged res = federal::gerarCaged(tx, p);
            resumo = QStringLiteral("%1 admissions, %2 dismissals").arg(res.admissoes).arg(res.desligamentos);
            arquivo = res.arquivo;
        }
        // Read after the branch has closed, so the time includes releasing the run's result as
        // well as writing the file.
        const double tp = secondsSince(t0);
        // The first pass sets t outright; taking the minimum with its initial 0 would always give
        // 0.
        t = passo == 0 ? tp : std::min(t, tp);
    }
    // Copied after both passes, outside the measured time. The names carry no size, so with sizes
    // 5000 and 50000 the folder ends up with the files of 50000. It must exist beforehand, because
    // QFile::copy does not create folders.
    if (const QString guardar = qEnvironmentVariable("ZZ_BENCH_ARQUIVOS"); !guardar.isEmpty()) {
        QStringList escritos{arquivo};
        if (tipo == u"rais")
            escritos << QDir(pasta).filePath(QStringLiteral("Erros.txt"));
        for (const QString& f : escritos) {
            const QString destino = QDir(guardar).filePath(QFileInfo(f).fileName());
            // QFile::copy refuses to overwrite, so a file left by an earlier run or size is
            // removed first. The result is ignored because there may be nothing to remove.
            QFile::remove(destino);
            if (!QFile::copy(f, destino)) {
                std::fprintf(stderr, "cannot copy %s to %s\n", qPrintable(f), qPrintable(guardar));
                return 1;
            }
        }
    }
    std::printf("T  %s, %lld bytes written: %.2f s\n", qPrintable(resumo),
                static_cast<long long>(QFileInfo(arquivo).size()), t);
    // Without a raw time the ratio is printed as 0.00 instead of dividing by zero.
    std::printf("T/R = %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
    std::printf("peak memory of T: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program starts itself again for each job. When the arguments name one, gerar or corrida
    // runs here and its result becomes the exit status. This has to come before the sizes are
    // read, since a job's arguments are not a list of sizes.
    if (const auto job = benchentidade::jobPedido(args, gerar, corrida))
        return *job;
    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_federais");
    if (tamanhos.isEmpty())
        return 1;
    for (int n : tamanhos) {
        // One folder per size, removed with its databases at the end of the turn, so anything to
        // be kept must be copied out within the loop.
        QTemporaryDir dir;
        if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        benchentidade::anunciarTamanho(n);
        // Any non-empty value counts, even 0. Generation and the keeping of copies are then both
        // skipped, and n is only the number the figures are reported under. It suits a single size
        // because every size would measure the same databases from DIR.
        if (qEnvironmentVariableIsEmpty("ZZ_BENCH_PRONTO")) {
            if (!benchentidade::gerarPorJob(dir.path(), n))
                return 1;
            // Copied before any R or T, so the kept databases are as gerar left them. An existing
            // folha-5000.fdb is not overwritten: the copy fails and the benchmark stops.
            if (const QString guardar = qEnvironmentVariable("ZZ_BENCH_GUARDAR"); !guardar.isEmpty())
                for (const char* f : {"folha", "auditoria"})
                    if (!QFile::copy(QDir(dir.path()).filePath(QString::fromLatin1(f) + QStringLiteral(".fdb")),
                                     QDir(guardar).filePath(QStringLiteral("%1-%2.fdb").arg(QLatin1String(f)).arg(n)))) {
                        std::fprintf(stderr, "cannot keep the databases in %s\n", qPrintable(guardar));
                        return 1;
                    }
        }
        QStringList tipos{QStringLiteral("rais"), QStringLiteral("manad"), QStringLiteral("caged")};
        // The list also sets the order: "manad,rais" measures MANAD first. Names are not trimmed,
        // so a space after the comma makes the next name unknown.
        if (const QString so = qEnvironmentVariable("ZZ_BENCH_JOBS"); !so.isEmpty())
            tipos = so.split(u',', Qt::SkipEmptyParts);
        for (const QString& tipo : tipos) {
            // Needed because leituraBruta and corrida treat every other name as CAGED; a mistyped
            // name would otherwise be measured and reported as if it were a file of its own.
            if (tipo != u"rais" && tipo != u"manad" && tipo != u"caged") {
                std::fprintf(stderr, "ZZ_BENCH_JOBS: rais, manad or caged, not %s\n", qPrintable(tipo));
                return 1;
            }
            if (!benchentidade::rodarParDeJobs(dir.path(), tipo))
                return 1;
        }
    }
    return 0;
}
