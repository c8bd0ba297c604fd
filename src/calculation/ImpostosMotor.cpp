#include "calculation/ImpostosMotor.h"

#include "calculation/ImpostosLoads.h"
#include "calculation/ItemLoads.h"
#include "calculation/ItensFolha.h"

#include <stdexcept>

namespace calculation {

MotorImpostos::MotorImpostos(db::Transaction& tx) : m_tx(&tx)
{
    m_carregarFolhas = [this](const QString& ano, const QString& mes) {
        CargaItens carga(*m_tx);
        FolhasItens f = carga.folhas(ano, mes);
        return f;
    };
}

MotorImpostos::MotorImpostos(TabelasItens tabelas, DadosImpostos dados,
                             std::function<FolhasItens(const QString&, const QString&)> folhas)
    : m_tabelas(std::move(tabelas)), m_dados(std::move(dados)), m_carregarFolhas(std::move(folhas))
{
}

void MotorImpostos::carregarRegistros()
{
    if (m_tabelas && m_dados)
        return;
    CargaItens itens(*m_tx);
    m_tabelas = itens.tabelas();
    CargaImpostos impostos(*m_tx);
    m_dados = impostos.dados();
}

const FolhasItens& MotorImpostos::folhas(const QString& ano, const QString& mes)
{
    const QString chave = ano + mes;
    auto it = m_folhas.find(chave);
    if (it == m_folhas.end()) {
        FolhasItens f = m_carregarFolhas(ano, mes);
        f.indexar();
        it = m_folhas.emplace(chave, std::move(f)).first;
    }
    return it->second;
}

template <class F>
auto MotorImpostos::comVinculo(const QString& matricula, const QString& ano, const QString& mes,
                               const QString& tipoFolha, F f)
{
    carregarRegistros();
    const VinculoItem* v = m_tabelas->vinculo(matricula);
    if (!v || !m_dados->vinculo(matricula))
        throw std::runtime_error(QStringLiteral("Vínculo %1 não encontrado.").arg(matricula).toStdString());
    const QChar tipo = tipoFolha.isEmpty() ? QChar(kFolhaNormal) : tipoFolha.at(0);
    const ItemContext ic{*m_tabelas, folhas(ano, mes), *v, ano, mes, tipo, QString(), QDate::currentDate()};
    return f(ImpostoContext{ic, *m_dados});
}

int MotorImpostos::NumDepend(const QString& cd_funciona, const QString& mes, const QString& ano, const QString& ir)
{
    if (cd_funciona.trimmed().isEmpty())
        return 0;
    carregarRegistros();
    bool ok = false;
    const std::int64_t pessoa = cd_funciona.trimmed().toLongLong(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("Código de pessoa inválido: %1.").arg(cd_funciona).toStdString());
    return calculation::NumDepend(*m_dados, pessoa, mes, ano, ir);
}

QHash<std::int64_t, int> MotorImpostos::NumDependCompetencia(const QString& mes, const QString& ano, const QString& ir)
{
    carregarRegistros();
    QHash<std::int64_t, int> r;
    for (auto it = m_dados->dependentes.cbegin(); it != m_dados->dependentes.cend(); ++it)
        r.insert(it.key(), calculation::NumDepend(*it, mes, ano, ir));
    return r;
}

sys::Currency MotorImpostos::FaixaInss(const QString& mes, const QString& ano, const QString& matricula,
                                       const QString& sTipoFolha, sys::Currency salinss)
{
    carregarRegistros();
    return calculation::FaixaInss(m_dados->tabelas, mes, ano, matricula,
                                  sTipoFolha.isEmpty() ? QChar(kFolhaNormal) : sTipoFolha.at(0), salinss);
}

sys::Currency MotorImpostos::TetoMaximoINSS(const QString& ano, const QString& mes)
{
    carregarRegistros();
    return calculation::TetoMaximoINSS(m_dados->tabelas, ano, mes);
}

sys::Currency MotorImpostos::CalculaIRRF_Autonomo(const QString& Ano, const QString& mes, int Dependentes,
                                                  sys::Currency Bruto, sys::Currency Previdencia, const QDate&)
{
    carregarRegistros();
    return calculation::CalculaIRRF_Autonomo(m_dados->tabelas, Ano, mes, Dependentes, Bruto, Previdencia);
}

sys::Currency MotorImpostos::BasePMSS(const QString&, const QString&, const QString&)
{
    carregarRegistros();
    return calculation::BasePMSS(*m_tabelas);
}

sys::Currency MotorImpostos::DeducoesIRRF(const QString&, const QString& matricula, const QString& mes,
                                          const QString& tipoFolha, const QString& ano)
{
    return comVinculo(matricula, ano, mes, tipoFolha, [](const ImpostoContext& c) { return calculation::DeducoesIRRF(c); });
}

namespace motor_impostos_detail {
TTipoDecimo tipoDecimoDoCodigo(int codigo)
{
    switch (codigo) {
    case 1: return tdAdiantamento;
    case 2: return tdFinal;
    case 3: return tdRescisao;
    default: return tdNone;
    }
}
} // namespace motor_impostos_detail
using motor_impostos_detail::tipoDecimoDoCodigo;

sys::Currency MotorImpostos::BaseCalculoPMSS(const QString& matricula, const QString& mes, const QString& ano,
                                             const QString& tipoFolha, int tipoDecimo)
{
    const TTipoDecimo td = tipoDecimoDoCodigo(tipoDecimo);
    return comVinculo(matricula, ano, mes, tipoFolha,
                      [td](const ImpostoContext& c) { return calculation::BaseCalculoPMSS(c, td); });
}

sys::Currency MotorImpostos::BaseCalculoPMSS13(const QString& matricula, const QString& mes, const QString& ano,
                                               const QString& tipoFolha, int tipoDecimo)
{
    const TTipoDecimo td = tipoDecimoDoCodigo(tipoDecimo);
    return comVinculo(matricula, ano, mes, tipoFolha,
                      [td](const ImpostoContext& c) { return calculation::BaseCalculoPMSS13(c, td); });
}

QHash<QString, sys::Currency> DeducoesIRRFFolha(const DadosImpostos& dados, const QString& ano, const QString& mes,
                                                QChar tipoFolha, const QStringList& comLinhas,
                                                const QHash<QString, sys::Currency>& deducoesEventos)
{
    // One row per bond stands for its rows of the payroll.
    FolhasItens folhas;
    for (const QString& m : comLinhas) {
        PayRow r;
        r.matricula = m;
        r.anoRef = ano;
        r.mesRef = mes;
        r.tipoFolha = tipoFolha;
        folhas.porMatricula[m].push_back(r);
    }
    folhas.indexar();
    const TabelasItens tabelas;
    QHash<QString, sys::Currency> r;
    r.reserve(comLinhas.size());
    for (const QString& m : comLinhas) {
        if (!dados.vinculo(m))
            continue;
        VinculoItem v;
        v.matricula = m;
        const ItemContext ic{tabelas, folhas, v, ano, mes, tipoFolha, QString(), QDate()};
        r.insert(m, calculation::DeducoesIRRF(ImpostoContext{ic, dados}, deducoesEventos.value(m)));
    }
    return r;
}

} // namespace calculation
