#pragma once
// A rescission that pays the vacation due of a completed period besides the
// notice's twelfths, on a new installation's database: the case of
// RescisaoProjecaoCasos calculated, then "Férias Vencidas" ticked and
// "Calcular" run again, as the clerk does it.

#include "RescisaoProjecaoCasos.h"

#include <functional>

namespace rescisao_vencidas {

using rescisao_projecao::CasoRescisao;
using rescisao_projecao::InstalacaoNova;

// The bond "0000001" with its person's PIS and work card, its rescission of
// case `c` calculated and calculated again with the vacation due (`antes`, when
// given, run between the two, such as a vacation registered); whether both
// runs went through.
inline bool calcularComVencidas(InstalacaoNova& e, const CasoRescisao& c, const char* novo,
                                const std::function<void()>& antes = {})
{
    if (!rescisao_projecao::calcularRescisao(e, c, novo))
        return false;
    if (antes)
        antes();
    e.tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = '12034567899', CTPS = '1234567', SERIE_CTPS = '00012', "
                 "UF_CTPS = 'CE' WHERE MATRICULA = (SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO "
                 "WHERE MATRICULA = '0000001')");
    e.tx.execute("UPDATE RESCISAO SET FERIAS_VENCIDAS = 'S' WHERE MATRICULA = '0000001'");
    e.tx.commitRetaining();
    const QDate deslig = QDate::fromString(QString::fromLatin1(c.deslig), Qt::ISODate);
    const std::int64_t codigo =
        db::scalar(e.tx, "SELECT MAX(CODIGO) FROM RESCISAO WHERE MATRICULA = '0000001'").toInt();
    FuncaoGeral::SqlEnv env;
    leave::AmbienteRescisao a{FuncaoGeral::DbCtx{e.tx, env},
                              calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
                              QStringLiteral("root"), &e.mensagens};
    a.hoje = [deslig] { return deslig; };
    e.mensagens.textos.clear();
    leave::CalculoRescisao calculo(a, {});
    return calculo.calcular(*leave::lerRescisao(e.tx, codigo), deslig.toString(QStringLiteral("yyyy")),
                            deslig.toString(QStringLiteral("MM")));
}

} // namespace rescisao_vencidas
