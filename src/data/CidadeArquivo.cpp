#include "data/CidadeArquivo.h"

#include "data/CollateBr.h"

QString cidadeArquivo(const QString& cidade)
{
    const QString dobrada = maiusculasSemAcento(cidade);
    QString out;
    out.reserve(dobrada.size());
    for (const QChar c : dobrada) {
        const bool fica = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (fica)
            out += c;
        else if (!out.isEmpty() && !out.endsWith(QLatin1Char(' ')))
            out += QLatin1Char(' ');
    }
    if (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}
