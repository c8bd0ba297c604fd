#pragma once
// "LISTAGEM DE LOTAÇÕES": each posting with bonds, its code, name and number
// of bonds, under the page frame of the entity in use (its address line in
// the footer). No menu entry opens it; the program knows it by name.

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace registers::reports {

class TRptLotacao
{
public:
    // The postings with bonds and their counts, by posting code.
    static report::DataSource linhas(const FuncaoGeral::DbCtx& c);
    // The entity in use as the frame prints it (name, CNPJ, address line).
    static report::EntityInfo entidade(const FuncaoGeral::DbCtx& c);
    static report::Report definicao(const report::EntityInfo& entidade);
    // The laid-out document, ready for the preview or an export.
    static report::Document documento(const FuncaoGeral::DbCtx& c);
};

} // namespace registers::reports
