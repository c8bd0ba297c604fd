// The portal export's entry: opens the file, runs the stages (ExportaPortalEtapas.h; one file
// each, numbered in the order the run uses them: the reading, the marks, the lists) and puts
// the file in place only when complete. Also the payment date and competence the file writes.
#include "integration/ExportaPortal.h"

#include "integration/ExportaPortalEtapas.h"

namespace integration {

QDate dataPagamento(int ano, int mes)
{
    QDate d(ano, mes, 1);
    if (!d.isValid())
        return {};
    d = d.addDays(d.daysInMonth() - 1);
    if (d.dayOfWeek() == Qt::Saturday)
        return d.addDays(-1);
    if (d.dayOfWeek() == Qt::Sunday)
        return d.addDays(-2);
    return d;
}

QString competenciaPortal(const QString& ano, const QString& mes, const QString& tipoFolha,
                          const QString& tipoDecimo)
{
    if (tipoFolha.trimmed() == u"D" && tipoDecimo.trimmed() == u"F")
        return QStringLiteral("13") + ano;
    return mes + ano;
}

ResultadoPortal exportarPortal(db::Transaction& tx, const OpcoesPortal& o)
{
    textfile::Output saida;
    if (o.renomear)
        saida.setRename(o.renomear);
    textfile::Writer& w = saida.open(o.caminho);
    portalrun_impl::Execucao e(tx, o, w);
    const ResultadoPortal r = e.run();
    saida.commit();
    return r;
}

} // namespace integration
