#pragma once
// "Relatório de Produtividade": the filter of the productivity report. The
// operator picks an operator, a kind of operation, a screen, the year and
// month of the payroll and, optionally, a range of days; OK reads the counts
// and shows the report, or says that nothing was found.

#include "access/reports/TRptProdutividade.h"
#include "data/FuncaoGeralSql.h"
#include "ui/ExceptionHook.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDm;

namespace ui {
class CampoData;
}

namespace acesso {

struct ProdutividadeContext
{
    TDm* dm = nullptr;                 // required: the main connection
    FuncaoGeral::SqlEnv env;           // root and message window (null window: message boxes)
    QString operador;                  // the operator logged in (NOME_U)
    ui::ExceptionHandler errorHandler; // empty: the application's handler
};

class TFrmRptFiltroProdutividade : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmRptFiltroProdutividade(ProdutividadeContext context, QWidget* parent = nullptr);
    ~TFrmRptFiltroProdutividade() override;

    QComboBox* CBUsuario = nullptr;       // "Usuário": empty, "root", the operators
    QComboBox* CBTipoOperacao = nullptr;  // "Tipo de Operação": empty and the five kinds
    QComboBox* CBTelas = nullptr;         // "Telas do Sistema": empty and the fifteen screens
    QLineEdit* EAno = nullptr;
    QComboBox* CBMes = nullptr;           // empty, "01 - Janeiro" ... "12 - Dezembro"
    ui::CampoData* DEInicial = nullptr;
    ui::CampoData* DEFinal = nullptr;
    QPushButton* BTNOK = nullptr;

    // The choices as a filter; a date typed that is no real day raises
    // data::MessageShownError after showing its message.
    FiltroProdutividade filtro();

    // OK: reads the counts and shows the report. False when nothing was shown
    // (no rows, a bad date or a failed statement, each with its message).
    bool BTNOKClick();

    // Shows the finished report; by default the preview window.
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montarTela();
    void carregarUsuarios();
    data::MessageSink& mensagens();

    ProdutividadeContext m_ctx;
    std::unique_ptr<data::MessageSink> m_ownSink;
};

} // namespace acesso
