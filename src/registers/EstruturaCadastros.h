#pragma once
// The registers of the body's structure described as data: the entity, the
// managing units and sub-entities, organs, budget units, funding sources,
// sectors and postings (older and newer forms), the entity's bank accounts,
// and the small lists (departments, districts, unions, courses,
// specialisations, holidays, work schedules). Forms with rules of their own
// start from these descriptions and add their buttons' rules.

#include "registers/RegisterDescription.h"

namespace registers {

RegisterDescription descricaoEntidade();          // "Identificação da Entidade"
RegisterDescription descricaoUnidadeGestora();    // "Cadastro de Unidades Gestoras"
RegisterDescription descricaoSubEntidades();      // "Cadastro de Sub-entidades"
// Organs; `numerado`: the numbered structure (PARAMS_SYSTEM.REL_ORG_UO_FON_SET = 1).
RegisterDescription descricaoOrgao(bool numerado);
RegisterDescription descricaoUnidOrc(bool numerado);
RegisterDescription descricaoFonte();
RegisterDescription descricaoSetorAntigo();       // the older sector form
RegisterDescription descricaoSetores();           // the newer sector form
RegisterDescription descricaoLotacaoAntiga();     // the older posting form
RegisterDescription descricaoLotacoes();          // the newer posting form
RegisterDescription descricaoContasEntidade();
RegisterDescription descricaoDepartamento();
RegisterDescription descricaoDistrito();
RegisterDescription descricaoSindicato();
RegisterDescription descricaoCurso();
RegisterDescription descricaoEspecializacao();
RegisterDescription descricaoFeriados();
RegisterDescription descricaoHorariosTrabalho();

// Permission codes the registers use when their command sets none.
inline const QString kCodigoEntidade = QStringLiteral("T2368001");
inline const QString kCodigoUnidadeGestora = QStringLiteral("T2369022");
// The holiday register's menu entry asks no right and sets no code; its
// buttons ask on the code of the structure's small registers (departments).
inline const QString kCodigoFeriados = QStringLiteral("T2367701");

// Sector list of the newer form: sectors with organ and budget unit, in number order.
inline const QString kListaSetoresNumerados = QStringLiteral(
    "select s.* from setor s, orgao o, unid_orc uo where s.cd_unid_orc = uo.codigo and s.cd_orgao = o.codigo "
    "order by o.NUM_ORGAO,uo.NUM_UO,s.NUM_SETOR");

} // namespace registers
