#include "data/ConvenioBanco.h"

#include "data/AgenciaConta.h"

namespace data {

namespace {
namespace convenio_banco_impl {

struct Regra
{
    const char16_t* banco;
    const char16_t* nome;   // with its article, as the sentence takes it
    int largura;
};

// The numeric agreement fields of the remittance writers: BB's CNAB 240 header (positions 33 to
// 41) and Caixa's CNAB 240 header (positions 33 to 38).
constexpr Regra kRegras[] = {
    {u"001", u"do Banco do Brasil", 9},
    {u"104", u"da Caixa Econômica Federal", 6},
};

// The bank by its code however typed: "1" is "001".
const Regra* regra(const QString& banco)
{
    const QString b = bancoTresDigitos(banco);
    for (const Regra& r : kRegras)
        if (b == QStringView(r.banco))
            return &r;
    return nullptr;
}

} // namespace convenio_banco_impl
} // namespace

std::optional<int> larguraConvenio(const QString& banco)
{
    const auto* r = convenio_banco_impl::regra(banco);
    return r ? std::optional<int>(r->largura) : std::nullopt;
}

QString recusaConvenio(const QString& banco, const QString& convenio, const QString& campo)
{
    const auto* r = convenio_banco_impl::regra(banco);
    const QString c = convenio.trimmed();
    if (!r || c.isEmpty())
        return {};
    bool algarismos = true;
    for (QChar ch : c)
        algarismos = algarismos && ch >= u'0' && ch <= u'9';
    if (algarismos && c.size() <= r->largura)
        return {};
    return QStringLiteral("O campo \"%1\" recebeu \"%2\": o convênio %3 (banco %4) tem só algarismos, no máximo %5, "
                          "como o arquivo de remessa do banco o exige.")
        .arg(campo, c, QString::fromUtf16(r->nome), QString::fromUtf16(r->banco))
        .arg(r->largura);
}

} // namespace data
