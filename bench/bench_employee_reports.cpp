// The customised employee report over the synthetic entity: ten fields and five
// event columns with a competence given, and a field condition on the name.
// T = the run (statement, typed in-memory copy, the event values from one
// grouped read, the filter in memory); R = the raw read of the same statement
// and of those events' pay rows, every column converted, in the same run. The
// report only reads: the audit trail plays no part.
//
//   bench_employee_reports [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000"); DIR
//       holds folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// Each size's entity is written once; R and T then run each in a fresh process
// of this program (`--run FOLDER R|T`), so the peak memory each reports is its
// own. Printed: T/R, the statements prepared by each run (equal at every size)
// and T's peak memory per bond.

#include "BenchMedidaFilho.h"

#include "reports/employees/reports/RelFuncPerExecucao.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::Medida;
using benchentidade::secondsSince;
using namespace reports::employees;

const QStringList kCampos = {"Matrícula", "Nome", "CPF", "Nascimento", "Admissão",
                             "Cargo",     "Setor", "Orgão", "Vinculo",   "Idade"};
const int kEventos[] = {1, 2, 3, 5, 7};

ExecucaoRelFuncPer execucao(db::Transaction& tx)
{
    QList<Evento> eventos;
    db::Query q(tx, "SELECT CODIGO, NOME FROM PROVENTOS ORDER BY CODIGO");
    q.execute();
    while (q.next())
        eventos << Evento{q.value(0).toString(), q.value(1).toString()};
    const QList<CampoCatalogo> cat = catalogo(eventos);
    ExecucaoRelFuncPer e;
    for (const QString& t : kCampos)
        for (const CampoCatalogo& c : cat)
            if (c.display == t) {
                e.escolhidos << c;
                break;
            }
    for (int ev : kEventos)
        for (const CampoCatalogo& c : cat)
            if (c.campo == QStringLiteral("EVE%1").arg(ev))
                e.escolhidos << c;
    e.selecao.ano = "2024";
    e.selecao.mes = "05";
    e.selecao.tipoFolha = "N";
    e.selecao.vinculos = {"1", "2", "3", "4"};
    ConfiguracaoCampo naoVazio;
    naoVazio.filtroUsuario = "Vazio: NÃO ";
    naoVazio.filtroSql = " ( not (NOME is NULL ) and (not (NOME = '')) )";
    naoVazio.indiceCampo = e.escolhidos[1].indice;
    e.configuracoes = {naoVazio};
    return e;
}

int rodar(const QString& pasta, const QString& qual)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    const ExecucaoRelFuncPer e = execucao(tx);
    const std::uint64_t antes = att.prepareCount();
    const auto t0 = Clock::now();
    long linhas = 0;
    if (qual == "R") {
        const Consulta c = montarConsulta(e.selecao, e.escolhidos);
        db::Query q(tx, c.sql);
        for (const auto& p : c.params)
            q.bind(p.first, p.second);
        q.execute();
        const int n = int(q.columns().size());
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                (void)q.value(i);
            ++linhas;
        }
        db::Query ev(tx, "SELECT MATRICULA, CD_PROVENTO, TIPOPROV, VL_TOTAL_PRO, VL_TOTAL_DSP FROM FOLHA WHERE "
                         "MES_REF = '05' AND ANO_REF = '2024' AND TIPOFOLHA = 'N' AND CD_PROVENTO IN (1, 2, 3, 5, 7)");
        ev.execute();
        while (ev.next()) {
            for (int i = 0; i < 5; ++i)
                (void)ev.value(i);
            ++linhas;
        }
    } else {
        const ResultadoRelFuncPer r = executarRelFuncPer(tx, e);
        if (!r.dados) {
            std::fprintf(stderr, "run ended: %s\n", qPrintable(r.mensagem));
            return 1;
        }
        linhas = r.dados->recordCount();
    }
    const double s = secondsSince(t0);
    benchentidade::informarMedida(qual, s, linhas, att.prepareCount() - antes, benchentidade::picoProprioMiB());
    tx.commit();
    return 0;
}

Medida medir(const QString& pasta, const char* qual)
{
    return benchentidade::medirFilho({pasta, QString::fromLatin1(qual)}, qual);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 4 && QByteArray(argv[1]) == "--run")
        return rodar(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]));
    const QStringList tamanhos =
        QString::fromLatin1(argc > 1 ? argv[1] : "5000,50000").split(',', Qt::SkipEmptyParts);
    for (const QString& t : tamanhos) {
        const int n = t.toInt();
        QTemporaryDir dir;
        if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        benchentidade::escreverEntidade(dir.path(), n, benchentidade::valoresComoCalculados);
        // R, T, R, T: the best of two of each, so a burst on the shared machine weighs less.
        Medida r1 = medir(dir.path(), "R"), t1 = medir(dir.path(), "T");
        Medida r2 = medir(dir.path(), "R"), t2 = medir(dir.path(), "T");
        const Medida& r = benchentidade::melhor(r1, r2);
        const Medida& tm = benchentidade::melhor(t1, t2);
        std::printf("%d bonds: R %.3f s (%ld rows, %llu statements)  T %.3f s (%ld report rows, %llu statements)  "
                    "T/R %.2f  peak T %ld MiB (%.1f KiB per bond), R %ld MiB\n",
                    n, r.segundos, r.linhas, r.statements, tm.segundos, tm.linhas, tm.statements,
                    r.segundos > 0 ? tm.segundos / r.segundos : 0.0, tm.picoMiB, 1024.0 * double(tm.picoMiB) / n,
                    r.picoMiB);
        std::fflush(stdout);
    }
    return 0;
}
