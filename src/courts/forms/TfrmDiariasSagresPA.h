#pragma once
// "Cadastro de Diárias Sagres Para": the per diems of a bond as the court's per-diem record asks
// for them (DIARIAS_SAGRESPA). The bond's registration is typed or chosen with F2 over the bond
// list; the person's name shows beside it when the form opens, after a search and after an F2
// choice. "Localizar" lists the per diems by registration, name or code and loads every per diem
// of the chosen registration.

#include "registers/forms/TfrmCadastro.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace courts::forms {

registers::RegisterDescription descricaoDiariasSagresPA();

class TfrmDiariasSagresPA : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfrmDiariasSagresPA(registers::forms::RegisterEnv env, QWidget* parent = nullptr);

    // The person's name of the current row's registration (empty without one).
    void exibefuncionario();
    QLabel* LNome = nullptr;

public slots:
    void BTNLocalizarClick() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // F2 in the registration while a row is edited: the bond list; the choice and its name.
    void pesquisaFuncionario();
    QLineEdit* m_matricula = nullptr;
    QPlainTextEdit* m_motivo = nullptr;
};

} // namespace courts::forms
