#include "calculation/CalculoAbertura.h"

#include "calculation/CalculoLote.h"
#include "data/PayRow.h"

#include <stdexcept>

namespace calculation {

void calcularVinculosAbertura(const CalculoAbertura& abertura, const std::vector<VinculoACalcular>& vinculos,
                              const std::function<bool(int, int)>& progresso)
{
    db::Transaction& tx = abertura.db.tx;
    const Motor motor = motorConfigurado(lerConfiguracaoCalculo(tx));
    if (!(motor == Motor::Novo ? abertura.motores.novo : abertura.motores.antigo))
        throw std::logic_error(motor == Motor::Novo ? "the newer calculation engine is not available"
                                                    : "the older calculation engine is not available");
    const std::vector<VinculoLote> lote = vinculosDoLote(vinculos);
    calcularVinculosLote(CalculoLote{tx, abertura.ano, abertura.mes, QChar(kFolhaNormal), motor, abertura.usuario,
                                     abertura.hoje, abertura.mensagens},
                         lote, progresso);
}

std::vector<VinculoLote> vinculosDoLote(const std::vector<VinculoACalcular>& vinculos)
{
    std::vector<VinculoLote> lote;
    lote.reserve(vinculos.size());
    for (const VinculoACalcular& v : vinculos) {
        VinculoLote l;
        l.matricula = v.matricula;
        l.cdFunciona = v.cdFunciona;
        if (!v.cdNivSal.isNull())
            l.nivsal = v.cdNivSal.toInt();
        l.cdCargo = v.cdCargo;
        l.tipoDecimo = StringTipoDecimo(QString(v.tipoDecimo));
        lote.push_back(std::move(l));
    }
    return lote;
}

} // namespace calculation
