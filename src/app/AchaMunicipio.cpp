#include "app/AchaMunicipio.h"

#include "data/FuncaoGeralLookups.h"
#include "data/TDmAux.h"

namespace app {

void ACHA_MUNICIPIO(TDmAux& dmAux, const FuncaoGeral::SqlEnv& env, const QString& codigoIbge, QString& nome,
                    QString& uf)
{
    if (codigoIbge.isEmpty()) {
        nome.clear();
        uf.clear();
        return;
    }
    ds::Dataset& municipios = dmAux.TblMunicipio;
    // COD_IBGE is VARCHAR(8): a longer text is bound as null and matches nothing.
    FuncaoGeral::SelectSQL(municipios, QStringLiteral("SELECT * FROM MUNICIPIO WHERE COD_IBGE = :COD_IBGE"),
                           {{QStringLiteral("COD_IBGE"), FuncaoGeral::ParamTexto(codigoIbge, 8)}}, false, env);
    municipios.first();
    if (municipios.isEmpty()) {
        nome.clear();
        uf.clear();
        return;
    }
    nome = municipios.fieldByName(QStringLiteral("NOME_MUNICIPIO")).value().toString();
    uf = municipios.fieldByName(QStringLiteral("COD_UF")).value().toString();
}

} // namespace app
