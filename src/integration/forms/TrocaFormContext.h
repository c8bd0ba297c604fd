#pragma once
// What the employee, time-clock, photo and deduction exchange forms get from
// the program: the filter panel's context (data module, searches, messages,
// statement environment), the file dialogs, the report preview, the
// operator's name and rights, and the calculation they hand bonds to.

#include "platform/report/Report.h"
#include "ui/PainelFiltros.h"

#include <QString>

#include <functional>

namespace integration::forms {

struct TrocaFormContext
{
    ui::ContextoFiltros filtros;
    // The save and open dialogs: the proposed name and the filter ("Arquivo
    // XML|*.XML"); the chosen path, empty when cancelled. Empty: Qt's dialogs.
    std::function<QString(const QString& proposto, const QString& filtro)> salvarComo;
    std::function<QString(const QString& proposto, const QString& filtro)> abrir;
    // Shows a laid-out report; empty: the preview window.
    std::function<void(const report::Report&, const report::DataSource&)> previsualizar;
    QString usuario;   // NOME_U
    // A right on a permission code ("P7820030", "EDITAR"); empty: granted.
    std::function<bool(const QString& codigo, const QString& direito)> permitido;
};

// The dialogs of a context, defaulting to Qt's.
QString salvarArquivo(const TrocaFormContext& c, QWidget* dono, const QString& proposto, const QString& filtro);
QString abrirArquivo(const TrocaFormContext& c, QWidget* dono, const QString& proposto, const QString& filtro);
void previsualizar(const TrocaFormContext& c, QWidget* dono, const report::Report& r, const report::DataSource& d);

} // namespace integration::forms
