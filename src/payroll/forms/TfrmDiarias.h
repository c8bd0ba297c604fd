#pragma once
// "Diárias": the per diems of the bonds. The days and the total follow the
// dates, the unit value and the half per diem while a per diem is inserted
// or edited; the save checks the act's date and the trip's dates first; the
// "Localizar" text narrows the list by the person's name.

#include "registers/forms/TfrmCadastro.h"

class QCheckBox;
class QLineEdit;

namespace payroll::forms {

class TfrmDiarias : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfrmDiarias(registers::forms::RegisterEnv env, QWidget* parent = nullptr);

    QCheckBox* CBMeiaDiar = nullptr;
    QLineEdit* ELocalizar = nullptr;

    // The list of the "Localizar" text, with the per diem of this code current.
    void ExibeDados(const db::Value& codigo = {});

public slots:
    void BTNnovoClick() override;
    void BTNeditarClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;

private:
    void campoMudou(ds::Field* f);
    void meiaMudou(bool marcada);
    void mostrarMeia();
    void recalcularValor();
    bool m_mostrando = false;
};

} // namespace payroll::forms
