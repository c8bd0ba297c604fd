// libFuzzer entry for the batched reading of a data-packet file (the employee
// import's file, read twice a batch of rows at a time). Each input is written
// to a file and read both whole and in batches of two rows: both must load it
// or both refuse it, with the same rows; AddressSanitizer reports any bad
// memory access.
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/PacketRows.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString linha(const ds::ClientDataset& cds)
{
    QStringList v;
    for (int f = 0; f < cds.fieldCount(); ++f)
        v << (cds.field(f).isNull() ? QStringLiteral("<null>") : cds.field(f).asString());
    return v.join(QLatin1Char('|'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.xml"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QStringList inteiro, lotes;
    bool erroInteiro = false, erroLotes = false;
    try {
        ds::ClientDataset cds;
        cds.loadFromFile(path);
        for (cds.first(); !cds.eof(); cds.next())
            inteiro << linha(cds);
    } catch (const ds::DatasetError&) {
        erroInteiro = true;
    }
    try {
        ds::ClientDataset cds;
        ds::percorrerLinhasPacote(path, cds, [&](int) { lotes << linha(cds); }, 2);
    } catch (const ds::DatasetError&) {
        erroLotes = true;
    }
    if (erroInteiro != erroLotes || (!erroInteiro && inteiro != lotes))
        std::abort();
    return 0;
}
