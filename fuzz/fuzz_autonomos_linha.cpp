// libFuzzer entry for the autonomous workers' payment lines: the bytes read
// as Windows-1252, split into fields and the amounts read; nothing may fail
// and no field keeps an outer blank.
#include "payroll/ImportaAutonomos.h"
#include "platform/system/Cp1252.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString linha = sys::fromCp1252(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& campo : payroll::separarCamposAutonomo(linha)) {
        if (campo != campo.trimmed())
            std::abort();
        (void)payroll::valorNotacaoSistema(campo);
    }
    return 0;
}
