// The e-Contas payment amounts and critique over the synthetic entity, against the raw read of
// the quadrimester's pay rows measured in the same run:
//   R  the quadrimester's FOLHA rows read to their end, every column converted;
//   A  the amounts of every bond, month and payment type read at once (MontantesPeriodo), then
//      asked for every bond, month and payment type as the generation asks for them;
//   C  the critique of the registers (all six checks), its findings counted;
//   G  the whole generation of the quadrimester's files (after a clean critique): units, organs,
//      posts, bonds, pay groups, per diems and amounts read set-based, every record written to
//      the consolidated file and the unit files, the files put in place; run twice like R, the
//      faster pass counting.
// Targets: A <= 2 x R, G <= 2 x R; memory of G flat in N.
//
//   bench_econtas [N,N... [DIR [KEEP [JOBS]]]]
//       the numbers of bonds (default 10000,50000); DIR holds folha.fdb and auditoria.fdb to
//       copy ("-": created from schema/); KEEP a folder where each size's databases stay (KEEP/N),
//       reused by a later run with the same KEEP; JOBS the jobs to run (default RACG; G needs R
//       in the same run for its ratio).
//
// For each N a fresh process writes the entity (entidade::gerar) with its 2024/05 payroll as a
// calculation leaves it, classifies the events for the court and fills the e-Contas registers
// (two managing units over the organs, the organs' court budget units, the posts' and bonds'
// classifications, a per diem for every tenth bond); R, A, C and G then run each in a
// fresh process of its own, so that the peak memory each reports is its own.

#include "BenchFolha.h"
#include "BenchTrabalhos.h"

#include "courts/CriticaEContas.h"
#include "courts/GeracaoEContas.h"
#include "courts/MontantesEContas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::picoMiB;
using benchentidade::secondsSince;
using benchentidade::SemAndamento;

const QString kAno = QStringLiteral("2024");

int gerar(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    db::Transaction tx(att);
    entidade::gerar(tx, p);
    benchentidade::completarFolha(tx, kAno, QStringLiteral("05"));
    // The court's classification of the events: salary as base, a third of the other earnings
    // as function bonuses and a third as other remunerations.
    for (const char* sql : {
             "INSERT INTO TP_GRAT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) VALUES (1, '07', 'CHEFIA')",
             "INSERT INTO TP_GRAT_OUTRAREM_SAGRESPA (CODIGO, NUMERO, DESCRICAO) VALUES (1, '03', 'PLANTAO')",
             "INSERT INTO PROVENTOS_SAGRESPA (CODIGO, CD_PROVENTO, REM_BASE, CD_GRATFUNCSAGRESPA, CD_OUTGRATSAGRESPA) "
             "SELECT CODIGO, CODIGO, IIF(CPROV = 'SB', 'S', 'N'), IIF(CPROV <> 'SB' AND MOD(CODIGO, 3) = 1, 1, NULL), "
             "IIF(CPROV <> 'SB' AND MOD(CODIGO, 3) = 2, 1, NULL) FROM PROVENTOS WHERE TIPO = '+'"})
        tx.execute(QString::fromLatin1(sql));
    // The e-Contas registers: the municipality, two managing units sharing the organs, each organ
    // leading to a court budget unit (every two organs to the same one), the posts and bonds
    // classified, a per diem for every tenth bond.
    for (const char* sql : {
             "UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('1501402', 'SAO JOAO', 'PA') "
             "MATCHING (COD_IBGE)",
             "UPDATE ENTIDADE SET COD_IBGE = '1501402'",
             "INSERT INTO UG_TIPO_SAGRESPA (CODIGO, NUMERO, DESCRICAO) VALUES (1, '01', 'PREFEITURA')",
             "INSERT INTO UNIDADES_GESTORAS (CODIGO, NOME, NUM_UG, COD_CONTABIL, SIGLA, CD_TIPO_UG_SAGRES) VALUES "
             "(1, 'PREFEITURA', '01', '1234567', 'PM', 1)",
             "INSERT INTO UNIDADES_GESTORAS (CODIGO, NOME, NUM_UG, COD_CONTABIL, SIGLA, CD_TIPO_UG_SAGRES) VALUES "
             "(2, 'FUNDO DE SAUDE', '02', '7654321', 'FMS', 1)",
             "UPDATE ORGAO SET CD_UG = 1 + MOD(CODIGO / 2, 2)",
             "INSERT INTO ORGAO_MUN_SAGRESPA (CODIGO, COD_MUNICIPIO, NUMERO_ORGAO, DESCRICAO) SELECT CODIGO, '1501402', "
             "20100 + CODIGO / 2, 'UNIDADE ' || (CODIGO / 2) FROM ORGAO",
             "INSERT INTO ORGAO_MUN_SAGRESPA (CODIGO, COD_MUNICIPIO, NUMERO_ORGAO, DESCRICAO) VALUES (100000, "
             "'1501402', 1234567, 'MUNICIPIO')",
             "UPDATE PARAMS_SYSTEM SET CD_ORG_TCMPA = 100000, UF = 'PA'",
             "INSERT INTO ORGAO_SAGRESPA (CODIGO, CD_ORGAO, CD_ORG_MUN_SAGRES) SELECT CODIGO, CODIGO, "
             "2 * (CODIGO / 2) + IIF(CODIGO < 2, 1, 0) FROM ORGAO",
             "INSERT INTO CARGO_TIPO_SAGRESPA (CODIGO, NUMERO, DESCRICAO) VALUES (1, '01', 'EFETIVO')",
             "INSERT INTO CARGO_SAGRESPA (CODIGO, CD_CARGO, CD_TP_CARGOSSAGRES, QTDE_VAGAS, NUMERO_ATO, DTA_ATO) "
             "SELECT CODIGO, CODIGO, 1, 100, 'LEI ' || CODIGO, '2010-01-01' FROM CARGOS",
             "INSERT INTO SIT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) VALUES (1, '01', 'ATIVO')",
             "INSERT INTO VINC_FUNC_SAGRESPA (CODIGO, MATRICULA, CD_SITFUNCSAGRES, NUMPROCESSTCMPA) SELECT CODIGO, "
             "MATRICULA, 1, '1/' || CODIGO FROM VINCULOS_FUNCIONARIO",
             "INSERT INTO DIARIAS (CODIGO, MATRICULA, INICIO, FIM, DTA_ATO, DTA_PAG, VALOR, ATO, MOTIVO, DESTINO) "
             "SELECT CODIGO, MATRICULA, '2024-05-10', '2024-05-11', '2024-05-02', '2024-05-12', 150, 'P' || CODIGO, "
             "'REUNIAO', 'BELEM' FROM VINCULOS_FUNCIONARIO WHERE MOD(CODIGO, 10) = 0"})
        tx.execute(QString::fromLatin1(sql));
    const qint64 linhas =
        db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05'")).toInt();
    tx.commit();
    benchentidade::atualizarEstatisticas(att);
    std::printf("entity of %d bonds, %lld pay rows of 2024/05, events classified, in %.1f s\n", n,
                static_cast<long long>(linhas), secondsSince(t0));
    return 0;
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
    const QStringList meses = courts::econtas::mesesQuadrimestre(QStringLiteral("402"));
    const long picoAntes = picoMiB();

    if (job == u"R") {
        const auto [linhas, tr] = benchentidade::duasPassadas([&] {
            db::Query q(tx, QStringLiteral("SELECT * FROM FOLHA WHERE ANO_REF = :A AND MES_REF IN (:M0, :M1, :M2, :M3)"));
            q.bind(QStringLiteral("A"), kAno);
            for (int i = 0; i < 4; ++i)
                q.bind(QStringLiteral("M%1").arg(i), meses.at(i));
            q.execute();
            return benchentidade::lerAteOFim(q);
        });
        std::printf("R  the quadrimester's pay rows read, columns converted: %lld rows in %.2f s (%.0f rows/s)\n",
                    static_cast<long long>(linhas), tr, tr > 0 ? linhas / tr : 0.0);
        return benchentidade::entregarBruta(pasta, tr, picoAntes);
    }
    if (job == u"C") {
        SemAndamento andamento;
        const auto t0 = Clock::now();
        data::ErrosExportacao erros;
        courts::econtas::ValidaInformacoesSagres(c, {kAno, meses, false}, erros, andamento);
        const double t = secondsSince(t0);
        std::printf("C  the critique: %zu findings in %.2f s; ratio to R %.2f\n", erros.tamanho(), t, r > 0 ? t / r : 0.0);
        std::printf("peak memory of C: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
        return 0;
    }
    if (job == u"G") {
        SemAndamento andamento;
        courts::econtas::ParametrosGeracao p;
        p.ano = kAno;
        p.competencia = QStringLiteral("402");
        p.raiz = pasta + u'/';
        p.hoje = QDate(2024, 8, 31);
        // Run twice like R, the faster pass counting: the first also reads the pages from disk.
        qint64 resumo = 0;
        double t = 0;
        courts::econtas::ResultadoGeracao g;
        for (int passo = 0; passo < 2; ++passo) {
            resumo = 0;
            const auto t0 = Clock::now();
            g = courts::econtas::gerarEContas(c, p, andamento, [&resumo](const QString&, const QString&) { ++resumo; });
            const double tp = secondsSince(t0);
            std::printf("G  pass %d: %.2f s\n", passo + 1, tp);
            t = passo == 0 ? tp : std::min(t, tp);
        }
        qint64 bytes = 0;
        for (const QString& a : g.arquivos)
            bytes += QFileInfo(a).size();
        std::printf("G  the generation: %lld files, %lld servants, %lld summary lines, %lld bytes, in %.2f s\n",
                    static_cast<long long>(g.arquivos.size()), static_cast<long long>(g.vinculos),
                    static_cast<long long>(resumo), static_cast<long long>(bytes), t);
        std::printf("ratio to R: G/R %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
        std::printf("peak memory of G: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
        return 0;
    }
    // A: the period read at once, then every bond, month and payment type asked for.
    const auto t0 = Clock::now();
    const courts::econtas::MontantesPeriodo periodo(c, kAno, meses);
    const double tLeitura = secondsSince(t0);
    db::Query v(tx, QStringLiteral("SELECT MATRICULA, CD_FUNCIONA FROM VINCULOS_FUNCIONARIO"));
    v.execute();
    qint64 pagamentos = 0, detalhes = 0;
    sys::Currency total;
    while (v.next()) {
        const QString matricula = v.value(0).toString();
        const qint64 pessoa = v.value(1).toInt();
        for (const QString& mes : meses)
            for (const QString& tipo : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
                const auto m = periodo.pagamento(matricula, pessoa, mes, tipo, {});
                total += m.remuneracaoBase + m.gratificacoes + m.outrasRemuneracoes;
                detalhes += qint64(m.detalhes.size());
                ++pagamentos;
            }
    }
    const double t = secondsSince(t0);
    std::printf("A  the amounts: %zu payments with pay rows read in %.2f s; %lld payments asked, %lld detail rows, "
                "earnings %s, in %.2f s\n",
                periodo.quantidade(), tLeitura, static_cast<long long>(pagamentos), static_cast<long long>(detalhes),
                qPrintable(total.toString(2)), t);
    std::printf("ratio to R: A/R %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
    std::printf("peak memory of A: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const auto pedido = benchentidade::filhoPedido(argc, argv, gerar, corrida))
        return *pedido;
    const QString guardar = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QString jobs = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("RACG");
    return benchentidade::porTamanho(argc, argv, "10000,50000", "bench_econtas [N,N... [DIR [KEEP [JOBS]]]]", [&](int n) {
        QTemporaryDir dir;
        QString pasta = dir.path();
        // KEEP/N holds the size's databases once written (marked "gerado"); a later run reuses them.
        bool gerado = false;
        if (!guardar.isEmpty()) {
            pasta = QDir(guardar).filePath(QString::number(n));
            QDir().mkpath(pasta);
            gerado = QFile::exists(QDir(pasta).filePath(QStringLiteral("gerado")));
        }
        if (!gerado) {
            if (!benchentidade::prepararBancos(dir, argc, argv, 2))
                return -1;
            if (pasta != dir.path())
                for (const char* f : {"folha.fdb", "auditoria.fdb"}) {
                    const QString destino = QDir(pasta).filePath(QString::fromLatin1(f));
                    QFile::remove(destino);
                    if (!QFile::copy(dir.filePath(QString::fromLatin1(f)), destino))
                        return -1;
                }
            if (benchentidade::filho({QStringLiteral("--gerar"), pasta, QString::number(n)}) != 0)
                return 1;
            if (!guardar.isEmpty())
                benchentidade::gravar(pasta, "gerado", "1");
        }
        QStringList escolhidos;
        for (const QString& job : {QStringLiteral("R"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("G")})
            if (jobs.contains(job))
                escolhidos << job;
        return benchentidade::rodarTrabalhos(pasta, escolhidos);
    });
}
