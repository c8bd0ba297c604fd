#include "calculation/ImpostosMotor.h"

#include "data/ChaveMatricula.h"

#include "calculation/ImpostosLoads.h"
#include "calculation/ItemLoads.h"
#include "calculation/ItensFolha.h"
#include "data/PayRowStore.h"
#include "data/SomasSinalizadas.h"

#include <algorithm>
#include <limits>
#include <optional>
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

// What the month's own-scheme base reads of each bond's rows of some competences,
// per competence and payroll type: the credits and debits of its own-scheme rows
// (an event the routine counts stands for them all), and whether it has rows at all.
// Each bond by its registration's key, one table per competence and payroll type.
class SomasPropriasMes
{
public:
    // The rows of a block's bonds, one per competence and payroll type.
    FolhasItens folhas(const DadosImpostos& bloco, const QStringList& competencias) const
    {
        FolhasItens f;
        for (auto it = bloco.vinculos.cbegin(); it != bloco.vinculos.cend(); ++it) {
            const auto chave = m_chaves.procurar(it.key());
            if (!chave)
                continue;
            std::vector<PayRow>* linhas = nullptr;
            for (const Folha& folha : m_folhas) {
                const Soma* x = folha.somas.procurar(*chave);
                if (!x)
                    continue;
                if (!linhas)
                    linhas = &f.porMatricula[it.key()];
                PayRow r;
                r.matricula = it.key();
                r.anoRef = competencias[folha.competencia].left(4);
                r.mesRef = competencias[folha.competencia].mid(4);
                r.tipoFolha = folha.tipoFolha;
                if (x->temEvento) {
                    r.cdProvento = x->evento;
                    r.vlTotalPro = x->creditos;
                    r.vlTotalDsp = x->debitos;
                }
                linhas->push_back(std::move(r));
            }
        }
        return f;
    }

    // A row of `matricula` in a competence and payroll type; with `evento`, an
    // own-scheme row the routine counts, its amounts added.
    void somar(const QString& matricula, int competencia, QChar tipoFolha, std::optional<std::int64_t> evento = {},
               sys::Currency creditos = {}, sys::Currency debitos = {})
    {
        auto folha = std::find_if(m_folhas.begin(), m_folhas.end(), [&](const Folha& x) {
            return x.competencia == competencia && x.tipoFolha == tipoFolha;
        });
        if (folha == m_folhas.end())
            folha = m_folhas.insert(m_folhas.end(), Folha{competencia, tipoFolha, {}});
        Soma& x = folha->somas[m_chaves.chave(matricula)];
        if (!evento)
            return;
        if (!x.temEvento) {
            x.evento = *evento;
            x.temEvento = true;
        }
        x.creditos += creditos;
        x.debitos += debitos;
    }

private:
    struct Soma
    {
        std::int64_t evento = 0;
        bool temEvento = false; // else no own-scheme row the routine counts
        sys::Currency creditos, debitos;
    };
    struct Folha
    {
        int competencia; // among the run's competences
        QChar tipoFolha;
        data::PorChave<Soma> somas;
    };
    data::ChavesMatricula m_chaves;
    std::vector<Folha> m_folhas;
};

// Reads the sums of every bond of the competences ("YYYYMM"): the own-scheme rows
// through the events' index (the database starts from the few own-scheme events),
// and the rows of the bonds taxed over the person's gross, each such bond's rows of
// the competences through the registration index. Two statements, nothing sorted.
SomasPropriasMes lerSomasPropriasMes(db::Transaction& tx, const QStringList& competencias, const TabelasItens& registros)
{
    QStringList condicoes;
    for (int i = 0; i < competencias.size(); ++i)
        condicoes << QStringLiteral("(F.ANO_REF = :A%1 AND F.MES_REF = :M%1)").arg(i);
    const QString nasCompetencias = QStringLiteral("(") + condicoes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    const auto vincular = [&](db::Query& q) {
        for (int i = 0; i < competencias.size(); ++i) {
            q.bind(QStringLiteral("A%1").arg(i), competencias[i].left(4));
            q.bind(QStringLiteral("M%1").arg(i), competencias[i].mid(4));
        }
        q.execute();
    };
    const auto competenciaDe = [&](const db::Query& q) {
        return int(competencias.indexOf(q.value(1).toString() + q.value(2).toString()));
    };
    const auto tipoDe = [](const db::Value& v) {
        const QString t = v.toString();
        return t.isEmpty() ? QChar(kFolhaNormal) : t.at(0);
    };
    SomasPropriasMes s;
    db::Query proprias(tx, QStringLiteral(
        "SELECT F.MATRICULA, F.ANO_REF, F.MES_REF, F.TIPOFOLHA, F.CD_PROVENTO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP "
        "FROM PROVENTOS P JOIN FOLHA F ON F.CD_PROVENTO = P.CODIGO WHERE %1 "
        "AND P.AC_PMSS = 'S' AND COALESCE(P.CPROV, '') <> 'DP'").arg(nasCompetencias));
    vincular(proprias);
    while (proprias.next()) {
        const int c = competenciaDe(proprias);
        if (c < 0)
            continue;
        const std::int64_t codigo = proprias.value(4).toInt();
        const EventoItem* e = registros.evento(codigo);
        // A row the routine does not count still tells that the bond has rows.
        if (e && e->acPmss && e->cprov != QLatin1String("DP"))
            s.somar(proprias.value(0).toString(), c, tipoDe(proprias.value(3)), codigo,
                    proprias.value(5).toCurrency(), proprias.value(6).toCurrency());
        else
            s.somar(proprias.value(0).toString(), c, tipoDe(proprias.value(3)));
    }
    db::Query brutos(tx, QStringLiteral(
        "SELECT F.MATRICULA, F.ANO_REF, F.MES_REF, F.TIPOFOLHA FROM VINCULOS_FUNCIONARIO VF "
        "JOIN FOLHA F ON F.MATRICULA = VF.MATRICULA || '' WHERE VF.INSS_BRUTO_2VINCULOS = 'S' AND %1")
                         .arg(nasCompetencias));
    vincular(brutos);
    while (brutos.next())
        if (const int c = competenciaDe(brutos); c >= 0)
            s.somar(brutos.value(0).toString(), c, tipoDe(brutos.value(3)));
    return s;
}
} // namespace motor_impostos_detail
using motor_impostos_detail::lerSomasPropriasMes;
using motor_impostos_detail::SomasPropriasMes;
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

int MotorImpostos::basesPropriasEmLote(const QStringList& competencias,
                                       const std::function<bool(data::PedidoBasePropria&)>& proximo,
                                       const std::function<void(const data::PedidoBasePropria&, sys::Currency)>& resposta)
{
    using data::PedidoBasePropria;
    const auto porRotina = [this](const PedidoBasePropria& p) {
        return p.decimo13 ? BaseCalculoPMSS13(p.matricula, p.mes, p.ano, p.tipoFolha, p.tipoDecimo)
                          : BaseCalculoPMSS(p.matricula, p.mes, p.ano, p.tipoFolha, p.tipoDecimo);
    };
    PedidoBasePropria pedido;
    bool haPedido = proximo(pedido);
    if (!haPedido)
        return 0;
    if (!m_tx || competencias.isEmpty()) {
        for (; haPedido; haPedido = proximo(pedido))
            resposta(pedido, porRotina(pedido));
        return 0;
    }

    // The registers without the bonds (the bonds come a block of persons at a time).
    int comandos = 0;
    if (!m_registrosLote) {
        CargaItens itens(*m_tx);
        CargaImpostos impostos(*m_tx);
        m_registrosLote.emplace(RegistrosLote{itens.registros(), impostos.registros()});
        comandos += itens.comandos() + impostos.comandos();
    }
    const TabelasItens& registros = m_registrosLote->itens;
    const DadosImpostos& base = m_registrosLote->impostos;

    const auto tipoDe = [](const PedidoBasePropria& p) {
        return p.tipoFolha.isEmpty() ? QChar(kFolhaNormal) : p.tipoFolha.at(0);
    };
    // The month's base (BaseCalculoPMSS without the final 13th's accumulated base)
    // depends on the bond, the competence and the payroll type only.
    const auto doMes = [&](const PedidoBasePropria& p) {
        const TTipoDecimo td = tipoDecimoDoCodigo(p.tipoDecimo);
        return !p.decimo13
               && !(td == tdFinal && tipoDe(p) == QLatin1Char(kFolhaDecimo) && base.configuracao.basePmss13);
    };
    // A month's base kept: by competence and payroll type, then by the registration's key.
    const auto guardada = [&](const PedidoBasePropria& p) -> const sys::Currency* {
        const auto folha = m_basesMes.find(p.ano + p.mes + u'|' + tipoDe(p));
        if (folha == m_basesMes.end())
            return nullptr;
        const auto k = m_chavesBases.procurar(p.matricula);
        return k ? folha->second.procurar(*k) : nullptr;
    };
    const auto guardar = [&](const PedidoBasePropria& p, sys::Currency b) {
        m_basesMes[p.ano + p.mes + u'|' + tipoDe(p)][m_chavesBases.chave(p.matricula)] = b;
    };
    // Answers what needs no block: the 13th's bases by their routine, a month's base
    // already worked out (an earlier run over the same competence) from memory.
    const auto semBloco = [&](const PedidoBasePropria& p) {
        if (!doMes(p)) {
            resposta(p, porRotina(p));
            return true;
        }
        const sys::Currency* b = guardada(p);
        if (!b)
            return false;
        resposta(p, *b);
        return true;
    };
    while (haPedido && semBloco(pedido))
        haPedido = proximo(pedido);
    if (!haPedido)
        return comandos;

    // The rows the month's base reads, as sums: of every bond, per competence and
    // payroll type, its own-scheme rows (events with AC_PMSS 'S' other than DP: their
    // credits and debits summed where the routine would sum them) and whether a bond
    // taxed over the person's gross (INSS_BRUTO_2VINCULOS 'S', whose rows take the base
    // from its person's other bonds) has rows there. Two narrow reads over the
    // competences' rows, neither fetching a bond's rows by its registration.
    const SomasPropriasMes somas = lerSomasPropriasMes(*m_tx, competencias, registros);
    comandos += 2;
    // The month's base of a bond of the block (the routine reads of the bond only its
    // registration; the rest comes from the tax data); a bond the block lacks by its routine.
    const auto responder = [&](const PedidoBasePropria& p, const DadosImpostos& bloco, const FolhasItens& folhas) {
        if (semBloco(p))
            return;
        if (!bloco.vinculo(p.matricula)) {
            resposta(p, porRotina(p));
            return;
        }
        VinculoItem v;
        v.matricula = p.matricula;
        const ItemContext ic{registros, folhas, v, p.ano, p.mes, tipoDe(p), QString(), QDate::currentDate()};
        const sys::Currency b = calculation::BaseCalculoPMSS(ImpostoContext{ic, bloco}, tipoDecimoDoCodigo(p.tipoDecimo));
        guardar(p, b);
        resposta(p, b);
    };
    CargaImpostos impostos(*m_tx);
    impostos.vinculosEmBlocos(base, std::nullopt, m_pessoasPorBloco, [&](const DadosImpostos& bloco) {
        if (!haPedido)
            return;
        std::int64_t ultima = std::numeric_limits<std::int64_t>::min();
        for (auto it = bloco.porPessoa.cbegin(); it != bloco.porPessoa.cend(); ++it)
            ultima = std::max(ultima, it.key());
        const FolhasItens folhas = somas.folhas(bloco, competencias);
        for (; haPedido && pedido.pessoa <= ultima; haPedido = proximo(pedido))
            responder(pedido, bloco, folhas);
    }, false);
    comandos += impostos.comandos();
    for (; haPedido; haPedido = proximo(pedido))
        if (!semBloco(pedido))
            resposta(pedido, porRotina(pedido));
    return comandos;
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

QHash<QString, sys::Currency> BasesIrrfMes(db::Transaction& tx, const QString& ano, const QString& mes,
                                           const QString& tipoFolha, int* comandos)
{
    struct SomaMes
    {
        sys::Currency ir;               // the month's IR flagged sum
        sys::Currency deducoesEventos;  // the legal deductions inside it
    };
    QHash<QString, SomaMes> somas;
    data::lerSomasSinalizadasFolha(
        tx, ano, mes, tipoFolha, std::nullopt, comandos,
        [&](const QString& matricula, const data::SomasSinalizadas& s) {
            somas.insert(matricula, {s.ir - s.irDecimo, s.irDeducoes - s.irDeducoesDecimo});
        },
        [](const QString&, sys::Currency) {});
    QHash<QString, sys::Currency> bases;
    // A bond the bonds' register does not hold has no deductions.
    for (auto it = somas.cbegin(); it != somas.cend(); ++it)
        bases.insert(it.key(), std::max(it->ir, sys::Currency()));
    if (somas.isEmpty())
        return bases;
    CargaImpostos carga(tx);
    const DadosImpostos registros = carga.registros();
    const QChar tipo = tipoFolha.isEmpty() ? QChar(kFolhaNormal) : tipoFolha.at(0);
    constexpr int kPessoasPorBloco = 1000;
    carga.vinculosEmBlocos(registros, std::nullopt, kPessoasPorBloco, [&](const DadosImpostos& bloco) {
        QStringList comLinhas;
        QHash<QString, sys::Currency> deducoesEventos;
        for (auto v = bloco.vinculos.cbegin(); v != bloco.vinculos.cend(); ++v) {
            const auto s = somas.constFind(v.key());
            if (s == somas.cend())
                continue;
            comLinhas << v.key();
            deducoesEventos.insert(v.key(), s->deducoesEventos);
        }
        const QHash<QString, sys::Currency> deducoes =
            DeducoesIRRFFolha(bloco, ano, mes, tipo, comLinhas, deducoesEventos);
        for (auto d = deducoes.cbegin(); d != deducoes.cend(); ++d)
            bases.insert(d.key(), std::max(somas.value(d.key()).ir - d.value(), sys::Currency()));
    });
    if (comandos)
        *comandos += carga.comandos();
    return bases;
}

} // namespace calculation
