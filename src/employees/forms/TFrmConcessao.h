#pragma once
// "Concessão de Itens Remuneratórios (Proventos e Despesas)": the grants of
// CONCESSAO_ITENS one at a time, with the bond's granted events in a grid, and
// the generator of grants from a competence's pay rows. No menu entry opens
// them; they are registered by name only.

#include "registers/forms/TfrmCadastro.h"

#include "platform/dataset/Dataset.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace employees::forms {

class TFrmConcessao : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmConcessao(registers::forms::RegisterEnv env, QWidget* parent = nullptr);
    ~TFrmConcessao() override;

    // Shows the current grant (the bond's person, the event, the act kinds).
    void exibedados();
    // Reloads the grants of a bond and its grid; clears the screen when there is none.
    void exibeproventos(const QString& matricula);

    ui::DBGrid* grdItens = nullptr;
    QPushButton* BTNGerar = nullptr;
    ds::Dataset& itens() { return m_itens; }

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;
    void BTNExcluirClick() override;

private:
    void campoMudou(ds::Field* f);

    ds::Dataset m_itens;
    bool m_copiando = false;
};

class TFrmGerConc : public QDialog
{
    Q_OBJECT

public:
    // `concluido`: called after the run (the concession form refreshes itself).
    TFrmGerConc(registers::forms::RegisterEnv env, std::function<void()> concluido = {}, QWidget* parent = nullptr);

    QLineEdit* edAno = nullptr;
    QComboBox* cbMes = nullptr;
    QPushButton* BTNOk = nullptr;

public slots:
    void gerar();

private:
    registers::forms::RegisterEnv m_env;
    std::function<void()> m_concluido;
};

} // namespace employees::forms
