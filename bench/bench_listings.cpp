// The payroll listing by sector of a whole payroll of the synthetic entity, every
// print option on, into one PDF (no preview: the rows read by a forward cursor,
// the pages kept in a store on disk), against the raw read of the same rows: the
// listing's main statement read to its end with every column converted, measured
// in the same run. The listing only reads: the audit trail plays no part.
//
//   bench_listings [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000"); DIR holds
//       folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// For each size this process writes the entity and its payroll, lets go of the
// database and starts R and T each in a fresh process of this same program
// (`bench_listings --run FOLDER JOB YEAR MONTH R`), so the peak memory each
// reports is its own (VmHWM). At the end: T/R, the statements of each run (which
// must not grow with the bonds) and the peaks against the smallest size's.
// ZZ_BENCH_JOBS=RX,TX (say) runs only the jobs named. ZZ_BENCH_GUARDAR=FOLDER keeps a copy of
// each size's written databases there (folha-N.fdb, auditoria-N.fdb); ZZ_BENCH_PRONTO=1 with DIR
// takes DIR's databases as already written for the one size given, to measure again;
// ZZ_BENCH_PDF=FOLDER keeps the listing by sector's PDF (job T) there.
// The listing by posting runs the same way (jobs RL and TL) against its own R, and so does
// the simplified text-mode payroll (jobs RX and TX: its statement read raw, then the whole
// listing written a line at a time to its file on disk and from there as the printer's byte
// stream, timed against R; then the sheets of its preview into a page store, timed apart; the
// peak covers both), and the listing with a chosen
// grouping, in "Órgão/Setor/Lotação" with its lists of employees on leave and dismissed (jobs RG
// and TG).

#include "BenchCorridas.h"
#include "BenchFolhaBruta.h"
#include "BenchPdf.h"

#include "calculation/ImpostosMotor.h"
#include "reports/listings/EncargosFolhaSetor.h"
#include "reports/listings/FolhaTXT.h"
#include "reports/listings/reports/TRptFolhaSetor.h"
#include "reports/listings/reports/TRptfolha.h"
#include "reports/listings/reports/TRptFolhaOrgaSetorLota.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::entidadeDoRelatorio;
using benchentidade::entregar;
using benchentidade::Figuras;
using benchentidade::picoProprioMiB;
using benchentidade::secondsSince;

// The listing with every print option on, over the bond types of the entity.
listings::OpcoesFolhaSetor opcoesCompletas(const QString& ano, const QString& mes)
{
    listings::OpcoesFolhaSetor o;
    o.escolhas.ano = ano;
    o.escolhas.mes = mes;
    o.escolhas.tipoFolha = QStringLiteral("N");
    o.escolhas.vinculos = {1, 2, 3, 4};
    o.tipoFolhaTexto = QStringLiteral("N - Normal");
    o.emissao = QStringLiteral("31/05/2024");
    o.filtros = {QStringLiteral(" Func..... : todos")};
    o.informacoes = QStringLiteral("BENCHMARK");
    o.dataHora = o.assinaturaFuncionario = o.assinaturaResponsavel = o.admissao = o.afastados = true;
    o.resumoGeral = o.nivelSalarial = o.contas = o.cargasHorarias = o.negrito = o.quebra = o.vinculo = true;
    o.dadosFiltro = o.lotacao = o.totalOrcamentario = o.cargo2 = o.bases = o.pisPasep = o.ferias = true;
    o.baseFixaPm = o.expedienteNomeacao = o.beneficio = true;
    return o;
}

using benchentidade::gravar;

// The listing by posting with every print option on.
listings::OpcoesFolhaLotacao opcoesLotacao(const QString& ano, const QString& mes)
{
    listings::OpcoesFolhaLotacao o;
    o.escolhas.ano = o.ano = ano;
    o.escolhas.mes = o.mes = mes;
    o.escolhas.tipoFolha = o.tipoFolha = QStringLiteral("N");
    o.escolhas.vinculos = {1, 2, 3, 4};
    o.informacoes = QStringLiteral("BENCHMARK");
    o.mostrarDataHora = o.mostrarCh = o.letrasGrandes = o.negrito = o.mostrarAdmissao = o.assinaturaFunc = true;
    o.assinaturaGestor = o.mostrarFiltros = o.mostrarNivel = o.ferias = o.expNomeacao = o.funcSemProc = true;
    return o;
}

// A listing's statement read to its end with every column converted: the seconds it took.
double leituraBruta(db::Transaction& run, const listings::Consulta& c, std::int64_t& linhas)
{
    const auto t0 = Clock::now();
    linhas = benchentidade::lerConsulta(run, c.sql, c.params);
    return secondsSince(t0);
}

// "RL": the listing by posting's main statement read to its end with every column
// converted; "TL": the whole listing by posting into one PDF.
int corridaLotacao(db::Transaction& run, const QString& pasta, const QString& job, const QString& ano,
                   const QString& mes, double r)
{
    const listings::OpcoesFolhaLotacao o = opcoesLotacao(ano, mes);
    if (job == u"RL") {
        std::int64_t linhas = 0;
        const double tr = leituraBruta(run, listings::consultaFolhaLotacao(o), linhas);
        std::printf("  RL posting listing's statement read, %lld rows: %.2f s; peak %ld MiB\n",
                    static_cast<long long>(linhas), tr, picoProprioMiB());
        entregar(pasta, "rl", tr);
        return 0;
    }
    const auto t0 = Clock::now();
    listings::reports::ExecucaoFolhaLotacao execucao(run, o);
    const long picoAbertura = picoProprioMiB();
    const report::Document doc =
        execucao.documento(entidadeDoRelatorio(run), nullptr, report::PageStorage::TemporaryFile);
    const long picoLayout = picoProprioMiB();
    const QString pdf = QDir(pasta).filePath(QStringLiteral("folha-lotacao.pdf"));
    if (!benchentidade::escreverPdf(doc, pdf))
        return 1;
    const double t = secondsSince(t0);
    std::printf("  TL posting listing, whole run: %.2f s (%d pages); T/R %.1f (target <= 20); statements %d; "
                "peak %ld MiB (%ld MiB once its figures were read, %ld MiB once laid out)\n",
                t, doc.pageCount(), r > 0 ? t / r : 0.0, execucao.comandos(), picoProprioMiB(), picoAbertura,
                picoLayout);
    entregar(pasta, "tl", t, execucao.comandos());
    QFile::remove(pdf);
    return 0;
}

// "RG": the grouped listing's main statement read to its end with every column converted;
// "TG": the whole listing grouped by organ, sector and posting into one PDF.
int corridaAgrupamento(db::Transaction& run, const QString& pasta, const QString& job, const QString& ano,
                       const QString& mes, double r)
{
    listings::OpcoesFolhaAgrupamento o;
    o.escolhas.ano = ano;
    o.escolhas.mes = mes;
    o.escolhas.tipoFolha = QStringLiteral("N");
    o.escolhas.vinculos = {1, 2, 3, 4};
    o.agrupamento = listings::AgrupamentoFlexivel::OrgaoSetorLotacao;
    o.tipoFolha = QStringLiteral("N - Normal");
    o.informacoes = QStringLiteral("BENCHMARK");
    o.funcSemProc = true;
    if (job == u"RG") {
        std::int64_t linhas = 0;
        const double tr = leituraBruta(run, listings::consultaFolhaAgrupamento(o), linhas);
        std::printf("  RG grouped listing's statement read, %lld rows: %.2f s; peak %ld MiB\n",
                    static_cast<long long>(linhas), tr, picoProprioMiB());
        gravar(pasta, "rg.txt", QByteArray::number(tr, 'g', 10));
        return 0;
    }
    const auto t0 = Clock::now();
    listings::reports::ExecucaoFolhaAgrupamento execucao(run, o);
    const report::Document doc =
        execucao.documento(entidadeDoRelatorio(run), nullptr, report::PageStorage::TemporaryFile);
    const QString pdf = QDir(pasta).filePath(QStringLiteral("folha-agrupamento.pdf"));
    if (!benchentidade::escreverPdf(doc, pdf))
        return 1;
    const double t = secondsSince(t0);
    std::printf("  TG grouped listing, whole run: %.2f s (%d pages); T/R %.1f (target <= 20); statements %d; "
                "peak %ld MiB\n",
                t, doc.pageCount(), r > 0 ? t / r : 0.0, execucao.comandos(), picoProprioMiB());
    entregar(pasta, "tg", t, execucao.comandos());
    QFile::remove(pdf);
    return 0;
}

// "RX": the text payroll's statement read to its end with every column converted; "TX": the
// whole text payroll laid out and written as the printer's byte stream.
int corridaTexto(db::Transaction& run, const QString& pasta, const QString& job, const QString& ano,
                 const QString& mes, double r)
{
    listings::OpcoesFolhaTXT o;
    o.escolhas.ano = ano;
    o.escolhas.mes = mes;
    o.escolhas.tipoFolha = QStringLiteral("N");
    o.escolhas.vinculos = {1, 2, 3, 4};
    if (job == u"RX") {
        std::int64_t linhas = 0;
        const double tr = leituraBruta(run, listings::consultaFolhaTXT(o), linhas);
        std::printf("  RX text payroll's statement read, %lld rows: %.2f s; peak %ld MiB\n",
                    static_cast<long long>(linhas), tr, picoProprioMiB());
        entregar(pasta, "rx", tr);
        return 0;
    }
    const auto t0 = Clock::now();
    const std::shared_ptr<textprint::StoredText> doc = listings::montarFolhaTXT(run, o);
    if (!doc) {
        std::fprintf(stderr, "text payroll: no row\n");
        return 1;
    }
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("folha.txt"));
    QString erro;
    if (!doc->writeRaw(arquivo, textprint::CodePage::Ascii, &erro)) {
        std::fprintf(stderr, "text payroll not written: %s\n", qPrintable(erro));
        return 1;
    }
    const double t = secondsSince(t0);
    const long picoArquivo = picoProprioMiB();
    // The sheets of its preview, as the filter shows it: a page store on disk.
    const auto t1 = Clock::now();
    const report::Document previa = doc->canvas();
    const double tPrevia = secondsSince(t1);
    std::printf("  TX text payroll, whole run: %.2f s (%lld lines, %.1f MB); T/R %.2f (target <= 3); statements 1; "
                "peak %ld MiB (%ld MiB once the file was written); the preview's %d sheets %.2f s more\n",
                t, static_cast<long long>(doc->lineNumber() - 1), QFileInfo(arquivo).size() / 1048576.0,
                r > 0 ? t / r : 0.0, picoProprioMiB(), picoArquivo, previa.pageCount(), tPrevia);
    entregar(pasta, "tx", t);
    QFile::remove(arquivo);
    return 0;
}

// The F job's two sides, each a function of its own so that a profiler can tell them
// apart: the competence's pay rows read raw (R'), every value converted; the figures of
// every sector and organ as the listing reads them.
[[gnu::noinline]] std::int64_t linhasBrutasF(db::Transaction& run, const QString& ano, const QString& mes)
{
    return benchentidade::lerFolhaBruta(run, ano, mes);
}

[[gnu::noinline]] void figurasF(db::Transaction& run, const listings::OpcoesFolhaSetor& o, const QString& ano,
                                const QString& mes, int& comandos)
{
    calculation::MotorImpostos motor(run);
    const listings::EncargosFolhaSetor e(run, o, data::lerTaxasPatronais(run, ano, mes, &comandos), motor, &comandos);
}

// One job in this fresh process: "R" reads the main statement to its end with every
// column converted; "T" makes the whole listing into one PDF.
int corrida(const QString& pasta, const QString& job, const QString& ano, const QString& mes, double r)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction run(att);
    if (job == u"RL" || job == u"TL")
        return corridaLotacao(run, pasta, job, ano, mes, r);
    if (job == u"RX" || job == u"TX")
        return corridaTexto(run, pasta, job, ano, mes, r);
    if (job == u"RG" || job == u"TG")
        return corridaAgrupamento(run, pasta, job, ano, mes, r);
    const listings::OpcoesFolhaSetor o = opcoesCompletas(ano, mes);

    if (job == u"R") {
        listings::FigurasListagem f(run);
        const listings::Consulta c = listings::consultaFolhaSetor(o, f.numerado());
        const auto t0 = Clock::now();
        std::int64_t valores = 0;
        const std::int64_t linhas = benchentidade::lerConsulta(run, c.sql, c.params, &valores);
        const double tr = secondsSince(t0);
        std::printf("  R  main statement read, %lld rows, %lld values converted: %.2f s (%.0f rows/s); peak %ld MiB\n",
                    static_cast<long long>(linhas), static_cast<long long>(valores), tr, tr > 0 ? linhas / tr : 0.0,
                    picoProprioMiB());
        entregar(pasta, "r", tr);
        return 0;
    }

    if (job == u"F") {
        // R: the competence's pay rows read to their end, every value converted.
        auto t0 = Clock::now();
        const std::int64_t linhas = linhasBrutasF(run, ano, mes);
        const double tr = secondsSince(t0);
        // The figures of every sector and organ, as the listing reads them.
        t0 = Clock::now();
        int comandos = 0;
        figurasF(run, o, ano, mes, comandos);
        const double tf = secondsSince(t0);
        std::printf("  F  pay rows read raw (R'), %lld rows: %.2f s; figures of every sector and organ: %.2f s; "
                    "F/R' %.2f (target <= 3); statements %d\n",
                    static_cast<long long>(linhas), tr, tf, tr > 0 ? tf / tr : 0.0, comandos);
        gravar(pasta, "f.txt", QByteArray::number(tf, 'g', 10));
        gravar(pasta, "fr.txt", QByteArray::number(tr, 'g', 10));
        gravar(pasta, "f-comandos.txt", QByteArray::number(comandos));
        return 0;
    }

    // T, as the filter runs it: the figures and lists read and the statement opened, the
    // layout (rows read by the cursor as it goes, pages to a store on disk), the PDF.
    auto t0 = Clock::now();
    listings::reports::ExecucaoFolhaSetor execucao(run, o);
    const double tAbertura = secondsSince(t0);
    const long picoAbertura = picoProprioMiB();
    t0 = Clock::now();
    const report::Document doc =
        execucao.documento(entidadeDoRelatorio(run), nullptr, report::PageStorage::TemporaryFile);
    const double tLayout = secondsSince(t0);
    const long picoLayout = picoProprioMiB();
    t0 = Clock::now();
    const QString pdf = QDir(pasta).filePath(QStringLiteral("folha-setor.pdf"));
    if (!benchentidade::escreverPdf(doc, pdf))
        return 1;
    const double tPintura = secondsSince(t0);
    const double t = tAbertura + tLayout + tPintura;
    int empregados = 0;
    for (int pg = 0; pg < doc.pageCount(); ++pg)
        for (const report::PlacedBand& b : doc.pageAt(pg)->bands)
            empregados += b.name == u"cabFuncionario";
    std::printf("  T  whole run: %.2f s (%d employee blocks, %d pages, %.1f MB PDF, %.0f bonds/s)\n", t, empregados,
                doc.pageCount(), QFileInfo(pdf).size() / 1048576.0, t > 0 ? empregados / t : 0.0);
    std::printf("     figures, lists and the statement opened %.2f s, layout %.2f s, painting %.2f s; most rows held %d\n",
                tAbertura, tLayout, tPintura, execucao.linhas().peakHeldRows());
    std::printf("     T/R %.1f (target <= 20); statements %d; peak %ld MiB (opened %ld, laid out %ld)\n", r > 0 ? t / r : 0.0,
                execucao.comandos(), picoProprioMiB(), picoAbertura, picoLayout);
    entregar(pasta, "t", t, execucao.comandos());
    benchentidade::guardarPdf(pdf);
    return 0;
}

struct Medida
{
    int vinculos = 0;
    Figuras r, t;
    Figuras f, fr; // the figures against their own raw read R'
    Figuras rl, tl; // the listing by posting
    Figuras rx, tx; // the text payroll
    Figuras rg, tg; // the grouped listing
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (const auto job = benchentidade::corridaPedida(argc, argv, corrida))
        return *job;

    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_listings");
    if (tamanhos.isEmpty())
        return 2;
    std::vector<Medida> medidas;
    int falhas = 0;
    for (int n : tamanhos) {
        QTemporaryDir dir;
        entidade::Parametros p;
        p.vinculos = n;
        const auto ajustes = [&](db::Transaction& tx) {
            // The leaves as the leave register keeps them: their competences beside their dates.
            tx.execute("UPDATE AFASTAMENTO SET ANO_INI = EXTRACT(YEAR FROM DATA_INICIAL), MES_INI = "
                       "LPAD(EXTRACT(MONTH FROM DATA_INICIAL), 2, '0'), ANO_FIM = EXTRACT(YEAR FROM DATA_FINAL), "
                       "MES_FIM = LPAD(EXTRACT(MONTH FROM DATA_FINAL), 2, '0')");
            // The competence's employer rates; general-scheme types with employer INSS and
            // RAT, and some bonds exposed to noxious agents.
            tx.execute("UPDATE OR INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, PERC_PMSS, PM_FUND_RESERVA) "
                       "VALUES (:A, :M, 1.05, 11, 2) MATCHING (ANO, MES)",
                       {{"A", p.ano}, {"M", p.mes}});
            tx.execute("UPDATE VINCULOS SET DESC_PTR = 'S', DESC_RAT = 'S'");
            tx.execute("UPDATE VINCULOS_FUNCIONARIO SET AGENT_NOCIV = '02' WHERE MOD(CODIGO, 13) = 0");
        };
        if (!benchentidade::prepararFolha(dir, argc, argv, p, ajustes))
            return 1;
        // Each raw job's time is what the jobs after it divide by.
        const QStringList jobs = benchentidade::trabalhosEscolhidos(
            {QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("RL"), QStringLiteral("TL"),
             QStringLiteral("RX"), QStringLiteral("TX"), QStringLiteral("RG"), QStringLiteral("TG")});
        falhas += benchentidade::rodarCorridas(
            dir.path(), jobs, {p.ano, p.mes}, n,
            {QStringLiteral("R"), QStringLiteral("RL"), QStringLiteral("RX"), QStringLiteral("RG")});
        Medida m;
        m.vinculos = n;
        for (auto [f, job] : {std::pair{&m.r, "r"}, {&m.t, "t"}, {&m.f, "f"}, {&m.fr, "fr"}, {&m.rl, "rl"}, {&m.tl, "tl"},
                              {&m.rx, "rx"}, {&m.tx, "tx"}, {&m.rg, "rg"}, {&m.tg, "tg"}})
            *f = benchentidade::figuras(dir.path(), job);
        medidas.push_back(m);
    }

    benchentidade::cabecalhoRT();
    for (const Medida& m : medidas)
        benchentidade::linhaRT(m.vinculos, m.r, m.t, 1);
    std::printf("\n%8s %9s %9s %7s %11s\n", "bonds", "R' (s)", "F (s)", "F/R'", "statements");
    for (const Medida& m : medidas)
        std::printf("%8d %9.2f %9.2f %7.2f %11d\n", m.vinculos, m.fr.segundos, m.f.segundos,
                    m.fr.segundos > 0 ? m.f.segundos / m.fr.segundos : 0.0, m.f.comandos);
    if (medidas.size() > 1)
        std::printf("figure statements %s from %d to %d bonds\n",
                    medidas.front().f.comandos == medidas.back().f.comandos ? "equal" : "DIFFERENT",
                    medidas.front().vinculos, medidas.back().vinculos);
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        benchentidade::compararTamanhos(a.vinculos, a.t, b.vinculos, b.t, "target <= 1.25", "", &a.r, &b.r);
    }
    std::printf("\nlisting by posting\n%8s %9s %9s %7s %11s %10s\n", "bonds", "R (s)", "T (s)", "T/R", "statements",
                "peak T");
    for (const Medida& m : medidas)
        std::printf("%8d %9.2f %9.2f %7.1f %11d %6ld MiB\n", m.vinculos, m.rl.segundos, m.tl.segundos,
                    m.rl.segundos > 0 ? m.tl.segundos / m.rl.segundos : 0.0, m.tl.comandos, m.tl.pico);
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        benchentidade::compararTamanhos(a.vinculos, a.tl, b.vinculos, b.tl);
    }
    std::printf("\ntext payroll\n%8s %9s %9s %7s %10s %10s\n", "bonds", "R (s)", "T (s)", "T/R", "peak R", "peak T");
    for (const Medida& m : medidas)
        std::printf("%8d %9.2f %9.2f %7.2f %6ld MiB %6ld MiB\n", m.vinculos, m.rx.segundos, m.tx.segundos,
                    m.rx.segundos > 0 ? m.tx.segundos / m.rx.segundos : 0.0, m.rx.pico, m.tx.pico);
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        std::printf("peak at %d bonds %.2f x that at %d (target <= 1.25)\n", b.vinculos,
                    a.tx.pico > 0 ? double(b.tx.pico) / a.tx.pico : 0.0, a.vinculos);
    }
    std::printf("\ngrouped listing (organ, sector, posting)\n%8s %9s %9s %7s %11s %10s\n", "bonds", "R (s)", "T (s)",
                "T/R", "statements", "peak T");
    for (const Medida& m : medidas)
        std::printf("%8d %9.2f %9.2f %7.1f %11d %6ld MiB\n", m.vinculos, m.rg.segundos, m.tg.segundos,
                    m.rg.segundos > 0 ? m.tg.segundos / m.rg.segundos : 0.0, m.tg.comandos, m.tg.pico);
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        benchentidade::compararTamanhos(a.vinculos, a.tg, b.vinculos, b.tg);
    }
    return falhas == 0 ? 0 : 1;
}
