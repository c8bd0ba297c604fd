#pragma once
// "Editar motivos de rejeição de consignação": the Banco do Pará instalments of the competence
// (CONSIG_REG) with their reason, edited in upper case; of the register buttons only Editar,
// Salvar, Cancelar and Sair; the funding sources shown beside.

#include "ui/TfrmBase.h"

class TDm;

namespace ui {
class DBEdit;
class DBGrid;
} // namespace ui

namespace loans::forms {

class TFrmEditarMotivoConsig : public ui::TfrmBase
{
    Q_OBJECT

public:
    TFrmEditarMotivoConsig(TDm& dm, ui::RegisterFormContext context, QWidget* parent = nullptr);

    // Opens the competence's rows (YYYYMM) and the funding sources.
    void abrir(const QString& competencia);

    ui::DBEdit* EdMatricula = nullptr;
    ui::DBEdit* EdNome = nullptr;
    ui::DBEdit* EdMotivo = nullptr;
    ui::DBGrid* GridFontes = nullptr;

private:
    TDm& m_dm;
};

} // namespace loans::forms
