// libFuzzer entry for the employee, other-system, values and time-clock
// packets: every input is loaded into each layout's declared fields or
// refused with a DatasetError; AddressSanitizer reports any bad memory access.
#include "integration/ImportaPonto.h"
#include "integration/TrocaFuncionarios.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DatasetError.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    using namespace integration;
    for (const auto* campos : {&troca::camposFuncionario(), &troca::camposOutros(), &troca::camposValores(), &camposPonto()}) {
        ds::ClientDataset cds;
        troca::preparar(cds, *campos);
        try {
            cds.loadFromXml(xml, QStringLiteral("fuzz.xml"));
        } catch (const ds::DatasetError&) {
            continue;
        }
        for (cds.first(); !cds.eof(); cds.next())
            for (int f = 0; f < cds.fieldCount(); ++f)
                (void)cds.field(f).asString();
    }
    return 0;
}
