#pragma once
// "Cadastro de Setores", the newer form (numbered structure): the budget unit
// typed by its four-digit number gives the sector's unit and organ; saving
// refuses an inactive sector still in the open payroll and a sector of a
// SIOPE organ without source, numbers a new sector within its organ, and
// carries the sector's department to the bonds placed in it.

#include "registers/forms/EstruturaFormsSupport.h"

namespace registers::forms {

class TFrmSetores : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmSetores(RegisterEnv env, QWidget* parent = nullptr);

    QLineEdit* edUnidade() const { return m_unidade.edit; }
    QLabel* nomeUnidade() const { return m_unidade.nome; }
    QLabel* nomeOrgao() const { return m_orgao; }

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;

private:
    void unidadeDigitada(const QString& numero);
    void unidadeMudou();
    void mostrarUnidadeDoSetor();
    void pesquisarUnidade();
    bool salvar();

    EditExtra m_unidade;
    QLabel* m_orgao = nullptr;
    bool m_mostrando = false;
};

} // namespace registers::forms
