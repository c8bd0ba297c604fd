#include "reports/summaries/ComparacaoEventos.h"

#include "data/FuncaoGeral.h"
#include "platform/report/Format.h"

namespace summaries {

QString maiusculasAZ(const QString& texto)
{
    QString t = texto;
    for (QChar& c : t)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return t;
}

QString linhaComparacao(const QString& anoFim, const QString& mesFim, const QString& anoIni, const QString& mesIni)
{
    return maiusculasAZ(FuncaoGeral::Comp_Extenso(anoFim + mesFim)) + QStringLiteral(" comparado com: ")
           + maiusculasAZ(FuncaoGeral::Comp_Extenso(anoIni + mesIni));
}

QString situacaoComparacao(sys::Currency anterior, sys::Currency posterior)
{
    if (!anterior.isZero() && posterior.isZero())
        return QStringLiteral("Retirado");
    if (anterior.isZero() && !posterior.isZero())
        return QStringLiteral("Adicionado");
    if (anterior == posterior)
        return QStringLiteral("Igual");
    return QStringLiteral("Dif.: ") + report::formatNumber(posterior - anterior, QStringLiteral("###,###,##0.00"));
}

} // namespace summaries
