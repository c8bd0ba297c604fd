#pragma once
// "Layouts de Importação de Eventos": the shapes of the event files the
// import reads. The positional fields show while "1 - Posicional" is chosen,
// the column fields otherwise.

#include "registers/forms/TfrmCadastro.h"

namespace registers::forms {

RegisterDescription descricaoLayoutsEventos();

class TFrmLayoutsEventos : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmLayoutsEventos(RegisterEnv env, QWidget* parent = nullptr);

    bool mostraPosicional() const { return m_posicional; }

private:
    void seguirTipoLayout();
    bool m_posicional = true;
};

} // namespace registers::forms
