// The listing by bond's figures: the sector listing's closing block taken over every
// organ's bond types at once, with its own rules (INSS base without the proportional
// 13th, FGTS at the entity's one rate, employer INSS and RAT held to four places, the
// five INSS lines only for a base above zero), and each employee's FGTS.

#include "reports/listings/EncargosFolhaSetor.h"
#include "reports/listings/FolhaAgrupamento.h"

namespace listings {

namespace {
namespace folhavinculo_impl {

using data::ExibirLinha;
using data::Figura;
using data::LinhaFechamento;
using data::MontanteFigura;
using data::RegimeFigura;
using data::SelecaoFigura;
using data::ValoresGrupo;
using sys::Currency;

SelecaoFigura doTipo(const char* cprov, RegimeFigura regime)
{
    SelecaoFigura s;
    s.categorias = {QString::fromLatin1(cprov)};
    s.regime = regime;
    return s;
}

Currency figVinc(const ValoresGrupo& g, const char* nome) { return g.valor(QString::fromLatin1(nome)); }

// A line of a named figure; `exibir` when it prints, `mascara` empty for the usual one.
LinhaFechamento linhaVinc(const char* rotulo, const char* nome, ExibirLinha exibir = ExibirLinha::Sempre,
                      const char* mascara = nullptr)
{
    LinhaFechamento l = LinhaFechamento::figura(QString::fromUtf8(rotulo), QString::fromLatin1(nome), exibir);
    if (mascara)
        l.mascara = QString::fromLatin1(mascara);
    return l;
}

} // namespace folhavinculo_impl
} // namespace

using namespace folhavinculo_impl;

void EncargosFolhaSetor::lerVinculos(db::Transaction& tx, const OpcoesFolhaSetor& o, FuncaoGeral::MotorBases& motor,
                                     int* comandos)
{
    const data::CondicaoFiltro filtro = filtroPagamentos(opcoesResumos(o));
    m_setores.emplace(tx, data::EscopoFiguras{filtro, {QStringLiteral("F.CD_ORGAO"), QStringLiteral("F.VINCULO")}},
                      comandos);
    data::FigurasFolha& g = *m_setores;

    SelecaoFigura inss;
    inss.sinais = {QStringLiteral("INSS")};
    inss.regime = RegimeFigura::Geral;
    SelecaoFigura dt;
    dt.categoriasLinha = {QStringLiteral("DT")};
    SelecaoFigura orc;
    orc.classificacao = QStringLiteral("O");
    g.somar({
        {QStringLiteral("proventos"), SelecaoFigura{}, MontanteFigura::Creditos},
        {QStringLiteral("descontos"), SelecaoFigura{}, MontanteFigura::Debitos},
        {QStringLiteral("dt"), dt, MontanteFigura::Debitos},
        {QStringLiteral("inss"), inss, MontanteFigura::Liquido},
        {QStringLiteral("salmatPm"), doTipo("LM", RegimeFigura::Proprio), MontanteFigura::Creditos},
        {QStringLiteral("empregados"), doTipo("IN", RegimeFigura::PatronalRat), MontanteFigura::Debitos},
        {QStringLiteral("salmat"), doTipo("LM", RegimeFigura::Geral), MontanteFigura::Creditos},
        {QStringLiteral("salfam"), doTipo("SF", RegimeFigura::Geral), MontanteFigura::Creditos},
        {QStringLiteral("empregadosPm"), doTipo("PM", RegimeFigura::Todos), MontanteFigura::Debitos},
        {QStringLiteral("salfamPm"), doTipo("SF", RegimeFigura::Proprio), MontanteFigura::Creditos},
        {QStringLiteral("orc"), orc, MontanteFigura::Creditos},
    });
    g.lerFgtsEntidade(QStringLiteral("fgts"), QStringLiteral("qtdeFgts"));
    g.lerBasePropria(QStringLiteral("pm"), motor, data::DecimoRescisao::ComoE);

    const bool menosDt = m_config.desconto13Parc1;
    const data::TaxasPatronais t = m_taxas;
    g.completar([&](const QStringList&, ValoresGrupo& x) {
        const Currency dtGrupo = figVinc(x, "dt");
        const Currency b = figVinc(x, "inss") - (menosDt ? dtGrupo : Currency());
        x.definir(QStringLiteral("baseInss"), b);
        // Held to four places; printed rounded, summed unrounded into the GPS.
        const Currency patronal = data::percentualQuatroCasas(b, t.inssEmpresa);
        const Currency rat = t.fap > Currency() ? percentualFatorQuatroCasas(b, t.rat, t.fap)
                                                : data::percentualQuatroCasas(b, t.rat);
        x.definir(QStringLiteral("patronal"), patronal);
        x.definir(QStringLiteral("rat"), rat);
        x.definir(QStringLiteral("gps"), patronal + rat + figVinc(x, "empregados") - figVinc(x, "salmat") - figVinc(x, "salfam"));
        // The own-scheme employer share and reserve fund on the whole base; only the printed base less the advance.
        const Currency pm = figVinc(x, "pm");
        x.definir(QStringLiteral("ptrPm"), data::percentualQuatroCasas(pm, t.percPmss));
        x.definir(QStringLiteral("reservaPm"), data::percentualQuatroCasas(pm, t.fundoReserva));
        x.definir(QStringLiteral("basePm"), pm - (menosDt ? dtGrupo : Currency()));
        const Currency pro = figVinc(x, "proventos"), dsp = figVinc(x, "descontos");
        x.definir(QStringLiteral("proventos13"), pro - dtGrupo);
        x.definir(QStringLiteral("descontos13"), dsp - dtGrupo);
        x.definir(QStringLiteral("liquido"), pro - dsp);
        x.definir(QStringLiteral("liquidoMenos"),
                  pro - dsp - (figVinc(x, "salmatPm") + figVinc(x, "salfamPm") + figVinc(x, "salmat") + figVinc(x, "salfam")));
    });

    if (o.fgts) {
        m_funcionarios.emplace(tx, data::EscopoFiguras{filtro, {QStringLiteral("F.MATRICULA")}}, comandos);
        m_funcionarios->lerFgtsEntidade(QStringLiteral("fgts"), QStringLiteral("qtdeFgts"));
    }
}

sys::Currency EncargosFolhaSetor::fgtsFuncionario(const QString& matricula) const
{
    return m_funcionarios ? m_funcionarios->grupo({matricula}).valor(QStringLiteral("fgts")) : sys::Currency();
}

std::vector<data::LinhaFechamento> EncargosFolhaSetor::linhasVinculo(bool decimo, bool totalOrcamentario) const
{
    // The INSS base as read, above zero, shows the INSS lines and FGTS.
    const auto comBase = [](LinhaFechamento l) {
        l.tambem = [](const ValoresGrupo& g) { return figVinc(g, "inss") > Currency(); };
        return l;
    };
    const auto comTaxa = [](LinhaFechamento l, QString texto) {
        l.taxa = [texto = std::move(texto)](const ValoresGrupo&) { return texto; };
        return l;
    };
    const char* curta = "###,###,#0.00";
    std::vector<LinhaFechamento> l = {linhaVinc("Total de Proventos", "proventos"), linhaVinc("Total de Descontos", "descontos")};
    if (decimo) {
        l.push_back(linhaVinc("Total de Proventos Parc. Final 13° c/Adiant. Deduzido", "proventos13"));
        l.push_back(linhaVinc("Total de Descontos Parc. Final 13° sem Desc. Adiantamento", "descontos13"));
    }
    l.push_back(linhaVinc("Total Líquido", "liquido"));
    l.push_back(comBase(linhaVinc("Base P/Cálculo do INSS", "baseInss")));
    l.push_back(linhaVinc("Total S. Mat. Prev. Munícipal", "salmatPm", ExibirLinha::MaiorQueZero));
    l.push_back(linhaVinc("Total Empregados INSS", "empregados", ExibirLinha::MaiorQueZero, curta));
    l.push_back(linhaVinc("Total S. Maternidade INSS", "salmat", ExibirLinha::MaiorQueZero, curta));
    l.push_back(linhaVinc("Total S. Família. INSS", "salfam", ExibirLinha::MaiorQueZero, curta));
    l.push_back(comTaxa(comBase(linhaVinc("Inss Empresa", "patronal")),
                        QStringLiteral("(") + data::textoTaxa(m_taxas.inssEmpresa) + QStringLiteral("%)")));
    l.push_back(comTaxa(comBase(linhaVinc("Alíquota RAT X FAP", "rat")), data::rotuloRat(m_taxas)));
    l.push_back(comBase(linhaVinc("Total GPS", "gps")));
    LinhaFechamento basePm = linhaVinc("Base P/Cálculo Prev. Municipal", "basePm");
    basePm.tambem = [](const ValoresGrupo& g) { return figVinc(g, "pm") > Currency(); };
    l.push_back(basePm);
    l.push_back(linhaVinc("Total Empregados Prev. Municipal", "empregadosPm", ExibirLinha::MaiorQueZero));
    l.push_back(comBase(linhaVinc("Total FGTS", "fgts", ExibirLinha::DiferenteDeZero)));
    l.push_back(linhaVinc("Total S. Família Prev. Municipal", "salfamPm", ExibirLinha::MaiorQueZero));
    l.push_back(linhaVinc("Total Líquido sem SF e LM", "liquidoMenos"));
    l.push_back(linhaVinc("Valor Patronal Prev. Municipal", "ptrPm", ExibirLinha::MaiorQueZero));
    LinhaFechamento reserva = linhaVinc("Fundo de Reserva Prev. Municipal", "reservaPm");
    reserva.tambem = [](const ValoresGrupo& g) { return figVinc(g, "ptrPm") > Currency(); };
    l.push_back(reserva);
    if (totalOrcamentario)
        l.push_back(linhaVinc("Total Orçamentário", "orc", ExibirLinha::MaiorQueZero));
    return l;
}

} // namespace listings
