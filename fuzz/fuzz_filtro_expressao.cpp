// libFuzzer entry for the in-memory filter expressions the operator types: the
// bytes as UTF-8 text are parsed and tested against one row of each kind, or
// refused with a position inside the text.
#include "platform/dataset/FilterExpression.h"

#include <QDate>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    auto dentro = [&](const ds::FilterError& e) {
        if (e.position() < 1 || e.position() > texto.size() + 1)
            std::abort();
    };
    try {
        const auto f = ds::FilterExpression::parse(texto);
        try {
            f.matches([](const QString& n) -> std::optional<ds::FilterOperand> {
                if (n == QLatin1String("NOME"))
                    return ds::FilterOperand{ds::FieldKind::Text, QStringLiteral("Ana")};
                if (n == QLatin1String("VALOR"))
                    return ds::FilterOperand{ds::FieldKind::Numeric, sys::Currency::fromCents(150)};
                if (n == QLatin1String("DATA"))
                    return ds::FilterOperand{ds::FieldKind::Date, QDate(2024, 1, 31)};
                return std::nullopt;
            });
        } catch (const ds::FilterError& e) {
            dentro(e);
        }
    } catch (const ds::FilterError& e) {
        dentro(e);
    }
    return 0;
}
