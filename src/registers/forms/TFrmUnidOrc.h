#pragma once
// "Cadastro de Unidades Orçamentárias": a new unit needs its organ; in the
// numbered structure the organ is typed by its number and a new unit takes
// the next number of its organ; every save copies the organ's court code.

#include "registers/forms/EstruturaFormsSupport.h"

namespace registers::forms {

class TFrmUnidOrc : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmUnidOrc(RegisterEnv env, QWidget* parent = nullptr);

    bool numerada() const { return m_numerada; }
    QLineEdit* edNumOrgao() const { return m_orgao.edit; }
    QLabel* nomeOrgao() const { return m_orgao.nome; }

public slots:
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;

private:
    void orgaoDigitado(const QString& numero);
    void mostrarOrgaoDaUnidade();

    bool m_numerada = false;
    bool m_mostrando = false;
    EditExtra m_orgao;
};

} // namespace registers::forms
