// The Banco do Brasil payment remittance (CNAB 240 with segment B) of a whole computed and
// closed payroll of the synthetic entity, against the raw read of the same rows measured in
// the same run:
//   R  the selection statement read to its end, every column converted;
//   T  the whole OK: the open-payroll check, the entity, the selection read once with the
//      lines streamed to the temporary file (their checks, the trailers checked against the
//      lines), the history row, the file put in place and the commit;
//   P  the payment report of the same rows laid out to a page store on disk and written as PDF.
// Targets: T <= 2 x R; memory flat in the number of bonds.
// Then every bond's bank becomes Caixa's "104" by one update (not timed), and the same three
// measures run for Caixa:
//   R104   the same selection statement of the Caixa bonds read to its end;
//   TCX240 the Caixa CNAB 240 OK (segments A and B of every bond, zero net pay included);
//   TCX150 the Caixa CNAB 150 run (one record of every bond);
// each against R104, target <= 2. No audited row is written: the Caixa runs write no history row,
// and the account's counter (one row) is left out.
// Then every bond's bank becomes Bradesco's "237" (one update, not timed):
//   R237    the selection of the Bradesco bonds read to its end;
//   TBRA240 the Bradesco CNAB 240 run (segments A and B of every bond), target <= 2 x R237;
// and Banpará's "037":
//   R037    the selection of the Banpará bonds, ordered by registration, read to its end;
//   TBPARA  both Banpará files (payment and registration with the gross income; the person data
//           and the gross income read set-based beside the selection), target <= 3 x R037.
// Neither writes the history row nor the counters (the counters are one row).
//
//   bench_remessa [N,N... [DIR]]
//       the numbers of bonds (default 5000,50000); DIR holds folha.fdb and auditoria.fdb to
//       copy ("-": created from schema/).
//
// For each N this process starts a fresh process of this same program that writes the entity,
// computes its payroll 2024/05 'N' in one run (as bench_folha) and closes it for the whole entity
// (an FP_GERADA row); then R, T and P each run in a fresh process of their own, so that the peak
// memory each reports (benchentidade::picoMiB) is its own. A CNAB 240 lot numbers its records
// with five digits: with segment B a lot holds 49,999 payments, so the runs select the bond
// types 1 to 3 (the autonomous workers, a tenth of the entity, stay out); "TALL" shows the
// refusal of the whole entity at 50,000 bonds.
//
// The entity's bonds are paid at a Banco do Brasil branch registered with its check digit (1234-3),
// as the register keeps it. A job that writes no file (refused, a negative net pay, no row) fails
// and says why on stderr, and the program then exits 1; only TALL is refused by design, and it
// fails when it writes a file.

#include "BenchFolhaCalculada.h"
#include "BenchTrabalhos.h"

#include "bank/RemessaBB.h"
#include "bank/RemessaBanPara.h"
#include "bank/RemessaBradesco.h"
#include "bank/UPagCaixaCNAB150.h"
#include "bank/UPagamentoCaixa.h"
#include "bank/reports/TRptPagamento.h"
#include "calculation/CalculoLote.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/HistoricoEventos.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/system/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::picoMiB;
using benchentidade::secondsSince;

// The entity of n bonds and its payroll, computed and closed.
int gerar(const QString& pasta, int n)
{
    // The payroll is made, not measured: its rows go in without the pay-row audit.
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    p.impostos = true;
    benchentidade::escreverEntidadeTributada(att, p);
    db::Transaction tx(att);
    benchentidade::calcularFolhaDoMes(tx, p.ano, p.mes);
    tx.execute(QStringLiteral("INSERT INTO FP_GERADA (ANO, MES, TIPOFOLHA, CD_ORGAO, TIPO_FECHAMENTO) "
                              "VALUES (:A, :M, 'N', NULL, 'FECHADA')"),
               {{QStringLiteral("A"), p.ano}, {QStringLiteral("M"), p.mes}});
    const qint64 linhas = db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M"),
                                     {{QStringLiteral("A"), p.ano}, {QStringLiteral("M"), p.mes}})
                              .toInt();
    tx.commit();
    std::printf("entity of %d bonds, its payroll %s/%s computed (%lld pay rows) and closed in %.1f s\n", n,
                qPrintable(p.mes), qPrintable(p.ano), static_cast<long long>(linhas), secondsSince(t0));
    return 0;
}

bank::SelecaoRemessa selecao(bool todos, const char* banco = "001")
{
    bank::SelecaoRemessa s;
    s.filtro.ano = QStringLiteral("2024");
    s.filtro.mes = QStringLiteral("05");
    s.filtro.tipoFolha = QStringLiteral("N");
    s.filtro.vinculos = {1, 2, 3};
    if (todos)
        s.filtro.vinculos << 4;
    s.banco = QString::fromLatin1(banco);
    return s;
}

// A job that wrote no file fails the run (exit code 1), saying why on stderr: a refusal (its
// message, as the form would show it) or a run that ended without a file.
int recusado(const QString& job, double segundos, const QString& motivo)
{
    std::fprintf(stderr, "%s refused after %.2f s, no file written: %s\n", qPrintable(job), segundos, qPrintable(motivo));
    return 1;
}

int semArquivo(const QString& job, const bank::ResultadoRemessa& res)
{
    QString motivo;
    switch (res.situacao) {
    case bank::ResultadoRemessa::Situacao::Gerado:
        return 0;
    case bank::ResultadoRemessa::Situacao::Negativo:
        motivo = QStringLiteral("the net pay of %1 is negative").arg(res.matriculaNegativa.trimmed());
        break;
    case bank::ResultadoRemessa::Situacao::SemRegistros:
        motivo = QStringLiteral("the selection has no row");
        break;
    case bank::ResultadoRemessa::Situacao::Cancelado:
        motivo = QStringLiteral("the run was stopped");
        break;
    }
    std::fprintf(stderr, "%s wrote no file: %s\n", qPrintable(job), qPrintable(motivo));
    return 1;
}

// The flush's cost: a run writes each file through to the disk before it takes its name, and
// the folder after the renames. The same bytes written afresh beside the files and flushed the
// same way, timed alone (the part of the run's time that is the flush).
void mostrarFlush(const QString& job, const QStringList& arquivos, double total)
{
    double s = 0;
    qint64 bytes = 0;
    for (const QString& f : arquivos) {
        QFile origem(f);
        if (!origem.open(QIODevice::ReadOnly))
            continue;
        const QByteArray dados = origem.readAll();
        QFile copia(f + QStringLiteral(".flush"));
        if (!copia.open(QIODevice::WriteOnly) || copia.write(dados) != dados.size() || !copia.flush())
            continue;
        const auto t0 = Clock::now();
        sys::syncToDisk(copia);
        sys::syncFolder(QFileInfo(f).absolutePath());
        s += secondsSince(t0);
        bytes += dados.size();
        copia.close();
        copia.remove();
    }
    std::printf("%s flush: %.1f MB and its folder written through to the disk in %.3f s (%.1f%% of the run)\n",
                qPrintable(job), bytes / 1048576.0, s, total > 0 ? 100.0 * s / total : 0.0);
}

// The Caixa runs: the same rows, every bond's bank "104".
int corridaCaixa(const FuncaoGeral::DbCtx& c, const QString& pasta, const QString& job, double r)
{
    const bank::SelecaoRemessa s = selecao(false, "104");
    const long picoAntes = picoMiB();
    if (job == u"R104") {
        const auto [linhas, tr] = benchentidade::duasPassadas(
            [&] { return bank::lerRemessa(c.tx, bank::consultaRemessa(s), [](const bank::LinhaRemessa&, qint64) {}); },
            [](int) {}, nullptr);
        std::printf("R104 the Caixa selection read to its end: %lld rows in %.2f s (%.0f rows/s)\n",
                    static_cast<long long>(linhas), tr, tr > 0 ? linhas / tr : 0.0);
        return benchentidade::entregarSegundos(pasta, QStringLiteral("r104.txt"), tr);
    }
    const auto t0 = Clock::now();
    bank::ExecucaoRemessa e;
    e.selecao = s;
    e.incluirZerados = true;
    if (job == u"TCX240") {
        if (bank::haFolhasAbertas(c, s)) {
            std::fprintf(stderr, "the payroll is open\n");
            return 1;
        }
        bank::OpcoesPagamentoCaixa o;
        o.agencia = QStringLiteral("01234");
        o.conta = QStringLiteral("000000054321");
        o.convenio = QStringLiteral("123456");
        o.remessa = QStringLiteral("7");
        o.tipoCompromisso = QStringLiteral("11");
        o.numeroCompromisso = QStringLiteral("0001");
        o.tipoPagamento = QStringLiteral("1");
        o.dataPagamento = QDate(2024, 5, 31);
        const bank::EntidadePagadora entidade = bank::entidadePagadora(c);
        e.arquivo = QDir(pasta).filePath(QStringLiteral("CAIXA052024.rem"));
        e.formato = [o, entidade] { return bank::formatoCaixa240(o, entidade); };
    } else {
        bank::OpcoesPagamentoCaixa150 o;
        o.convenio = QStringLiteral("123456");
        o.tipoCompromisso = QStringLiteral("11");
        o.numeroCompromisso = QStringLiteral("0001");
        o.razaoSocial = QStringLiteral("PREFEITURA");
        o.agencia = QStringLiteral("01234");
        o.conta = QStringLiteral("000000054321");
        o.remessa = 7;
        o.dataServidor = QDate(2024, 5, 30);
        o.dataPagamento = QDate(2024, 5, 31);
        e.arquivo = QDir(pasta).filePath(QStringLiteral("FP3005.REM"));
        e.formato = [o] { return bank::formatoCaixa150(o); };
    }
    long picoMeio = 0;
    e.progresso = [&picoMeio](qint64 feito, qint64 total) {
        if (feito == total / 2)
            picoMeio = picoMiB();
        return true;
    };
    bank::ResultadoRemessa res;
    try {
        res = bank::executarRemessa(c, e);
    } catch (const bank::RecusaRemessa& x) {
        return recusado(job, secondsSince(t0), x.mensagem());
    }
    if (res.situacao != bank::ResultadoRemessa::Situacao::Gerado)
        return semArquivo(job, res);
    const double t = secondsSince(t0);
    const qint64 bytes = res.arquivos.isEmpty() ? 0 : QFileInfo(res.arquivos.first()).size();
    std::printf("%s the whole run: %lld rows, %.1f MB written, total %s, in %.2f s (%.0f rows/s)\n", qPrintable(job),
                static_cast<long long>(res.linhas), bytes / 1048576.0, qPrintable(res.total.toString(2)), t,
                t > 0 ? res.linhas / t : 0.0);
    std::printf("ratio to R104: %s/R %.2f (target <= 2)\n", qPrintable(job), r > 0 ? t / r : 0.0);
    std::printf("peak memory of %s: %ld MiB attached, %ld MiB half-way through the rows, %ld MiB at the end\n",
                qPrintable(job), picoAntes, picoMeio, picoMiB());
    mostrarFlush(job, res.arquivos, t);
    for (const QString& f : res.arquivos)
        QFile::remove(f);
    return 0;
}

// The Bradesco and Banpará runs: the same rows, every bond's bank "237", then "037".
int corridaBradescoBanPara(const FuncaoGeral::DbCtx& c, const QString& pasta, const QString& job, double r)
{
    const bool banpara = job.endsWith(u"037") || job == u"TBPARA";
    bank::SelecaoRemessa s = selecao(false, banpara ? "037" : "237");
    s.ordemMatricula = banpara;
    const long picoAntes = picoMiB();
    if (job == u"R237" || job == u"R037") {
        const auto [linhas, tr] = benchentidade::duasPassadas(
            [&] { return bank::lerRemessa(c.tx, bank::consultaRemessa(s), [](const bank::LinhaRemessa&, qint64) {}); },
            [](int) {}, nullptr);
        std::printf("%s the selection read to its end: %lld rows in %.2f s (%.0f rows/s)\n", qPrintable(job),
                    static_cast<long long>(linhas), tr, tr > 0 ? linhas / tr : 0.0);
        return benchentidade::entregarSegundos(pasta, QStringLiteral("r_banco.txt"), tr);
    }
    const auto t0 = Clock::now();
    if (bank::haFolhasAbertas(c, s)) {
        std::fprintf(stderr, "the payroll is open\n");
        return 1;
    }
    bank::ExecucaoRemessa e;
    e.selecao = s;
    e.incluirZerados = true;
    if (banpara) {
        bank::OpcoesBanPara o;
        o.convenio = QStringLiteral("X12345678");
        o.orgaoBanco = QStringLiteral("77");
        o.dataPagamento = QDate(2024, 5, 31);
        o.novoLayout = true;
        const auto [cadastro, credito] = bank::arquivosBanPara(pasta, o.orgaoBanco);
        o.arquivoCadastro = cadastro;
        e.arquivo = credito;
        db::Transaction* tx = &c.tx;
        e.formato = [tx, s, o] { return bank::formatoBanPara(*tx, s, o); };
    } else {
        bank::OpcoesPagamentoBradesco o;
        o.layout = bank::LayoutBradesco::Cnab240;
        o.agencia = QStringLiteral("01234");
        o.conta = QStringLiteral("000000054321");
        o.codigoEmpresa = QStringLiteral("123456789");
        o.remessa = QStringLiteral("0000001");
        o.codigoPagamento = QStringLiteral("0000001");
        o.dataPagamento = QDate(2024, 5, 31);
        const bank::EntidadePagadora entidade = bank::entidadeContaBradesco(c, o.agencia, o.conta);
        e.arquivo = QDir(pasta).filePath(QStringLiteral("SA310501.REM"));
        e.formato = [o, entidade] { return bank::formatoBradesco(o, entidade); };
    }
    long picoMeio = 0;
    e.progresso = [&picoMeio](qint64 feito, qint64 total) {
        if (feito == total / 2)
            picoMeio = picoMiB();
        return true;
    };
    bank::ResultadoRemessa res;
    try {
        res = bank::executarRemessa(c, e);
    } catch (const bank::RecusaRemessa& x) {
        return recusado(job, secondsSince(t0), x.mensagem());
    }
    if (res.situacao != bank::ResultadoRemessa::Situacao::Gerado)
        return semArquivo(job, res);
    const double t = secondsSince(t0);
    qint64 bytes = 0;
    for (const QString& f : res.arquivos)
        bytes += QFileInfo(f).size();
    std::printf("%s the whole run: %lld rows, %d file(s), %.1f MB written, total %s, in %.2f s (%.0f rows/s)\n",
                qPrintable(job), static_cast<long long>(res.linhas), int(res.arquivos.size()), bytes / 1048576.0,
                qPrintable(res.total.toString(2)), t, t > 0 ? res.linhas / t : 0.0);
    std::printf("ratio to %s: %s/R %.2f (target <= %d)\n", banpara ? "R037" : "R237", qPrintable(job), r > 0 ? t / r : 0.0,
                banpara ? 3 : 2);
    std::printf("peak memory of %s: %ld MiB attached, %ld MiB half-way through the rows, %ld MiB at the end\n",
                qPrintable(job), picoAntes, picoMeio, picoMiB());
    mostrarFlush(job, res.arquivos, t);
    for (const QString& f : res.arquivos)
        QFile::remove(f);
    return 0;
}

// One job in this fresh process: "R", "T", "TALL" or "P"; `r` is R's time, for the ratios.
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
    if (job == u"BANCO104") {
        // Every bond paid by Caixa: one update, not timed.
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET BANCO = '104'"));
        tx.commit();
        benchentidade::atualizarEstatisticas(att);
        return 0;
    }
    if (job == u"R104" || job == u"TCX240" || job == u"TCX150")
        return corridaCaixa(c, pasta, job, r);
    if (job == u"BANCO237" || job == u"BANCO037") {
        // Every bond paid by Bradesco, then by Banpará: one update, not timed.
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET BANCO = :B"),
                   {{QStringLiteral("B"), job.right(3)}});
        tx.commit();
        benchentidade::atualizarEstatisticas(att);
        return 0;
    }
    if (job == u"R237" || job == u"TBRA240" || job == u"R037" || job == u"TBPARA")
        return corridaBradescoBanPara(c, pasta, job, r);
    const bank::SelecaoRemessa s = selecao(job == u"TALL");
    const long picoAntes = picoMiB();

    if (job == u"R") {
        // Read twice; the faster pass counts (the first also warms the caches T then finds warm).
        const auto [linhas, tr] = benchentidade::duasPassadas([&] {
            return bank::lerRemessa(tx, bank::consultaRemessa(s), [](const bank::LinhaRemessa&, qint64) {});
        });
        std::printf("R  the selection read to its end, columns converted: %lld rows in %.2f s (%.0f rows/s)\n",
                    static_cast<long long>(linhas), tr, tr > 0 ? linhas / tr : 0.0);
        return benchentidade::entregarBruta(pasta, tr, picoAntes);
    }
    if (job == u"P") {
        const auto t0 = Clock::now();
        const data::CondicaoFiltro consulta = bank::consultaRemessa(s);
        db::Query q(tx, consulta.sql);
        for (const auto& [nome, valor] : consulta.params)
            q.bind(nome, valor);
        q.execute();
        bank::reports::ParametrosPagamento p;
        p.comp = QStringLiteral("202405");
        p.tipoFolha = QStringLiteral("N - Folha Normal");
        p.agContaFopag = QStringLiteral("12343/000001234567");
        p.dataPagamento = QStringLiteral("31/05/2024");
        p.filtros = true;
        p.tipocont = QStringLiteral("REMPAGBB");
        const report::Document doc = bank::reports::TRptPagamento::documento(
            c, QStringLiteral("BENCH"), p,
            data::cursorRelatorio(std::move(q), bank::reports::TRptPagamento::colunas()),
            report::PageStorage::TemporaryFile);
        const double tLayout = secondsSince(t0);
        const long picoLayout = picoMiB();
        const QString pdf = QDir(pasta).filePath(QStringLiteral("pagamento.pdf"));
        QString erro;
        if (!report::writePdf(doc, pdf, &erro)) {
            std::fprintf(stderr, "PDF not written: %s\n", qPrintable(erro));
            return 1;
        }
        const double t = secondsSince(t0);
        std::printf("P  the payment report: %d pages, layout with the rows read %.2f s, with the PDF %.2f s (%.1f MB)\n",
                    doc.pageCount(), tLayout, t, QFileInfo(pdf).size() / 1048576.0);
        std::printf("ratio to R: report %.2f\n", r > 0 ? t / r : 0.0);
        std::printf("peak memory of P: %ld MiB attached, %ld MiB after the layout, %ld MiB at the end\n", picoAntes,
                    picoLayout, picoMiB());
        QFile::remove(pdf);
        return 0;
    }

    // T, as the form's OK runs it.
    const auto t0 = Clock::now();
    if (bank::haFolhasAbertas(c, s)) {
        std::fprintf(stderr, "the payroll is open\n");
        return 1;
    }
    bank::OpcoesPagamentoBB o;
    o.agencia = QStringLiteral("12343");
    o.conta = QStringLiteral("000001234567");
    o.convenio = QStringLiteral("123456789");
    o.dataPagamento = QDate(2024, 5, 31);
    const bank::EntidadePagadora entidade = bank::entidadePagadora(c);
    bank::ExecucaoRemessa e;
    e.selecao = s;
    e.arquivo = QDir(pasta).filePath(QStringLiteral("PAGBB.REM"));
    e.formato = [o, entidade] { return bank::formatoBB(o, entidade); };
    e.historico = [](db::Transaction& t) {
        FuncaoGeral::preencheHistoricoRegistros(t, QStringLiteral("BENCH"), QString(), QStringLiteral("202405"), QString(),
                                                QStringLiteral("Geração de Remessa - Banco do Brasil."), QString(),
                                                QTime::currentTime(), QDate::currentDate(),
                                                FuncaoGeral::Confirmacao::Nenhuma);
    };
    long picoMeio = 0;
    e.progresso = [&picoMeio](qint64 feito, qint64 total) {
        if (feito == total / 2)
            picoMeio = picoMiB();
        return true;
    };
    bank::ResultadoRemessa res;
    try {
        res = bank::executarRemessa(c, e);
    } catch (const bank::RecusaRemessa& x) {
        // TALL is refused by design (more payments than a lot numbers); any other refusal fails.
        if (job != u"TALL")
            return recusado(job, secondsSince(t0), x.mensagem());
        std::printf("%s refused after %.2f s, as expected: %s\n", qPrintable(job), secondsSince(t0),
                    qPrintable(x.mensagem()));
        std::printf("peak memory of %s: %ld MiB\n", qPrintable(job), picoMiB());
        return 0;
    }
    if (job == u"TALL") {
        std::fprintf(stderr, "TALL wrote a file: the whole entity's payments do not fit one lot's numbering\n");
        for (const QString& f : res.arquivos)
            QFile::remove(f);
        return 1;
    }
    if (res.situacao != bank::ResultadoRemessa::Situacao::Gerado)
        return semArquivo(job, res);
    const double t = secondsSince(t0);
    const qint64 bytes = res.arquivos.isEmpty() ? 0 : QFileInfo(res.arquivos.first()).size();
    std::printf("T  the whole OK: %lld rows (%lld payments), %.1f MB written, total %s, in %.2f s (%.0f rows/s)\n",
                static_cast<long long>(res.linhas), static_cast<long long>(res.pagamentos), bytes / 1048576.0,
                qPrintable(res.total.toString(2)), t, t > 0 ? res.linhas / t : 0.0);
    std::printf("ratio to R: T/R %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
    std::printf("peak memory of T: %ld MiB attached, %ld MiB half-way through the rows, %ld MiB at the end\n",
                picoAntes, picoMeio, picoMiB());
    mostrarFlush(QStringLiteral("T"), res.arquivos, t);
    for (const QString& f : res.arquivos)
        QFile::remove(f);
    return 0;
}

using benchentidade::filho;

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (const auto pedido = benchentidade::filhoPedido(argc, argv, gerar, corrida))
        return *pedido;
    return benchentidade::porTamanho(argc, argv, "5000,50000", "bench_remessa [N,N... [DIR]]", [&](int n) {
        QTemporaryDir dir;
        if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return -1;
        if (filho({QStringLiteral("--gerar"), dir.path(), QString::number(n)}) != 0)
            return 1;
        QStringList jobs{QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("P")};
        if (n >= 50000)
            jobs << QStringLiteral("TALL");
        jobs << QStringLiteral("BANCO104") << QStringLiteral("R104") << QStringLiteral("TCX240") << QStringLiteral("TCX150");
        jobs << QStringLiteral("BANCO237") << QStringLiteral("R237") << QStringLiteral("TBRA240");
        jobs << QStringLiteral("BANCO037") << QStringLiteral("R037") << QStringLiteral("TBPARA");
        return benchentidade::rodarTrabalhos(dir.path(), jobs,
                                             {{QStringLiteral("R"), QStringLiteral("r.txt")},
                                              {QStringLiteral("R104"), QStringLiteral("r104.txt")},
                                              {QStringLiteral("R237"), QStringLiteral("r_banco.txt")},
                                              {QStringLiteral("R037"), QStringLiteral("r_banco.txt")}});
    });
}
