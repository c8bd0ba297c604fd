// The court exports over the synthetic entity, against the raw read of the competence's pay
// rows measured in the same run. SAGRES-PI (the state with every file and the longest lines):
//   R  the competence's FOLHA rows read to their end, every column converted;
//   T  the writers in their order, with step D's sums and the history tables, the files put in
//      place together and the commit (as the run does after a clean critique);
//   C  the critique of the registers (every check), its findings counted.
// Targets: T <= 2 x R; memory flat in the number of bonds (lines streamed, keys only in memory).
// R (each pass) and T also print the database's page reads, writes, fetches and marks, and
// whether the database has forced writes on (then every page written waits for the disk).
//
//   bench_courts [N,N... [DIR]]
//       the numbers of bonds (default 10000,50000); DIR holds folha.fdb and auditoria.fdb to
//       copy ("-": created from schema/).
//
// For each N a fresh process writes the entity (entidade::gerar), gives its pay rows their
// amounts and the rows a calculation adds, fills the court's columns of the registers and closes
// 2024/05 'N'; then R, T and C each run in a fresh process of their own, so that the peak
// memory each reports is its own.
//
// SAGRES-PB, over the same entity and a court database (the six tables of the court's program)
// that already holds every second item of a first run's files:
//   RB the competence's FOLHA rows read as R does, plus the court's key columns read whole;
//   B  the whole run: the court's keys read once, the five checks, the seven files put in
//      place and the competence committed with them.
// Target: B <= 2 x RB; memory bounded by the court's keys (the lines are streamed).
//
// SIAI-RN, over the same entity with the state's columns filled (unit, bond-type codes, one
// court event type per event):
//   S  the payroll remittance and the staff table streamed, put in place with the sequence
//      and committed (as the run does after clean checks); the four checks timed apart, after
//      the files, so that the peak printed for the files is theirs alone (the checks hold
//      every finding for the report).
// Target: S <= 2 x R; memory flat in the number of bonds (elements written as rows pass).

#include "BenchFolha.h"
#include "BenchTrabalhos.h"

#include "courts/GeracaoSagresPB.h"
#include "courts/GeracaoSagresPI.h"
#include "courts/GeracaoSiaiRN.h"
#include "platform/db/ScriptRunner.h"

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

int gerar(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    db::Transaction tx(att);
    entidade::gerar(tx, p);
    // The month's payroll as a calculation leaves it: amounts on the input rows and the
    // contribution, tax and other rows of every bond, so R reads a realistic payroll.
    benchentidade::completarFolha(tx, QStringLiteral("2024"), QStringLiteral("05"));
    // The court's columns of the registers, as an entity of Piauí keeps them.
    for (const char* sql : {
             "UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2211001', 'TERESINA', 'PI') "
             "MATCHING (COD_IBGE)",
             "UPDATE PARAMS_SYSTEM SET UF = 'PI', ID_UGESTORA_PRINCIPAL = 1",
             "INSERT INTO TCE_PI_CODIGO_UGESTORA (ID_CODUGESTORA, NU_UGESTORA, DE_UGESTORA) VALUES (1, '123456', 'BENCH')",
             "INSERT INTO TCE_PI_CODIGO_UGESTORAADM (ID_CODUGESTORAADM, ID_CODUGESTORA, NU_CODUGESTORAADM) VALUES (1, 1, '777')",
             "INSERT INTO TP_ATOPESSOAL (CODIGO, NUMERO, DESCRICAO) VALUES (1, '01', 'NOMEACAO')",
             "INSERT INTO TP_VINCULOSSAGRES (CODIGO, NUMERO, DESCRICAO) VALUES (1, '2', 'EFETIVO')",
             "INSERT INTO TP_REGIMETRABALHO (CODIGO, NUMERO, DESCRICAO) VALUES (1, '1', 'ESTATUTARIO')",
             "UPDATE FONTE SET FONTES_SAGRESPI = '1'",
             "UPDATE SETOR SET ID_CODIGO_UGESTORAADM = 1",
             "UPDATE CARGOS SET ESCOLARIDADE = '3', CARGA_HORARIA = '40', CD_TCE = CODIGO",
             "UPDATE VINCULOS SET CD_REGIME_SAGRES_PI = 1, CD_VINCULO_SAGRES_PI = 1",
             "UPDATE PROVENTOS SET CD_TCE = CODIGO",
             "UPDATE VINCULOS_FUNCIONARIO SET TP_ATOPESSOALPI = 1, SIT_FUNCIONALSAGRES = '1'",
             "UPDATE FUNCIONARIO SET RG_UFORGEMIS = 'PI', COD_IBGE = '2211001'",
             "INSERT INTO FP_GERADA (ANO, MES, TIPOFOLHA, CD_ORGAO, TIPO_FECHAMENTO) VALUES ('2024', '05', 'N', NULL, "
             "'FECHADA')",
             // SAGRES-PB: the managing unit and the court codes of budget units and posts.
             "UPDATE PARAMS_SYSTEM SET COD_UG_SAGRES = '100200', TIPO_AGRUP_SAGRES_PB = '1'",
             "UPDATE UNID_ORC SET COD_TCE = CODIGO",
             "UPDATE CARGOS SET TIPO_CARGO_SAGRES = 1",
             "UPDATE ORGAO SET NUM_ORGAO = LPAD(CODIGO, 2, '0')",
             "UPDATE SETOR SET NUM_SETOR = LPAD(CODIGO, 3, '0')",
             // SIAI-RN: the unit, the sequence, the bond types' codes and a court type per event.
             "UPDATE PARAMS_SYSTEM SET COD_UG_SIAI = '0123', SEQ_SIAI = 1",
             "UPDATE VINCULOS SET TIPO_FORMA_INGRESSO_SIAI = '20', TIPO_SITUACAO_FUNCIONAL_SIAI = '30', "
             "TIPO_PENSAO_SIAI = '0', TIPO_VINCULO_SIAI = '70', TIPO_REGIME_JURIDICO_SIAI = '10 '",
             "UPDATE VINCULOS_FUNCIONARIO SET DEDICACAO_EXCLUSIVA_SIAI = 'N'",
             "INSERT INTO TIPO_EVENTO_SIAI_RN (CODIGO, DESCRICAO, NATUREZA) SELECT CODIGO, NOME, TIPO FROM PROVENTOS",
             "INSERT INTO EVENTOS_SIAI_RN (CD_PROVENTOS, CD_TP_EVE_SIAI) SELECT CODIGO, CODIGO FROM PROVENTOS"})
        tx.execute(QString::fromLatin1(sql));
    const qint64 linhas =
        db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05'")).toInt();
    tx.commit();
    benchentidade::atualizarEstatisticas(att);
    std::printf("entity of %d bonds, %lld pay rows of 2024/05 with their amounts, court columns filled, in %.1f s\n", n,
                static_cast<long long>(linhas), secondsSince(t0));
    return 0;
}

QString baseSagres(const QString& pasta) { return QDir(pasta).filePath(QStringLiteral("SAGRES/DADOS.FDB")); }

db::ConnectParams paramsSagres(const QString& pasta)
{
    db::ConnectParams p;
    p.database = baseSagres(pasta);
    p.noDbTriggers = true;
    return p;
}

courts::sagrespb::Parametros parametrosPB(const QString& pasta, const QString& destino)
{
    courts::sagrespb::Parametros p;
    p.unidade = QStringLiteral("100200");
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.pasta = destino;
    p.agrupamento = QStringLiteral("1");
    p.hoje = QDate(2024, 6, 15);
    (void)pasta;
    return p;
}

// The court's database, holding every second item of a first run's six compared files.
int semear(const QString& pasta)
{
    const auto t0 = Clock::now();
    QDir().mkpath(QFileInfo(baseSagres(pasta)).absolutePath());
    {
        db::Attachment criada = db::Attachment::create(paramsSagres(pasta));
        QFile f(QStringLiteral(ZZ_SOURCE_DIR "/tests/courts/fixtures/sagres_pb.sql"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("sagres_pb.sql not found");
        db::ScriptRunner(criada).run(QString::fromUtf8(f.readAll()));
        criada.detach();
    }
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    db::Attachment sagres = db::Attachment::attach(paramsSagres(pasta));
    benchentidade::SemMensagens sink;
    FuncaoGeral::SqlEnv env;
    env.root = pasta;
    env.mensagens = &sink;
    const FuncaoGeral::DbCtx c{tx, env};
    const QString primeira = QDir(pasta).filePath(QStringLiteral("primeira"));
    QDir().mkpath(primeira);
    const courts::sagrespb::Parametros p = parametrosPB(pasta, primeira);
    {
        db::Transaction leitura(sagres);
        SemAndamento andamento;
        textfile::Output saida;
        for (const data::EscritorExportacao& w : courts::sagrespb::exportacao(c, leitura, p, {}).escritores)
            if (w.nome.endsWith(QLatin1String(".txt")))
                w.escrever(saida, andamento);
        saida.commit();
        leitura.rollback();
    }
    tx.rollback();
    // Every second line of each file becomes the court's row.
    db::Transaction escrita(sagres);
    auto importar = [&](const char* nome, const char* sql, const std::function<void(db::Query&, const QString&)>& bind) {
        QFile f(p.prefixo() + QString::fromLatin1(nome));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(std::string("missing ") + nome);
        db::Query q(escrita, QString::fromLatin1(sql));
        qint64 n = 0, postas = 0;
        while (!f.atEnd()) {
            const QString l = QString::fromLatin1(f.readLine()).trimmed();
            if (l.isEmpty() || n++ % 2)
                continue;
            q.clearBindings();
            q.bind(QStringLiteral("U"), 100200);
            bind(q, l);
            q.executeUpdate();
            ++postas;
        }
        std::printf("   court: %lld of %lld lines of %s\n", static_cast<long long>(postas), static_cast<long long>(n), nome);
    };
    importar("cargos.txt", "insert into CARGOS (CD_UGESTORA, CD_CARGO, TP_CARGO) values (:U, :C, 1)",
             [](db::Query& q, const QString& l) { q.bind(QStringLiteral("C"), l.mid(6, 8)); });
    importar("Codigo_VantagensDescontos.txt",
             "insert into CODIGO_VANTAGENSDESCONTOS (CD_UGESTORA, TP_LANCAMENTO, CD_VANTAGEMDESCONTO) values (:U, :T, :C)",
             [](db::Query& q, const QString& l) {
                 q.bind(QStringLiteral("T"), l.mid(6, 1).toInt()).bind(QStringLiteral("C"), l.mid(7, 6).toInt());
             });
    importar("Servidores.txt", "insert into SERVIDORES (CD_UGESTORA, CD_CPF) values (:U, :C)",
             [](db::Query& q, const QString& l) { q.bind(QStringLiteral("C"), l.mid(6, 11)); });
    importar("matricula.txt", "insert into MATRICULA (CD_UGESTORA, CD_CPF, CD_CARGO, NU_MATRICULA) values (:U, :C, :G, :M)",
             [](db::Query& q, const QString& l) {
                 q.bind(QStringLiteral("C"), l.mid(6, 11)).bind(QStringLiteral("G"), l.mid(17, 8)).bind(QStringLiteral("M"), l.mid(25, 15));
             });
    importar("historicofuncional.txt",
             "insert into HISTORICOFUNCIONAL (CD_UGESTORA, CD_CPF, CD_CARGO, DT_MOVIMENTO, NU_MATRICULA, DT_MESANOREFERENCIA) "
             "values (:U, :C, :G, :D, :M, :R)",
             [](db::Query& q, const QString& l) {
                 q.bind(QStringLiteral("C"), l.mid(6, 11))
                     .bind(QStringLiteral("G"), l.mid(17, 8))
                     .bind(QStringLiteral("D"), QDate::fromString(l.mid(25, 8), QStringLiteral("ddMMyyyy")))
                     .bind(QStringLiteral("M"), l.mid(33, 15))
                     .bind(QStringLiteral("R"), l.mid(48, 6));
             });
    importar("CodigoAgrupamentoFolhaPagamento.txt",
             "insert into CODIGOAGRUPAMENTOFOLHAPAGAMENTO (CD_UGESTORA, CD_AGRUPAMENTOFOLHA) values (:U, :C)",
             [](db::Query& q, const QString& l) { q.bind(QStringLiteral("C"), l.mid(6, 10)); });
    escrita.commit();
    sagres.detach();
    std::printf("court database with half of the items in %.1f s\n", secondsSince(t0));
    return 0;
}

// R's statement: the competence's pay rows, every column.
const QString kFolhaDoMes = QStringLiteral("SELECT * FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M");

int corridaPB(const QString& pasta, const QString& job, double r)
{
    std::printf("\n--- %s (fresh process; %ld MiB resident before attaching)\n", qPrintable(job), picoMiB());
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    db::Attachment sagres = db::Attachment::attach(paramsSagres(pasta));
    db::TransactionOptions o;
    o.isolation = db::Isolation::Snapshot;
    o.readOnly = true;
    db::Transaction corte(sagres, o);
    const long picoAntes = picoMiB();
    if (job == u"RB") {
        qint64 chaves = 0;
        const auto [linhas, tr] = benchentidade::duasPassadas(
            [&] {
                auto ler = [](db::Transaction& t, const QString& sql,
                              const std::vector<std::pair<QString, db::Value>>& ps) {
                    db::Query q(t, sql);
                    for (const auto& [nome, valor] : ps)
                        q.bind(nome, valor);
                    q.execute();
                    return benchentidade::lerAteOFim(q);
                };
                const qint64 n =
                    ler(tx, kFolhaDoMes,
                        {{QStringLiteral("A"), QStringLiteral("2024")}, {QStringLiteral("M"), QStringLiteral("05")}});
                chaves = 0;
                for (const char* sql : {"select CD_UGESTORA, CD_CARGO, TP_CARGO from CARGOS",
                                        "select CD_UGESTORA, CD_VANTAGEMDESCONTO, TP_LANCAMENTO, DE_NOMENCLATURA from CODIGO_VANTAGENSDESCONTOS",
                                        "select CD_UGESTORA, CD_CPF from SERVIDORES",
                                        "select CD_UGESTORA, CD_CPF, CD_CARGO, NU_MATRICULA from MATRICULA",
                                        "select CD_UGESTORA, CD_AGRUPAMENTOFOLHA from CODIGOAGRUPAMENTOFOLHAPAGAMENTO",
                                        "select CD_UGESTORA, CD_CPF, NU_MATRICULA, CD_CARGO, DT_MOVIMENTO, DT_MESANOREFERENCIA "
                                        "from HISTORICOFUNCIONAL"})
                    chaves += ler(corte, QString::fromLatin1(sql), {});
                return n;
            },
            [](int) {}, "RB");
        std::printf("RB raw read: %lld pay rows and %lld court keys in %.2f s\n", static_cast<long long>(linhas),
                    static_cast<long long>(chaves), tr);
        return benchentidade::entregarBruta(pasta, tr, picoAntes, QStringLiteral("RB"));
    }
    benchentidade::SemMensagens sink;
    FuncaoGeral::SqlEnv env;
    env.root = pasta;
    env.mensagens = &sink;
    const FuncaoGeral::DbCtx c{tx, env};
    const courts::sagrespb::Parametros p = parametrosPB(pasta, QDir(pasta).filePath(QStringLiteral("SAGRES/Importar")));
    std::size_t achados = 0;
    data::ExportacaoTribunal e = courts::sagrespb::exportacao(
        c, corte, p, [&achados](const data::ErrosExportacao& erros) { achados = erros.tamanho(); });
    // Each check and writer timed whole (its statement and its loop).
    QStringList porPasso;
    for (auto& v : e.verificacoes)
        v = [v, &porPasso](data::ErrosExportacao& erros, data::AndamentoExportacao& a) {
            const auto t1 = Clock::now();
            v(erros, a);
            porPasso << QStringLiteral("check %1 s (peak %2 MiB)").arg(secondsSince(t1), 0, 'f', 2).arg(picoMiB());
        };
    for (data::EscritorExportacao& w : e.escritores)
        w.escrever = [f = w.escrever, nome = w.nome, &porPasso](textfile::Output& o, data::AndamentoExportacao& a) {
            const auto t1 = Clock::now();
            f(o, a);
            porPasso << QStringLiteral("%1 %2 s (peak %3 MiB)").arg(nome).arg(secondsSince(t1), 0, 'f', 2).arg(picoMiB());
        };
    SemAndamento andamento;
    const auto t0 = Clock::now();
    const data::SaidaExportacao s = data::executarExportacao(tx, e, andamento, &sink);
    const double t = secondsSince(t0);
    std::printf("   %s\n", qPrintable(porPasso.join(QStringLiteral("; "))));
    qint64 bytes = 0, linhas = 0;
    for (const QString& a : s.arquivos) {
        bytes += QFileInfo(a).size();
        QFile f(a);
        if (f.open(QIODevice::ReadOnly))
            while (!f.atEnd() && !f.readLine().isEmpty())
                ++linhas;
    }
    std::printf("B  the run (%s): %zu findings, %lld files, %lld lines, %.1f MB, in %.2f s\n",
                s.resultado == data::ResultadoExportacao::Gerada ? "generated" : qPrintable(s.falha), achados,
                static_cast<long long>(s.arquivos.size()), static_cast<long long>(linhas), bytes / 1048576.0, t);
    std::printf("ratio to RB: B/RB %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
    std::printf("peak memory of B: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    return s.resultado == data::ResultadoExportacao::Gerada ? 0 : 1;
}

// The database's page traffic so far (the job's process is its only user, with the engine's
// own threads) and whether it writes its pages through (forced writes), read from the
// monitoring tables in a transaction of their own (outside the timed part). With forced writes every page written waits for the disk; without them the
// system flushes later.
struct PaginasMotor
{
    bool gravacaoForcada = false;
    qint64 buffers = 0, lidas = 0, gravadas = 0, buscas = 0, marcas = 0;
};

PaginasMotor paginasMotor(db::Attachment& att)
{
    db::Transaction t(att);
    db::Query q(t, QStringLiteral("SELECT D.MON$FORCED_WRITES, D.MON$PAGE_BUFFERS, I.MON$PAGE_READS, I.MON$PAGE_WRITES, "
                                  "I.MON$PAGE_FETCHES, I.MON$PAGE_MARKS FROM MON$DATABASE D "
                                  "JOIN MON$IO_STATS I ON I.MON$STAT_ID = D.MON$STAT_ID"));
    q.execute();
    PaginasMotor m;
    if (q.next())
        m = {q.value(0).toInt() != 0, q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
             q.value(5).toInt()};
    t.commit();
    return m;
}

void imprimirPaginas(const char* job, const PaginasMotor& antes, const PaginasMotor& depois)
{
    std::printf("   %s engine pages (forced writes %s, cache %lld buffers): %lld read, %lld written, %lld fetched, "
                "%lld marked\n",
                job, depois.gravacaoForcada ? "on" : "off", static_cast<long long>(depois.buffers),
                static_cast<long long>(depois.lidas - antes.lidas), static_cast<long long>(depois.gravadas - antes.gravadas),
                static_cast<long long>(depois.buscas - antes.buscas), static_cast<long long>(depois.marcas - antes.marcas));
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
    courts::sagrespi::Parametros p;
    p.uf = QStringLiteral("PI");
    p.unidade = courts::sagrespi::unidadeGestora(c, p.uf).codigo;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.raiz = pasta;
    const long picoAntes = picoMiB();

    if (job == u"R") {
        PaginasMotor antes = paginasMotor(att);
        const auto [linhas, tr] = benchentidade::duasPassadas(
            [&] {
                db::Query q(tx, kFolhaDoMes);
                q.bind(QStringLiteral("A"), p.ano).bind(QStringLiteral("M"), p.mes);
                q.execute();
                return benchentidade::lerAteOFim(q);
            },
            [&](int passo) {
                const PaginasMotor depois = paginasMotor(att);
                imprimirPaginas(passo == 0 ? "R pass 1" : "R pass 2", antes, depois);
                antes = depois;
            });
        std::printf("R  the competence's pay rows read, columns converted: %lld rows in %.2f s (%.0f rows/s)\n",
                    static_cast<long long>(linhas), tr, tr > 0 ? linhas / tr : 0.0);
        return benchentidade::entregarBruta(pasta, tr, picoAntes);
    }
    SemAndamento andamento;
    if (job == u"S") {
        courts::siairn::Parametros ps;
        const courts::siairn::Configuracao cfg = courts::siairn::lerConfiguracao(c);
        ps.ano = p.ano;
        ps.mes = p.mes;
        ps.unidade = cfg.unidade;
        ps.seq = courts::siairn::seqTexto(cfg.seq);
        ps.dataCriacao = QDate(2024, 6, 15);
        ps.geral = {QStringLiteral("GERAL"), QStringLiteral("12345678909"), QStringLiteral("G@X.BR"), QStringLiteral("84-3333-4444")};
        ps.envio = ps.geral;
        ps.pasta = courts::siairn::pastaSaida(pasta, cfg.unidade);
        ps.codigoConfig = cfg.codigo;
        const data::ExportacaoTribunal e = courts::siairn::exportacao(c, ps, {});
        // The files first, so that the peak they reach is their own; the checks after them
        // (their findings, all held for the report, grow with the bonds that have one).
        QDir().mkpath(ps.pasta);
        const auto t0 = Clock::now();
        textfile::Output saida;
        QStringList tempos;
        for (const data::EscritorExportacao& w : e.escritores) {
            const auto t1 = Clock::now();
            w.escrever(saida, andamento);
            tempos << QStringLiteral("%1 %2 s (peak %3 MiB)").arg(w.nome).arg(secondsSince(t1), 0, 'f', 2).arg(picoMiB());
        }
        const QStringList arquivos = saida.commit([&tx] { tx.commitRetaining(); });
        const double t = secondsSince(t0);
        const long picoArquivos = picoMiB();
        const auto tc = Clock::now();
        data::ErrosExportacao erros;
        for (const auto& v : e.verificacoes)
            v(erros, andamento);
        const double tChecks = secondsSince(tc);
        qint64 bytes = 0;
        for (const QString& a : arquivos)
            bytes += QFileInfo(a).size();
        std::printf("S  SIAI-RN, both XML files with the sequence: %lld files, %.1f MB, in %.2f s\n",
                    static_cast<long long>(arquivos.size()), bytes / 1048576.0, t);
        std::printf("   %s\n", qPrintable(tempos.join(QStringLiteral("; "))));
        std::printf("ratio to R: S/R %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
        std::printf("peak memory of S: %ld MiB attached, %ld MiB after the files\n", picoAntes, picoArquivos);
        std::printf("   the four checks after the files: %zu findings held in %.2f s (ratio to R %.2f); peak %ld MiB\n",
                    erros.tamanho(), tChecks, r > 0 ? tChecks / r : 0.0, picoMiB());
        return arquivos.size() == 2 ? 0 : 1;
    }
    if (job == u"C") {
        const auto t0 = Clock::now();
        data::ErrosExportacao erros;
        for (const auto& v : courts::sagrespi::verificacoes(c, p))
            v(erros, andamento);
        const double t = secondsSince(t0);
        std::printf("C  the critique: %zu findings in %.2f s; ratio to R %.2f\n", erros.tamanho(), t, r > 0 ? t / r : 0.0);
        std::printf("peak memory of C: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
        return 0;
    }
    // T: the writers, the files put in place and the commit. R keeps the quicker of two passes, the
    // second one over the engine's warm cache; T starts from the same state: the month's rows read
    // once, untimed, before it.
    QDir().mkpath(p.pasta());
    {
        db::Query q(tx, kFolhaDoMes);
        q.bind(QStringLiteral("A"), p.ano).bind(QStringLiteral("M"), p.mes);
        q.execute();
        while (q.next()) {
        }
    }
    const PaginasMotor antes = paginasMotor(att);
    const auto t0 = Clock::now();
    textfile::Output saida;
    QStringList tempos;
    for (const data::EscritorExportacao& w : courts::sagrespi::escritores(c, p)) {
        const auto t1 = Clock::now();
        w.escrever(saida, andamento);
        tempos << QStringLiteral("%1 %2 s (peak %3 MiB)").arg(w.nome).arg(secondsSince(t1), 0, 'f', 2).arg(picoMiB());
    }
    const QStringList arquivos = saida.commit([&tx] { tx.commitRetaining(); });
    const double t = secondsSince(t0);
    qint64 bytes = 0;
    for (const QString& a : arquivos)
        bytes += QFileInfo(a).size();
    std::printf("T  the writers with step D and the history: %lld files, %.1f MB, in %.2f s\n",
                static_cast<long long>(arquivos.size()), bytes / 1048576.0, t);
    std::printf("   %s\n", qPrintable(tempos.join(QStringLiteral("; "))));
    imprimirPaginas("T", antes, paginasMotor(att));
    std::printf("ratio to R: T/R %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
    std::printf("peak memory of T: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    return 0;
}

using benchentidade::filho;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        if (argc == 4 && QByteArray(argv[1]) == "--gerar")
            return gerar(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        if (argc == 3 && QByteArray(argv[1]) == "--semear")
            return semear(QString::fromLocal8Bit(argv[2]));
        if (argc == 5 && QByteArray(argv[1]) == "--run" && QByteArray(argv[3]).startsWith("RB"))
            return corridaPB(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), 0);
        if (argc == 5 && QByteArray(argv[1]) == "--run" && QByteArray(argv[3]) == "B")
            return corridaPB(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toDouble());
        if (argc == 5 && QByteArray(argv[1]) == "--run")
            return corrida(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toDouble());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return benchentidade::porTamanho(argc, argv, "10000,50000", "bench_courts [N,N... [DIR]]", [&](int n) {
        QTemporaryDir dir;
        if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return -1;
        if (filho({QStringLiteral("--gerar"), dir.path(), QString::number(n)}) != 0)
            return 1;
        int falhas = benchentidade::rodarTrabalhos(
            dir.path(), {QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("S")});
        std::printf("\n===== SAGRES-PB, %d bonds\n", n);
        if (filho({QStringLiteral("--semear"), dir.path()}) != 0)
            return falhas + 1;
        return falhas + benchentidade::rodarTrabalhos(dir.path(), {QStringLiteral("RB"), QStringLiteral("B")},
                                                      {{QStringLiteral("RB"), QStringLiteral("rb.txt")}});
    });
}
