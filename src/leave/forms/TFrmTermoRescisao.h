#pragma once
// "Termo de Rescisão": the rescission calculation of one rescission record
// into the payroll of its receipt competence, the bond's rows of that month
// with their totals, and the term printed from them.

#include "leave/CalculoRescisao.h"
#include "platform/report/Report.h"
#include "ui/ExceptionHook.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDm;

namespace leave::forms {

class TFrmTermoRescisao : public QDialog
{
    Q_OBJECT

public:
    // The rescission `codigo` (none: no current rescission) computed into the
    // receipt competence `recebimento`; `mensagens` null: message boxes.
    TFrmTermoRescisao(TDm& dm, std::optional<std::int64_t> codigo, CompetenciaRescisao recebimento,
                      QString usuario, data::MessageSink* mensagens, QWidget* parent = nullptr);
    ~TFrmTermoRescisao() override;

    // The chooser among two or more events of a category; by default the dialog, modally.
    EscolhaEventoRescisao escolherEvento;
    // Shows the term; by default the preview window.
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;
    // The engines (tests replace them).
    calculation::Motores motores;
    void setErrorHandler(ui::ExceptionHandler h) { m_errorHandler = std::move(h); }

    QLineEdit* EFunc = nullptr;
    QLabel* Lfunc = nullptr;
    QTableWidget* DBGProv = nullptr;
    QLabel* Ltotprov = nullptr;
    QLabel* Ltotdesp = nullptr;
    QLabel* Ltotal = nullptr;
    QPushButton* BtnCalcular = nullptr;
    QPushButton* BtnImprimir = nullptr;

public slots:
    void BtnCalcularClick();
    void BtnImprimirClick();
    void exibedados();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    AmbienteRescisao ambiente();
    data::MessageSink& mensagens();

    TDm& m_dm;
    std::optional<std::int64_t> m_codigo;
    CompetenciaRescisao m_recebimento;
    QString m_usuario;
    data::MessageSink* m_mensagens = nullptr;
    std::unique_ptr<data::MessageSink> m_caixas;
    ui::ExceptionHandler m_errorHandler;
};

} // namespace leave::forms
