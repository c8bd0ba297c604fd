// libFuzzer entry for the mail-merge template reader. The first byte picks the
// route: odd, the rest is a whole archive read with small caps; even, the rest
// is the main part of a .docx (byte 0 & 2 clear) or .odt package whose other
// parts are fixed, loaded and merged with two rows. Every input must load or be
// refused with PackageError; a merged document must read back as a package.
#include "platform/office/MailMerge.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace office;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static QTemporaryDir work;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    PackageLimits limits;
    limits.maxEntries = 64;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    try {
        const bool docx = !(data[0] & 2);
        ZipPackage package;
        if (data[0] & 1) {
            package = ZipPackage::readBytes(rest, limits);
        } else if (docx) {
            package = ZipPackage::fromEntries({{QStringLiteral("word/document.xml"), rest},
                                               {QStringLiteral("word/_rels/document.xml.rels"),
                                                "<Relationships><Relationship Id=\"rId1\" Type=\"x/header\" "
                                                "Target=\"header1.xml\"/></Relationships>"},
                                               {QStringLiteral("word/header1.xml"),
                                                "<w:hdr><w:fldSimple w:instr=\"MERGEFIELD A\"/></w:hdr>"}});
        } else {
            package = ZipPackage::fromEntries({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                                               {QStringLiteral("content.xml"), rest}});
        }
        const MergeTemplate model =
            MergeTemplate::fromPackage(std::move(package), docx ? TemplateFormat::Docx : TemplateFormat::Odt);
        MergeRows rows;
        rows.columns = model.fieldNames();
        rows.columns.append(QStringLiteral("A"));
        QStringList values;
        for (qsizetype i = 0; i < rows.columns.size(); ++i)
            values.append(QStringLiteral("v&<%1>\r\nx").arg(i));
        rows.append(values);
        rows.append(values);
        const QString out = work.filePath(QStringLiteral("saida"));
        model.merge(rows, out);
        (void)ZipPackage::readFile(out);
    } catch (const PackageError&) {
    }
    return 0;
}
