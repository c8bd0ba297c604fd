#include "data/CausasDesligamento.h"

namespace data {

const std::vector<std::pair<QString, QString>>& causasDesligamento()
{
    static const std::vector<std::pair<QString, QString>> l = [] {
        static const char* const pares[][2] = {
            {"10", "Rescisão com justa causa por iniciativa do empregador ou servidor demitido."},
            {"11", "Rescisão sem justa causa por iniciativa do empregador."},
            {"12", "Término do contrato de trabalho."},
            {"20", "Rescisão com justa causa por iniciativa do empregado (rescisão indireta)."},
            {"21", "Rescisão sem justa causa por iniciativa do empregado ou exoneração a pedido."},
            {"30", "Transferência/movimentação do empregado/servidor entre estabelecimentos da mesma "
                   "empresa/entidade, ou para outra empresa/entidade, com ônus para a cedente."},
            {"31", "Transferência/movimentação do empregado/servidor ou dirigente sindical entre "
                   "estabelecimentos da mesma empresa/entidade, ou para outra empresa/entidade, sem ônus para a "
                   "cedente."},
            {"40", "Mudança de regime trabalhista."},
            {"50", "Reforma de militar para a reserva remunerada."},
            {"60", "Falecimento."},
            {"62", "Falecimento decorrente de acidente de trabalho típico (que ocorre no exercício do trabalho à "
                   "serviço do estabelecimento)."},
            {"63", "Falecimento decorrente de acidente de trabalho de trajeto."},
            {"64", "Falecimento decorrente de doença profissional."},
            {"70", "Aposentadoria por tempo de serviço, com rescisão contratual."},
            {"71", "Aposentadoria por tempo de serviço, sem rescisão contratual."},
            {"72", "Aposentadoria por idade, com rescisão contratual."},
            {"73", "Aposentadoria por invalidez, decorrente de acidente do trabalho."},
            {"74", "Aposentadoria por invalidez, decorrente de doença profissional."},
            {"75", "Aposentadoria compulsória."},
            {"76", "Aposentadoria por invalidez, exceto a decorrente de doença profissional ou acidente do trabalho."},
            {"78", "Aposentado por idade, sem rescisão contratual."},
            {"79", "Aposentadoria especial, com rescisão contratual."},
            {"80", "Aposentadoria especial, sem rescisão contratual."},
        };
        std::vector<std::pair<QString, QString>> r;
        for (const auto& p : pares)
            r.emplace_back(QString::fromLatin1(p[0]), QString::fromUtf8(p[1]));
        return r;
    }();
    return l;
}

QString textoCausaDesligamento(const QString& codigo)
{
    const QString c = codigo.trimmed();
    for (const auto& [cod, texto] : causasDesligamento())
        if (cod == c)
            return texto;
    return {};
}

} // namespace data
