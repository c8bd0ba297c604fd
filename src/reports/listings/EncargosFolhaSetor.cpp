#include "reports/listings/EncargosFolhaSetor.h"

#include "data/reports/EntidadeRelatorio.h"
#include "reports/listings/FolhaAgrupamento.h"

namespace listings {

namespace {
namespace encargos_impl {

using data::ExibirLinha;
using data::Figura;
using data::LinhaFechamento;
using data::MontanteFigura;
using data::RegimeFigura;
using data::SelecaoFigura;
using data::ValoresGrupo;
using sys::Currency;

// The mask of "Total Empregados INSS", "Total S. Maternidade INSS" and "Total S. Família. INSS".
const QString kMascaraCurta = QStringLiteral("###,###,#0.00");

SelecaoFigura categorias(QStringList cprov, RegimeFigura regime = RegimeFigura::Todos)
{
    SelecaoFigura s;
    s.categorias = std::move(cprov);
    s.regime = regime;
    return s;
}

SelecaoFigura categoria(const char* cprov, RegimeFigura regime = RegimeFigura::Todos)
{
    return categorias({QString::fromLatin1(cprov)}, regime);
}

// The figures every group reads in its one summing statement.
std::vector<Figura> somasComuns()
{
    SelecaoFigura orc;
    orc.classificacao = QStringLiteral("O");
    SelecaoFigura dt;
    dt.categoriasLinha = {QStringLiteral("DT")};
    return {
        {QStringLiteral("proventos"), SelecaoFigura{}, MontanteFigura::Creditos},
        {QStringLiteral("descontos"), SelecaoFigura{}, MontanteFigura::Debitos},
        {QStringLiteral("dt"), dt, MontanteFigura::Debitos},
        {QStringLiteral("salmatPm"), categoria("LM", RegimeFigura::Proprio), MontanteFigura::Creditos},
        // The employees' INSS and own-scheme contribution with the thirteenth's, as the guides count them.
        {QStringLiteral("empregados"), categorias(data::categoriasInssEmpregados(), RegimeFigura::PatronalRat),
         MontanteFigura::Debitos},
        {QStringLiteral("salfam"), categoria("SF", RegimeFigura::Geral), MontanteFigura::Creditos},
        {QStringLiteral("empregadosPm"), categorias(data::categoriasPrevidenciaPropriaEmpregados()),
         MontanteFigura::Debitos},
        {QStringLiteral("salfamPm"), categoria("SF", RegimeFigura::Proprio), MontanteFigura::Creditos},
        {QStringLiteral("orc"), orc, MontanteFigura::Creditos},
    };
}

// The employer INSS, RAT and GPS of a group on base `b`.
void encargos(ValoresGrupo& v, const data::TaxasPatronais& t, Currency b)
{
    const Currency patronal = data::percentualCentavos(b, t.inssEmpresa);
    const Currency rat = t.fap > Currency() ? data::percentualFatorCentavos(b, t.rat, t.fap)
                                            : data::percentualCentavos(b, t.rat);
    v.definir(QStringLiteral("patronal"), patronal);
    v.definir(QStringLiteral("rat"), rat);
    v.definir(QStringLiteral("gps"), patronal + v.valor(QStringLiteral("agente")) + rat
                                         + v.valor(QStringLiteral("empregados")) - v.valor(QStringLiteral("salmat"))
                                         - v.valor(QStringLiteral("salfam")));
}

void encargosProprios(ValoresGrupo& v, const data::TaxasPatronais& t)
{
    const Currency pm = v.valor(QStringLiteral("pm"));
    v.definir(QStringLiteral("ptrPm"), data::percentualQuatroCasas(pm, t.percPmss));
    v.definir(QStringLiteral("reservaPm"), data::percentualQuatroCasas(pm, t.fundoReserva));
}

Currency figura(const ValoresGrupo& g, const char* nome) { return g.valor(QString::fromLatin1(nome)); }

LinhaFechamento linha(const char* rotulo, const char* nome, ExibirLinha exibir = ExibirLinha::Sempre)
{
    return LinhaFechamento::figura(QString::fromUtf8(rotulo), QString::fromLatin1(nome), exibir);
}

LinhaFechamento curta(LinhaFechamento l)
{
    l.mascara = kMascaraCurta;
    return l;
}

LinhaFechamento com(LinhaFechamento l, std::function<bool(const ValoresGrupo&)> tambem)
{
    l.tambem = std::move(tambem);
    return l;
}

LinhaFechamento taxa(LinhaFechamento l, QString texto)
{
    l.taxa = [texto = std::move(texto)](const ValoresGrupo&) { return texto; };
    return l;
}

} // namespace encargos_impl
} // namespace

using namespace encargos_impl;

ConfigEncargos lerConfigEncargos(db::Transaction& tx, int* comandos)
{
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 DESCONTOS_13_PARC1, ABATER_DT, ABATER_LM13 FROM PARAMS_SYSTEM"));
    q.execute();
    if (comandos)
        ++*comandos;
    ConfigEncargos c;
    if (q.next()) {
        c.desconto13Parc1 = q.value(0).toString().trimmed() == u"S";
        c.abaterDt = q.value(1).toString().trimmed() == u"S";
        c.abaterLm13 = q.value(2).toString().trimmed() == u"S";
    }
    return c;
}

EncargosFolhaSetor::EncargosFolhaSetor(db::Transaction& tx, const OpcoesFolhaSetor& o,
                                       const data::TaxasPatronais& taxas, FuncaoGeral::MotorBases& motor,
                                       int* comandos)
    : m_vinculo(o.soVinculo), m_taxas(taxas), m_config(lerConfigEncargos(tx, comandos))
{
    if (m_vinculo) {
        lerVinculos(tx, o, motor, comandos);
        return;
    }
    const data::CondicaoFiltro filtro = filtroPagamentos(o);
    QStringList grupo = {QStringLiteral("F.CD_ORGAO"), QStringLiteral("F.CD_SETOR")};
    if (o.porVinculo)
        grupo << QStringLiteral("F.VINCULO");

    // ---- sectors
    m_setores.emplace(tx, data::EscopoFiguras{filtro, grupo}, comandos);
    data::FigurasFolha& s = *m_setores;
    SelecaoFigura inss;
    inss.sinais = {QStringLiteral("INSS")};
    inss.comDp = true;
    inss.regime = RegimeFigura::Geral;
    // The advance the budget total leaves out is the sector's whole, without the split by bond type.
    SelecaoFigura dtSetor;
    dtSetor.categoriasLinha = {QStringLiteral("DT")};
    dtSetor.soLiquido = false;
    const Figura figuraDtSetor{QStringLiteral("dtSetor"), dtSetor, MontanteFigura::Debitos};
    std::vector<Figura> somas = somasComuns();
    somas.push_back({QStringLiteral("inss"), inss, MontanteFigura::Liquido});
    if (m_config.abaterDt && !o.porVinculo)
        somas.push_back(figuraDtSetor);

    // The noxious agent and the sector's advance without the split by bond type.
    std::optional<data::FigurasFolha> semVinculo;
    data::FigurasFolha* porSetor = &s;
    if (o.porVinculo) {
        semVinculo.emplace(tx, data::EscopoFiguras{filtro, grupo.mid(0, 2)}, comandos);
        porSetor = &*semVinculo;
    }
    std::vector<std::pair<data::FigurasFolha*, std::vector<Figura>>> juntas{{&s, somas}};
    if (m_config.abaterDt && o.porVinculo)
        juntas.push_back({porSetor, {figuraDtSetor}});

    // The organs' sums come in the sectors' pass over the rows.
    if (o.resumoGeral) {
        m_orgaos.emplace(tx, data::EscopoFiguras{filtro, {QStringLiteral("F.CD_ORGAO")}}, comandos);
        SelecaoFigura inssOrgao;
        inssOrgao.sinais = {QStringLiteral("INSS")};
        inssOrgao.regime = RegimeFigura::Geral;
        std::vector<Figura> somasOrgao = somasComuns();
        somasOrgao.push_back({QStringLiteral("inss"), inssOrgao, MontanteFigura::Liquido});
        somasOrgao.push_back({QStringLiteral("salmat"), categoria("LM", RegimeFigura::Geral), MontanteFigura::Creditos});
        somasOrgao.push_back({QStringLiteral("ir"), categoria("IR"), MontanteFigura::Debitos});
        somasOrgao.push_back({QStringLiteral("ds"), categoria("DS"), MontanteFigura::Creditos});
        somasOrgao.push_back({QStringLiteral("dtOrgao"), categoria("DT"), MontanteFigura::Debitos});
        somasOrgao.push_back({QStringLiteral("vinculos"), SelecaoFigura{}, MontanteFigura::Vinculos});
        juntas.push_back({&*m_orgaos, std::move(somasOrgao)});
    }
    // The sums, FGTS, noxious agent and own-scheme bases of the sectors and organs
    // come from one pass over the pay rows.
    data::LeituraFiguras leitura(motor);
    for (auto& [f, figuras] : juntas)
        leitura.somar(*f, std::move(figuras));
    leitura.lerFgts(s, QStringLiteral("fgts"));
    leitura.lerBasePropria(s, QStringLiteral("pm"), data::DecimoRescisao::ComoE);
    leitura.lerAgenteNocivo(*porSetor, QStringLiteral("agente"));
    if (o.resumoGeral) {
        leitura.lerFgts(*m_orgaos, QStringLiteral("fgts"));
        leitura.lerBasePropria(*m_orgaos, QStringLiteral("pm"), data::DecimoRescisao::ComoNormal);
    }
    leitura.ler();
    s.lerMaternidade(QStringLiteral("salmat"), m_config.abaterLm13 ? data::MaternidadeGeral::Decimo
                                                                 : data::MaternidadeGeral::PrimeiroGrupo);

    const ConfigEncargos cfg = m_config;
    const data::TaxasPatronais t = m_taxas;
    s.completar([&](const QStringList& chave, ValoresGrupo& v) {
        const ValoresGrupo& w = porSetor->grupo(chave.mid(0, 2));
        v.definir(QStringLiteral("agente"), w.valor(QStringLiteral("agente")));
        const Currency dt = v.valor(QStringLiteral("dt"));
        const Currency base = v.valor(QStringLiteral("inss"));
        const Currency b = cfg.desconto13Parc1 ? base - dt : base;
        v.definir(QStringLiteral("baseInss"), b);
        encargos(v, t, b);
        // At sector start: never less the advance.
        encargosProprios(v, t);
        v.definir(QStringLiteral("basePm"), v.valor(QStringLiteral("pm")) - (cfg.desconto13Parc1 ? dt : Currency()));
        const Currency pro = v.valor(QStringLiteral("proventos")), dsp = v.valor(QStringLiteral("descontos"));
        v.definir(QStringLiteral("proventos13"), pro - dt);
        v.definir(QStringLiteral("descontos13"), dsp - dt);
        v.definir(QStringLiteral("liquido"), pro - dsp);
        v.definir(QStringLiteral("liquidoMenos"),
                  pro - dsp
                      - (v.valor(QStringLiteral("salmatPm")) + v.valor(QStringLiteral("salfamPm"))
                         + v.valor(QStringLiteral("salmat")) + v.valor(QStringLiteral("salfam"))));
        v.definir(QStringLiteral("orcamento"),
                  v.valor(QStringLiteral("orc")) - (cfg.abaterDt ? w.valor(QStringLiteral("dtSetor")) : Currency()));
    });

    if (!o.resumoGeral)
        return;

    // ---- organs
    data::FigurasFolha& g = *m_orgaos;
    g.completar([&](const QStringList& chave, ValoresGrupo& v) {
        // The noxious agent is a plain sum over the organ's rows: the sum of its sectors'.
        v.definir(QStringLiteral("agente"), porSetor->somaPrefixo(QStringLiteral("agente"), chave));
        const Currency base = v.valor(QStringLiteral("inss"));
        // With the advance out of the bases, the organ's employer INSS and RAT are taken
        // on its base less its own advance discounts, as its sectors' are; the base line
        // prints as it is.
        encargos(v, t, cfg.desconto13Parc1 ? base - v.valor(QStringLiteral("dt")) : base);
        encargosProprios(v, t);
        const Currency pro = v.valor(QStringLiteral("proventos")), dsp = v.valor(QStringLiteral("descontos"));
        v.definir(QStringLiteral("liquido"), pro - dsp);
        v.definir(QStringLiteral("proventos13"), v.valor(QStringLiteral("ds")) - v.valor(QStringLiteral("dtOrgao")));
        v.definir(QStringLiteral("descontos13"), v.valor(QStringLiteral("empregadosPm"))
                                                     + v.valor(QStringLiteral("empregados"))
                                                     + v.valor(QStringLiteral("ir")));
    });
}

const data::ValoresGrupo& EncargosFolhaSetor::setor(const QStringList& chave) const { return m_setores->grupo(chave); }

const data::ValoresGrupo& EncargosFolhaSetor::orgao(const QString& orgao) const
{
    static const data::ValoresGrupo nenhum;
    return m_orgaos ? m_orgaos->grupo({orgao}) : nenhum;
}

std::vector<data::LinhaFechamento> EncargosFolhaSetor::linhasSetor(bool decimo, bool totalOrcamentario) const
{
    if (m_vinculo)
        return linhasVinculo(decimo, totalOrcamentario);
    // "Zero or more" is the INSS base as read, before any advance leaves it.
    const auto baseOk = [](const ValoresGrupo& v) { return v.valor(QStringLiteral("inss")) >= Currency(); };
    const auto comBase = [&](LinhaFechamento l) { return com(std::move(l), baseOk); };
    std::vector<LinhaFechamento> l = {linha("Total de Proventos", "proventos"), linha("Total de Descontos", "descontos")};
    if (decimo) {
        l.push_back(linha("Total de Proventos Parc. Final 13º c/Adiant. Deduzido", "proventos13"));
        l.push_back(linha("Total de Descontos Parc. Final 13º sem Desc. Adiantamento", "descontos13"));
    }
    l.push_back(linha("Total Líquido", "liquido"));
    l.push_back(comBase(linha("Base P/Cálculo do INSS", "baseInss")));
    l.push_back(linha("Total S. Mat. Prev. Municipal", "salmatPm", ExibirLinha::MaiorQueZero));
    l.push_back(curta(linha("Total Empregados INSS", "empregados", ExibirLinha::MaiorQueZero)));
    l.push_back(curta(linha("Total S. Maternidade INSS", "salmat", ExibirLinha::MaiorQueZero)));
    l.push_back(curta(linha("Total S. Família. INSS", "salfam", ExibirLinha::MaiorQueZero)));
    l.push_back(taxa(comBase(linha("INSS Empresa", "patronal")),
                     QStringLiteral("(") + data::textoTaxa(m_taxas.inssEmpresa) + QStringLiteral("%)")));
    l.push_back(linha("Agente Nocivo", "agente", ExibirLinha::DiferenteDeZero));
    l.push_back(taxa(comBase(linha("Alíquota RAT X FAP", "rat")), data::rotuloRat(m_taxas)));
    l.push_back(comBase(linha("Total GPS", "gps")));
    l.push_back(com(linha("Base P/Cálculo Prev. Municipal", "basePm"),
                    [](const ValoresGrupo& v) { return v.valor(QStringLiteral("pm")) > Currency(); }));
    l.push_back(linha("Total Empregados Prev. Municipal", "empregadosPm", ExibirLinha::MaiorQueZero));
    l.push_back(comBase(linha("Total FGTS", "fgts", ExibirLinha::DiferenteDeZero)));
    l.push_back(linha("Total S. Família Prev. Municipal", "salfamPm", ExibirLinha::MaiorQueZero));
    const auto ptrPm = [](const ValoresGrupo& v) { return v.valor(QStringLiteral("ptrPm")) > Currency(); };
    l.push_back(taxa(com(linha("Valor Patronal Prev. Municipal", "ptrPm"), ptrPm),
                     QStringLiteral("( ") + data::textoTaxa(m_taxas.percPmss) + QStringLiteral("% )")));
    l.push_back(com(linha("Fundo de Reserva Prev. Municipal", "reservaPm"), ptrPm));
    l.push_back(linha("Total Líquido menos Sal Fam, Lic. Mat e Faltas", "liquidoMenos"));
    if (totalOrcamentario)
        l.push_back(linha("Total Orçamentário", "orcamento", ExibirLinha::MaiorQueZero));
    return l;
}

std::vector<data::LinhaFechamento> EncargosFolhaSetor::linhasOrgao(bool decimo, bool totalOrcamentario) const
{
    const auto baseOk = [](const ValoresGrupo& v) { return v.valor(QStringLiteral("inss")) > Currency(); };
    const auto comBase = [&](LinhaFechamento l) { return com(std::move(l), baseOk); };
    std::vector<LinhaFechamento> l = {linha("Total de Proventos", "proventos"), linha("Total de Descontos", "descontos"),
                                      linha("Total Líquido", "liquido")};
    l.push_back(comBase(linha("Base P/Cálculo do INSS", "inss")));
    l.push_back(linha("Total S. Família. INSS", "salfam", ExibirLinha::MaiorQueZero));
    l.push_back(linha("Total S. Maternidade INSS", "salmat", ExibirLinha::MaiorQueZero));
    l.push_back(linha("Total Empregados INSS", "empregados", ExibirLinha::MaiorQueZero));
    l.push_back(taxa(comBase(linha("INSS Empresa", "patronal")),
                     QStringLiteral("(") + data::textoTaxa(m_taxas.inssEmpresa) + QStringLiteral("%)")));
    l.push_back(linha("Agente Nocivo", "agente", ExibirLinha::DiferenteDeZero));
    l.push_back(taxa(comBase(linha("Alíquota RAT X FAP", "rat")), data::rotuloRat(m_taxas)));
    l.push_back(comBase(linha("Total GPS", "gps")));
    if (decimo) {
        l.push_back(linha("Total de Proventos Parc. Final 13º c/Adiant. Deduzido", "proventos13"));
        l.push_back(linha("Total de Descontos Parc. Final 13º sem Desc. Adiantamento", "descontos13"));
    }
    l.push_back(linha("Base P/Cálculo Prev. Municipal", "pm", ExibirLinha::MaiorQueZero));
    l.push_back(linha("Total S. Família Prev. Municipal", "salfamPm", ExibirLinha::MaiorQueZero));
    l.push_back(linha("Total S. Mat. Prev. Municipal", "salmatPm", ExibirLinha::MaiorQueZero));
    l.push_back(taxa(linha("Valor Patronal Prev. Municipal", "ptrPm", ExibirLinha::MaiorQueZero),
                     QStringLiteral("( ") + data::textoTaxa(m_taxas.percPmss) + QStringLiteral("% )")));
    l.push_back(linha("Fundo de Reserva Prev. Municipal", "reservaPm"));
    l.push_back(com(linha("Total FGTS", "fgts", ExibirLinha::DiferenteDeZero), baseOk));
    l.push_back(linha("Total Empregados Prev. Municipal", "empregadosPm", ExibirLinha::MaiorQueZero));
    if (totalOrcamentario)
        l.push_back(linha("Total Orçamentário", "orc", ExibirLinha::MaiorQueZero));
    LinhaFechamento vinculos = linha("Total de Vínculos", "vinculos");
    vinculos.mascara = QStringLiteral("0");
    l.push_back(vinculos);
    return l;
}

// ---- the listing by bond: every organ's bond types at once, with its own rules (INSS base
// without the proportional 13th, FGTS at the entity's one rate, employer INSS and RAT held to
// four places, the five INSS lines only for a base above zero), and each employee's FGTS.

void EncargosFolhaSetor::lerVinculos(db::Transaction& tx, const OpcoesFolhaSetor& o, FuncaoGeral::MotorBases& motor,
                                     int* comandos)
{
    const data::CondicaoFiltro filtro = filtroPagamentos(opcoesResumos(o));
    m_setores.emplace(tx, data::EscopoFiguras{filtro, {QStringLiteral("F.CD_ORGAO"), QStringLiteral("F.VINCULO")}},
                      comandos);
    data::FigurasFolha& g = *m_setores;

    // The INSS base without the proportional 13th; maternity pay a plain sum.
    SelecaoFigura inss;
    inss.sinais = {QStringLiteral("INSS")};
    inss.regime = RegimeFigura::Geral;
    std::vector<Figura> somas = somasComuns();
    somas.push_back({QStringLiteral("inss"), inss, MontanteFigura::Liquido});
    somas.push_back({QStringLiteral("salmat"), categoria("LM", RegimeFigura::Geral), MontanteFigura::Creditos});
    g.somar(somas);
    g.lerFgtsEntidade(QStringLiteral("fgts"), QStringLiteral("qtdeFgts"));
    g.lerBasePropria(QStringLiteral("pm"), motor, data::DecimoRescisao::ComoE);

    const bool menosDt = m_config.desconto13Parc1;
    const data::TaxasPatronais t = m_taxas;
    g.completar([&](const QStringList&, ValoresGrupo& x) {
        const Currency dtGrupo = figura(x, "dt");
        const Currency b = figura(x, "inss") - (menosDt ? dtGrupo : Currency());
        x.definir(QStringLiteral("baseInss"), b);
        // Held to four places; printed rounded, summed unrounded into the GPS.
        const Currency patronal = data::percentualQuatroCasas(b, t.inssEmpresa);
        const Currency rat = t.fap > Currency() ? percentualFatorQuatroCasas(b, t.rat, t.fap)
                                                : data::percentualQuatroCasas(b, t.rat);
        x.definir(QStringLiteral("patronal"), patronal);
        x.definir(QStringLiteral("rat"), rat);
        x.definir(QStringLiteral("gps"), patronal + rat + figura(x, "empregados") - figura(x, "salmat") - figura(x, "salfam"));
        // The own-scheme employer share and reserve fund on the whole base; only the printed base less the advance.
        const Currency pm = figura(x, "pm");
        x.definir(QStringLiteral("ptrPm"), data::percentualQuatroCasas(pm, t.percPmss));
        x.definir(QStringLiteral("reservaPm"), data::percentualQuatroCasas(pm, t.fundoReserva));
        x.definir(QStringLiteral("basePm"), pm - (menosDt ? dtGrupo : Currency()));
        const Currency pro = figura(x, "proventos"), dsp = figura(x, "descontos");
        x.definir(QStringLiteral("proventos13"), pro - dtGrupo);
        x.definir(QStringLiteral("descontos13"), dsp - dtGrupo);
        x.definir(QStringLiteral("liquido"), pro - dsp);
        x.definir(QStringLiteral("liquidoMenos"),
                  pro - dsp - (figura(x, "salmatPm") + figura(x, "salfamPm") + figura(x, "salmat") + figura(x, "salfam")));
    });

    if (o.fgts) {
        // Read by registration, then kept as one amount each: a bond's figures weigh more.
        data::FigurasFolha porFuncionario(tx, data::EscopoFiguras{filtro, {QStringLiteral("F.MATRICULA")}}, comandos);
        porFuncionario.lerFgtsEntidade(QStringLiteral("fgts"), QStringLiteral("qtdeFgts"));
        porFuncionario.completar([this](const QStringList& chave, ValoresGrupo& x) {
            m_fgtsFuncionarios.insert(chave.value(0), figura(x, "fgts"));
        });
    }
}

sys::Currency EncargosFolhaSetor::fgtsFuncionario(const QString& matricula) const
{
    return m_fgtsFuncionarios.value(matricula);
}

std::vector<data::LinhaFechamento> EncargosFolhaSetor::linhasVinculo(bool decimo, bool totalOrcamentario) const
{
    // The INSS base as read, above zero, shows the INSS lines and FGTS.
    const auto comBase = [](LinhaFechamento l) {
        return com(std::move(l), [](const ValoresGrupo& g) { return figura(g, "inss") > Currency(); });
    };
    std::vector<LinhaFechamento> l = {linha("Total de Proventos", "proventos"), linha("Total de Descontos", "descontos")};
    if (decimo) {
        l.push_back(linha("Total de Proventos Parc. Final 13º c/Adiant. Deduzido", "proventos13"));
        l.push_back(linha("Total de Descontos Parc. Final 13º sem Desc. Adiantamento", "descontos13"));
    }
    l.push_back(linha("Total Líquido", "liquido"));
    l.push_back(comBase(linha("Base P/Cálculo do INSS", "baseInss")));
    l.push_back(linha("Total S. Mat. Prev. Municipal", "salmatPm", ExibirLinha::MaiorQueZero));
    l.push_back(curta(linha("Total Empregados INSS", "empregados", ExibirLinha::MaiorQueZero)));
    l.push_back(curta(linha("Total S. Maternidade INSS", "salmat", ExibirLinha::MaiorQueZero)));
    l.push_back(curta(linha("Total S. Família. INSS", "salfam", ExibirLinha::MaiorQueZero)));
    l.push_back(taxa(comBase(linha("INSS Empresa", "patronal")),
                     QStringLiteral("(") + data::textoTaxa(m_taxas.inssEmpresa) + QStringLiteral("%)")));
    l.push_back(taxa(comBase(linha("Alíquota RAT X FAP", "rat")), data::rotuloRat(m_taxas)));
    l.push_back(comBase(linha("Total GPS", "gps")));
    l.push_back(com(linha("Base P/Cálculo Prev. Municipal", "basePm"),
                    [](const ValoresGrupo& g) { return figura(g, "pm") > Currency(); }));
    l.push_back(linha("Total Empregados Prev. Municipal", "empregadosPm", ExibirLinha::MaiorQueZero));
    l.push_back(comBase(linha("Total FGTS", "fgts", ExibirLinha::DiferenteDeZero)));
    l.push_back(linha("Total S. Família Prev. Municipal", "salfamPm", ExibirLinha::MaiorQueZero));
    l.push_back(linha("Total Líquido sem SF e LM", "liquidoMenos"));
    l.push_back(linha("Valor Patronal Prev. Municipal", "ptrPm", ExibirLinha::MaiorQueZero));
    l.push_back(com(linha("Fundo de Reserva Prev. Municipal", "reservaPm"),
                    [](const ValoresGrupo& g) { return figura(g, "ptrPm") > Currency(); }));
    if (totalOrcamentario)
        l.push_back(linha("Total Orçamentário", "orc", ExibirLinha::MaiorQueZero));
    return l;
}

report::DataSource resumoEventosOrgao(db::Transaction& tx, const OpcoesFolhaSetor& o, int* comandos)
{
    const data::CondicaoFiltro f = filtroPagamentos(o);
    const QString sql =
        QStringLiteral("SELECT F.CD_ORGAO, F.CD_PROVENTO, ") + nomeEventoResumo()
        + QStringLiteral(" AS NOME, ") + qtdeVinculosResumo()
        + QStringLiteral(" AS QTDE_VINC, SUM(F.VL_TOTAL_PRO) AS TOTAL_PROVENTOS, SUM(F.VL_TOTAL_DSP) AS TOTAL_DESPESAS "
                       "FROM FOLHA F JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
                       "JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE JOIN CARGOS C ON C.CODIGO = F.CD_CARGO "
                       "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                       "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE P.ACUM_LIQUIDO = 'S'")
        + f.sql
        + QStringLiteral(" GROUP BY F.CD_ORGAO, P.TIPO, P.ORDEM, F.CD_PROVENTO, ") + nomeEventoResumo()
        + QStringLiteral(" ORDER BY F.CD_ORGAO, P.TIPO, P.ORDEM, F.CD_PROVENTO, ") + nomeEventoResumo();
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : f.params)
        q.bind(nome, valor);
    q.execute();
    if (comandos)
        ++*comandos;
    report::DataSource ds(data::colunasRelatorio(q));
    while (q.next())
        ds.appendRow(data::linhaRelatorio(q));
    return ds;
}

} // namespace listings
