#pragma once
// "Movimentação de Autônomos": the autonomous workers ("Dados do Autônomo")
// and the payments of the worker current ("Movimentações"). Workers and
// payments come from the import: New and Delete are hidden; Edit corrects a
// worker's personal data, or a payment's category and occupation code.

#include "registers/forms/TfrmCadastro.h"

class QLineEdit;

namespace payroll::forms {

inline const QString kMsgPisInvalido = QStringLiteral("PIS/PASEP Inválido !");

class TFrmAutonomosNovo : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmAutonomosNovo(registers::forms::RegisterEnv env, QWidget* parent = nullptr);

    QLineEdit* ENomeAutonomo = nullptr;   // the worker's name on the payments' page

    // Leaving the PIS/PASEP edit: an invalid number (letters included) is
    // refused with a message and the cursor goes back; empty is accepted.
    bool conferirPis();

public slots:
    void BTNeditarClick() override;
    void BTNSalvarClick() override;
    void BTNLocalizarClick() override;

protected:
    void pageChanged(int pageIndex) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void carregarPagamentos();
    void mostrarBotoes();
    void municipioMudou();
    std::optional<db::Value> m_escolhido;   // the worker chosen by the last search
};

} // namespace payroll::forms
