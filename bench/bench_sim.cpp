// Loading a competence's SIM files back into the history database, with every line's key and
// relation checks, against the raw Firebird rate of the same rows in the same run:
//   R  prepared inserts of the rows (already split) into a fresh SIM.FDB, one transaction;
//   T  the analysis (AnalisadorSIM::Analisar): the AP, IR, CR, FP and AF files read, split,
//      checked against the year's keys, stored, their error files written, one commit.
// N agents give N AP lines, N CR lines and N AF lines (one item each), one IR and one FP line.
// Target: T <= 2 x R. The keys of the year held in memory are the only state that grows with N;
// their size is printed.
//
//   bench_sim [N [DIR]]
//       N agents (default 50000); DIR holds SIM.FDB to copy ("-" or absent: created from schema/).

#include "BenchEntidade.h"
#include "sim/AnalisadorSIM.h"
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
using benchentidade::picoMiB;
using benchentidade::secondsSince;

// The month shared by both sides: the generated records, the file names, the analyser's fano and
// fmes, and the COMP and ANO that R binds all take it from here. The issue dates and the FP
// reference "202405" in linhas are written out separately, so a change of month must reach them
// too.
const sim::CompetenciaSIM kComp{QStringLiteral("2024"), QStringLiteral("05")};

// Pads the number with zeros to eleven digits, so 42 gives "00000000042". Each agent number gives
// a different text; no check digits are worked out.
QString cpf(int i) { return QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')); }

struct Arquivos
{
    QStringList ap, ir, cr, fp, af;
};

// Fills one record per file with constant fields, then changes only the identifying fields and the
// item value inside the loop, so each pass costs little more than the formatting done by the sim
// functions. The organ, unit, entry form and relation codes are repeated alike in AP, CR and AF; a
// change to one record has to be made in the others for their lines to keep referring to the same
// agent.
Arquivos linhas(int n)
{
    Arquivos a;
    sim::RegistroAP ap;
    ap.comp = kComp;
    ap.codmun = QStringLiteral("123");
    ap.Versao = QStringLiteral("202400");
    ap.cod_org = ap.Unid_orc = QStringLiteral("01");
    ap.ingresso = ap.tiporelacao = ap.tipo_exped = ap.tipoamp = QStringLiteral("C");
    ap.num_amp = ap.org_emiss = ap.rg = ap.t_eleitor = QStringLiteral("1");
    ap.sit_func = ap.reg_func = ap.reg_prev = ap.ecivil = ap.g_instr = ap.sexo = ap.cbo = ap.cargo =
        ap.horas_sem = QStringLiteral("1");
    ap.nome = QStringLiteral("SERVIDOR SINTETICO");
    ap.ENDERECO = QStringLiteral("RUA A, 10");
    sim::RegistroConcessao cr;
    cr.comp = kComp;
    cr.municipio = QStringLiteral("123");
    cr.versao = QStringLiteral("202400");
    cr.orgao = cr.unid_org = QStringLiteral("01");
    cr.FIngresso = cr.RelServPub = cr.TExpedConc = QStringLiteral("C");
    cr.CodItem = QStringLiteral("1001");
    cr.NUmExped_conc = QStringLiteral("C1");
    sim::RegistroAF af;
    af.comp = kComp;
    af.municipio = QStringLiteral("123");
    af.versao = QStringLiteral("202400");
    af.orgao = af.unidade_orc = QStringLiteral("01");
    af.tipo = QStringLiteral("AN");
    af.dataemissao = QDate(2024, 5, 31);
    af.f_ingresso = af.trspublico = QStringLiteral("C");
    af.coditem = QStringLiteral("1001");
    af.classe = QStringLiteral("A");
    af.CH_MENSAL = QStringLiteral("200");
    // Agent i has the same CPF and act in its three lines: for i = 1, "00000000001" and "A1" go
    // into AP, CR and AF. Counting from 1 to n gives exactly n lines in each of these files.
    for (int i = 1; i <= n; ++i) {
        const QString ato = QStringLiteral("A%1").arg(i);
        ap.cpf = cr.Cpf = af.cpf = cpf(i);
        ap.num_exped = ap.matricula = cr.Num_Exped = af.num_exped = ato;
        a.ap << sim::SIM_AGP_MUNV2009(ap);
        a.cr << sim::SIM_CONS_ITEMREM(cr);
        // The amount varies with the agent: 100000 + i cents is 1000.01 for the first and 1500.00
        // for agent 50000.
        af.valoritem = sys::Currency::fromCents(100000 + i);
        a.af << sim::SIM_AGP_FOLHA(af);
    }
    // The one item, whose code 1001 is the one that every CR and AF line carries.
    sim::RegistroItem ir;
    ir.comp = kComp;
    ir.municipio = QStringLiteral("123");
    ir.cod_item = QStringLiteral("1001");
    ir.tipo_item = QStringLiteral("R");
    ir.descricao_item = QStringLiteral("VENCIMENTO");
    ir.tipo_amp = QStringLiteral("L");
    ir.num_amp = ir.num_ato = QStringLiteral("L1");
    ir.classe = QStringLiteral("O");
    a.ir << sim::SIM_ITENSREM(ir);
    // The one payroll header. Its organ, unit, type "AN" and issue date repeat those of the AF
    // lines, so all of them belong to this payroll.
    sim::RegistroFP fp;
    fp.comp = kComp;
    fp.municipio = QStringLiteral("123");
    fp.versao = QStringLiteral("202400");
    fp.orgao = fp.unidade_orc = QStringLiteral("01");
    fp.tipo = QStringLiteral("AN");
    fp.emissao = QDate(2024, 5, 31);
    fp.datareferencia = QStringLiteral("202405");
    a.fp << sim::SIM_FOLHA(fp);
    return a;
}

// The columns a table stores and the line positions that fill them (as the loader stores them).
struct Tabela
{
    const char* nome;
    // Positions count from 1 in the split line, so the insert loop reads index pos - 1. Position
    // 1, the document type, is not listed because R binds it to TP_DOC for every table.
    std::vector<std::pair<const char*, int>> colunas;
};

// The order must stay that of porArquivo in main, since the split lines are matched to these
// tables by index alone. AP goes from position 23 to 26: fields 24 and 25 are not inserted by R.
const Tabela kTabelas[] = {
    {"AP", {{"CD_MUN", 2}, {"EX_ORC", 3}, {"CD_ORG", 4}, {"CD_UNI", 5}, {"NR_CPF", 6}, {"FM_ING", 7}, {"TP_REL", 8},
            {"NR_EXP", 9}, {"TP_EXP", 10}, {"DT_EXP", 11}, {"TP_AMP", 12}, {"NR_AMP", 13}, {"DT_AMP", 14},
            {"DT_PAM", 15}, {"DT_POS", 16}, {"NR_MAT", 17}, {"ST_FUN", 18}, {"RG_JUR", 19}, {"RG_PRV", 20},
            {"ID_CBO", 21}, {"ID_CAR", 22}, {"CG_HOR", 23}, {"NR_RG", 26}, {"RG_ORG", 27}, {"NR_TIT", 28},
            {"ES_CIV", 29}, {"GR_INS", 30}, {"CD_SEX", 31}, {"NOME", 32}, {"MAE", 33}, {"PAI", 34}, {"ENDER", 35},
            {"TEL", 36}, {"DT_NAS", 37}}},
    {"IR", {{"CD_MUN", 2}, {"CD_ITN", 3}, {"TP_ITN", 4}, {"DE_ITN", 5}, {"TP_AMP", 6}, {"NR_AMP", 7}, {"DT_AMP", 8},
            {"DT_PAM", 9}, {"NR_NOR", 10}, {"DT_NOR", 11}, {"DT_PNO", 12}, {"CLASS", 13}}},
    {"CR", {{"CD_MUN", 2}, {"EX_ORC", 3}, {"CD_ORG", 4}, {"CD_UNI", 5}, {"NR_CPF", 6}, {"FM_ING", 7}, {"TP_REL", 8},
            {"NR_EXP", 9}, {"CD_ITN", 10}, {"NR_ECR", 11}, {"TP_ECR", 12}, {"DT_ECR", 13}, {"DT_PCR", 14}}},
    {"FP", {{"CD_MUN", 2}, {"EX_ORC", 3}, {"CD_ORG", 4}, {"CD_UNI", 5}, {"DT_COM", 6}, {"TP_FOL", 7}, {"DT_EMI", 8},
            {"DT_REF", 9}, {"VL_ORC", 10}, {"VL_DSP", 11}, {"VL_EXT", 12}}},
    {"AF", {{"CD_MUN", 2}, {"EX_ORC", 3}, {"CD_ORG", 4}, {"CD_UNI", 5}, {"DT_COM", 6}, {"TP_FOL", 7}, {"DT_EMI", 8},
            {"NR_CPF", 9}, {"FM_ING", 10}, {"TP_REL", 11}, {"NR_EXP", 12}, {"CD_ITN", 13}, {"VL_ITN", 14},
            {"CL_ITN", 15}}},
};

// Used for both databases, so R and T run with the same setting: database-level triggers off.
db::Attachment anexarSim(const QString& pasta)
{
    db::ConnectParams p;
    p.database = QDir(pasta).filePath(QStringLiteral("SIM.FDB"));
    p.noDbTriggers = true;
    return db::Attachment::attach(p);
}

using benchentidade::cargaMedia;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = benchentidade::numeroDeVinculos(argc, argv, 50000, "bench_sim [N [DIR]]");
    if (n <= 0)
        return 2;
    // An empty text stands for both "-" and no argument, and makes the loop below create the
    // databases instead of copying them.
    const QString de = argc > 2 && QByteArray(argv[2]) != "-" ? QString::fromLocal8Bit(argv[2]) : QString();
    // Separate folders keep R's rows out of the database that T loads. They are declared outside
    // the inner block, so the attachments opened there are closed before the folders are removed.
    QTemporaryDir raw, carga, arquivos;
    for (const QTemporaryDir* d : {&raw, &carga}) {
        const bool ok = de.isEmpty()
                            ? QProcess::execute(QStringLiteral(ZZ_SOURCE_DIR "/scripts/create-database"),
                                                {QStringLiteral("--all"), d->path()}) == 0
                            : QFile::copy(QDir(de).filePath(QStringLiteral("SIM.FDB")),
                                          QDir(d->path()).filePath(QStringLiteral("SIM.FDB")));
        if (!ok) {
            std::fprintf(stderr, "cannot prepare SIM.FDB\n");
            return 1;
        }
    }

    const Arquivos a = linhas(n);
    // This is 3n + 2, so 150002 lines for 50000 agents; both rates are worked out from it.
    const qint64 total = a.ap.size() + a.ir.size() + a.cr.size() + a.fp.size() + a.af.size();
    const std::pair<const char*, const QStringList*> porArquivo[] = {
        {"AP", &a.ap}, {"IR", &a.ir}, {"CR", &a.cr}, {"FP", &a.fp}, {"AF", &a.af}};
    // The files must be on disk under these names before Analisar runs, as fdiretorio points it at
    // this folder.
    for (const auto& [codigo, l] : porArquivo)
        sim::GeraArquivoSIM(*l, QDir(arquivos.path()).filePath(sim::nomeArquivoSIM(QLatin1String(codigo), kComp.ano,
                                                                                    kComp.mes)));
    std::printf("%d agents: %lld lines (AP, CR, AF %d each); load average %s\n", n, static_cast<long long>(total), n,
                qPrintable(cargaMedia()));

    // R: the same rows, split beforehand, inserted by prepared statements in one transaction.
    {
        // Splitting happens before the clock starts, so R pays only for preparing, binding,
        // inserting and committing, while T's time includes reading and splitting.
        std::vector<std::vector<QStringList>> campos;
        for (const auto& [codigo, l] : porArquivo) {
            campos.emplace_back();
            for (const QString& linha : *l)
                campos.back().push_back(sim::dividirLinhaSIM(linha));
        }
        db::Attachment att = anexarSim(raw.path());
        db::Transaction tx(att);
        const auto t0 = Clock::now();
        for (std::size_t t = 0; t < std::size(kTabelas); ++t) {
            // The names and markers grow in step, so that FP, for instance, begins
            // (COMP,ANO,TP_DOC,CD_MUN,...) with values (:COMP,:ANO,:TP_DOC,:CD_MUN,...).
            QStringList nomes{"COMP", "ANO", "TP_DOC"}, marcas{":COMP", ":ANO", ":TP_DOC"};
            for (const auto& [c, pos] : kTabelas[t].colunas) {
                nomes << QLatin1String(c);
                marcas << u':' + QLatin1String(c);
            }
            // Prepared once per table and executed again for each of its lines.
            db::Query ins(tx, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(QLatin1String(kTabelas[t].nome), nomes.join(u','), marcas.join(u',')));
            for (const QStringList& f : campos[t]) {
                ins.bind(QStringLiteral("COMP"), kComp.ano + kComp.mes);
                ins.bind(QStringLiteral("ANO"), kComp.ano);
                ins.bind(QStringLiteral("TP_DOC"), f.at(0));
                for (const auto& [c, pos] : kTabelas[t].colunas) {
                    // CD_MUN at position 2 is read from index 1. An empty field is bound as null
                    // explicitly, so each row sets every parameter and nothing is left from the
                    // row before.
                    const QString v = f.at(pos - 1);
                    if (v.isEmpty())
                        ins.bindNull(QLatin1String(c));
                    else
                        ins.bind(QLatin1String(c), v);
                }
                ins.executeUpdate();
            }
        }
        // The commit comes before the clock is read, so its cost is part of R.
        tx.commit();
        const double r = secondsSince(t0);
        std::printf("R  prepared inserts: %.2f s, %.0f lines/s\n", r, total / r);

        // T: the analysis of the files.
        db::Attachment attC = anexarSim(carga.path());
        db::Transaction txC(attC);
        benchentidade::SemMensagens sink;
        sim::AnalisadorSIM analisador(txC, carga.path(), &sink);
        analisador.fano = kComp.ano;
        analisador.fmes = kComp.mes;
        analisador.fdiretorio = arquivos.path();
        // Taken while the generated lines and R's split copies are still in memory, so this peak
        // already includes them; only a rise after it can be put down to the analysis.
        const long picoAntes = picoMiB();
        const auto t1 = Clock::now();
        const bool ok = analisador.Analisar();
        const double t = secondsSince(t1);
        // Counted after T's time is taken. The query has no month filter, so rows from other
        // months in a copied SIM.FDB would be counted too.
        const qint64 rows = db::scalar(txC, QStringLiteral("SELECT (SELECT COUNT(*) FROM AP) + (SELECT COUNT(*) FROM CR) + "
                                                           "(SELECT COUNT(*) FROM AF) FROM RDB$DATABASE"))
                                .toInt();
        std::printf("T  analysis: %.2f s, %.0f lines/s (%s, %lld AP+CR+AF rows stored, %d messages)\n", t, total / t,
                    ok ? "no line refused" : "LINES REFUSED", static_cast<long long>(rows), sink.vistas);
        std::printf("T/R = %.2f (target <= 2)\n", t / r);
        std::printf("keys of the year in memory: %lld keys, %.1f MiB of text\n",
                    static_cast<long long>(analisador.chaves().ap.size() + analisador.chaves().cr.size() +
                                           analisador.chaves().af.size() + analisador.chaves().ir.size() +
                                           analisador.chaves().fp.size()),
                    analisador.chaves().bytes() / 1048576.0);
        std::printf("peak memory: %ld MiB before the analysis (lines of both sides held), %ld MiB after; load "
                    "average %s\n",
                    picoAntes, picoMiB(), qPrintable(cargaMedia()));
        // Success needs both no refused line and exactly 3n stored rows, 150000 for 50000 agents;
        // the single IR and FP lines are not in that count. The T/R ratio is only printed and does
        // not affect the exit code.
        return ok && rows == 3 * qint64(n) ? 0 : 1;
    }
}
