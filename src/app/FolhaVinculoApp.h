#pragma once
// The payroll listing by bond in the program: its main-menu entry stays hidden, so no
// command reaches it; its filter is registered by class name and its opener,
// "TfFolha.ProVnculo1Click", asks the read right on R000063S before it shows the filter.

#include "ui/TFrmFiltroBase.h"

#include <functional>

namespace app {

class FormRegistry;
struct FormRequest;

inline constexpr const char* kAbridorFolhaVinculo = "TfFolha.ProVnculo1Click";
inline constexpr const char* kCodigoFolhaVinculo = "R000063S";

// `contexto` gives the filter's context for a request.
void registrarFolhaVinculo(FormRegistry& registro, std::function<ui::FiltroBaseContext(const FormRequest&)> contexto);

} // namespace app
