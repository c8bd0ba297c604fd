// libFuzzer entry for the XML data-packet reader (connection list, mapping
// sets, saved screens, exchange files). Every input must be loaded whole or
// refused with a DatasetError, and the row-at-a-time reader must do the same
// with it as a file; AddressSanitizer reports any bad memory access.
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DatasetError.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<int> todo;
    {
        ds::ClientDataset cds;
        try {
            cds.loadFromXml(xml, QStringLiteral("fuzz.xml"));
            todo = cds.recordCount();
            for (cds.first(); !cds.eof(); cds.next())
                for (int f = 0; f < cds.fieldCount(); ++f)
                    (void)cds.field(f).asString();
        } catch (const ds::DatasetError&) {
        }
    }
    QTemporaryFile arquivo;
    if (!arquivo.open() || arquivo.write(xml) != xml.size() || !arquivo.flush())
        return 0;
    std::optional<int> lidas;
    try {
        ds::ClientDataset linha;
        ds::PacketReader leitor(arquivo.fileName(), linha);
        int n = 0;
        while (leitor.next()) {
            ++n;
            for (int f = 0; f < linha.fieldCount(); ++f)
                (void)linha.field(f).asString();
        }
        lidas = n;
    } catch (const ds::DatasetError&) {
    }
    if (todo != lidas)
        std::abort();   // the two readers disagree
    return 0;
}
