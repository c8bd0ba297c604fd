#include "data/AgenciaConta.h"

#include <algorithm>

namespace data {

QString agenciaOuConta(const QString& texto, int tamanho)
{
    QString t;
    for (QChar ch : texto)
        if (ch != u'-' && ch != u'.' && !ch.isSpace())
            t += ch.toUpper();
    if (t.isEmpty() || t.size() > tamanho)
        return {};
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        const bool digito = ch >= u'0' && ch <= u'9';
        if (!digito && !(i == t.size() - 1 && ch == u'X'))
            return {};
    }
    return t.rightJustified(tamanho, u'0');
}

namespace {
namespace agenciaconta_impl {

QString comDigito(const QString& texto, int tamanho, bool tirarZeros)
{
    // Whole only: a shorter value is never filled here, where it would read as another number.
    const QString v = agenciaOuConta(texto, tamanho);
    const auto sinais = std::count_if(texto.begin(), texto.end(),
                                      [](QChar ch) { return ch == u'-' || ch == u'.' || ch.isSpace(); });
    if (v.isEmpty() || texto.size() - sinais != tamanho)
        return texto;
    QString numero = v.left(tamanho - 1);
    if (tirarZeros) {
        qsizetype i = 0;
        while (i < numero.size() - 1 && numero.at(i) == u'0')
            ++i;
        numero = numero.mid(i);
    }
    return numero + u'-' + v.right(1);
}

} // namespace agenciaconta_impl
} // namespace

QString agenciaComDigito(const QString& agencia) { return agenciaconta_impl::comDigito(agencia, 5, false); }

QString contaComDigito(const QString& conta) { return agenciaconta_impl::comDigito(conta, 12, true); }

} // namespace data
