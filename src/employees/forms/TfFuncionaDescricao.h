#pragma once
// The controls of the employee register as data: the person's fields (data
// source 0, TDm.TblFuncionario), the bond's fields (data source 1,
// TDm.tblVincFunc) and, for PA, the SAGRES-PA record's (data source 2). Each
// field's group names the box that holds it; TfFunciona places the boxes on
// its tabs.

#include "registers/RegisterDescription.h"

namespace employees::forms {

inline constexpr int kFontePessoa = 0;
inline constexpr int kFonteVinculo = 1;
inline constexpr int kFonteSagresPa = 2;
inline constexpr int kFonteTcm = 3;      // CE: the bond's court record (TDm.TblFunc_TCM_CE)
inline constexpr int kFonteBeneficio = 4; // CE: the bond's benefit row (TDm.IBQBeneficioRPPS)

// Group boxes of a retired or pensioner bond's benefit row: the retirement
// (type '15'), the pension (type '16') and what both share, shown with either.
inline const QStringList kGruposBeneficio = {QStringLiteral("Dados da Aposentadoria"),
                                             QStringLiteral("Dados da Pensão"), QStringLiteral("Dados do Benefício")};

// Group boxes of the court sub-tab "Dados do Tcm - (F7)" (CE).
inline const QStringList kGruposTcm = {
    QStringLiteral("Classificação do Agente"), QStringLiteral("Ato de Nomeação"), QStringLiteral("Amparo Legal"),
    QStringLiteral("Desligamento"), QStringLiteral("Reingresso"), QStringLiteral("Cargo Comissionado")};

// Group boxes of the person tab and of the two bond pages.
inline const QStringList kGruposPessoa = {
    QStringLiteral("Identificação"), QStringLiteral("Documentos"), QStringLiteral("Endereço"),
    QStringLiteral("Família e Formação")};
inline const QStringList kGruposBasicos = {
    QStringLiteral("Vínculo"), QStringLiteral("Dados Bancários"), QStringLiteral("Carga Horária"),
    QStringLiteral("Estrutura e Cargo"), QStringLiteral("SAGRES-PA")};
inline const QStringList kGruposComplementares = {
    QStringLiteral("Previdência e Impostos"), QStringLiteral("Situação e Contrato"),
    QStringLiteral("Tribunal (MA)"), QStringLiteral("SIAI (RN)")};

registers::RegisterDescription descricaoFunciona();

// The court record's fields (FUNCIONARIO_TCMCE) on a data source, in the groups
// of kGruposTcm, shown for the states given (empty: every state).
void adicionarCamposTcm(std::vector<registers::FieldDescription>& campos, int source, const QStringList& ufs);

// The benefit row's fields (BENEFICIO_RPPS) on a data source, in the groups of
// kGruposBeneficio, on a page, shown for the states given (empty: every state).
void adicionarCamposBeneficio(std::vector<registers::FieldDescription>& campos, int source, const QString& page,
                              const QStringList& ufs);

} // namespace employees::forms
