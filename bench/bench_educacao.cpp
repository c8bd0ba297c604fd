// The education exports over the synthetic entity, against the raw read of the same pay rows
// measured in the same run:
//   RS  the bimester's FOLHA rows (2024/05 and 06) read to their end, every column converted;
//   S   the whole SIOPE generation of that bimester: the competence gate, the six critiques
//       and the file (one grouped selection streamed into the writer);
//   RA  the semester's FOLHA rows (2024/01 to 06) read likewise;
//   A   the whole Anexo 27 generation of that semester: the six critiques, the file and the
//       bonds recorded in the Anexo 27 database.
// Targets: S <= 2 x RS, A <= 2 x RA; memory flat in N (the Anexo 27 run keeps only the
// registrations already recorded).
//
//   bench_educacao [N,N... [DIR]]
//       the numbers of bonds (default 10000,50000); DIR holds folha.fdb and auditoria.fdb to
//       copy ("-": created from schema/).
//
// For each N a fresh process writes the entity (entidade::gerar) with its 2024/05 payroll as a
// calculation leaves it, copied to 2024/06 and both closed, and makes it an education entity:
// every organ an education organ, a school behind every posting, both sources reported to
// SIOPE and FUNDEB, the posts categorised, typed and levelled, the events typed for the court.
// Each job then runs in a fresh process of its own, so that the peak memory it reports is its own.

#include "BenchFolha.h"
#include "BenchTrabalhos.h"

#include "courts/GeracaoAnexo27.h"
#include "courts/GeracaoSiope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::picoMiB;
using benchentidade::secondsSince;

int gerar(const QString& pasta, int n)
{
    if (QProcess::execute(QStringLiteral(ZZ_SOURCE_DIR "/scripts/create-database"),
                          {QStringLiteral("--only"), QStringLiteral("anexo27"), pasta}) != 0) {
        std::fprintf(stderr, "cannot create the Anexo 27 database\n");
        return 1;
    }
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    db::Transaction tx(att);
    entidade::gerar(tx, p);
    benchentidade::completarFolha(tx, QStringLiteral("2024"), QStringLiteral("05"));
    for (const char* sql : {
             // June as May.
             "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
             "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_DSP, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, "
             "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) SELECT "
             "'2024-06-30', ANO_REF, '06', USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, "
             "QUANTIDADE, BASE_CALCULO, VL_TOTAL_DSP, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
             "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE ANO_REF = '2024' "
             "AND MES_REF = '05'",
             "INSERT INTO FP_GERADA (ANO, MES, TIPOFOLHA, CD_ORGAO, TIPO_FECHAMENTO) SELECT DISTINCT ANO_REF, MES_REF, "
             "TIPOFOLHA, NULL, 'FECHADA' FROM FOLHA WHERE ANO_REF = '2024'",
             // The education registers.
             "UPDATE ORGAO SET SIOPE = 'S'",
             "UPDATE SETOR SET CD_FONTE = 1 + MOD(CODIGO, 2), CD_UNID_ORC = CD_ORGAO",
             "INSERT INTO ESCOLAS_SIOPE (ID, CODIGO, DESCRICAO) SELECT CODIGO, LPAD(CODIGO, 8, '2'), "
             "'ESCOLA ' || NOME FROM LOTACAO WHERE CODIGO <> 0",
             "UPDATE LOTACAO SET ESCOLA_SIOPE_ID = CODIGO, CD_ORGAO = 1 WHERE CODIGO <> 0",
             "INSERT INTO TP_CATEGORIA_PROF_SIOPE (ID, CODIGOTIPOCATEGORIA, DESCRICAOTIPOCATEGORIA, CODIGOCATEGORIA, "
             "DESCRICAOCATEGORIA) VALUES (1, '1', 'PROFISSIONAIS DO MAGISTERIO', '01', 'PROFESSOR')",
             "INSERT INTO NIVEL_FUNCIONAL (CODIGO, DESCRICAO) VALUES (1, 'NIVEL I')",
             "UPDATE CARGOS SET CATEGORIA_PROF_SIOPE_ID = 1, TIPO_CARGO_ANEXO_27 = '01', NIVEL_FUNCIONAL = 1",
             "UPDATE FONTE SET FONTE_SIOPE = IIF(CODIGO = 1, '02', '03'), INF_SIOPE = 'S', FUNDEB = 'S' "
             "WHERE CODIGO <> 0",
             "UPDATE VINCULOS SET SITUACAO_SIOPE = '1', FORMA_INGRESSO_ANEXO_27 = '01', "
             "TIPO_SITUACAO_FUNCIONAL_SIAI = '30'",
             "UPDATE PROVENTOS SET CLASSIFICACAO = 'O'",
             "UPDATE PARAMS_SYSTEM SET COD_UG_SIAI = '0123'",
             "INSERT INTO TIPO_EVENTO_SIAI_RN (CODIGO, DESCRICAO, NATUREZA) VALUES (101, 'VENCIMENTO', 'VANTAGEM')",
             "INSERT INTO TIPO_EVENTO_SIAI_RN (CODIGO, DESCRICAO, NATUREZA) VALUES (102, 'OUTRAS', 'VANTAGEM')",
             "INSERT INTO TIPO_EVENTO_SIAI_RN (CODIGO, DESCRICAO, NATUREZA) VALUES (201, 'INSS', 'DESCONTO')",
             "INSERT INTO TIPO_EVENTO_SIAI_RN (CODIGO, DESCRICAO, NATUREZA) VALUES (203, 'IRRF', 'DESCONTO')",
             "INSERT INTO TIPO_EVENTO_SIAI_RN (CODIGO, DESCRICAO, NATUREZA) VALUES (299, 'OUTROS', 'DESCONTO')",
             "INSERT INTO EVENTOS_SIAI_RN (CD_PROVENTOS, CD_TP_EVE_SIAI) SELECT CODIGO, IIF(CPROV = 'SB', 101, "
             "IIF(CPROV = 'IN', 201, IIF(CPROV = 'IR', 203, IIF(TIPO = '+', 102, 299)))) FROM PROVENTOS"})
        tx.execute(QString::fromLatin1(sql));
    const qint64 linhas = db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024'")).toInt();
    tx.commit();
    benchentidade::atualizarEstatisticas(att);
    std::printf("entity of %d bonds, %lld pay rows of 2024/05 and 06, education registers, in %.1f s\n", n,
                static_cast<long long>(linhas), secondsSince(t0));
    return 0;
}

// Prints the time at which each step (its text) begins, from the start of the run.
struct Etapas : data::AndamentoExportacao
{
    Clock::time_point t0 = Clock::now();
    QString atual;
    void passo(const QString& texto, qint64, qint64) override
    {
        if (texto == atual)
            return;
        atual = texto;
        std::printf("   %7.2f s  %s\n", secondsSince(t0), qPrintable(texto));
    }
};

// The pay rows of 2024 in the months, read to their end with every column converted; the
// faster of two passes.
double leitura(db::Transaction& tx, const QStringList& meses, qint64& linhas)
{
    QStringList marcas;
    for (int i = 0; i < meses.size(); ++i)
        marcas << QStringLiteral(":M%1").arg(i);
    double tr = 0;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        db::Query q(tx, QStringLiteral("SELECT * FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF IN (%1)")
                            .arg(marcas.join(QStringLiteral(", "))));
        for (int i = 0; i < meses.size(); ++i)
            q.bind(QStringLiteral("M%1").arg(i), meses.at(i));
        q.execute();
        linhas = 0;
        const int colunas = int(q.columns().size());
        while (q.next()) {
            for (int i = 0; i < colunas; ++i)
                (void)q.value(i).toString();
            ++linhas;
        }
        const double t = secondsSince(t0);
        tr = passo == 0 ? t : std::min(tr, t);
    }
    return tr;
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
    Etapas andamento;

    if (job == u"RS" || job == u"RA") {
        const QStringList meses = job == u"RS" ? QStringList{"05", "06"}
                                               : QStringList{"01", "02", "03", "04", "05", "06"};
        qint64 linhas = 0;
        const double tr = leitura(tx, meses, linhas);
        std::printf("%s the pay rows read, columns converted: %lld rows in %.2f s (%.0f rows/s)\n", qPrintable(job),
                    static_cast<long long>(linhas), tr, tr > 0 ? linhas / tr : 0.0);
        return benchentidade::entregarBruta(pasta, tr, picoAntes, job);
    }
    if (job == u"S") {
        courts::siope::ParametrosSiope p{QStringLiteral("2024"), QStringLiteral("03"),
                                         courts::siope::nomeDoArquivo(pasta, QStringLiteral("2304400"),
                                                                      QStringLiteral("2024"), QStringLiteral("03"))};
        const auto t0 = Clock::now();
        andamento.t0 = t0;
        qint64 achados = 0;
        const courts::siope::SaidaSiope s = courts::siope::gerar(
            c, p, andamento, [&achados](const data::ErrosExportacao& e) { achados = qint64(e.tamanho()); });
        const double t = secondsSince(t0);
        std::printf("S  the SIOPE bimester: result %d, %lld lines, %lld findings, %lld bytes, in %.2f s\n",
                    int(s.resultado), static_cast<long long>(s.linhas), static_cast<long long>(achados),
                    static_cast<long long>(QFileInfo(p.arquivo).size()), t);
        std::printf("ratio to RS: S/RS %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
        std::printf("peak memory of S: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
        return s.resultado == courts::siope::ResultadoSiope::Gerada ? 0 : 1;
    }
    // A: the Anexo 27 semester, its bonds recorded in the Anexo 27 database.
    db::ConnectParams pa;
    pa.database = pasta + QStringLiteral("/anexo27.fdb");
    db::Attachment attAnexo = db::Attachment::attach(pa);
    db::Transaction txAnexo(attAnexo);
    courts::anexo27::Parametros p;
    p.ano = QStringLiteral("2024");
    p.semestre = QStringLiteral("01");
    p.dataGeracao = QDate(2024, 7, 15);
    p.unidade = QStringLiteral("0123");
    p.raiz = pasta;
    const auto t0 = Clock::now();
    andamento.t0 = t0;
    const courts::anexo27::Saida s =
        courts::anexo27::gerar(c, &txAnexo, p, andamento, [](const QString&) { return false; }, {});
    const double t = secondsSince(t0);
    std::printf("A  the Anexo 27 semester: result %d, %lld records, %lld findings, %lld bonds recorded, %lld bytes, "
                "in %.2f s\n",
                int(s.resultado), static_cast<long long>(s.registros), static_cast<long long>(s.erros.tamanho()),
                static_cast<long long>(s.gravadosAnexo),
                static_cast<long long>(QFileInfo(courts::anexo27::caminhoArquivo(pasta, p.unidade)).size()), t);
    std::printf("ratio to RA: A/RA %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
    std::printf("peak memory of A: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    return s.resultado == courts::anexo27::Resultado::Gerada ? 0 : 1;
}

using benchentidade::filho;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const auto pedido = benchentidade::filhoPedido(argc, argv, gerar, corrida))
        return *pedido;
    const QList<int> ns = benchentidade::tamanhos(argc, argv, "10000,50000", "bench_educacao");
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
        for (const auto& [bruto, job] : {std::pair{QStringLiteral("RS"), QStringLiteral("S")},
                                        std::pair{QStringLiteral("RA"), QStringLiteral("A")}}) {
            if (filho({QStringLiteral("--run"), dir.path(), bruto, QStringLiteral("0")}) != 0) {
                ++falhas;
                continue;
            }
            const QString r = QString::fromLatin1(benchentidade::ler(dir.path(), qPrintable(bruto.toLower() + ".txt")));
            if (filho({QStringLiteral("--run"), dir.path(), job, r}) != 0) {
                std::fprintf(stderr, "run %s failed\n", qPrintable(job));
                ++falhas;
            }
        }
    }
    return falhas == 0 ? 0 : 1;
}
