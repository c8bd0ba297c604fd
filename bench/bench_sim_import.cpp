// The import of a public-agent SIM file made elsewhere (every line checked field by field against
// the registers, then stored into AP_OUT in one transaction) against the raw Firebird rate of the
// same rows in the same run:
//   R  the same file read and split, and its rows inserted into AP_OUT by one prepared statement,
//      one transaction (on a copy of the same database);
//   T  sim::criticarImportacaoSIM + sim::importarArquivosSIM over the file.
// The file holds one line per bond of the synthetic entity (entidade::gerar). Target: T <= 2 x R.
// Lines are streamed; only the keys of the year stay in memory, so the peak grows with them alone.
//
//   bench_sim_import [SIZES [DIR]]
//       SIZES: comma-separated numbers of bonds (default 10000,50000); DIR holds the databases to
//       copy ("-" or absent: created from schema/). Each size runs in a child process of its own,
//       the entity written by another, so that each peak is the import's.

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"
#include "platform/textfile/Reader.h"
#include "sim/ImportacaoSIM.h"
#include "sim/LinhaSIM.h"
#include "sim/RegistrosSIM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::picoProprioMiB;
using benchentidade::secondsSince;

using benchentidade::cargaMedia;

// A CPF whose check digits hold, made from a number.
QString cpfValido(int i)
{
    QString base = QStringLiteral("%1").arg(100000000 + i, 9, 10, QLatin1Char('0')).right(9);
    for (int k = 0; k < 2; ++k) {
        int soma = 0;
        for (int j = 0; j < base.size(); ++j)
            soma += base.at(j).digitValue() * (base.size() + 1 - j);
        const int resto = soma % 11;
        base += QString::number(resto < 2 ? 0 : 11 - resto);
    }
    return base;
}

// The entity of n bonds with the registers the checks read.
int gerarEntidade(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = Clock::now();
    {
        db::Transaction tx(att);
        entidade::Parametros p;
        p.vinculos = n;
        entidade::gerar(tx, p);
        tx.execute(QStringLiteral("UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('411010', 'AUXILIAR') MATCHING (ID_CBO)"));
        tx.commit();
    }
    benchentidade::atualizarEstatisticas(att);
    std::printf("entity of %d bonds written in %.1f s\n", n, secondsSince(t0));
    return 0;
}

// The public-agent file of the entity's bonds, one line each, streamed from the database.
qint64 escreverArquivo(db::Transaction& tx, const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    sim::RegistroAP r;
    r.comp = {QStringLiteral("2024"), QStringLiteral("05")};
    r.codmun = QStringLiteral("123");
    r.Versao = QStringLiteral("202401");
    r.cod_org = r.Unid_orc = QStringLiteral("01");
    r.ingresso = QStringLiteral("C");
    r.tiporelacao = QStringLiteral("E");
    r.tipo_exped = QStringLiteral("D");
    r.tipoamp = QStringLiteral("J");
    r.num_amp = QStringLiteral("A1");
    r.data_exped = r.data_amp = r.data_publi_amp = r.data_posse = QDate(2020, 1, 1);
    r.sit_func = QStringLiteral("1");
    r.reg_func = QStringLiteral("E");
    r.reg_prev = QStringLiteral("G");
    r.cbo = QStringLiteral("411010");
    r.cargo = QStringLiteral("10");
    r.horas_sem = QStringLiteral("40");
    r.tipo_pis_pasep = QStringLiteral("1");
    r.pis_pasep = QStringLiteral("12056412545");
    r.rg = QStringLiteral("123456");
    r.org_emiss = QStringLiteral("SSP");
    r.ecivil = QStringLiteral("1");
    r.g_instr = QStringLiteral("7");
    r.sexo = QStringLiteral("1");
    r.ENDERECO = QStringLiteral("RUA DAS FLORES, 10");
    r.tel = QStringLiteral("8533334444");
    r.data_nasc = QDate(1980, 1, 1);
    r.nr_dep = QStringLiteral("0");
    db::Query q(tx, QStringLiteral("SELECT VF.CODIGO, VF.MATRICULA, F.NOME FROM VINCULOS_FUNCIONARIO VF "
                                   "JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA ORDER BY VF.CODIGO"));
    q.execute();
    qint64 n = 0;
    while (q.next()) {
        r.cpf = cpfValido(int(q.value(0).toInt()));
        r.num_exped = QStringLiteral("N%1").arg(q.value(0).toInt());
        r.matricula = q.value(1).toString();
        r.nome = q.value(2).toString();
        f.write(QByteArray(sim::SIM_AGP_MUNV2009(r).toLatin1()) + "\r\n");
        ++n;
    }
    return n;
}

int medir(const QString& pasta, int n)
{
    const QString copia = QDir(pasta).filePath(QStringLiteral("bruto"));
    QDir().mkpath(copia);
    if (!QFile::copy(QDir(pasta).filePath(QStringLiteral("folha.fdb")), QDir(copia).filePath(QStringLiteral("folha.fdb")))) {
        std::fprintf(stderr, "cannot copy the database\n");
        return 1;
    }
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("AP202405.CPF"));
    qint64 linhas = 0;
    {
        db::Attachment att = benchentidade::anexar(pasta);
        db::Transaction tx(att);
        linhas = escreverArquivo(tx, arquivo);
        tx.commit();
    }
    std::printf("%d bonds: %lld AP lines; load average %s\n", n, static_cast<long long>(linhas), qPrintable(cargaMedia()));

    // R: read, split, prepared inserts, one transaction.
    double r = 0;
    {
        db::Attachment att = benchentidade::anexar(copia);
        db::Transaction tx(att);
        QStringList nomes{QStringLiteral("COMP"), QStringLiteral("ANO")};
        for (int c = 1; c <= 35; ++c)
            nomes << QStringLiteral("C%1").arg(c);
        nomes << QStringLiteral("TIPO_PIS_PASEP") << QStringLiteral("PIS_PASEP") << QStringLiteral("NR_DEP");
        QStringList marcas;
        for (const QString& nome : nomes)
            marcas << u':' + nome;
        const auto t0 = Clock::now();
        db::Query ins(tx, QStringLiteral("INSERT INTO AP_OUT (%1) VALUES (%2)").arg(nomes.join(u','), marcas.join(u',')));
        textfile::Reader leitor(arquivo, sim::kMaxBytesArquivoSIM);
        for (textfile::Line l; leitor.next(l);) {
            const QStringList f = sim::dividirLinhaSIM(l.text);
            int i = 0;
            ins.bindAt(i++, QStringLiteral("202405"));
            ins.bindAt(i++, QStringLiteral("2024"));
            for (int c = 1; c <= 23; ++c)
                ins.bindAt(i++, f.value(c - 1));
            for (int c = 26; c <= 37; ++c)
                ins.bindAt(i++, f.value(c - 1));
            ins.bindAt(i++, f.value(23));
            ins.bindAt(i++, f.value(24));
            ins.bindAt(i++, f.value(37));
            ins.executeUpdate();
        }
        tx.commit();
        r = secondsSince(t0);
    }
    std::printf("R  read + prepared inserts: %.2f s, %.0f lines/s\n", r, linhas / r);

    // T: the check and the store.
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    sim::ParametrosImportacaoSIM p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.codmun = QStringLiteral("123");
    p.versao = QStringLiteral("202401");
    p.orgao = p.unidade = QStringLiteral("01");
    p.caminhoAP = arquivo;
    const long picoAntes = picoProprioMiB();
    const auto t1 = Clock::now();
    const sim::CriticasImportacaoSIM c = sim::criticarImportacaoSIM(tx, p, nullptr);
    const double tc = secondsSince(t1);
    if (!c.vazia()) {
        std::fprintf(stderr, "the file has %lld faults, first: %s\n", static_cast<long long>(c.ap.size()),
                     qPrintable(c.ap.first()));
        return 1;
    }
    const sim::ResultadoImportacaoSIM res = sim::importarArquivosSIM(tx, p, nullptr);
    const double t = secondsSince(t1);
    std::printf("T  check %.2f s + store %.2f s = %.2f s, %.0f lines/s (%d rows stored)\n", tc, t - tc, t, linhas / t,
                res.agentes);
    std::printf("T/R = %.2f (target <= 2)\n", t / r);
    std::printf("peak memory: %ld MiB before the import, %ld MiB after (only the keys of the year kept); load "
                "average %s\n",
                picoAntes, picoProprioMiB(), qPrintable(cargaMedia()));
    return res.agentes == linhas ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--entidade")
        return gerarEntidade(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc == 4 && QByteArray(argv[1]) == "--medir")
        return medir(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "10000,50000", "bench_sim_import");
    if (tamanhos.isEmpty())
        return 2;
    int rc = 0;
    for (const int n : tamanhos) {
        QTemporaryDir dir;
        if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        for (const char* passo : {"--entidade", "--medir"}) {
            QProcess filho;
            filho.setProcessChannelMode(QProcess::ForwardedChannels);
            filho.start(QCoreApplication::applicationFilePath(),
                        {QLatin1String(passo), dir.path(), QString::number(n)});
            if (!filho.waitForFinished(-1) || filho.exitCode() != 0) {
                std::fprintf(stderr, "%s %d failed\n", passo, n);
                rc = 1;
                break;
            }
        }
        std::fflush(stdout);
    }
    return rc;
}
