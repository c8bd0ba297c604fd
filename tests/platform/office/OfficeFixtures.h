#pragma once
// Small office documents built in the tests themselves.

#include "platform/office/ZipPackage.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <utility>
#include <vector>

namespace office_test {

using Parts = std::vector<std::pair<QString, QByteArray>>;

inline void writePackage(const QString& path, const Parts& parts)
{
    office::ZipWriter zip(path);
    for (const auto& [name, data] : parts)
        zip.addBytes(name, data, name == QStringLiteral("mimetype"));
    zip.close();
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A .docx whose body holds a simple field NOME, a complex field CARGO whose
// instruction is split over three runs and whose result run is bold, and a
// header with a simple field NOME; its settings bind a data source.
inline Parts docxParts()
{
    const QByteArray w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
         "<Override PartName=\"/word/header1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
         "<Override PartName=\"/word/settings.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" "
         "Target=\"header1.xml\"/>"
         "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
         "Target=\"settings.xml\"/></Relationships>"},
        {"word/document.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document " + w + "><w:body>"
         "<w:p><w:r><w:t xml:space=\"preserve\">Nome: </w:t></w:r>"
         "<w:fldSimple w:instr=\" MERGEFIELD NOME \\* MERGEFORMAT \"><w:r><w:t>«NOME»</w:t></w:r></w:fldSimple></w:p>"
         "<w:p><w:r><w:t xml:space=\"preserve\">Cargo: </w:t></w:r>"
         "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
         "<w:r><w:instrText xml:space=\"preserve\"> MERGE</w:instrText></w:r>"
         "<w:r><w:instrText>FIELD Car</w:instrText></w:r>"
         "<w:r><w:instrText xml:space=\"preserve\">go </w:instrText></w:r>"
         "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
         "<w:r><w:rPr><w:b/></w:rPr><w:t>«CARGO»</w:t></w:r>"
         "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
         "<w:r><w:t xml:space=\"preserve\"> fim</w:t></w:r></w:p>"
         "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId7\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>"
         "</w:body></w:document>"},
        {"word/header1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:hdr " + w + "><w:p>"
         "<w:fldSimple w:instr=\" MERGEFIELD nome \"><w:r><w:t>«nome»</w:t></w:r></w:fldSimple></w:p></w:hdr>"},
        {"word/settings.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:settings " + w + ">"
         "<w:mailMerge><w:mainDocumentType w:val=\"formLetters\"/><w:dataSource r:id=\"rId1\"/></w:mailMerge>"
         "<w:defaultTabStop w:val=\"708\"/></w:settings>"},
        {"word/_rels/settings.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/mailMergeSource\" "
         "Target=\"file:///C:/dados.csv\" TargetMode=\"External\"/></Relationships>"},
    };
}

// An .odt with a field NOME in the body (inside a bold span) and a field
// CARGO in the page header; its settings name a data source.
inline Parts odtParts()
{
    const QByteArray ns = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                          "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                          "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"";
    return {
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"META-INF/manifest.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
         "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
         "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
         "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
         "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
         "<manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/>"
         "</manifest:manifest>"},
        {"content.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + ns + " office:version=\"1.2\">"
         "<office:automatic-styles><style:style style:name=\"T1\" style:family=\"text\">"
         "<style:text-properties fo:font-weight=\"bold\"/></style:style></office:automatic-styles>"
         "<office:body><office:text><text:sequence-decls/>"
         "<text:p>Senhor(a) <text:span text:style-name=\"T1\"><text:database-display text:table-name=\"dados\" "
         "text:table-type=\"table\" text:column-name=\"NOME\" text:database-name=\"base\">&lt;NOME&gt;"
         "</text:database-display></text:span>, bem-vindo.</text:p>"
         "</office:text></office:body></office:document-content>"},
        {"styles.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles " + ns + " office:version=\"1.2\">"
         "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\">"
         "<style:header><text:p>Cargo: <text:database-display text:table-name=\"dados\" text:table-type=\"table\" "
         "text:column-name=\"cargo\" text:database-name=\"base\">&lt;CARGO&gt;</text:database-display></text:p>"
         "</style:header></style:master-page></office:master-styles></office:document-styles>"},
        {"settings.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-settings "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"><office:settings>"
         "<config:config-item-set config:name=\"ooo:configuration-settings\">"
         "<config:config-item config:name=\"CurrentDatabaseDataSource\" config:type=\"string\">base</config:config-item>"
         "<config:config-item config:name=\"PrintTables\" config:type=\"boolean\">true</config:config-item>"
         "</config:config-item-set></office:settings></office:document-settings>"},
    };
}

} // namespace office_test
