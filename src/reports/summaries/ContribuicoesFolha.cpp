#include "reports/summaries/ContribuicoesFolha.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace summaries {

namespace {
namespace contribuicoes_impl {

using data::contribuicoes_detalhe::Categoria;

// A row as it is set aside: the bond first, so records sort by it.
struct Registro
{
    std::uint32_t vinculo = 0;
    std::int32_t grupo = -1, modalidade = 0;
    bool conta = false, liquido = false, inss = false, pmss = false;
    bool comPro = false, comDsp = false, comBasePm = false;
    std::uint8_t categoria = 0;
    std::int64_t codigo = 0, pro = 0, dsp = 0, basePm = 0; // raw amounts
    LinhaRepresentante linha;
};
static_assert(std::is_trivially_copyable_v<Registro>);

// A category's text as a pay row may carry it (categoria() gives the category back).
QStringView textoCategoria(std::uint8_t c)
{
    switch (Categoria(c)) {
    case Categoria::SB: return u"SB";
    case Categoria::DP: return u"DP";
    case Categoria::PM: return u"PM";
    case Categoria::IN: return u"IN";
    case Categoria::DT: return u"DT";
    case Categoria::SF: return u"SF";
    case Categoria::LM: return u"LM";
    case Categoria::XD: return u"XD";
    case Categoria::Outra: break;
    }
    return {};
}

struct PorVinculoMenor
{
    bool operator()(QByteArrayView a, QByteArrayView b) const
    {
        std::uint32_t x = 0, y = 0;
        std::memcpy(&x, a.data(), sizeof x);
        std::memcpy(&y, b.data(), sizeof y);
        return x < y;
    }
};

} // namespace contribuicoes_impl
} // namespace

using namespace contribuicoes_impl;

struct SomasContribuicao::PorVinculo
{
    explicit PorVinculo(qsizetype memoria)
        : ordem(
              PorVinculoMenor{},
              [](const QString& acao, const QString& motivo) {
                  throw std::runtime_error(
                      QStringLiteral("Falha ao %1 o arquivo temporário do resumo: %2").arg(acao, motivo).toStdString());
              },
              memoria)
    {
    }
    sys::OrdenacaoExterna<PorVinculoMenor> ordem;
};

SomasContribuicao::SomasContribuicao(db::Transaction& tx, const QString& ano, const QString& mes,
                                     const QString& tipoFolha, int* comandos, qsizetype memoria)
    : m_regras(tx, ano + mes, ano + mes, comandos)
    , m_folha(&m_regras.folha(ano, mes, tipoFolha))
    , m_linhas(std::make_unique<PorVinculo>(memoria))
{
}

SomasContribuicao::~SomasContribuicao() = default;

void SomasContribuicao::vinculo(const db::Query& q, int desde)
{
    m_vinculos.push_back(data::VinculoContribuicao::de(q, desde));
}

bool SomasContribuicao::conta(const db::Value& evento)
{
    return m_folha->evento(evento) != nullptr;
}

void SomasContribuicao::linha(int vinculo, bool conta, std::int64_t codigo, const db::Value& evento,
                              QStringView cprov, const db::Value& pro, const db::Value& dsp, const db::Value& basePm,
                              const LinhaRepresentante& linha, int grupo, int modalidade)
{
    if (!conta && grupo < 0)
        return;
    Registro r;
    r.vinculo = std::uint32_t(vinculo);
    r.grupo = grupo;
    r.modalidade = modalidade;
    if (conta) {
        const data::EventoContribuicao* e = m_folha->evento(evento);
        r.conta = true;
        r.liquido = e->liquido;
        r.inss = e->inss;
        r.pmss = e->pmss;
        r.categoria = std::uint8_t(data::contribuicoes_detalhe::categoria(cprov));
        r.codigo = codigo;
        r.comPro = !pro.isNull();
        r.pro = r.comPro ? pro.toCurrency().raw() : 0;
        r.comDsp = !dsp.isNull();
        r.dsp = r.comDsp ? dsp.toCurrency().raw() : 0;
        r.comBasePm = !basePm.isNull();
        r.basePm = r.comBasePm ? basePm.toCurrency().raw() : 0;
        r.linha = linha;
    }
    m_linhas->ordem.acrescentar(QByteArrayView(reinterpret_cast<const char*>(&r), qsizetype(sizeof r)));
}

void SomasContribuicao::concluir(const Concluida& f)
{
    int atual = -1;
    bool comLinhas = false;
    data::SomasFolhaVinculo somas;
    LinhaRepresentante representante;
    std::vector<std::pair<int, int>> pares; // (group, modality) of the base selection's rows
    std::vector<std::pair<int, int>> grupos;
    const auto fechar = [&] {
        if (atual >= 0 && comLinhas && somas.naVista()) {
            std::sort(pares.begin(), pares.end());
            pares.erase(std::unique(pares.begin(), pares.end()), pares.end());
            grupos.clear();
            for (const auto& [g, m] : pares)
                if (grupos.empty() || grupos.back().first != g)
                    grupos.emplace_back(g, 1);
                else
                    ++grupos.back().second;
            somas.vinculoTipo = representante.vinculoTipo;
            somas.decimoFinal = representante.decimoFinal;
            f(atual, representante, m_folha->calcular(somas, m_vinculos.at(size_t(atual))), grupos);
        }
        somas = data::SomasFolhaVinculo();
        representante = LinhaRepresentante();
        pares.clear();
        comLinhas = false;
    };
    m_linhas->ordem.percorrer([&](QByteArrayView registro) {
        Registro r;
        std::memcpy(&r, registro.data(), sizeof r);
        if (int(r.vinculo) != atual) {
            fechar();
            atual = int(r.vinculo);
        }
        if (r.grupo >= 0)
            pares.emplace_back(r.grupo, r.modalidade);
        if (!r.conta)
            return;
        comLinhas = true;
        const data::EventoContribuicao e{r.liquido, r.inss, r.pmss};
        const db::Value basePm = r.comBasePm ? db::Value(sys::Currency::fromRaw(r.basePm)) : db::Value();
        if (somas.somar(
                e, r.codigo, textoCategoria(r.categoria), [&] { return sys::Currency::fromRaw(r.pro); },
                [&] { return sys::Currency::fromRaw(r.dsp); }, [&] { return basePm; }))
            representante = r.linha;
    });
    fechar();
    m_linhas.reset();
}

} // namespace summaries
