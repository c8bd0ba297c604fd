// The yearly DIRF declaration and the income statements export over the synthetic entity, each
// against the raw read of its own selection measured in the same run:
//   R  the pay rows of the year with the columns the run reads (bond, person, event, payroll
//      type; the municipality for the export), read plainly to their end, every column converted;
//   T  the whole run (processaDirf with every beneficiary; exportaComprovanteIR), file written.
//   For the yearly income-tax figures (DADOS_IRRF), R is the DIRF's raw read and T the whole
//   procedure read to its end.
//   For the printed income statements (rend), R is their statement over DADOS_IRRF read to its
//   end, every column converted, and T the same statement laid out page by page onto the
//   report's temporary file; its peak memory must not grow with N (one statement at a time).
// Target: T <= 2 x R. Memory: per class the candidates (DIRF) or the statements and the bonds'
// yearly amounts (export) grow with N; nothing is held per pay row.
//
//   bench_dirf [N,N... [DIR]]
//       the numbers of bonds (default 5000,50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-": created from schema/). ZZ_BENCH_DIRF_SO=rend,irrf runs only the runs named.
//
// The year holds three normal months: May's payroll with the amounts and contribution rows a
// calculation leaves (completarFolha), copied to March and April. Each R and T runs in a fresh
// process, so that the peak memory each reports is its own.
#include "BenchFolha.h"
#include "BenchTrabalhos.h"
#include "data/OrdemBanco.h"
#include "federal/ComprovanteExporta.h"
#include "data/reports/EntidadeRelatorio.h"
#include "federal/ComprovanteRendimentos.h"
#include "federal/DirfGeracao.h"
#include "federal/reports/TRptCompRend.h"

#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

using benchentidade::Clock;
using benchentidade::picoMiB;
using benchentidade::secondsSince;

int gerar(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    p.impostos = true;
    {
        db::Transaction tx(att);
        entidade::gerar(tx, p);
        benchentidade::completarFolha(tx, p.ano, p.mes);
        for (const char* mes : {"03", "04"})
            tx.execute(QStringLiteral(
                           "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                           "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, "
                           "TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, "
                           "CD_DEPTO, CD_CARGO, VINCULO) SELECT DAT_GERAR, ANO_REF, :M, USUARIO, CD_FUNCIONA, MATRICULA, "
                           "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, "
                           "VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, "
                           "CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE ANO_REF = :A AND MES_REF = '05'"),
                       {{QStringLiteral("M"), QString::fromLatin1(mes)}, {QStringLiteral("A"), p.ano}});
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET APOSENTADO = IIF(MOD(CODIGO, 7) = 0, 'S', 'N')"));
        tx.commit();
    }
    benchentidade::atualizarEstatisticas(att);
    db::Transaction tx(att);
    std::printf("entity of %d bonds with three months of 2024 (%ld pay rows) written in %.1f s\n", n,
                long(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA")).toInt()), secondsSince(t0));
    return 0;
}

// R: the selection of a run, read plainly.
// The statement of the printed income statements of 2024, every bond type, its names in the
// persons' order as the form asks for them.
data::CondicaoFiltro consultaRend(db::Transaction& tx)
{
    federal::ParametrosComprovanteRend p;
    p.escolhas.ano = QStringLiteral("2024");
    p.escolhas.vinculos = {1, 2, 3, 4};
    p.colacaoNomes = data::colacaoNomes(tx);
    return federal::consultaComprovanteRend(p);
}

db::Query abrir(db::Transaction& tx, const data::CondicaoFiltro& c)
{
    db::Query q(tx, c.sql);
    for (const auto& [nome, valor] : c.params)
        q.bind(nome, valor);
    q.execute();
    return q;
}

using benchentidade::lerAteOFim;

qint64 leituraBruta(db::Transaction& tx, bool comprovante, bool rend)
{
    if (rend) {
        db::Query q = abrir(tx, consultaRend(tx));
        return lerAteOFim(q);
    }
    const QString sql =
        comprovante
            ? QStringLiteral(
                  "SELECT P.CPF, VF.MATRICULA, P.NOME, P.DATANASC, P.CEP, P.RUA, P.NRUA, P.BAIRRO, M.NOME_MUNICIPIO, "
                  "M.COD_UF, VF.APOSENTADO, F.TIPOFOLHA, F.TIPODECIMO, F.MES_REF, F.CODIGO, F.CD_PROVENTO, PR.IR, "
                  "PR.CPROV, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, L.NOME, O.NOME, V.VINCULO_DIRF "
                  "FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                  "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO JOIN PROVENTOS PR ON PR.CODIGO = F.CD_PROVENTO "
                  "JOIN FUNCIONARIO P ON P.MATRICULA = VF.CD_FUNCIONA JOIN MUNICIPIO M ON M.COD_IBGE = P.COD_IBGE "
                  "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO LEFT JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA "
                  "WHERE F.ANO_REF = '2024' ORDER BY V.VINCULO_DIRF, P.CPF")
            : QStringLiteral(
                  "SELECT P.CPF, P.MATRICULA, P.NOME, P.DATANASC, VF.APOSENTADO, F.MES_REF, T.COD_TIPO_TCM, "
                  "F.TIPODECIMO, T.TIPO_DECIMO, F.CPROV, PR.IR, PR.TIPO, PR.CPROV, PR.PENSAO_ALIMENTICIA, "
                  "F.CD_PROVENTO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, V.VINCULO_DIRF "
                  "FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                  "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO JOIN FUNCIONARIO P ON P.MATRICULA = VF.CD_FUNCIONA "
                  "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN PROVENTOS PR ON PR.CODIGO = F.CD_PROVENTO "
                  "JOIN TIPOS_FOLHA T ON T.COD_TIPO = F.TIPOFOLHA "
                  "WHERE F.ANO_REF = '2024' ORDER BY V.VINCULO_DIRF, P.CPF");
    db::Query q(tx, sql);
    q.execute();
    return lerAteOFim(q);
}

int corrida(const QString& pasta, const QString& job, double r)
{
    const bool comprovante = job.endsWith(u"comp");
    const bool figuras = job.endsWith(u"irrf");
    const bool rend = job.endsWith(u"rend");
    std::printf("\n--- %s (fresh process; %ld MiB resident before attaching)\n", qPrintable(job), picoMiB());
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    const long picoAntes = picoMiB();
    if (job.startsWith(u'R'))
        return benchentidade::corridaBruta(pasta, job, picoAntes,
                                           [&] { return leituraBruta(tx, comprovante, rend); });
    double t = 0;
    int itens = 0;
    QString arquivo;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        if (rend) {
            const report::Document doc = federal::reports::TRptCompRend::documento(
                QStringLiteral("2024"), {QStringLiteral("BENCH"), {}, QStringLiteral("RUA,1 - CENTRO - CIDADE/CE"), {}},
                data::cursorRelatorio(abrir(tx, consultaRend(tx))));
            itens = doc.pageCount();
        } else if (figuras) {
            db::Query q(tx, QStringLiteral("SELECT TIPO, CPF, NOME, ID_VINC_DIRF, COD_ENT, ANO_REF, MES_REF, TOTAL "
                                           "FROM DADOS_IRRF('2024')"));
            q.execute();
            itens = 0;
            while (q.next()) {
                for (int i = 0; i < 8; ++i)
                    (void)q.value(i).toString();
                ++itens;
            }
        } else if (comprovante) {
            federal::ParametrosComprovante p;
            p.ano = QStringLiteral("2024");
            p.caminho = QDir(pasta).filePath(QStringLiteral("COMPREND.TXT"));
            p.responsavel = QStringLiteral("BENCH");
            const federal::ResultadoComprovante res = federal::exportaComprovanteIR(tx, p);
            itens = res.comprovantes;
            arquivo = res.arquivo;
        } else {
            federal::ParametrosDirf p;
            p.caminho = QDir(pasta).filePath(QStringLiteral("DIRF.TXT"));
            p.arquivoErros = QDir(pasta).filePath(QStringLiteral("errodirf.txt"));
            p.anoCalendario = QStringLiteral("2024");
            p.natDec = QStringLiteral("2");
            p.regra = federal::RegraDirf::Todos;
            const federal::ResultadoDirf res = federal::processaDirf(tx, p);
            itens = res.beneficiarios;
            arquivo = res.arquivo;
        }
        const double tp = secondsSince(t0);
        t = passo == 0 ? tp : std::min(t, tp);
    }
    if (rend)
        std::printf("T  %d statements laid out: %.2f s\n", itens, t);
    else if (figuras)
        std::printf("T  %d rows of DADOS_IRRF: %.2f s\n", itens, t);
    else
        std::printf("T  %d %s, %lld bytes written: %.2f s\n", itens, comprovante ? "statements" : "beneficiaries",
                    static_cast<long long>(QFileInfo(arquivo).size()), t);
    std::printf("T/R = %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
    std::printf("peak memory of T: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const auto job = benchentidade::jobPedido(args, gerar, corrida))
        return *job;
    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_dirf");
    if (tamanhos.isEmpty())
        return 1;
    for (int n : tamanhos) {
        QTemporaryDir dir;
        if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        benchentidade::anunciarTamanho(n);
        if (!benchentidade::gerarPorJob(dir.path(), n))
            return 1;
        QStringList tipos{"dirf", "comp", "irrf", "rend"};
        if (const QString so = qEnvironmentVariable("ZZ_BENCH_DIRF_SO"); !so.isEmpty())
            tipos = so.split(u',');
        for (const QString& tipo : tipos)
            if (!benchentidade::rodarParDeJobs(dir.path(), tipo))
                return 1;
    }
    return 0;
}
