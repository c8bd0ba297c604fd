#pragma once
// "Tipo de Afastamento": the leave types, with their codes shown in two digits
// as the leaves store them.

#include "registers/forms/TfrmCadastro.h"

namespace leave::forms {

class TFrmTipoAfast : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmTipoAfast(registers::forms::RegisterEnv env, QWidget* parent = nullptr);
    ~TFrmTipoAfast() override;

private:
    void mostrarCodigoComDoisDigitos(bool ligar);
};

} // namespace leave::forms
