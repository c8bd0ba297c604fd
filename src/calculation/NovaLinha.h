#pragma once
// The row an item routine adds for the context's bond, before the routine
// sets its own columns.

#include "calculation/ItemContext.h"

namespace calculation {

// DAT_GERAR, competence, payroll type and USUARIO of the context; the bond's
// person and structure codes; the event and its category; TIPO_CALCULO '1',
// QUANTIDADE 1, ACAO 'C', TIPODECIMO 'N'. TIPOPROV, OPERACAO, FIXO, the base
// and the amount are the routine's to set.
inline PayRow novaLinhaDoVinculo(const ItemContext& c, const EventoItem& evento)
{
    const VinculoItem& v = c.vinculo;
    PayRow r;
    r.datGerar = c.hoje;
    r.anoRef = c.ano;
    r.mesRef = c.mes;
    r.usuario = c.usuario;
    r.cdFunciona = v.cdFunciona;
    r.matricula = v.matricula;
    r.cdDepto = v.departamento;
    r.cdSetor = v.setor;
    r.cdLota = v.lotacao;
    r.cdOrgao = v.orgao;
    r.cdFonte = v.fonte;
    r.vinculo = v.vinculo;
    r.cdCargo = v.cargo;
    r.cdUnidOrc = v.unidOrc;
    r.cdProvento = evento.codigo;
    r.cprov = evento.cprov;
    r.tipoCalculo = QChar(kTipoCalculoEngine);
    r.quantidade = sys::Currency::fromUnits(1);
    r.acao = QChar(kAcaoCalculada);
    r.tipoFolha = c.tipoFolha;
    r.tipoDecimo = QChar(kDecimoNenhum);
    return r;
}

} // namespace calculation
