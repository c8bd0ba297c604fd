#pragma once
// "Feriados": the date typed in three edits, each moving on to the next when full.

#include "registers/forms/EstruturaFormsSupport.h"

namespace registers::forms {

class TFrmFeriados : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmFeriados(RegisterEnv env, QWidget* parent = nullptr);

};

} // namespace registers::forms
