// The views and procedures of the main database that summaries, guides and
// files read, over a computed month of the synthetic entity: each view's rows of
// one competence read to their end (every column converted), against the raw
// read of that competence's pay rows (every column of FOLHA), measured in the
// same run. Target: each view <= 3 times the raw read.
//
//   bench_views [N [DIR [KEEP]]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/, then the entity and its month
//       written); KEEP, when given, a folder that receives a copy of the
//       databases as written (a later run passes it as DIR and skips the
//       writing).
//
// The month: the normal payroll of the entity with the amounts and the
// contribution, tax and allowance rows a calculation leaves, and a final
// thirteenth payroll ('D', TIPODECIMO 'F') of every bond. Every reading is done
// twice, the raw read first, after one untimed read of the same rows; the
// second pass is the one reported (both sides then read from the engine's cache).

#include "BenchFolha.h"
#include "EntidadeSintetica.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace benchentidade;

namespace {

// The registers the contribution rules read: employer shares of every bond type,
// own-scheme incidence of the credits that count for INSS, the competence's rates,
// and a spread of bonds exposed to harmful agents, with a fixed own-scheme base
// or retired.
void cadastrosDasContribuicoes(db::Transaction& tx, const QString& ano, const QString& mes)
{
    tx.execute("UPDATE VINCULOS SET DESC_PTR = 'S', DESC_RAT = 'S'");
    tx.execute("UPDATE PROVENTOS SET AC_PMSS = 'S' WHERE TIPO = '+' AND INSS = 'S'");
    tx.execute("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_OUTRAS_INSS, PERC_PMSS, "
               "PM_FUND_RESERVA) VALUES (:A, :M, 1.0512, 2, 20, 5.8, 14, 2)",
               {{"A", ano}, {"M", mes}});
    tx.execute("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_OUTRAS_INSS, PERC_PMSS, "
               "PM_FUND_RESERVA) VALUES (:A, '12', 1.0512, 2, 20, 5.8, 14, 2)",
               {{"A", ano}});
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET AGENT_NOCIV = '02' WHERE MOD(CODIGO, 13) = 0");
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET FIXAR_BASE_PM = 'S', BASE_PM = 2500 WHERE MOD(CODIGO, 17) = 0");
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET APOSENTADO = 'S' WHERE MOD(CODIGO, 23) = 0");
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET APOSENTADO = 'N' WHERE APOSENTADO IS NULL");
}

// A final thirteenth payroll of December of `ano` for every bond: the thirteenth
// (the month's base salary), the advance's discount (half of it), the
// contribution of its scheme, with the own-scheme base the calculation records,
// and the thirteenth's income tax of the bonds that pay it.
void decimoTerceiro(db::Transaction& tx, const QString& ano, const QString& mes)
{
    tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
               "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, "
               "PERMITE_REPETICAO, TIPO, OPERACAO, FIXO, VALOR_FIXO, ATIVO) VALUES (16, 'DESC. ADIANT. 13', 'N', 'N', 'N', "
               "'S', 'N', 'N', 'N', 'DT', 'N', 'N', 'N', 'N', 'N', '1', 'N', 'N', '-', 'M', 'N', 'N', 'S')");
    tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
               "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, "
               "PERMITE_REPETICAO, TIPO, OPERACAO, FIXO, VALOR_FIXO, ATIVO) VALUES (17, 'IRRF 13', 'N', 'N', 'N', "
               "'S', 'N', 'N', 'N', 'RD', 'N', 'N', 'N', 'N', 'N', '1', 'N', 'N', '-', 'P', 'N', 'N', 'S')");
    const char* const linhas[][4] = {
        // event, category, credit or debit, amount as a share of the base salary
        {"14", "DS", "P", "1"}, {"16", "DT", "D", "0.5"}, {"7", "IN", "D", "0.11"}, {"9", "PM", "D", "0.14"},
        {"17", "RD", "D", "0.075"}};
    for (const auto& l : linhas)
        tx.execute(QStringLiteral(
                       "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                       "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, BASE_PM, "
                       "ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, "
                       "CD_DEPTO, CD_CARGO, VINCULO) SELECT '%5-12-20', '%5', '12', USUARIO, CD_FUNCIONA, MATRICULA, "
                       "%1, '%2', '%3', 'M', 'N', 1, BASE_CALCULO, IIF('%3' = 'P', CAST(VL_TOTAL_PRO * %4 AS "
                       "NUMERIC(18, 2)), NULL), IIF('%3' = 'D', CAST(VL_TOTAL_PRO * %4 AS NUMERIC(18, 2)), NULL), "
                       "IIF('%2' = 'PM', VL_TOTAL_PRO, NULL), 'C', 'D', 'F', '1', CD_ORGAO, CD_UNID_ORC, CD_SETOR, "
                       "CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE CPROV = 'SB' AND ANO_REF = :ANO "
                       "AND MES_REF = :MES AND TIPOFOLHA = 'N' AND (VINCULO IN (2, 3) OR '%2' <> 'PM') "
                       "AND (VINCULO = 1 OR '%2' <> 'IN') AND ('%2' <> 'RD' OR MATRICULA IN "
                       "(SELECT MATRICULA FROM VINCULOS_FUNCIONARIO WHERE PIRRF = 'N'))")
                       .arg(QString::fromLatin1(l[0]), QString::fromLatin1(l[1]), QString::fromLatin1(l[2]),
                            QString::fromLatin1(l[3]), ano),
                   {{"ANO", ano}, {"MES", mes}});
}

struct Leitura
{
    const char* nome;
    const char* sql;   // :A year, :M month, :T payroll type
    const char* tipo;  // the payroll read
};

const Leitura kLeituras[] = {
    {"VIEW_DADOS_GPS", "SELECT * FROM VIEW_DADOS_GPS F WHERE F.ANO_REF = :A AND F.MES_REF = :M AND F.TIPOFOLHA = :T", "N"},
    {"VIEW_DADOS_GPM", "SELECT * FROM VIEW_DADOS_GPM F WHERE F.ANO_REF = :A AND F.MES_REF = :M AND F.TIPOFOLHA = :T", "N"},
    {"VIEW_DADOS_GPM13", "SELECT * FROM VIEW_DADOS_GPM13 F WHERE F.ANO_REF = :A AND F.MES_REF = :M AND F.TIPOFOLHA = :T",
     "D"},
    {"VIEW_GPS", "SELECT * FROM VIEW_GPS F WHERE F.ANO_REF = :A AND F.MES_REF = :M AND F.TIPOFOLHA = :T", "N"},
    {"VIEW_GPM", "SELECT * FROM VIEW_GPM F WHERE F.ANO_REF = :A AND F.MES_REF = :M AND F.TIPOFOLHA = :T", "N"},
    {"SAL_BRUTO", "SELECT * FROM SAL_BRUTO S WHERE S.ANO = :A AND S.MES = :M AND S.TIPOFOLHA = :T", "N"},
    {"SAL_LIQUIDO", "SELECT * FROM SAL_LIQUIDO S WHERE S.ANO = :A AND S.MES = :M AND S.TIPOFOLHA = :T", "N"},
    {"VINC_FUNC_FOLHA", "SELECT * FROM VINC_FUNC_FOLHA V WHERE V.ANO_REF = :A AND V.MES_REF = :M AND V.TIPOFOLHA = :T",
     "N"},
    {"EVENTOS_DUPLIC.", "SELECT * FROM EVENTOS_DUPLICADOS_FOLHA E WHERE E.ANO_REF = :A AND E.MES_REF = :M "
     "AND E.TIPOFOLHA = :T", "N"},
    // The employees' INSS of the month against the same month a year before (no rows there).
    {"PROCED_COMPARA", "SELECT * FROM PROCED_COMPARA_COMP(7, :M, :A, :M, CAST(CAST(:A AS INTEGER) - 1 AS CHAR(4)))",
     "N"},
};

// Reads a statement to its end, every column converted; the rows read.
long lerTudo(db::Transaction& tx, const QString& sql, const QString& ano, const QString& mes, const QString& tipo)
{
    db::Query q(tx, sql);
    q.bind("A", ano).bind("M", mes);
    if (sql.contains(QLatin1String(":T")))
        q.bind("T", tipo);
    q.execute();
    const int cols = int(q.columns().size());
    long n = 0;
    while (q.next()) {
        for (int c = 0; c < cols; ++c)
            (void)q.value(c);
        ++n;
    }
    return n;
}

const char* const kBruta = "SELECT F.* FROM FOLHA F WHERE F.ANO_REF = :A AND F.MES_REF = :M AND F.TIPOFOLHA = :T";

int medir(const QString& pasta, const entidade::Parametros& p)
{
    db::ConnectParams cp;
    cp.database = QDir(pasta).filePath(QStringLiteral("folha.fdb"));
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx(att);
    for (const char* t : {"FOLHA", "VINCULOS_FUNCIONARIO", "PROVENTOS", "VINCULOS"})
        db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)));
    std::printf("%d bonds; normal payroll %s/%s and thirteenth 12/%s\n", p.vinculos, qPrintable(p.mes),
                qPrintable(p.ano), qPrintable(p.ano));
    for (const Leitura& l : kLeituras) {
        const QString mes = QString::fromLatin1(l.tipo) == u"D" ? QStringLiteral("12") : p.mes;
        double bruta = 0, vista = 0;
        long linhasBrutas = 0, linhasVista = 0;
        for (int passada = 0; passada < 2; ++passada) {
            auto t0 = Clock::now();
            linhasBrutas = lerTudo(tx, QString::fromLatin1(kBruta), p.ano, mes, QString::fromLatin1(l.tipo));
            bruta = secondsSince(t0);
            t0 = Clock::now();
            linhasVista = lerTudo(tx, QString::fromLatin1(l.sql), p.ano, mes, QString::fromLatin1(l.tipo));
            vista = secondsSince(t0);
        }
        std::printf("%-17s %7ld rows %6.2f s | raw read of the payroll %7ld pay rows %6.2f s | ratio %.2f (target <= 3)\n",
                    l.nome, linhasVista, vista, linhasBrutas, bruta, bruta > 0 ? vista / bruta : 0.0);
        std::fflush(stdout);
    }
    tx.commit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = numeroDeVinculos(argc, argv, 50000, "bench_views [N [DIR [KEEP]]]");
    if (n == 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    entidade::Parametros p;
    p.vinculos = n;
    p.impostos = true;
    const bool copiados = argc > 2 && QByteArray(argv[2]) != "-";
    if (!copiados) {
        db::Attachment att = anexarSemAuditoria(dir);
        db::Transaction tx(att);
        const auto t0 = Clock::now();
        entidade::gerar(tx, p);
        cadastrosDasContribuicoes(tx, p.ano, p.mes);
        completarFolha(tx, p.ano, p.mes);
        decimoTerceiro(tx, p.ano, p.mes);
        tx.commit();
        std::printf("entity of %d bonds, its payroll %s/%s and thirteenth written in %.1f s\n", n, qPrintable(p.mes),
                    qPrintable(p.ano), secondsSince(t0));
        att.detach();
        if (argc > 3) {
            const QDir keep(QString::fromLocal8Bit(argv[3]));
            QDir().mkpath(keep.path());
            for (const char* f : {"folha.fdb", "auditoria.fdb"}) {
                QFile::remove(keep.filePath(QLatin1String(f)));
                if (!QFile::copy(dir.filePath(QLatin1String(f)), keep.filePath(QLatin1String(f)))) {
                    std::fprintf(stderr, "cannot keep the databases in %s\n", argv[3]);
                    return 1;
                }
            }
        }
    }
    return medir(dir.path(), p);
}
