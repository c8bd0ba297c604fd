#include "courts/BlocoPorNome.h"

namespace courts {

QString blocoPorNome(const QString& entradas, const QString& saidas, const QString& declaracoes, const QString& corpo)
{
    // NOME is never null: the first name differs from the empty previous one.
    return QStringLiteral("execute block ") + (entradas.isEmpty() ? QString() : u'(' + entradas + u')')
         + QStringLiteral(" returns (") + saidas
         + QStringLiteral(") as declare variable NOME_GRUPO type of column FUNCIONARIO.NOME; "
                          "declare variable NOME_ANTERIOR type of column FUNCIONARIO.NOME; ")
         + declaracoes
         + QStringLiteral("begin for select fn.NOME from FUNCIONARIO fn order by fn.NOME into :NOME_GRUPO do "
                          "if (NOME_ANTERIOR is null or NOME_GRUPO <> NOME_ANTERIOR) then begin "
                          "NOME_ANTERIOR = NOME_GRUPO; ")
         + corpo + QStringLiteral(" end end");
}

} // namespace courts
