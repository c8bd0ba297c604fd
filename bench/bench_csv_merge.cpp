// The mail-merge export and merge over the synthetic entity.
//
//  1. GeraCSV of an 80-column bond selection (bonds with their persons), read
//     through a forward cursor and streamed to the file, against the raw read
//     of the same statement (every column of every row fetched and converted)
//     in the same run. Target: <= 2 times the raw read.
//  2. Peak memory of that export at N and at N/10 rows, each in a fresh
//     process. Target: at N <= 1.25 times at N/10.
//  3. The merge of 5,000 rows into a one-page .docx template, and its peak
//     memory against the merge of 500 rows, each in a fresh process.
//     Target: <= 1.25 times.
//
//   bench_csv_merge [N [DIR]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/ and the entity written).
//
// Reads only: the audit trail plays no part. Every reading is done twice, the
// raw read first; the second pass is the one reported.

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "data/reports/UMalaDireta.h"
#include "platform/office/MailMerge.h"
#include "platform/office/ZipPackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace benchentidade;

namespace {

// 80 columns of the bonds and their persons, no blobs, in the tables' order.
QString selecao(db::Transaction& tx, int linhas)
{
    QStringList colunas;
    for (const auto& [tabela, alias] : {std::pair{"VINCULOS_FUNCIONARIO", "VF"}, std::pair{"FUNCIONARIO", "FUNC"}}) {
        db::Query q(tx, "SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                        "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T AND F.RDB$FIELD_TYPE <> 261 "
                        "AND RF.RDB$VIEW_CONTEXT IS NULL ORDER BY RF.RDB$FIELD_POSITION");
        q.bind("T", tabela);
        q.execute();
        while (q.next() && colunas.size() < 80)
            colunas << QStringLiteral("%1.%2").arg(QLatin1String(alias), q.value(0).toString());
    }
    return QStringLiteral("SELECT FIRST %1 %2 FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = "
                          "VF.CD_FUNCIONA ORDER BY VF.CODIGO")
        .arg(linhas)
        .arg(colunas.join(QStringLiteral(", ")));
}

double lerCru(db::Transaction& tx, const QString& sql, int& linhas)
{
    const auto t0 = Clock::now();
    db::Query q(tx, sql);
    q.execute();
    linhas = 0;
    const int n = int(q.columns().size());
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            (void)q.value(i);
        ++linhas;
    }
    return secondsSince(t0);
}

double exportar(db::Transaction& tx, const QString& sql, const QString& arquivo, int& linhas)
{
    SemMensagens sink;
    const auto t0 = Clock::now();
    db::Query q(tx, sql);
    q.execute();
    UMalaDireta::LinhasCSV fonte = UMalaDireta::linhasDaConsulta(q);
    UMalaDireta::OpcoesCSV o;
    o.vlrExtenso = true;
    o.formatoData = QStringLiteral("AMBOS");
    o.formatoMoeda = QStringLiteral("R$ ###,###,##0.00");
    linhas = UMalaDireta::GeraCSV(arquivo, o, fonte, sink);
    return secondsSince(t0);
}

// A one-page letter with five fields of the bond, one of them in the header.
void modelo(const QString& path)
{
    const QByteArray w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    office::ZipWriter zip(path);
    zip.addBytes("[Content_Types].xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/"
                 "2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                 "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/"
                 "word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml."
                 "document.main+xml\"/><Override PartName=\"/word/header1.xml\" ContentType=\"application/vnd."
                 "openxmlformats-officedocument.wordprocessingml.header+xml\"/></Types>");
    zip.addBytes("_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                                "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                                "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
                                "</Relationships>");
    zip.addBytes("word/_rels/document.xml.rels",
                 "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                 "relationships\"><Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                 "2006/relationships/header\" Target=\"header1.xml\"/></Relationships>");
    QByteArray corpo = "<?xml version=\"1.0\"?><w:document " + w + "><w:body>";
    for (const char* campo : {"MATRICULA", "BANCO", "CONTA", "DAT_ADMISS_EXTENSO"})
        corpo += QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">") + campo +
                 ": </w:t></w:r><w:fldSimple w:instr=\" MERGEFIELD " + campo + " \"><w:r><w:rPr><w:b/></w:rPr><w:t>x"
                 "</w:t></w:r></w:fldSimple></w:p>";
    for (int i = 0; i < 20; ++i)
        corpo += "<w:p><w:r><w:t>Texto fixo da carta, igual em todas as copias.</w:t></w:r></w:p>";
    corpo += "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId7\"/></w:sectPr></w:body></w:document>";
    zip.addBytes("word/document.xml", corpo);
    zip.addBytes("word/header1.xml", "<?xml version=\"1.0\"?><w:hdr " + w + "><w:p><w:fldSimple w:instr=\" MERGEFIELD "
                                     "AGENCIA \"><w:r><w:t>x</w:t></w:r></w:fldSimple></w:p></w:hdr>");
    zip.close();
}

// The measurements made in a fresh process: peak memory of one export or merge.
// The export's process first reads the whole selection raw (`todas` rows), so
// that the engine's page cache is filled alike whatever the rows exported;
// its peak then is printed too.
int medirFilho(const QString& o, int linhas, int todas, const QString& pasta)
{
    if (o == u"csv") {
        db::Attachment att = anexar(pasta);
        db::Transaction tx(att);
        int n = 0;
        lerCru(tx, selecao(tx, todas), n);
        const long base = picoProprioMiB();
        const double s = exportar(tx, selecao(tx, linhas), pasta + QStringLiteral("/filho_%1.csv").arg(linhas), n);
        std::printf("%d %.3f %ld %ld\n", n, s, picoProprioMiB(), base);
        return 0;
    }
    const QString dados = pasta + QStringLiteral("/mala_%1.csv").arg(linhas);
    const auto t0 = Clock::now();
    const QString doc = office::mergeToNewDocument(pasta + "/carta.docx", dados, pasta);
    const double s = secondsSince(t0);
    std::printf("%d %.3f %ld %lld\n", linhas, s, picoProprioMiB(), qint64(QFileInfo(doc).size()));
    QFile::remove(doc);
    return 0;
}

struct Medida
{
    int linhas = 0;
    double segundos = 0;
    long picoMiB = 0;
    long baseMiB = 0; // after the raw read, before the export
};

Medida filho(const char* self, const char* o, int linhas, int todas, const QString& pasta)
{
    QProcess p;
    p.start(QString::fromLocal8Bit(self), {"--filho", o, QString::number(linhas), QString::number(todas), pasta});
    p.waitForFinished(-1);
    const QStringList v = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    if (p.exitCode() != 0 || v.size() < 3) {
        std::fprintf(stderr, "child %s %d failed: %s\n", o, linhas, p.readAllStandardError().constData());
        std::exit(1);
    }
    return {v[0].toInt(), v[1].toDouble(), v[2].toLong(), v.size() > 3 ? v[3].toLong() : 0};
}

double cargaUmMinuto()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 6 && QByteArray(argv[1]) == "--filho")
        return medirFilho(QString::fromLatin1(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                          QString::fromLocal8Bit(argv[5]));
    const int n = numeroDeVinculos(argc, argv, 50000, "bench_csv_merge [N [DIR]]");
    if (n == 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    entidade::Parametros p;
    p.vinculos = n;
    if (!(argc > 2 && QByteArray(argv[2]) != "-")) {
        db::Attachment att = anexarSemAuditoria(dir);
        db::Transaction tx(att);
        const auto t0 = Clock::now();
        entidade::gerar(tx, p);
        tx.commit();
        std::printf("entity of %d bonds written in %.1f s\n", n, secondsSince(t0));
    }
    std::printf("load average at start: %.2f\n", cargaUmMinuto());

    {
        db::Attachment att = anexar(dir.path());
        db::Transaction tx(att);
        const QString sql = selecao(tx, n);
        int cru = 0, csv = 0;
        double tCru = 0, tCsv = 0;
        for (int passo = 0; passo < 2; ++passo) {
            tCru = lerCru(tx, sql, cru);
            tCsv = exportar(tx, sql, dir.filePath("bench.csv"), csv);
        }
        std::printf("raw read: %d rows x 80 columns in %.3f s (%.0f rows/s)\n", cru, tCru, cru / tCru);
        std::printf("GeraCSV:  %d rows in %.3f s (%.0f rows/s), %lld bytes\n", csv, tCsv, csv / tCsv,
                    qint64(QFileInfo(dir.filePath("bench.csv")).size()));
        std::printf("ratio GeraCSV / raw read: %.2f (target <= 2)\n", tCsv / tCru);
    }

    const Medida pequena = filho(argv[0], "csv", std::max(1, n / 10), n, dir.path());
    const Medida grande = filho(argv[0], "csv", n, n, dir.path());
    std::printf("GeraCSV peak memory (after a raw read of all %d rows: %ld / %ld MiB): %d rows %ld MiB, %d rows %ld MiB, "
                "ratio %.2f (target <= 1.25)\n",
                n, pequena.baseMiB, grande.baseMiB, pequena.linhas, pequena.picoMiB, grande.linhas, grande.picoMiB,
                double(grande.picoMiB) / double(pequena.picoMiB));

    // The merge's data files: the rows of the export (its first 500 and 5,000).
    modelo(dir.filePath("carta.docx"));
    {
        db::Attachment att = anexar(dir.path());
        db::Transaction tx(att);
        for (int linhas : {500, 5000}) {
            int escritas = 0;
            exportar(tx, selecao(tx, linhas), dir.filePath(QStringLiteral("mala_%1.csv").arg(linhas)), escritas);
        }
    }
    const Medida m500 = filho(argv[0], "merge", 500, 0, dir.path());
    const Medida m5000 = filho(argv[0], "merge", 5000, 0, dir.path());
    std::printf("merge: 500 rows in %.3f s, 5000 rows in %.3f s (%.0f rows/s)\n", m500.segundos, m5000.segundos,
                5000 / m5000.segundos);
    std::printf("merge peak memory: 500 rows %ld MiB, 5000 rows %ld MiB, ratio %.2f (target <= 1.25)\n", m500.picoMiB,
                m5000.picoMiB, double(m5000.picoMiB) / double(m500.picoMiB));
    std::printf("load average at end: %.2f\n", cargaUmMinuto());
    return 0;
}
