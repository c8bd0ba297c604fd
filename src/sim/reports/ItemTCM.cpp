#include "sim/reports/ItemTCM.h"

namespace sim {

QString codigoItemTCM(bool prefeitura, const QString& codigoTcm, qint64 codigoEvento)
{
    const QString corte = codigoTcm.trimmed();
    const QString codigo = (corte.isEmpty() || corte == QLatin1String("000")) ? QString::number(codigoEvento) : corte;
    return QLatin1String(prefeitura ? "1" : "2") + codigo.rightJustified(3, u'0');
}

bool aplicaDeducaoDecimo(const QString& cprov, const QString& tipoDecimo)
{
    return cprov.trimmed() == QLatin1String("DS") && tipoDecimo.trimmed() == QLatin1String("F");
}

ColunasLiquidacao classificarItemTCM(const ItemLiquidacao& item)
{
    ColunasLiquidacao c;
    const QString classe = item.classificacao.trimmed();
    if (classe == QLatin1String("O")) {
        c.orcamentario = item.proventos;
        if (aplicaDeducaoDecimo(item.cprov, item.tipoDecimo))
            c.orcamentario = c.orcamentario - item.deducaoDecimo;
    } else if (classe == QLatin1String("E")) {
        if (item.cprov.trimmed() == QLatin1String("SF") && item.sfOrcamentario)
            c.orcamentario = item.proventos;
        else
            c.extra = item.proventos;
    } else if (classe == QLatin1String("B")) {
        c.desconto = item.descontos;
    }
    return c;
}

QString celulaValor(sys::Currency valor, int largura)
{
    // Cents, half away from zero (as a two-place pattern shows a four-place value).
    std::int64_t raw = valor.raw();
    const bool negativo = raw < 0;
    const std::uint64_t abs = negativo ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    const std::uint64_t centavos = (abs + 50) / 100;
    QString inteiro = QString::number(centavos / 100);
    for (int i = int(inteiro.size()) - 3; i > 0; i -= 3)
        inteiro.insert(i, u'.');
    QString texto = inteiro + u',' + QString::number(centavos % 100).rightJustified(2, u'0');
    if (negativo && centavos != 0)
        texto.prepend(u'-');
    return texto.rightJustified(largura, u' ');
}

} // namespace sim
