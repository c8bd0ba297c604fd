// The Banco do Brasil payslip file of a whole computed payroll of the synthetic entity (every
// bond's bank is "001"), against the raw read of the same bonds' pay rows measured in the same run:
//   R  the printed pay rows of the competence (every column the file prints) read to their end;
//   T  the whole file: the entity, the settings, the gauge's count, the bonds and their printed rows
//      read set-based, each payslip made (N + 15 document lines) and streamed to the temporary file,
//      put in place.
// Target: T <= 3 x R (the file writes N + 15 lines of 100 characters per bond, more than the rows
// it reads); memory flat in the number of bonds.
// The consignment form's plain-text payslips ("Gerar C.Cheque") of the same payroll, likewise:
//   R2 the normal pay rows of the active bonds (every column the text file prints) read to their end;
//   C  the whole text file: the entity, the bonds and their rows read set-based, 14 + n lines per
//      bond streamed to the temporary file, put in place.
//
//   bench_contracheque_bb [N,N... [DIR]]
//       the numbers of bonds (default 5000,50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-": created from schema/).
//
// For each N a fresh process of this program writes the entity and computes its payroll 2024/05
// 'N' in one run (as bench_folha); then R and T each run in a fresh process of their own, so that
// the peak memory each reports is its own.

#include "BenchFolhaCalculada.h"
#include "BenchTrabalhos.h"

#include "bank/UContraChequeBB.h"
#include "loans/ContraChequeConsig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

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
    benchentidade::escreverEntidadeTributada(att, p, [](db::Transaction& tx) {
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET BANCO = '001'"));
    });
    db::Transaction tx(att);
    benchentidade::calcularFolhaDoMes(tx, p.ano, p.mes);
    const qint64 linhas = db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M"),
                                     {{QStringLiteral("A"), p.ano}, {QStringLiteral("M"), p.mes}})
                              .toInt();
    tx.commit();
    std::printf("entity of %d bonds, its payroll %s/%s computed (%lld pay rows) in %.1f s\n", n, qPrintable(p.mes),
                qPrintable(p.ano), static_cast<long long>(linhas), secondsSince(t0));
    return 0;
}

bank::EntradaContraChequeBB entrada()
{
    bank::EntradaContraChequeBB e;
    e.ano = QStringLiteral("2024");
    e.mes = QStringLiteral("05");
    e.tipoFolha = QStringLiteral("N");
    e.mesCaption = QStringLiteral("05 - Maio");
    e.agencia = QStringLiteral("1234");
    e.conta = QStringLiteral("12345678901");
    e.contrato = QStringLiteral("1");
    e.remessa = QStringLiteral("1");
    e.data = QDate(2024, 6, 1);
    return e;
}

int corrida(const QString& pasta, const QString& job, double r)
{
    std::printf("\n--- %s (fresh process; %ld MiB resident before attaching)\n", qPrintable(job), picoMiB());
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    benchentidade::SemMensagens sink;
    FuncaoGeral::SqlEnv env;
    env.root = pasta;
    env.mensagens = &sink;
    const FuncaoGeral::DbCtx c{tx, env};
    const long picoAntes = picoMiB();
    if (job == u"R") {
        return benchentidade::corridaBruta(pasta, job, picoAntes, [&tx] {
            db::Query q(tx, QStringLiteral(
                                "SELECT F.MATRICULA, F.CD_PROVENTO, P.NOME, F.TIPOPROV, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, F.REF,"
                                " F.CPROV, F.QUANTIDADE, F.BASE_CALCULO, F.TIPOFALTA, F.OPERACAO FROM FOLHA F"
                                " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                                " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                                " WHERE VF.BANCO = '001' AND F.ANO_REF = '2024' AND F.MES_REF = '05' AND F.TIPOFOLHA = 'N'"
                                " AND (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0) AND P.ACUM_LIQUIDO = 'S'"));
            q.execute();
            qint64 n = 0;
            while (q.next()) {
                for (int i = 0; i < 12; ++i)
                    (void)q.value(i).toString();
                ++n;
            }
            return n;
        });
    }
    if (job == u"R2") {
        return benchentidade::corridaBruta(pasta, job, picoAntes, [&tx] {
            db::Query q(tx, QStringLiteral(
                                "SELECT F.MATRICULA, F.CD_PROVENTO, P.NOME, F.REF, F.CPROV, F.BASE_CALCULO, F.QUANTIDADE,"
                                " F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, P.INSS FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                                " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                                " WHERE F.ANO_REF = '2024' AND F.MES_REF = '05' AND F.TIPOFOLHA = 'N' AND VF.ATIVO = 'S'"));
            q.execute();
            qint64 n = 0;
            while (q.next()) {
                for (int i = 0; i < 10; ++i)
                    (void)q.value(i).toString();
                ++n;
            }
            return n;
        });
    }
    if (job == u"C") {
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("contracheques.txt"));
        const auto t0 = Clock::now();
        const qint64 blocos = loans::gerarContraChequeConsig(tx, arquivo);
        const double t = secondsSince(t0);
        const qint64 bytes = QFileInfo(arquivo).size();
        QFile::remove(arquivo);
        std::printf("C  %lld payslip blocks, %lld bytes in %.2f s\n", static_cast<long long>(blocos),
                    static_cast<long long>(bytes), t);
        std::printf("peak memory of C: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
        if (r > 0)
            std::printf("C / R2 = %.2f\n", t / r);
        return blocos > 0 ? 0 : 1;
    }
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("EDO0001.TXT"));
    const auto t0 = Clock::now();
    // With a gauge attached, as the form runs it (its total is counted first).
    qint64 avisos = 0;
    const bank::ResultadoContraChequeBB res =
        bank::gerarContraChequeBB(c, entrada(), {}, arquivo, payslips::VarianteReferencia::ContraChequeBB,
                                  [&avisos](qint64, qint64) {
                                      ++avisos;
                                      return true;
                                  });
    const double t = secondsSince(t0);
    const qint64 bytes = QFileInfo(arquivo).size();
    QFile::remove(arquivo);
    std::printf("T  %lld payslips, %lld bytes in %.2f s\n", static_cast<long long>(res.destinatarios),
                static_cast<long long>(bytes), t);
    std::printf("peak memory of T: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    if (r > 0)
        std::printf("T / R = %.2f (target <= 3)\n", t / r);
    return res.destinatarios > 0 ? 0 : 1;
}

using benchentidade::filho;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const auto pedido = benchentidade::filhoPedido(argc, argv, gerar, corrida))
        return *pedido;
    const QList<int> ns = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_contracheque_bb");
    if (ns.isEmpty())
        return 2;
    int falhas = 0;
    for (const int n : ns) {
        std::printf("\n===== %d bonds\n", n);
        QTemporaryDir dir;
        if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        if (filho({QStringLiteral("--gerar"), dir.path(), QString::number(n)}) != 0) {
            ++falhas;
            continue;
        }
        QString r = QStringLiteral("0");
        for (const QString& job : {QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("R2"), QStringLiteral("C")}) {
            if (filho({QStringLiteral("--run"), dir.path(), job, r}) != 0) {
                std::fprintf(stderr, "run %s failed\n", qPrintable(job));
                ++falhas;
            }
            if (job == u"R" || job == u"R2")
                r = QString::fromLatin1(benchentidade::ler(dir.path(), job == u"R" ? "R.txt" : "R2.txt"));
        }
    }
    return falhas == 0 ? 0 : 1;
}
