#pragma once
// "Relatório Personalizado": the custom event report. The fields are picked from
// the event catalogue (RptEve.tbq in the configuration folder), conditions come
// from the field dialog of the chosen fields, and the events may be restricted to
// those paid in one payroll or in one year; OK builds the statement from the
// catalogue, runs it in a read-only transaction and prints the rows with the
// run-time column report.

#include "data/DefinicoesCampos.h"
#include "platform/report/Layout.h"
#include "ui/TFrmFiltroBase.h"
#include "ui/TFrmFiltroRptPerBase.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace listings::reports {

class TFrmFiltroRptEvePer : public ui::TFrmFiltroRptPerBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptEvePer(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QGroupBox* GBFolha = nullptr;
    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QComboBox* CBBTIPOFOLHA = nullptr;

    // The catalogue's path, and the message of the catalogue that could not be read (empty when read).
    static QString arquivoCatalogo();
    const QString& erroCatalogo() const { return m_erroCatalogo; }

    // OK: the statement from the catalogue and the choices, run and printed;
    // false when refused or nothing was found (the message shown).
    bool executar();

    // Where the finished report goes (by default its preview).
    std::function<void(const report::Document&)> mostrarDocumento;

private:
    void avisar(const QString& texto);

    ui::FiltroBaseContext m_ctx;
    std::vector<data::DefinicaoCampo> m_catalogo;
    QString m_erroCatalogo;
};

} // namespace listings::reports
