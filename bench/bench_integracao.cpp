// The accounting integration run over the synthetic entity of N bonds (50,000 by default):
// a closed competence taken to CONTABILIZADA with the accounting's classification of every
// item (240) and its completion mark (260) in the folder, against the raw read of the
// competence's pay rows (every column) plus the raw prepared insert of as many value rows
// (540) in the same run: the ratio compares, the seconds do not (the machine is shared).
// Peak memory is printed so that runs at 10,000 and 50,000 show what grows, and
// the CPU time, page faults and blocks written of the raw read, the raw insert
// and the run, so that a wall time above the CPU time shows waiting.
//
//   bench_integracao [bonds] [folder of template databases | -]
//
// ZZ_BENCH_GUARDAR=DIR keeps a copy of the written entity's databases in DIR (folha.fdb,
// auditoria.fdb); ZZ_BENCH_PRONTO=1 takes the folder given as such a copy, for the size given,
// and measures again without writing the entity. ZZ_BENCH_SAIDA=DIR copies the run's packet
// files there, the time-stamped 560 aside, so that two builds' outputs can be compared.

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "data/FuncaoGeralCompetencia.h"
#include "integration/ArquivosIntegracao.h"
#include "integration/IntegracaoContabil.h"
#include "platform/dataset/ClientDataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

[[gnu::noinline]] qint64 leituraBruta(db::Transaction& tx, const QString& ano, const QString& mes)
{
    db::Query q(tx, QStringLiteral("SELECT * FROM FOLHA F WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES"));
    q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes);
    q.execute();
    qint64 n = 0;
    const int colunas = int(q.columns().size());
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            (void)q.value(i).toString();
        ++n;
    }
    return n;
}

// The process's resident size now, in KiB; -1 when it cannot be read.
long residenteKiB()
{
    long k = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char linha[256];
        while (std::fgets(linha, sizeof linha, f))
            if (std::sscanf(linha, "VmRSS: %ld", &k) == 1)
                break;
        std::fclose(f);
    }
    return k;
}

// As many 540 rows through one prepared insert and one commit, in a year of their own (1999).
// They stay in the throwaway copy: deleted before the run, they would leave their garbage to
// be collected, and its pages written, inside the run's time.
[[gnu::noinline]] double insercaoBruta(db::Attachment& att, qint64 linhas)
{
    db::Transaction tx(att);
    const auto t0 = benchentidade::Clock::now();
    db::Query q(tx, QStringLiteral("insert into INTEGRAFOL540 (EXERCICIO, DTCOMPFPAG, CDSECRETA, CDSETOR, TPFOPAGAME, "
                                   "CDMATRICUL, CDVINCULO, CDITEMREMU, ORIGENQUAD, CLASSIITEM, VLITEMREMU) values "
                                   "('1999', '011999', '001', '001', 'NO', :MAT, '01', :ITEM, 'C', 'O', :V)"));
    for (qint64 i = 0; i < linhas; ++i)
        q.bind(QStringLiteral("MAT"), QString::number(i / 16).rightJustified(8, u'0'))
            .bind(QStringLiteral("ITEM"), QString::number(i % 16).rightJustified(4, u'0'))
            .bind(QStringLiteral("V"), sys::Currency::fromUnits(100 + i % 97))
            .executeUpdate();
    tx.commit();
    return benchentidade::secondsSince(t0);
}

// The accounting's answer: a classification for every organ, sector, bond type and item
// paid in the year up to the month, and the completion mark.
void respostaContabil(db::Transaction& tx, const QString& pasta, const QString& ano, const QString& mes)
{
    ds::ClientDataset d;
    d.setPacketEncoding(ds::PacketEncoding::Windows1252);
    const QStringList colunas = {"EXERCICIO", "DTCOMPINIC", "CDSECRETA", "CDSETOR", "CDVINCULO", "CDITEMREMU",
                                 "CLASSIITEM", "TPACUMULA"};
    for (const QString& c : colunas)
        d.addField(c, c, ds::FieldKind::Text, 6);
    d.createDataset();
    db::Query q(tx, QStringLiteral("select distinct O.NUM_ORGAO, S.NUM_SETOR, F.VINCULO, F.CD_PROVENTO "
                                   "from FOLHA F join SETOR S on S.CODIGO = F.CD_SETOR join ORGAO O on O.CODIGO = S.CD_ORGAO "
                                   "where F.ANO_REF = :ANO and F.MES_REF <= :MES"));
    q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes);
    q.execute();
    while (q.next()) {
        d.append();
        const QString valores[] = {ano, mes + ano, integration::cdSecreta(q.value(0).toString().trimmed()),
                                   integration::cdSetor(q.value(1).toString().trimmed()),
                                   integration::cdVinculo(q.value(2).toString()),
                                   integration::cdItemRemu(q.value(3).toString()), QStringLiteral("O"),
                                   QStringLiteral("1")};
        for (int i = 0; i < colunas.size(); ++i)
            d.fieldByName(colunas[i]).setAsString(valores[i]);
        d.post();
    }
    d.saveToFile(QDir(pasta).filePath(QStringLiteral("m123e01a%1.240").arg(ano)));
    ds::ClientDataset fim;
    fim.setPacketEncoding(ds::PacketEncoding::Windows1252);
    fim.addField(QStringLiteral("CONCLUIDO"), QStringLiteral("CONCLUIDO"), ds::FieldKind::Text, 2);
    fim.createDataset();
    fim.append();
    fim.fieldByName(QStringLiteral("CONCLUIDO")).setAsString(QStringLiteral("OK"));
    fim.post();
    fim.saveToFile(QDir(pasta).filePath(QStringLiteral("m123e01a%1.260").arg(ano)));
}

// What the process used so far: CPU seconds (user, system), page faults, blocks
// written and context switches; a phase's share is the difference of two.
struct Uso
{
    double usuario = 0, sistema = 0;
    long faltas = 0, blocosEscritos = 0, trocas = 0;
    static Uso agora()
    {
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        return {double(r.ru_utime.tv_sec) + r.ru_utime.tv_usec / 1e6, double(r.ru_stime.tv_sec) + r.ru_stime.tv_usec / 1e6,
                r.ru_minflt + r.ru_majflt, r.ru_oublock, r.ru_nvcsw + r.ru_nivcsw};
    }
    Uso operator-(const Uso& o) const
    {
        return {usuario - o.usuario, sistema - o.sistema, faltas - o.faltas, blocosEscritos - o.blocosEscritos, trocas - o.trocas};
    }
    void imprimir(const char* nome) const
    {
        std::printf("  %-10s cpu user %.3f s, system %.3f s, %ld page faults, %ld blocks written, %ld switches\n", nome,
                    usuario, sistema, faltas, blocosEscritos, trocas);
    }
};

struct SemMensagens : data::MessageSink
{
    QStringList vistas;
    using data::MessageSink::show;
    void show(const QString&, const QString& t, Icon) override { vistas << t; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = benchentidade::numeroDeVinculos(argc, argv, 50000, "bench_integracao [bonds] [template folder|-]");
    if (n <= 0)
        return 2;
    QTemporaryDir dir;
    if (!benchentidade::prepararBancos(dir, argc, argv, 2))
        return 1;
    db::Attachment att = benchentidade::anexarSemAuditoria(dir);
    const QString ano = QStringLiteral("2024"), mes = QStringLiteral("05");
    const QString pasta = dir.filePath(QStringLiteral("contab"));
    if (qEnvironmentVariableIsEmpty("ZZ_BENCH_PRONTO")) {
        db::Transaction tx(att);
        entidade::Parametros p;
        p.vinculos = n;
        entidade::gerar(tx, p);
        benchentidade::valoresNaFolha(tx);
        tx.execute("UPDATE MUNICIPIO SET COD_UF = 'PI'");
        tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET UF = 'PI', COD_MUN_DODID = '123', COD_ENT_DODID = '01'"));
        tx.execute("INSERT INTO FP_GERADA (ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO) VALUES ('2024', '05', 'N', 'FECHADA')");
        tx.commit();
        benchentidade::atualizarEstatisticas(att);
        if (const QString guardar = qEnvironmentVariable("ZZ_BENCH_GUARDAR"); !guardar.isEmpty()) {
            att.detach();
            QDir().mkpath(guardar);
            for (const char* f : {"folha.fdb", "auditoria.fdb"}) {
                QFile::remove(QDir(guardar).filePath(QString::fromLatin1(f)));
                QFile::copy(dir.filePath(QString::fromLatin1(f)), QDir(guardar).filePath(QString::fromLatin1(f)));
            }
            att = benchentidade::anexar(dir.path());
        }
    }
    {
        db::Transaction tx(att);
        tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET CAMINHO_INTEGRACAO = :P"), {{QStringLiteral("P"), pasta}});
        tx.commit();
    }
    {
        db::Transaction tx(att);
        QDir().mkpath(pasta + QStringLiteral("/m123/e01/fopag"));
        respostaContabil(tx, pasta + QStringLiteral("/m123/e01/fopag"), ano, mes);
    }

    db::Transaction tx(att);
    const Uso u0 = Uso::agora();
    auto t0 = benchentidade::Clock::now();
    const qint64 linhas = leituraBruta(tx, ano, mes);
    const double leitura = benchentidade::secondsSince(t0);
    tx.commit();
    const Uso u1 = Uso::agora();
    const double insercao = insercaoBruta(att, linhas);
    const Uso u2 = Uso::agora();

    tx.start(att);
    SemMensagens mensagens;
    FuncaoGeral::SqlEnv env;
    env.root = dir.path();
    env.mensagens = &mensagens;
    integration::ContextoIntegracao c{FuncaoGeral::DbCtx{tx, env}, &mensagens, {}, {}};
    // Where the run spends its time: the span of each step's progress texts.
    // and the largest resident size seen while it ran (sampled every 256 texts and at each new one).
    struct Passo
    {
        double de = 0, ate = 0;
        long residenteKiB = -1;
    };
    QMap<QString, Passo> passos;
    const auto inicio = benchentidade::Clock::now();
    unsigned chamadas = 0;
    c.progresso = [&](const QString& texto, int, int) {
        const double agora = benchentidade::secondsSince(inicio);
        auto it = passos.find(texto);
        if (it == passos.end())
            it = passos.insert(texto, {agora, agora, residenteKiB()});
        else
            it->ate = agora;
        if (++chamadas % 256 == 0)
            it->residenteKiB = std::max(it->residenteKiB, residenteKiB());
    };
    ds::ClientDataset erros;
    const long memoriaAntes = benchentidade::picoProprioMiB();
    const Uso u3 = Uso::agora();
    t0 = benchentidade::Clock::now();
    const integration::ResultadoIntegracao r = integration::executarIntegracao(c, dir.path(), ano, mes, erros);
    const double execucao = benchentidade::secondsSince(t0);
    const Uso u4 = Uso::agora();
    const QString estado = FuncaoGeral::SituacaoCompetencia(FuncaoGeral::DbCtx{tx, env}, ano + mes);
    const qint64 valores =
        db::scalar(tx, QStringLiteral("select count(*) from INTEGRAFOL540 where EXERCICIO = :ANO"), {{QStringLiteral("ANO"), ano}})
            .toInt();
    tx.commit();

    double carga[3] = {0, 0, 0};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &carga[0], &carga[1], &carga[2]) != 3)
            carga[0] = carga[1] = carga[2] = -1;
        std::fclose(f);
    }
    std::printf("bonds %d, load average %.2f %.2f %.2f\n", n, carga[0], carga[1], carga[2]);
    std::printf("raw: %lld pay rows read in %.3f s, as many 540 rows inserted in %.3f s (sum %.3f s)\n",
                static_cast<long long>(linhas), leitura, insercao, leitura + insercao);
    std::printf("run: %s, state %s, %lld value rows, %d errors, messages [%s], in %.3f s; ratio %.2f\n",
                r.contabilizada ? "contabilizada" : "NOT contabilizada", qPrintable(estado),
                static_cast<long long>(valores), erros.recordCount(), qPrintable(mensagens.vistas.join(" | ")),
                execucao, execucao / (leitura + insercao));
    for (auto it = passos.cbegin(); it != passos.cend(); ++it)
        std::printf("  %-60s from %.3f to %.3f s, resident up to %ld MiB\n", qPrintable(it.key()), it->de, it->ate,
                    it->residenteKiB / 1024);
    (u1 - u0).imprimir("raw read");
    (u2 - u1).imprimir("raw insert");
    (u4 - u3).imprimir("run");
    std::printf("peak memory %ld MiB before the run, %ld MiB after\n", memoriaAntes, benchentidade::picoProprioMiB());
    if (const QString saida = qEnvironmentVariable("ZZ_BENCH_SAIDA"); !saida.isEmpty()) {
        const QDir fopag(pasta + QStringLiteral("/m123/e01/fopag"));
        QDir().mkpath(saida);
        for (const QString& f : fopag.entryList(QDir::Files)) {
            if (f.endsWith(QLatin1String(".560")))
                continue;
            QFile::remove(QDir(saida).filePath(f));
            QFile::copy(fopag.filePath(f), QDir(saida).filePath(f));
        }
    }
    return r.contabilizada ? 0 : 1;
}
