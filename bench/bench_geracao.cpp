// The payrolls the competence opening generates, over the synthetic entity
// (taxed; see EntidadeSintetica.h) with its normal month 2024/05 computed:
// the thirteenth advance, the salary advance and the vacation advance
// (every candidate chosen) of 2024/06, each as the opening runs it (the bond
// list, one item row per bond and event, the bonds computed in one run),
// against the raw prepared insert of as many pay rows as the payroll leaves
// into FOLHA of the same database (same triggers, one transaction), measured
// in the same run.
//
//   bench_geracao [N [DIR [--sem-auditoria]]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-": created from schema/); --sem-auditoria deactivates LOG_FOLHA first

#include "BenchFolhaCalculada.h"

#include "calculation/CalculoLote.h"
#include "calculation/GeracaoFolha.h"

#include <QCoreApplication>
#include <QTemporaryDir>


#include <cstdio>
#include <cstring>
#include <vector>

using namespace calculation;
using namespace benchentidade;

namespace {



struct Folha
{
    const char* nome;
    char tipoFolha;
    char tipoDecimo;
    const char* evento;
    const char* mesBruto;   // the raw insert's competence, 2023/mm
};

void gerarFolha(db::Attachment& att, const Folha& f, int n, SemMensagens& sink)
{
    db::Transaction tx(att);
    ParametrosGeracao p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("06");
    p.tipoFolha = QChar::fromLatin1(f.tipoFolha);
    p.tipoDecimo = QChar::fromLatin1(f.tipoDecimo);
    p.usuario = QStringLiteral("BENCH");
    p.hoje = QDate(2024, 6, 3);
    RespostasFiltroFolha r;
    r.vinculos = {1, 2, 3, 4};
    r.evento = QString::fromLatin1(f.evento);

    auto t0 = Clock::now();
    const std::vector<VinculoGerado> lista = vinculosDaGeracao(tx, p, r);
    const std::vector<std::int64_t> eventos = eventosDaGeracao(tx, p, r);
    const double ler = secondsSince(t0);
    t0 = Clock::now();
    const std::vector<VinculoLote> vinculos = gerarItens(tx, p, eventos, lista, {});
    const double itens = secondsSince(t0);
    t0 = Clock::now();
    calcularVinculosLote({tx, p.ano, p.mes, p.tipoFolha, Motor::Novo, p.usuario, p.hoje, sink}, vinculos);
    tx.commitRetaining();
    const double calculo = secondsSince(t0);
    const long linhas = long(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND "
                                                           "MES_REF = '06' AND TIPOFOLHA = :T"),
                                        {{QStringLiteral("T"), QString(p.tipoFolha)}})
                                 .toInt());
    tx.commit();

    // The raw write of as many rows.
    db::Transaction raw(att);
    const Ev ev{1, "SB", true, "M", ""};
    db::Query ins(raw, QString::fromLatin1(kInsert));
    t0 = Clock::now();
    for (long i = 0; i < linhas; ++i) {
        const int v = int(i % n) + 1;
        inserirLinhas(ins, std::span(&ev, 1), v, entidade::Perfil::matricula(v), "2023", f.mesBruto);
    }
    raw.commit();
    const double bruto = secondsSince(t0);

    const double total = ler + itens + calculo;
    std::printf("%s: %zu bonds, %ld rows left; list %.2f s, item rows %.2f s, calculation %.2f s = %.2f s "
                "(%.0f bonds/s, %.0f rows/s)\n",
                f.nome, vinculos.size(), linhas, ler, itens, calculo, total, vinculos.size() / total, linhas / total);
    std::printf("  raw insert of %ld rows: %.2f s (%.0f rows/s); ratio generation/raw: %.2f\n", linhas, bruto,
                linhas / bruto, total / bruto);
    std::printf("  messages so far: %d; peak memory so far: %ld MiB\n", sink.vistas, picoMiB());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = numeroDeVinculos(argc, argv, 50000, "bench_geracao [N [DIR [--sem-auditoria]]]");
    if (n == 0)
        return 2;
    const bool semAuditoria = argc > 3 && std::strcmp(argv[3], "--sem-auditoria") == 0;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    try {
        db::Attachment att = semAuditoria ? anexarSemAuditoria(dir) : anexar(dir.path());
        SemMensagens sink;
        {
            db::Transaction tx(att);
            entidade::Parametros p;
            p.vinculos = n;
            p.impostos = true;
            auto t0 = Clock::now();
            const entidade::Resumo r = entidade::gerar(tx, p);
            tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S', INS_EVE_LIC_MED = 'N', "
                                      "CAD_FERIAS_AUTOMATICO = 'N', ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', "
                                      "SALARIO_FAMILIA = '01'"));
            // The salary advance: 40 % of the month before.
            tx.execute(QStringLiteral("UPDATE PROVENTOS SET VALOR_FIXO = 'S', VALOR = 40, BASE_SALMIN = 'N', "
                                      "TIPOBASE = '01' WHERE CPROV = 'AS'"));
            tx.commitRetaining();
            const double gerado = secondsSince(t0);
            // May computed (the thirteenth's and the advance's base), not timed against anything.
            const std::vector<VinculoLote> todos = benchentidade::todosOsVinculos(tx);
            t0 = Clock::now();
            calcularVinculosLote({tx, QStringLiteral("2024"), QStringLiteral("05"), QChar('N'), std::nullopt,
                                  QStringLiteral("BENCH"), QDate(2024, 5, 31), sink},
                                 todos);
            tx.commit();
            std::printf("audit LOG_FOLHA: %s\n", semAuditoria ? "inactive" : "active");
            std::printf("entity: %d bonds, %d input rows, generated in %.1f s; May computed in %.1f s\n", r.vinculos,
                        r.linhasFolha, gerado, secondsSince(t0));
            std::fflush(stdout);
        }
        for (const Folha& f : {Folha{"thirteenth advance 2024/06", 'D', 'A', "14", "01"},
                               Folha{"salary advance 2024/06", 'A', 'N', "15", "02"},
                               Folha{"vacation advance 2024/06 (every bond chosen)", 'F', 'N', "", "03"}})
            gerarFolha(att, f, n, sink);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
