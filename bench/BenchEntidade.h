// The synthetic entity the calculation benchmarks share: the databases, the
// structure every bond points at, the events and each bond's pay rows of a
// month (amounts varying with the bond).

#pragma once

#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <span>

#include <sys/resource.h>

namespace benchentidade {

using Clock = std::chrono::steady_clock;

// A run's messages counted, never shown.
struct SemMensagens : data::MessageSink
{
    int vistas = 0;
    using data::MessageSink::show;
    void show(const QString&, const QString&, Icon) override { ++vistas; }
};

// The process's peak resident memory so far, in MiB.
inline long picoMiB()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024;
}

// This process's own peak resident memory in MiB (VmHWM of /proc/self/status).
// Unlike ru_maxrss it starts afresh with the program: a child started by fork and
// exec does not inherit its parent's peak.
inline long picoProprioKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // A file of /proc has no size: read it whole, not by atEnd().
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline long picoProprioMiB()
{
    const long k = picoProprioKiB();
    return k < 0 ? -1 : k / 1024;
}

// Runs this same program with `argumentos` in a fresh process (so that the peak memory it
// reports is its own), its output passed through; its exit code, 1 when it did not end normally.
inline int filho(const QStringList& argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), argumentos);
    std::fflush(stdout);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 1;
}

inline double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

inline bool prepareDatabases(const QString& from, const QString& to)
{
    if (from.isEmpty()) {
        if (QProcess::execute(QStringLiteral(ZZ_SOURCE_DIR "/scripts/create-database"), {to}) != 0)
            return false;
        // Every bench types its own events: those a new database ships make way for them
        // (the deletes are the set-up's, nothing of them staged for the audit).
        try {
            db::ConnectParams p;
            p.database = QDir(to).filePath(QStringLiteral("folha.fdb"));
            db::Attachment a = db::Attachment::attach(p);
            db::Transaction tx(a);
            tx.execute("DELETE FROM PROVENTOS");
            tx.execute("DELETE FROM LOG_STAGING");
            tx.commit();
            a.detach();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cannot clear the shipped events: %s\n", e.what());
            return false;
        }
        return true;
    }
    for (const char* f : {"folha.fdb", "auditoria.fdb"})
        if (!QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f)))
            return false;
    return true;
}

// The number of bonds from argument 1 (`padrao` when absent); 0, with the
// usage said on stderr, when it is not a positive number.
inline int numeroDeVinculos(int argc, char** argv, int padrao, const char* uso)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : padrao;
    if (n <= 0)
        std::fprintf(stderr, "usage: %s\n", uso);
    return std::max(n, 0);
}

// The processor time this process has used so far, every thread's, in seconds: beside a wall
// time, what a run that reads on other threads spends in all.
inline double processadorDoProcesso()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The machine's load averages (1, 5 and 15 minutes) as the kernel gives them; "?" when unreadable.
inline QString cargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// An executed query read to its end, every column converted to text; its rows.
inline qint64 lerAteOFim(db::Query& q)
{
    const int colunas = int(q.columns().size());
    qint64 linhas = 0;
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            (void)q.value(i).toString();
        ++linhas;
    }
    return linhas;
}

// A figure a child process hands to its parent: the file `nome` in `pasta`.
inline void gravar(const QString& pasta, const char* nome, const QByteArray& valor)
{
    QFile f(QDir(pasta).filePath(QString::fromLatin1(nome)));
    if (f.open(QIODevice::WriteOnly))
        f.write(valor);
}

inline QByteArray ler(const QString& pasta, const char* nome)
{
    QFile f(QDir(pasta).filePath(QString::fromLatin1(nome)));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// The raw-read job R of a benchmark: `lerLinhas` (returning its row count) run twice, the faster
// pass counting (the second finds the caches the first warmed); prints the rows, the time and the
// peak memory since `picoAntes`, and hands the time to the parent as "<job>.txt".
template <class LerLinhas>
int corridaBruta(const QString& pasta, const QString& job, long picoAntes, LerLinhas lerLinhas)
{
    double tr = 0;
    long long linhas = 0;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        linhas = static_cast<long long>(lerLinhas());
        const double t = secondsSince(t0);
        tr = passo == 0 ? t : std::min(tr, t);
    }
    std::printf("R  %lld rows in %.2f s\n", linhas, tr);
    std::printf("peak memory of R: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    QFile f(QDir(pasta).filePath(job + QStringLiteral(".txt")));
    return f.open(QIODevice::WriteOnly) && f.write(QByteArray::number(tr, 'g', 10)) > 0 ? 0 : 1;
}

// The numbers of bonds from argument 1, a comma-separated list (`padrao` when
// absent); empty, with "usage: <programa> [SIZES [DIR]]" on stderr, when one of
// them is not a positive number.
inline QList<int> tamanhos(int argc, char** argv, const char* padrao, const char* programa)
{
    QList<int> r;
    for (const QString& t : QString::fromLocal8Bit(argc > 1 ? argv[1] : padrao).split(u',', Qt::SkipEmptyParts)) {
        const int n = t.trimmed().toInt();
        if (n <= 0) {
            std::fprintf(stderr, "usage: %s [SIZES [DIR]]\n", programa);
            return {};
        }
        r << n;
    }
    return r;
}

// Copies into `dir` the databases of the folder named by argument `posicao`
// (absent or "-": fresh ones); false, said on stderr, when that fails.
inline bool prepararBancos(const QTemporaryDir& dir, int argc, char** argv, int posicao)
{
    const QString from = argc > posicao && QByteArray(argv[posicao]) != "-" ? QString::fromLocal8Bit(argv[posicao])
                                                                          : QString();
    if (!dir.isValid() || !prepareDatabases(from, dir.path())) {
        std::fprintf(stderr, "cannot prepare the databases\n");
        return false;
    }
    return true;
}

// The folder whose databases a size's runs read. Without ZZ_BENCH_PRONTO: `dir`, prepared
// from argument `posicao` as prepararBancos does, `escrever` set. With ZZ_BENCH_PRONTO=DIR:
// DIR/N, kept from an earlier run (`escrever` cleared) or prepared there now (`escrever` set)
// so the caller writes the entity once. Empty, said on stderr, when preparing fails.
inline QString pastaDoTamanho(const QTemporaryDir& dir, int n, int argc, char** argv, int posicao, bool& escrever)
{
    const QString guardadas = qEnvironmentVariable("ZZ_BENCH_PRONTO");
    if (guardadas.isEmpty()) {
        escrever = true;
        return prepararBancos(dir, argc, argv, posicao) ? dir.path() : QString();
    }
    const QString pasta = QDir(guardadas).filePath(QString::number(n));
    escrever = !QFile::exists(QDir(pasta).filePath(QStringLiteral("folha.fdb")));
    if (!escrever)
        return pasta;
    const QString from = argc > posicao && QByteArray(argv[posicao]) != "-" ? QString::fromLocal8Bit(argv[posicao])
                                                                          : QString();
    if (!QDir().mkpath(pasta) || !prepareDatabases(from, pasta)) {
        std::fprintf(stderr, "cannot prepare the databases in %s\n", qPrintable(pasta));
        return QString();
    }
    return pasta;
}

// The main database of the folder `pasta`.
inline db::Attachment anexar(const QString& pasta)
{
    db::ConnectParams p;
    p.database = pasta + "/folha.fdb";
    return db::Attachment::attach(p);
}

// The main database of `pasta`, with the pay-row audit trigger off: raw inserts
// at their fastest, and the audit costs both sides of a ratio alike.
inline db::Attachment anexarSemAuditoria(const QString& pasta)
{
    db::Attachment att = anexar(pasta);
    db::Transaction ddl(att);
    ddl.executeImmediate("ALTER TRIGGER LOG_FOLHA INACTIVE");
    ddl.commit();
    return att;
}

inline db::Attachment anexarSemAuditoria(const QTemporaryDir& dir) { return anexarSemAuditoria(dir.path()); }

// Amounts on every generated pay row (credits 100 to 196, debits 10 to 22, by person), for the
// benchmarks whose files sum them.
inline void valoresNaFolha(db::Transaction& tx)
{
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', 100 + MOD(CD_FUNCIONA, 97), NULL), "
               "VL_TOTAL_DSP = IIF(TIPOPROV = 'D', 10 + MOD(CD_FUNCIONA, 13), NULL)");
}

// Refreshes the selectivity of every user index, as a restored database has
// it after the tables were filled.
inline void atualizarEstatisticas(db::Attachment& att)
{
    db::Transaction stats(att);
    QStringList indices;
    db::Query q(stats, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    q.execute();
    while (q.next())
        indices << q.value(0).toString();
    q.close();
    for (const QString& i : indices)
        stats.executeImmediate(QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(i));
    stats.commit();
}

inline const char* const kInsert =
    "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, "
    "OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, "
    "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) VALUES "
    "('2024-05-31', :ANO, :MES, 'bench', :P, :MAT, :EV, :CP, :TP, :OP, 'N', :Q, :B, :PRO, :DSP, 'C', 'N', 'N', "
    "'1', 1, 1, 1, 1, 1, 1, 1, 1)";

// An event: code, category, credit, operation, base type; every flag on.
struct Ev { int codigo; const char* cprov; bool credito; const char* op; const char* tipoBase; };

// One bond's rows of a month: amounts vary with the bond.
inline void inserirLinhas(db::Query& ins, std::span<const Ev> eventos, int b, const QString& mat, const char* ano,
                          const char* mes)
{
    const std::int64_t salario = 150000 + (b % 997) * 100;  // cents
    for (const Ev& e : eventos) {
        const sys::Currency base = e.codigo == 1 ? sys::Currency::fromCents(salario) : sys::Currency::fromUnits(e.codigo);
        const sys::Currency valor = e.codigo == 1 ? base : sys::Currency::fromCents(salario / 20 + e.codigo);
        ins.bind("ANO", ano).bind("MES", mes).bind("P", b).bind("MAT", mat).bind("EV", e.codigo)
            .bind("CP", e.cprov).bind("TP", e.credito ? "P" : "D").bind("OP", e.op)
            .bind("Q", e.codigo == 5 ? sys::Currency::fromCents(1050) : sys::Currency::fromUnits(e.codigo == 1 ? 30 : 1))
            .bind("B", base)
            .bind("PRO", e.credito ? db::Value(valor) : db::Value())
            .bind("DSP", e.credito ? db::Value() : db::Value(valor));
        ins.executeUpdate();
    }
}

// The organ, budget unit, source, department, district, sector, posting,
// post, bond type and minimum wage every bond points at. The official tax
// tables and minimum wages a new database holds go first: a bench types its own.
inline void inserirEstrutura(db::Transaction& tx)
{
    for (const char* t : {"ITENS_IRRF", "PIRRF", "IRRF_REDUCAO", "INSS_DESC_PREV", "INSS_SAL_FAMILIA", "CAD_SALARIO"})
        tx.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    tx.execute("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (1, 'Orgao', '01', '01')");
    tx.execute("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'UO', 1, '01', '01')");
    tx.execute("INSERT INTO FONTE (CODIGO, NOME) VALUES (1, 'Fonte')");
    tx.execute("INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (1, 'Depto')");
    tx.execute("INSERT INTO DISTRITO (CODIGO, NOME) VALUES (1, 'Sede')");
    tx.execute("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, INF_TCM, ATIVO) VALUES (1, 'Setor', 1, '001', 'N', 'S')");
    tx.execute("INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO) VALUES (1, 'Lotacao', 1)");
    tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, 'Cargo', 'C', 1000, '1', 'N')");
    tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
               "VINCULO_DIRF, REG_PREV) VALUES (1, 'Estatutario', 'X', 'S', '10', 'S', 1, 'N', 1, '1')");
    tx.execute("INSERT INTO CAD_SALARIO (CODIGO, DAT_VIRG, VALOR) VALUES (1, '2024-01-01', 1412)");
}

// The events, with every accumulation flag on.
inline void inserirEventos(db::Transaction& tx, std::span<const Ev> eventos)
{
    for (const Ev& e : eventos)
        tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                   "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                   "AC_MARGEM_CONS, PERMITE_REPETICAO, TIPO, OPERACAO, TIPOBASE, ATIVO, BASE_SALMIN) VALUES (:C, "
                   "'Evento', 'S', 'S', 'S', 'S', 'N', 'N', 'S', :CP, 'N', 'S', 'S', 'S', 'N', '1', 'N', 'N', :T, "
                   ":OP, :TB, 'S', 'N')",
                   {{"C", e.codigo}, {"CP", e.cprov}, {"T", e.credito ? "+" : "-"}, {"OP", e.op},
                    {"TB", *e.tipoBase ? db::Value(e.tipoBase) : db::Value()}});
}

// The generated input rows' amounts as a calculation would leave them (the
// base as the earning or the deduction).
inline void valoresComoCalculados(db::Transaction& tx)
{
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = COALESCE(BASE_CALCULO, 0) WHERE TIPOPROV = 'P'");
    tx.execute("UPDATE FOLHA SET VL_TOTAL_DSP = COALESCE(BASE_CALCULO, 0) WHERE TIPOPROV = 'D'");
}

} // namespace benchentidade
