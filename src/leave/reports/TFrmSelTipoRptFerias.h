#pragma once
// The chooser of the vacation register's "Imprimir": the request letter or
// the receipt of the register's current vacation record.

#include "data/FuncaoGeralLookups.h"
#include "leave/reports/FiltrosFerias.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class QRadioButton;
class QPushButton;

namespace leave::reports {

class TFrmSelTipoRptFerias : public QDialog
{
    Q_OBJECT

public:
    // The register's current vacation record.
    struct Registro
    {
        std::int64_t codigo = 0;
        QString matricula;
        QString anoRef;
        QString mesRef;
        QString tipoFolha;
    };

    TFrmSelTipoRptFerias(FuncaoGeral::DbCtx ctx, Registro registro, QWidget* parent = nullptr);

    QRadioButton* RBRequerimento = nullptr; // "Requerimento de Férias"
    QRadioButton* RBRecibo = nullptr;       // "Recibo de férias"
    QPushButton* BTNOK = nullptr;

    MostrarRelatorio mostrarRelatorio;
    // Takes any error of "&OK"; empty: rethrown to the caller of the click.
    std::function<void(std::exception_ptr)> errorHandler;

    void BTNOKClick();

private:
    data::MessageSink& sink();

    FuncaoGeral::DbCtx m_ctx;
    std::unique_ptr<data::MessageSink> m_caixas;
    Registro m_registro;
};

} // namespace leave::reports
