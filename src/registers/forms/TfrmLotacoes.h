#pragma once
// "Cadastro de Lotações", the newer posting form: the organ typed by its
// number and required; a posting without district is stored with district
// 0, and a posting of a SIOPE organ needs its SIOPE school.

#include "registers/forms/EstruturaFormsSupport.h"

namespace registers::forms {

class TfrmLotacoes : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfrmLotacoes(RegisterEnv env, QWidget* parent = nullptr);

    QLineEdit* edNumOrgao() const { return m_orgao.edit; }
    QLabel* nomeOrgao() const { return m_orgao.nome; }

public slots:
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;

private:
    void orgaoDigitado(const QString& numero);
    void mostrarOrgao();

    EditExtra m_orgao;
    bool m_mostrando = false;
};

} // namespace registers::forms
