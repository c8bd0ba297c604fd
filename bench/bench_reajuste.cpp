// The salary adjustment and the pay differences over the synthetic entity,
// against the raw Firebird rate of the same rows measured in the same run,
// once with the pay-row audit trigger on and once with it off:
//   raw:         the prepared insert of as many pay rows as the payroll
//                holds (the rows a recomputation of every bond may write),
//                one commit; each ratio is also given against the raw rate
//                of only the rows the operation writes itself.
//   adjustment:  every base-salary row of the latest competence raised by
//                10 % (selection, the rows written, every bond recomputed
//                twice by the older engine, one commit). Target <= 5.
//   differences: one difference row per bond against a listed past month
//                (selection, one grouped read of the values, the rows added,
//                every bond recomputed by the configured engine, one
//                commit). Target <= 3.
//
//   bench_reajuste [N [DIR]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/)

#include "BenchFolha.h"
#include "EntidadeSintetica.h"

#include "payroll/DiferencasSalariais.h"
#include "payroll/ReajusteSalarial.h"
#include "payroll/RecalculoLote.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace benchentidade;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // figures as they come
    entidade::Parametros p;
    p.vinculos = numeroDeVinculos(argc, argv, 50000, "bench_reajuste [N [DIR]]");
    if (p.vinculos == 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    SemMensagens sink;
    db::ConnectParams cp;
    cp.database = dir.filePath(QStringLiteral("folha.fdb"));
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx(att);
    p.impostos = true;
    entidade::gerar(tx, p);
    tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S', INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'N', "
               "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', SALARIO_FAMILIA = '01'");
    valoresComoCalculados(tx);
    // The difference event, and April's base salary 100.00 below May's.
    tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
               "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
               "AC_MARGEM_CONS, PERMITE_REPETICAO, TIPO, OPERACAO, FIXO, VALOR_FIXO, ATIVO) VALUES (90, 'DIFERENCA', "
               "'S', 'S', 'N', 'S', 'N', 'N', 'N', 'PD', 'N', 'N', 'N', 'S', 'N', '1', 'N', 'S', '+', 'M', 'N', 'N', 'S')");
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, "
               "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) SELECT "
               "DAT_GERAR, ANO_REF, '04', USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, "
               "FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO - 100, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
               "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE "
               "CD_PROVENTO = 1 AND ANO_REF = :A AND MES_REF = :M",
               {{"A", p.ano}, {"M", p.mes}});
    tx.commitRetaining();
    // The month computed once (not timed), so both rounds start from a computed payroll.
    {
        payroll::FiltroRecalculo f;
        f.tipo = "N";
        f.escolhas.vinculos = {1, 2, 3, 4};
        const payroll::SelecaoRecalculo s = payroll::selecionarRecalculo(tx, f);
        payroll::executarRecalculo(tx, {s.ano, s.mes, "N", calculation::tdNone}, s.vinculos,
                                   payroll::calculoLote(tx, "BENCH", QDate(2024, 5, 31), sink), {});
    }
    tx.commit();
    std::printf("%d bonds, normal payroll %s/%s (the machine is shared: only same-run ratios compare)\n", p.vinculos,
                qPrintable(p.ano), qPrintable(p.mes));

    for (const bool ativa : {true, false}) {
        const long linhas = iniciarRodada(att, tx, ativa, p);
        const double bruto = insercaoBrutaFolha(tx, linhas, p.vinculos);
        std::printf("raw FOLHA insert of %ld rows: %.2f s (%.0f rows/s)\n", linhas, bruto, linhas / bruto);

        // The adjustment of every base salary by 10 %.
        auto t0 = Clock::now();
        payroll::FiltroReajuste fr;
        fr.evento = "1";
        fr.valor = sys::Currency::fromUnits(10);
        fr.tipoSalario = "SB - Salário Base";
        const payroll::SelecaoReajuste sel = payroll::selecionarReajuste(tx, fr);
        const payroll::ResultadoReajuste rr = payroll::executarReajuste(tx, sel, "BENCH", QDate(2024, 5, 31), sink, {});
        const double reajuste = secondsSince(t0);
        std::printf("adjustment: %d rows, %d bonds recomputed twice, %.2f s (%.0f bonds/s); peak %ld MiB\n", rr.linhas,
                    rr.vinculos, reajuste, rr.vinculos / reajuste, picoMiB());
        std::printf("ratio adjustment/raw insert: %.2f (target <= 5); against the raw rate of the %d rows it "
                    "adjusts: %.2f\n",
                    reajuste / bruto, rr.linhas, reajuste / (bruto * rr.linhas / linhas));

        // The differences against April.
        t0 = Clock::now();
        payroll::FiltroDiferencas fd;
        fd.ano = p.ano;
        fd.mes = p.mes;
        fd.tipo = "N";
        fd.escolhas.vinculos = {1, 2, 3, 4};
        fd.eventoBase = "1";
        fd.eventoDif = "90";
        fd.anoComparacao = p.ano;
        fd.mesComparacao = "04";
        fd.meses = {{p.ano, "04"}};
        const QString recusa = payroll::validarDiferencas(tx, fd);
        if (!recusa.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(recusa));
            return 1;
        }
        const payroll::ResultadoDiferencas rd =
            payroll::executarDiferencas(tx, fd, "BENCH", QDate(2024, 5, 31), sink, {});
        const double diferencas = secondsSince(t0);
        std::printf("differences: %d bonds, %d rows written and bonds recomputed, %.2f s (%.0f bonds/s); peak %ld MiB\n",
                    rd.selecionados, rd.linhas, diferencas, rd.selecionados / diferencas, picoMiB());
        std::printf("ratio differences/raw insert: %.2f (target <= 3); against the raw rate of the %d rows it "
                    "adds: %.2f\n",
                    diferencas / bruto, rd.linhas, rd.linhas ? diferencas / (bruto * rd.linhas / linhas) : 0.0);
        tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE CD_PROVENTO = 90"));
        tx.commit();
    }
    return 0;
}
