#pragma once
// "Cadastro de Cargos": the post and the court row of the entity's state (CE,
// PA or MA), created, saved and deleted with it; the minimum-wage quantity
// rule before the required fields; for PB the loading of the court's posts.

#include "registers/forms/TfrmCadastro.h"

class QPushButton;

namespace registers::forms {

class TfCargos : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfCargos(RegisterEnv env, QWidget* parent = nullptr);

    QPushButton* BTNCarregarSagres = nullptr;   // "Carregar do Sagres" (PB only)

public slots:
    void BTNnovoClick() override;
    void BTNeditarClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;
    void carregarDoSagres();
    // F2 in the CBO fields: the older search dialog over the occupations.
    void pesquisarCbo(const QString& tabSearch);

private:
    // The court row of the state for the current post (none for other states).
    void loadCourtRow();
    bool save();
    int m_court = -1;
};

} // namespace registers::forms
