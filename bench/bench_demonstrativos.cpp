// The employer's yearly table of the own pension scheme (demonstrative N11,
// own regime) over a year of the synthetic entity: twelve normal payrolls and
// the final 13th, the own-scheme bases computed (not read) from the loads of
// one competence at a time, against the raw read of the year's FOLHA rows
// measured in the same run. Target: <= 3 times the raw read; memory bounded by
// one competence's loads (it must not grow with the months).
//
//   bench_demonstrativos [SIZES [KEEP]]
//       SIZES: bond counts, comma-separated (default 10000,50000); KEEP: a folder
//       keeping each size's databases for later runs (BenchTamanhos.h).

#include "BenchFolha.h"
#include "BenchTamanhos.h"
#include "EntidadeSintetica.h"

#include "pension/Demonstrativos.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace benchentidade;

namespace {

const QString kAno = QStringLiteral("2024");

// The year: the computed May copied into every other month and, its salary rows,
// into a final 13th of December; the own-scheme rates of every month.
int gerar(const QString& pasta, int n)
{
    if (!prepareDatabases(QString(), pasta))
        return 1;
    db::Attachment att = anexarSemAuditoria(pasta);
    db::Transaction tx(att);
    const auto t0 = Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    p.impostos = true;
    entidade::gerar(tx, p);
    completarFolha(tx, p.ano, p.mes);
    tx.execute("UPDATE VINCULOS SET DESC_PTR = 'S'");
    const char* colunas = "DAT_GERAR, ANO_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, "
                          "FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPO_CALCULO, CD_ORGAO, "
                          "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO";
    for (int m = 1; m <= 12; ++m) {
        const QString mes = QString::number(m).rightJustified(2, u'0');
        tx.execute("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_PMSS) VALUES (:A, :M, 1, 2, 20, 14)",
                   {{"A", kAno}, {"M", mes}});
        if (mes != p.mes) {
            tx.execute(QStringLiteral("INSERT INTO FOLHA (%1, MES_REF, TIPOFOLHA, TIPODECIMO) SELECT %1, :M, 'N', 'N' "
                                      "FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :MAIO AND TIPOFOLHA = 'N'")
                           .arg(QLatin1String(colunas)),
                       {{"A", kAno}, {"M", mes}, {"MAIO", p.mes}});
            tx.execute("INSERT INTO PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, INSS, "
                       "IR, AC_PMSS) SELECT :A, :M, 'N', CODIGO, ACUM_LIQUIDO, INSS, IR, AC_PMSS FROM PROVENTOS",
                       {{"A", kAno}, {"M", mes}});
        }
        tx.commitRetaining();
    }
    tx.execute(QStringLiteral("INSERT INTO FOLHA (%1, MES_REF, TIPOFOLHA, TIPODECIMO) SELECT %1, '12', 'D', 'F' FROM FOLHA "
                              "WHERE ANO_REF = :A AND MES_REF = :MAIO AND TIPOFOLHA = 'N' AND CPROV = 'SB'")
                   .arg(QLatin1String(colunas)),
               {{"A", kAno}, {"MAIO", p.mes}});
    tx.execute("INSERT INTO PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, INSS, IR, "
               "AC_PMSS) SELECT :A, '12', 'D', CODIGO, ACUM_LIQUIDO, INSS, IR, AC_PMSS FROM PROVENTOS",
               {{"A", kAno}});
    tx.commit();
    atualizarEstatisticas(att);
    std::printf("%d bonds: a year of pay rows written in %.1f s\n", n, secondsSince(t0));
    return 0;
}

int medir(const QString& pasta, int n)
{
    db::Attachment att = anexar(pasta);
    db::Transaction tx(att);
    const long picoInicial = picoProprioMiB();
    std::printf("load average: ");
    {
        QFile la(QStringLiteral("/proc/loadavg"));
        if (la.open(QIODevice::ReadOnly))
            std::printf("%s", la.readAll().trimmed().constData());
        std::printf("\n");
    }

    // R: the year's pay rows, every column read.
    double tr = 0;
    long linhas = 0;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        db::Query q(tx, QStringLiteral("SELECT * FROM FOLHA WHERE ANO_REF = :A"));
        q.bind(QStringLiteral("A"), db::Value(kAno));
        q.execute();
        const int cols = int(q.columns().size());
        linhas = 0;
        while (q.next()) {
            for (int c = 0; c < cols; ++c)
                (void)q.value(c);
            ++linhas;
        }
        const double t = secondsSince(t0);
        tr = passo == 0 ? t : std::min(tr, t);
    }
    const long picoBruto = picoProprioMiB();

    // N11, own regime: the twelve normal payrolls, then the 13th's line.
    pension::ParametrosTabela p;
    p.escolhas.ano = kAno;
    p.escolhas.vinculos = {1, 2, 3, 4};
    p.regime = pension::Regime::Proprio;
    const pension::TaxasEntidade taxas = pension::lerTaxasEntidade(tx);
    // One pass: the raw read's second pass found the rows cached, and so does this one.
    sys::Currency devida;
    const auto t0 = Clock::now();
    for (const char* tipo : {"N", "D"}) {
        p.escolhas.tipoFolha = QString::fromLatin1(tipo);
        const pension::TabelaContribuicoes t = pension::calcularN11(tx, p, taxas);
        for (const auto& l : t.linhas)
            devida += l.devida;
    }
    const double td = secondsSince(t0);
    const long pico = picoProprioMiB();
    std::printf("%6d bonds | raw read of the year's FOLHA: %ld rows %.2f s | N11 own regime, 12 months + 13th: %.2f s "
                "(due %s) | ratio %.2f (target <= 3) | peak memory: %ld MiB attached, %ld after R, %ld after N11\n",
                n, linhas, tr, td, qPrintable(devida.toString(2)), tr > 0 ? td / tr : 0.0, picoInicial, picoBruto, pico);
    std::fflush(stdout);
    tx.commit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--gerar")
        return gerar(QString::fromLocal8Bit(argv[3]), std::atoi(argv[2]));
    if (argc == 4 && QByteArray(argv[1]) == "--medir")
        return medir(QString::fromLocal8Bit(argv[3]), std::atoi(argv[2]));
    return rodarTamanhos(argc, argv, "10000,50000", "bench_demonstrativos");
}
