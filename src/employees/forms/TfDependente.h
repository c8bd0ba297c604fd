#pragma once
// "Cadastro de Dependentes": the dependants of one person, opened modally by the
// dependants button of the employee registers. While it is open the form in
// front is "FDependente"; the name in front before is given back after.

#include "registers/forms/TfrmCadastro.h"

#include <cstdint>

class QGroupBox;
class QPushButton;

namespace employees::forms {

class TfDependente : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    // `operador`: the operator logged in (only "root" sees "Corrigir Dep").
    TfDependente(registers::forms::RegisterEnv env, std::int64_t pessoa, const QString& nomePessoa,
                 const QString& operador, QWidget* parent = nullptr);
    ~TfDependente() override;

    QGroupBox* grupoPensao() const { return m_pensao; }
    QPushButton* btnCorrige = nullptr;
    QPushButton* btnCorrige2 = nullptr;

    // Reads the person's dependants again (by name) and shows the last one.
    void lerDependentes();

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void btnCorrigeClick();
    void btnCorrige2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfDependente(QString anterior, registers::forms::RegisterEnv&& env, std::int64_t pessoa, const QString& nomePessoa,
                 const QString& operador, QWidget* parent);
    void mostrarPensao();
    void restaurarNomeform();

    std::int64_t m_pessoa;
    QString m_anterior;
    bool m_restaurado = false;
    QGroupBox* m_pensao = nullptr;
};

// Opens the dependants of a person modally and gives the form in front back after.
void AbrirDependentes(registers::forms::RegisterEnv env, std::int64_t pessoa, const QString& nomePessoa,
                      const QString& operador, QWidget* parent);

} // namespace employees::forms
