#include "calculation/CalculoFolha.h"

#include <stdexcept>

namespace calculation {

ConfiguracaoCalculo lerConfiguracaoCalculo(db::Transaction& tx)
{
    ConfiguracaoCalculo c;
    {
        db::Query q(tx, QStringLiteral(
            "SELECT FIRST 1 CALCULOS_NOVOS, INS_EVE_LIC_MED, CAD_FERIAS_AUTOMATICO, ABAT_IRRF, DIG_PM_INSS_IR, "
            "BASE_PMSS13, SALARIO_FAMILIA FROM PARAMS_SYSTEM"));
        q.execute();
        if (q.next()) {
            c.CALCULOS_NOVOS = q.value(0).toString().trimmed();
            c.INS_EVE_LIC_MED = q.value(1).toString().trimmed();
            c.CAD_FERIAS_AUTOMATICO = q.value(2).toString().trimmed();
            c.ABAT_IRRF = q.value(3).toString().trimmed();
            c.DIG_PM_INSS_IR = q.value(4).toString().trimmed();
            c.BASE_PMSS13 = q.value(5).toString().trimmed();
            c.SALARIO_FAMILIA = q.value(6).toString().trimmed();
        }
    }
    c.TABINSS_SFPM =
        db::scalar(tx, QStringLiteral("SELECT FIRST 1 TABINSS_SFPM FROM ENTIDADE WHERE ENT_PADRAO = 'S'")).toString().trimmed();
    return c;
}

Motor motorConfigurado(const ConfiguracaoCalculo& configuracao)
{
    return configuracao.CALCULOS_NOVOS == QLatin1String("S") ? Motor::Novo : Motor::Antigo;
}

std::unique_ptr<CalculoFolha> EscolherCalculo(const Motores& motores, ContextoCalculo& contexto, Motor sempre)
{
    const FabricaCalculo& fabrica = sempre == Motor::Novo ? motores.novo : motores.antigo;
    if (!fabrica)
        throw std::logic_error(sempre == Motor::Novo ? "the newer calculation engine is not available"
                                                     : "the older calculation engine is not available");
    return fabrica(contexto);
}

std::unique_ptr<CalculoFolha> EscolherCalculo(const Motores& motores, ContextoCalculo& contexto)
{
    return EscolherCalculo(motores, contexto, motorConfigurado(contexto.configuracao));
}

} // namespace calculation
