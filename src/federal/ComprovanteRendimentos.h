#pragma once
// The yearly income statements over DADOS_IRRF: one row per CPF, name, DIRF
// class and entity, the kinds of the months in which the person has pay rows
// under the filter (the final thirteenth counted as month "13") added up and
// laid side by side, with the entity's name and CNPJ and the class's nature of
// income; ordered by entity, name and CPF.

#include "data/FiltroBase.h"

#include <QString>

namespace federal {

struct ParametrosComprovanteRend
{
    data::FiltroBaseEscolhas escolhas; // the year (ano), bond types, codes or advanced lists; month and type unused
    QString banco;                     // the bond's bank as typed; empty: any (the advanced bank list when advanced)
    QString colacaoNomes;              // data::colacaoNomes: names in the order of the persons' name columns
};

// CPF, NOME, ID_VINC_DIRF, COD_ENT, RENDIMENTOS (income less DED_APON), PREV_OFIC,
// PENSAO, DESC_RETIDO, DECIMO_VALOR, DECIMO_PREV, DECIMO_IRRF, DECIMO_PENSAO,
// DED_APON, DED_DEP, DECIMO_LIQUIDO (the thirteenth less its contribution, tax,
// alimony and dependants' deduction), RAZAO_SOCIAL, INSCRICAO, NAT_REND. A
// missing kind counts as zero. A CPF shared by two person numbers counts its
// figures once.
data::CondicaoFiltro consultaComprovanteRend(const ParametrosComprovanteRend& p);

} // namespace federal
