#include "integration/forms/TrocaFormContext.h"

#include "platform/report/PreviewDialog.h"

#include <QFileDialog>

namespace integration::forms {

namespace {

// "Arquivo XML|*.XML" as Qt writes it: "Arquivo XML (*.XML)".
QString filtroQt(const QString& filtro)
{
    const QStringList p = filtro.split(QLatin1Char('|'));
    return p.size() == 2 ? QStringLiteral("%1 (%2)").arg(p[0], p[1]) : filtro;
}

} // namespace

QString salvarArquivo(const TrocaFormContext& c, QWidget* dono, const QString& proposto, const QString& filtro)
{
    if (c.salvarComo)
        return c.salvarComo(proposto, filtro);
    return QFileDialog::getSaveFileName(dono, QString(), proposto, filtroQt(filtro));
}

QString abrirArquivo(const TrocaFormContext& c, QWidget* dono, const QString& proposto, const QString& filtro)
{
    if (c.abrir)
        return c.abrir(proposto, filtro);
    return QFileDialog::getOpenFileName(dono, QString(), proposto, filtroQt(filtro));
}

void previsualizar(const TrocaFormContext& c, QWidget* dono, const report::Report& r, const report::DataSource& d)
{
    if (c.previsualizar)
        c.previsualizar(r, d);
    else
        report::PreviewDialog::preview(r, d, dono);
}

} // namespace integration::forms
