// libFuzzer entry for the XML data-packet reader (connection list, mapping
// sets, saved screens). Every input must be loaded whole or refused with a
// DatasetError; AddressSanitizer reports any bad memory access.
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DatasetError.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ds::ClientDataset cds;
    try {
        cds.loadFromXml(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("fuzz.xml"));
    } catch (const ds::DatasetError&) {
        return 0;
    }
    for (cds.first(); !cds.eof(); cds.next())
        for (int f = 0; f < cds.fieldCount(); ++f)
            (void)cds.field(f).asString();
    return 0;
}
