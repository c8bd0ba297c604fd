#include "reports/summaries/ContribuicoesFolha.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace summaries {

namespace {
namespace contribuicoes_impl {

using data::contribuicoes_detalhe::Categoria;

// A row as it is set aside, packed: the bond first, so records sort by it; then its group and
// modality and its flags; only for a row the amounts count, its category, code, amounts and
// structure codes (the own-scheme base only when the row has one).
struct Registro
{
    enum Bit : std::uint16_t {
        Conta = 1, Liquido = 2, Inss = 4, Pmss = 8, ComPro = 16, ComDsp = 32, ComBasePm = 64, DecimoFinal = 128,
        Selecionada = 256, // then, from bit 9, a null bit for each structure code
    };
    static constexpr int kCodigos = 5; // bond type, organ, sector, source, posting
    static constexpr int kNulo = 9;

    std::uint32_t vinculo = 0;
    std::int32_t grupo = -1, modalidade = 0;
    std::uint16_t bits = 0;
    std::uint8_t categoria = 0;
    std::int64_t codigo = 0, pro = 0, dsp = 0, basePm = 0; // raw amounts
    std::int32_t codigos[kCodigos] = {};

    static constexpr qsizetype kMaior = 4 + 4 + 4 + 2 + 1 + 8 * 4 + 4 * kCodigos;

    // The packed bytes into `b` (room for kMaior); their number.
    qsizetype empacotar(char* b) const
    {
        char* p = b;
        const auto por = [&](const auto& v) {
            std::memcpy(p, &v, sizeof v);
            p += sizeof v;
        };
        por(vinculo);
        por(grupo);
        por(modalidade);
        por(bits);
        if (bits & Conta) {
            por(categoria);
            por(codigo);
            por(pro);
            por(dsp);
            for (const std::int32_t c : codigos)
                por(c);
            if (bits & ComBasePm)
                por(basePm);
        }
        return qsizetype(p - b);
    }
    static Registro de(QByteArrayView b)
    {
        Registro r;
        const char* p = b.data();
        const auto tirar = [&](auto& v) {
            std::memcpy(&v, p, sizeof v);
            p += sizeof v;
        };
        tirar(r.vinculo);
        tirar(r.grupo);
        tirar(r.modalidade);
        tirar(r.bits);
        if (r.bits & Conta) {
            tirar(r.categoria);
            tirar(r.codigo);
            tirar(r.pro);
            tirar(r.dsp);
            for (std::int32_t& c : r.codigos)
                tirar(c);
            if (r.bits & ComBasePm)
                tirar(r.basePm);
        }
        return r;
    }

    LinhaRepresentante linha() const
    {
        LinhaRepresentante l;
        std::int64_t* destino[kCodigos] = {&l.vinculoTipo, &l.orgao, &l.setor, &l.fonte, &l.lotacao};
        for (int i = 0; i < kCodigos; ++i)
            *destino[i] = bits & (1u << (kNulo + i)) ? LinhaRepresentante::kNulo : codigos[i];
        l.decimoFinal = bits & DecimoFinal;
        l.selecionada = bits & Selecionada;
        return l;
    }
};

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

} // namespace contribuicoes_impl
} // namespace

using namespace contribuicoes_impl;

struct SomasContribuicao::PorVinculo
{
    // Records by their bond.
    struct Menor
    {
        bool operator()(QByteArrayView a, QByteArrayView b) const
        {
            std::uint32_t x = 0, y = 0;
            std::memcpy(&x, a.data(), sizeof x);
            std::memcpy(&y, b.data(), sizeof y);
            return x < y;
        }
    };
    explicit PorVinculo(qsizetype memoria)
        : ordem(
              Menor{},
              [](const QString& acao, const QString& motivo) {
                  throw std::runtime_error(
                      QStringLiteral("Falha ao %1 o arquivo temporário do resumo: %2").arg(acao, motivo).toStdString());
              },
              memoria)
    {
    }
    sys::OrdenacaoExterna<Menor> ordem;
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
        const auto bit = [&](bool b, unsigned x) { r.bits |= std::uint16_t(b ? x : 0); };
        bit(true, Registro::Conta);
        bit(e->liquido, Registro::Liquido);
        bit(e->inss, Registro::Inss);
        bit(e->pmss, Registro::Pmss);
        bit(!pro.isNull(), Registro::ComPro);
        bit(!dsp.isNull(), Registro::ComDsp);
        bit(!basePm.isNull(), Registro::ComBasePm);
        bit(linha.decimoFinal, Registro::DecimoFinal);
        bit(linha.selecionada, Registro::Selecionada);
        r.categoria = std::uint8_t(data::contribuicoes_detalhe::categoria(cprov));
        r.codigo = codigo;
        r.pro = pro.isNull() ? 0 : pro.toCurrency().raw();
        r.dsp = dsp.isNull() ? 0 : dsp.toCurrency().raw();
        r.basePm = basePm.isNull() ? 0 : basePm.toCurrency().raw();
        const std::int64_t codigos[] = {linha.vinculoTipo, linha.orgao, linha.setor, linha.fonte, linha.lotacao};
        for (int i = 0; i < Registro::kCodigos; ++i) {
            bit(codigos[i] == LinhaRepresentante::kNulo, 1u << (Registro::kNulo + i));
            r.codigos[i] = codigos[i] == LinhaRepresentante::kNulo ? 0 : std::int32_t(codigos[i]);
        }
    }
    char b[Registro::kMaior];
    m_linhas->ordem.acrescentar(QByteArrayView(b, r.empacotar(b)));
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
        const Registro r = Registro::de(registro);
        if (int(r.vinculo) != atual) {
            fechar();
            atual = int(r.vinculo);
        }
        if (r.grupo >= 0)
            pares.emplace_back(r.grupo, r.modalidade);
        if (!(r.bits & Registro::Conta))
            return;
        comLinhas = true;
        const data::EventoContribuicao e{bool(r.bits & Registro::Liquido), bool(r.bits & Registro::Inss),
                                         bool(r.bits & Registro::Pmss)};
        const db::Value basePm =
            r.bits & Registro::ComBasePm ? db::Value(sys::Currency::fromRaw(r.basePm)) : db::Value();
        if (somas.somar(
                e, r.codigo, textoCategoria(r.categoria), [&] { return sys::Currency::fromRaw(r.pro); },
                [&] { return sys::Currency::fromRaw(r.dsp); }, [&] { return basePm; }))
            representante = r.linha();
    });
    fechar();
    m_linhas.reset();
}

} // namespace summaries
