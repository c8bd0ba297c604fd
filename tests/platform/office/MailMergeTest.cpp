#include "OfficeFixtures.h"

#include "platform/office/MailMerge.h"
#include "platform/office/XmlTree.h"
#include "platform/system/Cp1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <cstdio>
#include <random>
#include <unistd.h>

using namespace office;
using namespace office_test;

namespace mail_merge_test {

const QDateTime kWhen(QDate(2024, 1, 5), QTime(14, 30, 0));

void writeData(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sys::toCp1252(text));
}

// Every text of the elements named `name`, in document order.
QStringList texts(const QByteArray& xml, const QString& name)
{
    XmlNode root = parseXml(xml, QStringLiteral("test"));
    QStringList out;
    forEachElement(root, [&](XmlNode& e) {
        if (e.name == name)
            out.append(e.allText());
    });
    return out;
}

int countElements(const QByteArray& xml, const QString& name)
{
    XmlNode root = parseXml(xml, QStringLiteral("test"));
    int n = 0;
    forEachElement(root, [&](XmlNode& e) { n += e.name == name; });
    return n;
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

class MailMerge : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
};

TEST_F(MailMerge, DocxFillsBodyAndHeaderPerRowAndKeepsTheTemplate)
{
    const QString model = file("contrato.docx");
    writePackage(model, docxParts());
    const QByteArray before = readAll(model);
    writeData(file("contrato.csv"),
              "\"NOME\";\"CARGO\"\r\n\"Ana & <Bia>\";\"Professora\"\r\n\"Caio \"\"Jr\"\"\";\"Vigia\r\nnoturno\"\r\n");

    const QString out = mergeToNewDocument(model, file("contrato.csv"), QString(), kWhen);
    EXPECT_EQ(out, file("contrato_contrato_20240105-143000.docx"));
    EXPECT_EQ(readAll(model), before);
    EXPECT_EQ(folderEntries(dir.path()),
              (QStringList{"contrato.csv", "contrato.docx", "contrato_contrato_20240105-143000.docx"}));

    const ZipPackage merged = ZipPackage::readFile(out);
    const QByteArray body = *merged.find("word/document.xml");
    // Both rows in order; the markup characters escaped, not taken as markup.
    // (the text of a paragraph joins its runs; the line break is a w:br between them)
    EXPECT_EQ(texts(body, "w:p"), (QStringList{"Nome: Ana & <Bia>", "Cargo: Professora fim", "",
                                               "Nome: Caio \"Jr\"", "Cargo: Vigianoturno fim"}));
    EXPECT_TRUE(body.contains("Ana &amp; &lt;Bia&gt;"));
    // No field remains; the line break of the value is kept.
    EXPECT_FALSE(body.contains("MERGEFIELD"));
    EXPECT_FALSE(body.contains("fldChar"));
    EXPECT_EQ(countElements(body, "w:br"), 1);
    // The complex field's result run was bold: the value keeps it.
    XmlNode root = parseXml(body, "body");
    int boldValues = 0;
    forEachElement(root, [&](XmlNode& e) {
        if (e.name == u"w:r" && e.child("w:rPr") && e.child("w:rPr")->child("w:b"))
            boldValues += e.allText() == u"Professora" || e.allText() == u"Vigianoturno";
    });
    EXPECT_EQ(boldValues, 2);
    // One section break between the two copies, each section from a new page
    // with a header of its own.
    EXPECT_EQ(countElements(body, "w:sectPr"), 2);
    EXPECT_EQ(countElements(body, "w:type"), 2);
    EXPECT_TRUE(body.contains("r:id=\"rId7_m1\""));
    EXPECT_TRUE(body.contains("r:id=\"rId7_m2\""));
    EXPECT_EQ(texts(*merged.find("word/header1_m1.xml"), "w:p"), QStringList{"Ana & <Bia>"});
    EXPECT_EQ(texts(*merged.find("word/header1_m2.xml"), "w:p"), QStringList{"Caio \"Jr\""});
    const QByteArray rels = *merged.find("word/_rels/document.xml.rels");
    EXPECT_TRUE(rels.contains("Id=\"rId7_m2\"") && rels.contains("Target=\"header1_m2.xml\""));
    EXPECT_TRUE(merged.find("[Content_Types].xml")->contains("PartName=\"/word/header1_m2.xml\""));
    // The data source of the template is gone.
    EXPECT_FALSE(merged.find("word/settings.xml")->contains("mailMerge"));
    EXPECT_TRUE(merged.find("word/settings.xml")->contains("defaultTabStop"));
    EXPECT_FALSE(merged.find("word/_rels/settings.xml.rels")->contains("mailMergeSource"));
}

TEST_F(MailMerge, OdtFillsBodyAndHeaderPerRow)
{
    const QString model = file("diarias.odt");
    writePackage(model, odtParts());
    const QByteArray before = readAll(model);
    writeData(file("diarias.csv"), "\"NOME\";\"CARGO\"\r\n\"Ana & <Bia>\";\"Professora\"\r\n\"Caio\";\"Vigia\"\r\n");

    const QString out = mergeToNewDocument(model, file("diarias.csv"), QString(), kWhen);
    EXPECT_EQ(readAll(model), before);
    const ZipPackage merged = ZipPackage::readFile(out);
    EXPECT_EQ(merged.entries().front().name, "mimetype");
    const QByteArray content = *merged.find("content.xml");
    EXPECT_EQ(texts(content, "text:p"),
              (QStringList{"", "Senhor(a) Ana & <Bia>, bem-vindo.", "", "Senhor(a) Caio, bem-vindo."}));
    EXPECT_FALSE(content.contains("database-display"));
    // The value stays inside the bold span.
    EXPECT_EQ(texts(content, "text:span"), (QStringList{"Ana & <Bia>", "Caio"}));
    // Each copy opens with a paragraph naming a master page of its own, whose
    // header holds that row's value.
    EXPECT_TRUE(content.contains("style:master-page-name=\"ZzMala2\""));
    const QByteArray styles = *merged.find("styles.xml");
    EXPECT_EQ(texts(styles, "style:header"), (QStringList{"Cargo: <CARGO>", "Cargo: Professora", "Cargo: Vigia"}));
    EXPECT_FALSE(merged.find("settings.xml")->contains("CurrentDatabaseDataSource"));
    EXPECT_TRUE(merged.find("settings.xml")->contains("PrintTables"));
}

// A second master page (a signature page the body turns to, followed by the
// first page style) is filled per copy too, and each copy's turn and follower
// name that copy's own pages.
TEST_F(MailMerge, OdtFillsEveryMasterPagePerRow)
{
    Parts parts = odtParts();
    parts[2].second.replace("<office:automatic-styles>",
                            "<office:automatic-styles><style:style style:name=\"P9\" style:family=\"paragraph\" "
                            "style:master-page-name=\"Anexo\"/>");
    parts[2].second.replace("</office:text>", "<text:p text:style-name=\"P9\">Recibo</text:p></office:text>");
    parts[3].second.replace("</office:master-styles>",
                            "<style:master-page style:name=\"Anexo\" style:next-style-name=\"Standard\">"
                            "<style:footer><text:p>Assina: <text:database-display text:table-name=\"dados\" "
                            "text:table-type=\"table\" text:column-name=\"NOME\" text:database-name=\"base\">"
                            "&lt;NOME&gt;</text:database-display></text:p></style:footer></style:master-page>"
                            "</office:master-styles>");
    writePackage(file("anexo.odt"), parts);
    writeData(file("anexo.csv"), "\"NOME\";\"CARGO\"\r\n\"Ana\";\"Professora\"\r\n\"Caio\";\"Vigia\"\r\n");
    const ZipPackage merged = ZipPackage::readFile(mergeToNewDocument(file("anexo.odt"), file("anexo.csv"), {}, kWhen));
    const QByteArray styles = *merged.find("styles.xml");
    EXPECT_EQ(texts(styles, "style:footer"), (QStringList{"Assina: <NOME>", "Assina: Ana", "Assina: Caio"}));
    EXPECT_EQ(texts(styles, "style:header"), (QStringList{"Cargo: <CARGO>", "Cargo: Professora", "Cargo: Vigia"}));
    EXPECT_TRUE(styles.contains("style:name=\"ZzMala2-2\" style:next-style-name=\"ZzMala2\""))
        << styles.constData();
    const QByteArray content = *merged.find("content.xml");
    EXPECT_TRUE(content.contains("style:name=\"P9-ZzMala1\" style:family=\"paragraph\" "
                                 "style:master-page-name=\"ZzMala1-2\""))
        << content.constData();
    EXPECT_EQ(content.count("text:style-name=\"P9-ZzMala2\">Recibo"), 1);
    EXPECT_FALSE(content.contains("text:style-name=\"P9\""));
}

TEST_F(MailMerge, OdtWithoutHeaderFieldsBreaksPagesBetweenCopies)
{
    Parts parts = odtParts();
    parts[3].second = "<?xml version=\"1.0\"?><office:document-styles "
                      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>";
    writePackage(file("m.odt"), parts);
    writeData(file("d.csv"), "\"NOME\"\r\n\"A\"\r\n\"B\"\r\n\"C\"\r\n");
    const QByteArray content = *ZipPackage::readFile(mergeToNewDocument(file("m.odt"), file("d.csv"), {}, kWhen))
                                    .find("content.xml");
    EXPECT_EQ(content.count("text:style-name=\"ZzMalaQuebra\""), 2);
    EXPECT_TRUE(content.contains("fo:break-after=\"page\""));
}

TEST_F(MailMerge, RefusalsLeaveNothingWritten)
{
    writePackage(file("modelo.docx"), docxParts());
    writePackage(file("velho.doc"), docxParts());
    QFile(file("quebrado.docx")).open(QIODevice::WriteOnly);
    writeData(file("sem_cargo.csv"), "\"NOME\"\r\n\"Ana\"\r\n");
    writeData(file("vazio.csv"), "\"NOME\";\"CARGO\"\r\n");
    writeData(file("quebrado.csv"), "\"NOME\";\"CARGO\"\r\n\"Ana\r\n");
    writeData(file("ok.csv"), "\"nome\";\"cargo\"\r\n\"Ana\";\"X\"\r\n");
    {
        // One row more than a merge takes.
        QFile f(file("muitos.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes = "NOME;CARGO\n";
        for (qsizetype i = 0; i <= CsvLimits{}.maxRows; ++i)
            bytes += "A;B\n";
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const QStringList before = folderEntries(dir.path());
    const QByteArray muitos = QStringLiteral("O arquivo de dados \"%1\" tem mais de 1.000.000 registros, o limite da mala "
                                             "direta. Nada foi mesclado.")
                                  .arg(file("muitos.csv"))
                                  .toUtf8();

    const struct
    {
        const char* model;
        const char* data;
        const char* message;
    } cases[] = {
        {"velho.doc", "ok.csv", "Modelos .doc não são suportados; salve o documento como .docx ou .odt."},
        {"modelo.docx", "sem_cargo.csv", "O campo de mesclagem \"Cargo\" do modelo não existe no arquivo de dados."},
        {"modelo.docx", "vazio.csv", "O arquivo de dados não tem registros."},
        {"modelo.docx", "quebrado.csv", "Arquivo de dados inválido na linha 2: aspas sem fechamento."},
        {"modelo.docx", "muitos.csv", muitos.constData()},
        {"quebrado.docx", "ok.csv", nullptr},
        {"falta.docx", "ok.csv", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model + std::string(" ") + c.data);
        try {
            mergeToNewDocument(file(c.model), file(c.data), QString(), kWhen);
            ADD_FAILURE() << "merged";
        } catch (const PackageError& e) {
            if (c.message) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
        } catch (const CsvError& e) {
            if (c.message) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
        }
        EXPECT_EQ(folderEntries(dir.path()), before);
    }
    // The same template and the matching data merge (field names in another case).
    EXPECT_NO_THROW(mergeToNewDocument(file("modelo.docx"), file("ok.csv"), QString(), kWhen));
}

// The rows are held in one text: every value comes back as it was put, whatever it holds (line
// breaks, the separator, quotes, nothing), in its row and place.
TEST(MergeRows, EveryValueComesBackInItsRowAndPlace)
{
    const std::vector<QStringList> rows = {
        {QStringLiteral("Ana"), QStringLiteral("Rua A, 1\nCentro"), QString()},
        {QString(), QString(), QString()},
        {QString(), QString()},
        {QStringLiteral("a;b"), QStringLiteral("\"x\""), QStringLiteral("\r\n\n")},
        {QStringLiteral("José"), QStringLiteral("€ – ‘’"), QStringLiteral("fim\n")},
    };
    MergeRows data;
    data.columns = QStringList{QStringLiteral("NOME"), QStringLiteral("ENDERECO"), QStringLiteral("OBS")};
    // More rows than a group of the text's index, so that rows are found past its first group.
    for (int i = 0; i < 10; ++i)
        for (const QStringList& r : rows)
            data.append(r);
    data.append({QStringLiteral("um só")});
    data.append({QString()});
    ASSERT_EQ(data.size(), 52);
    for (qsizetype i = 0; i < 50; ++i)
        EXPECT_EQ(data.row(i), rows[std::size_t(i % 5)]) << i;
    EXPECT_EQ(data.row(50), QStringList{QStringLiteral("um só")});
    EXPECT_EQ(data.row(51), QStringList{QString()});
    // The two characters the text keeps for itself, never in a data file, come back as U+FFFD.
    data.append({QString(QChar(0xFFFF)) + QChar(0xFFFE), QStringLiteral("b")});
    EXPECT_EQ(data.row(52), (QStringList{QString(2, QChar(0xFFFD)), QStringLiteral("b")}));
}

// What the reader holds of a data file: only the columns asked for, a quoted value's line breaks
// kept, blank lines skipped; at the row limit a row more is refused, the limit said.
TEST(MergeRows, TheReaderKeepsTheColumnsAskedForUpToItsRowLimit)
{
    QByteArray bytes = sys::toCp1252(QStringLiteral("NOME;CARGO;ENDERECO\r\n"
                                                    "Ana;\"Chefe; geral\";\"Rua A\r\nCentro\"\r\n"
                                                    "\r\n"
                                                    "José;;\"\"\r\n"));
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const MergeRows data = readMergeRows(buffer, {}, {QStringLiteral("endereco"), QStringLiteral("nome")});
    EXPECT_EQ(data.columns, (QStringList{QStringLiteral("NOME"), QStringLiteral("ENDERECO")}));
    ASSERT_EQ(data.size(), 2);
    EXPECT_EQ(data.row(0), (QStringList{QStringLiteral("Ana"), QStringLiteral("Rua A\r\nCentro")}));
    EXPECT_EQ(data.row(1), (QStringList{QStringLiteral("José"), QString()}));

    CsvLimits limits;
    limits.maxRows = 2;
    buffer.seek(0);
    EXPECT_EQ(readMergeRows(buffer, limits).size(), 2);
    limits.maxRows = 1;
    buffer.seek(0);
    try {
        readMergeRows(buffer, limits);
        ADD_FAILURE() << "read past the row limit";
    } catch (const CsvError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo de dados tem mais de 1 registros, o limite da mala direta. Nada "
                                              "foi mesclado."));
    }
}

TEST_F(MailMerge, UnsafeOrOversizedPackagesAreRefused)
{
    for (const char* bad : {"../fora.xml", "/abs.xml", "word\\document.xml", "a/../../b", "C:/x.xml", "a//b"})
        EXPECT_FALSE(isSafeEntryName(QString::fromLatin1(bad))) << bad;
    for (const char* good : {"word/document.xml", "[Content_Types].xml", "_rels/.rels", "a/..b/c..d"})
        EXPECT_TRUE(isSafeEntryName(QString::fromLatin1(good))) << good;

    // An archive with an entry climbing out of its folder, written with libzip directly.
    const QByteArray evil = QFile::encodeName(file("evil.docx"));
    int code = 0;
    zip_t* z = zip_open(evil.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    static const char body[] = "<x/>";
    zip_file_add(z, "../../etc/evil.xml", zip_source_buffer(z, body, 4, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    try {
        MergeTemplate::load(file("evil.docx"));
        ADD_FAILURE() << "loaded";
    } catch (const PackageError& e) {
        EXPECT_TRUE(e.message().contains("../../etc/evil.xml")) << e.message().toStdString();
    }

    // A part that expands beyond the cap: 2 MiB of blanks against a 1 MiB cap.
    Parts parts = docxParts();
    parts.emplace_back("word/grande.xml", QByteArray(2 << 20, ' '));
    writePackage(file("grande.docx"), parts);
    PackageLimits limits;
    limits.maxEntryBytes = 1 << 20;
    EXPECT_THROW(MergeTemplate::load(file("grande.docx"), limits), PackageError);
    EXPECT_NO_THROW(MergeTemplate::load(file("grande.docx")));

    // An XML part the template parses is refused above its cap before it is parsed (a small
    // archive of blanks that would take fourteen times its size as a tree); at the cap it loads.
    const QByteArray corpo = docxParts()[3].second;
    const qsizetype fimCorpo = corpo.indexOf("</w:body>");
    ASSERT_GT(fimCorpo, 0);
    for (const qint64 extra : {qint64(0), qint64(1)}) {
        parts = docxParts();
        const qint64 brancos = XmlLimits{}.maxBytes - corpo.size() + extra;
        parts[3].second = corpo.left(fimCorpo) + QByteArray(qsizetype(brancos), ' ') + corpo.mid(fimCorpo);
        writePackage(file("xml-grande.docx"), parts);
        EXPECT_LT(QFileInfo(file("xml-grande.docx")).size(), 64 << 10);
        if (extra == 0) {
            EXPECT_NO_THROW(MergeTemplate::load(file("xml-grande.docx")));
            continue;
        }
        try {
            MergeTemplate::load(file("xml-grande.docx"));
            ADD_FAILURE() << "parsed";
        } catch (const PackageError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("A parte \"word/document.xml\" do documento tem 8.388.609 bytes de XML; "
                                                  "o limite é de 8 MB (8.388.608 bytes)."));
        }
    }

    // A document type declaration (entities that could expand) is refused.
    parts = docxParts();
    parts[3].second = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaa\">]><w:document><w:body/></w:document>";
    writePackage(file("dtd.docx"), parts);
    EXPECT_THROW(MergeTemplate::load(file("dtd.docx")), PackageError);
}

TEST_F(MailMerge, FieldNamesInOrderOnce)
{
    writePackage(file("m.docx"), docxParts());
    EXPECT_EQ(MergeTemplate::load(file("m.docx")).fieldNames(), (QStringList{"NOME", "Cargo"}));
    writePackage(file("m.odt"), odtParts());
    EXPECT_EQ(MergeTemplate::load(file("m.odt")).fieldNames(), (QStringList{"NOME", "cargo"}));
}

TEST_F(MailMerge, OutputGoesToTheFallbackFolderWhenTheTemplatesIsReadOnly)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    QDir(dir.path()).mkdir("modelos");
    QDir(dir.path()).mkdir("doc");
    writePackage(file("modelos/m.docx"), docxParts());
    writeData(file("d.csv"), "\"NOME\";\"CARGO\"\r\n\"Ana\";\"X\"\r\n");
    QFile::setPermissions(file("modelos"), QFile::ReadOwner | QFile::ExeOwner);
    const QString out = mergeToNewDocument(file("modelos/m.docx"), file("d.csv"), file("doc"), kWhen);
    QFile::setPermissions(file("modelos"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(out, file("doc/m_d_20240105-143000.docx"));
}

} // namespace mail_merge_test

namespace mail_merge_test {

// Bounded mutation test (run under AddressSanitizer by scripts/fuzz): parts of
// the test templates with bytes flipped, cut or markup spliced in must merge
// or be refused with PackageError; the counts are printed.
TEST(MailMergeMutation, MutatedTemplatesMergeOrAreRefused)
{
    QTemporaryDir work;
    std::mt19937 rng(57);
    const char* splices[] = {"<", "</w:r>", "<w:fldChar w:fldCharType=\"begin\"/>", "&amp;", "\"", "<text:p>", "]]>"};
    int inputs = 0, merged = 0, refused = 0;
    for (int round = 0; round < 400; ++round) {
        const bool docx = round % 2 == 0;
        Parts parts = docx ? docxParts() : odtParts();
        auto& part = parts[std::size_t(docx ? 3 + round / 2 % 2 : 2 + round / 2 % 2)].second;
        for (int k = 0, n = 1 + int(rng() % 4); k < n && !part.isEmpty(); ++k) {
            const auto at = qsizetype(rng() % std::uint32_t(part.size()));
            switch (rng() % 4) {
            case 0: part[at] = char(rng()); break;
            case 1: part.truncate(at); break;
            case 2: part.insert(at, splices[rng() % std::size(splices)]); break;
            default: part.remove(at, qsizetype(rng() % 16)); break;
            }
        }
        std::vector<ZipPackage::Entry> entries;
        for (auto& [name, data] : parts)
            entries.push_back({name, data});
        ++inputs;
        try {
            const MergeTemplate model = MergeTemplate::fromPackage(ZipPackage::fromEntries(std::move(entries)),
                                                                   docx ? TemplateFormat::Docx : TemplateFormat::Odt);
            MergeRows rows;
            rows.columns = model.fieldNames();
            rows.append(rows.columns);
            rows.append(rows.columns);
            model.merge(rows, work.filePath("saida"));
            ZipPackage::readFile(work.filePath("saida"));
            ++merged;
        } catch (const PackageError&) {
            ++refused;
        }
    }
    std::printf("mutated templates: %d inputs, %d merged, %d refused\n", inputs, merged, refused);
    EXPECT_EQ(inputs, merged + refused);
    EXPECT_GT(merged, 0);
    EXPECT_GT(refused, 0);
}

} // namespace mail_merge_test
