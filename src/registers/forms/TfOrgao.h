#pragma once
// "Cadastro de Órgão": organs with their commissioned-post quotas and expense
// authorisers on three pages. In the numbered structure a new organ takes the
// next number; in MA the organ's CESMA unit is chosen by its identifier, in
// PA the organ's e-Contas row is kept beside it.

#include "registers/forms/EstruturaFormsSupport.h"

#include <memory>

class QComboBox;

namespace ui {
class DBLookupCombo;
}

namespace registers::forms {

class TfOrgao : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfOrgao(RegisterEnv env, QWidget* parent = nullptr);
    ~TfOrgao() override;

    bool numerada() const { return m_numerada; }
    QLineEdit* edUnidadeTcema() const { return m_tcema.edit; }
    ds::Dataset* sagres() const { return m_sagres.get(); }

public slots:
    void BTNnovoClick() override;
    void BTNeditarClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;
    void BTNLocalizarClick() override;

protected:
    void pageChanged(int pageIndex) override;

private:
    void salvarOrgao();
    void salvarCota();
    void salvarOrdenador();
    void orgaoMudou();
    void mostrarUnidadeTcema();
    db::Value codigoOrgao() const;

    bool m_numerada = false;
    EditExtra m_tcema;                      // MA: the CESMA unit by its identifier
    std::unique_ptr<ds::Dataset> m_sagres;  // PA: the organ's e-Contas row
    ui::DataSource* m_sagresSource = nullptr;
    std::unique_ptr<ds::Dataset> m_municipais;
};

} // namespace registers::forms
