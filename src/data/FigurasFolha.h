#pragma once
// The figures the payroll listings and summaries close their groups with
// (contribution bases, employees' contributions, family allowance, maternity
// pay, FGTS, budget totals, the noxious-agent surcharge, the own-scheme base,
// counts of bonds), for every group of a run at once.
//
// A figure is a selection of pay rows and an amount over it. Each family of
// figures costs one statement grouped by the report's group columns, whatever
// the number of groups: a listing of three hundred sectors runs the same few
// statements as a listing of one. The results equal those of one statement per
// group over the same selection; where the database divides (FGTS, the twelfth
// of the maternity pay, the noxious-agent factors) the division stays in SQL.
//
//   data::EscopoFiguras e{filtro, {"F.CD_ORGAO", "F.CD_SETOR"}};
//   data::FigurasFolha f(tx, e);
//   f.somar({{"inss", {.sinais = {"INSS"}, .comDp = true, .regime = data::RegimeFigura::Geral},
//             data::MontanteFigura::Liquido}});
//   f.lerFgts("fgts");
//   sys::Currency base = f.grupo({"1", "12"}).valor("inss");
//
// The pay rows are FOLHA as F, joined to PROVENTOS P, VINCULOS_FUNCIONARIO VF,
// LOTACAO L (by the bond's posting) and VINCULOS V (by the row's bond type), as
// every block of the listings joins them; the scope's condition (the report's
// selection, competence and payroll type included) is appended as given.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralCompetencia.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace data {

// The bond types a figure counts.
enum class RegimeFigura {
    Todos,
    Geral,            // general scheme with employer INSS and RAT: V.DESC_RAT, V.DESC_PTR 'S' and V.REG_PREV '1'
    PatronalRat,      // V.DESC_RAT and V.DESC_PTR 'S', whatever the scheme
    RegimeGeral,      // V.REG_PREV '1'
    Proprio,          // V.REG_PREV '2'
    ProprioOuOptante, // V.REG_PREV '2', or '3' when the bond opted for it (VF.OPT_PM 'S')
    Fgts,             // V.CALC_FGTS 'S'
    PatronalGeral,    // V.DESC_PTR 'S' and V.REG_PREV '1' (the summaries' INSS base)
    RatGeral,         // V.DESC_RAT 'S' and V.REG_PREV '1' (the summaries' RAT base)
    ProprioPatronal,  // V.DESC_PTR 'S' and ProprioOuOptante (the summaries' own-scheme base)
};

struct SelecaoFigura
{
    // Event flags of PROVENTOS that must read 'S' (any of them); with `comDp`
    // an event of category DP counts as well.
    QStringList sinais;
    bool comDp = false;
    // Categories of the event (P.CPROV), or of the pay row itself (F.CPROV).
    QStringList categorias;
    QStringList categoriasLinha;
    // P.CLASSIFICACAO ('O' budgetary); empty for any.
    QString classificacao;
    RegimeFigura regime = RegimeFigura::Todos;
    // How the bond is paid (VF.CONTRA_CHEQUE: 'S' by payslip, 'N' in a bank); empty for either.
    QString contraCheque;
    // Only rows with a positive credit (COALESCE(F.VL_TOTAL_PRO, 0) > 0).
    bool soCreditoPositivo = false;
    // Only events that enter the net pay (P.ACUM_LIQUIDO 'S').
    bool soLiquido = true;
};

enum class MontanteFigura {
    Creditos, // VL_TOTAL_PRO
    Debitos,  // VL_TOTAL_DSP
    Liquido,  // credits less debits
    Vinculos, // distinct registrations
};

struct Figura
{
    QString nome;
    SelecaoFigura selecao;
    MontanteFigura montante = MontanteFigura::Liquido;
};

// The condition of a selection over F, P, V and VF (no outside value in it).
QString condicaoSelecao(const SelecaoFigura& s);

// The employees' own contributions as the GPS and GPM guides count them: the
// month's INSS (IN) with the thirteenth's (ID), and the month's own-scheme
// contribution (PM) with the thirteenth's (PS). A rescission in a normal payroll
// withholds both of each, and each is due in the month's guide.
QStringList categoriasInssEmpregados();
QStringList categoriasPrevidenciaPropriaEmpregados();
// Fixed categories as a statement's list of texts: 'IN', 'ID'.
QString listaCategoriasSql(const QStringList& categorias);

struct EscopoFiguras
{
    CondicaoFiltro filtro; // over F and VF, every value bound
    QStringList grupo;     // the group columns over F ("F.CD_ORGAO", "F.CD_SETOR", "F.VINCULO")
    // Each pay row's event, bond, posting and bond type looked up through their keys' indexes.
    // By default the database hashes those tables instead (fewer page reads), but then it may
    // hold the competence's pay rows while it joins them: a run whose peak memory must not grow
    // with the number of bonds asks for the lookups.
    bool juntarPorIndice = false;
    // The bond's posting need not exist: LOTACAO is not joined (the summary by bond type).
    bool semLotacao = false;
};

// The figures of one group, by name; a figure the group lacks is zero (a count of
// bonds is held as a whole amount).
class ValoresGrupo
{
public:
    sys::Currency valor(const QString& nome) const { return m_valores.value(nome); }
    bool tem(const QString& nome) const { return m_valores.contains(nome); }
    void definir(const QString& nome, sys::Currency v) { m_valores.insert(nome, v); }
    void somar(const QString& nome, sys::Currency v) { m_valores[nome] += v; }

private:
    QHash<QString, sys::Currency> m_valores;
};

// The own-scheme base of a family: which 13th kinds count as they are.
enum class DecimoRescisao {
    ComoE,       // 'R' stays a rescission
    ComoNormal,  // 'R' is read as 'N' (the organ's summary)
    SemRotina13, // 'R' keeps its kind, but the month's routine answers it (the employer's yearly table)
};

// How the maternity pay of the general scheme is taken.
enum class MaternidadeGeral {
    PrimeiroGrupo, // the credits of category LM of the first payroll and 13th kind of the group
    Decimo,        // in a final 13th (D, F) one twelfth of the bond's LM credits of the year up to the month
};

// One own-scheme base a bases engine is asked for: the bond, its person, the
// payroll, the engine's code of the 13th kind, and whether the 13th routine
// (BaseCalculoPMSS13) answers it rather than the month's (BaseCalculoPMSS).
struct PedidoBasePropria
{
    std::int64_t pessoa = 0; // VF.CD_FUNCIONA (null read as 0)
    QString matricula, ano, mes, tipoFolha;
    int tipoDecimo = 0;
    bool decimo13 = false;
    QStringList chave; // the caller's group, handed back with the answer
};

// A bases engine that answers a whole run's own-scheme bases in one pass,
// holding the bonds and pay rows of a block of persons at a time instead of
// every bond of the competence. FigurasFolha::lerBasePropria uses it when its
// engine offers it; each answer equals the engine's FuncaoGeral::MotorBases one.
class MotorBasesEmLote
{
public:
    virtual ~MotorBasesEmLote() = default;
    // Answers, through `resposta`, every request `proximo` yields (false when
    // none is left). The requests come in person order and their competences
    // ("YYYYMM") are among `competencias`. Returns the statements it ran, the
    // same few whatever the number of bonds.
    virtual int basesPropriasEmLote(const QStringList& competencias,
                                    const std::function<bool(PedidoBasePropria&)>& proximo,
                                    const std::function<void(const PedidoBasePropria&, sys::Currency)>& resposta) = 0;
};

class VinculosBasePropria;
struct DecimosProporcionais;

class FigurasFolha
{
public:
    // `comandos` counts the statements run.
    FigurasFolha(db::Transaction& tx, EscopoFiguras escopo, int* comandos = nullptr);

    // Sums (and counts of bonds) of many figures: one statement.
    void somar(const std::vector<Figura>& figuras);
    // The sums of several runs over the same selection (the same condition and
    // values; the group columns may differ, an organ's run beside its sectors'), each
    // run's figures as its own somar gives them: one statement for them all.
    static void somarJuntos(const std::vector<std::pair<FigurasFolha*, std::vector<Figura>>>& pedidos);

    // FGTS: per rate of the bond types that pay it (V.CALC_FGTS 'S'), credits less
    // debits of the INSS events (P.INSS 'S', whether they enter the net pay or not)
    // times the rate cast to two places, over 100; the rates summed. One statement.
    void lerFgts(const QString& nome);
    // The same, with `nomeQtde` the bonds of each rate, summed over the rates.
    void lerFgts(const QString& nome, const QString& nomeQtde);

    // FGTS at the entity's one rate (ENTIDADE.FGTS of the entity in use): credits less
    // debits of the INSS events entering the net pay, of the bond types that pay it
    // (V.CALC_FGTS 'S'), times the rate over 100; `nomeQtde` the bonds. One statement.
    void lerFgtsEntidade(const QString& nome, const QString& nomeQtde);

    // Maternity pay of the general scheme (categories LM of bond types Geral,
    // entering the net pay), in one of the two ways. One statement.
    void lerMaternidade(const QString& nome, MaternidadeGeral modo);
    // The same over another selection (its categories are the maternity rows; in the
    // Decimo way every row of a payroll D counts as well), with `nomeQtde` the bonds of
    // the first group (PrimeiroGrupo) or the bonds and payrolls summed (Decimo).
    void lerMaternidade(const QString& nome, MaternidadeGeral modo, const SelecaoFigura& selecao,
                        const QString& nomeQtde);

    // The noxious-agent surcharge (FuncaoGeral::RetornaSQLVlrAgenteNocivo) of the
    // group's pay rows. One statement.
    void lerAgenteNocivo(const QString& nome);

    // The own-scheme base of the bonds with own-scheme events (AC_PMSS 'S', entering
    // the net pay) of scheme Proprio or ProprioOuOptante: for each of them the base
    // the engine gives (13th base in a final 13th when BASE_PMSS13 is 'S', or in a
    // rescission), plus, outside payroll D, the bond's proportional 13th credit (its
    // DP row). The same sum FuncaoGeral::BaseCalculoPMSSColetiva makes over the
    // group's rows, from one unsorted read of the rows (each group's first row and
    // its bonds, put in person order here) and one of the DP rows; an engine that is
    // also a MotorBasesEmLote answers the bonds a block of persons at a time.
    void lerBasePropria(const QString& nome, FuncaoGeral::MotorBases& motor, DecimoRescisao decimo);
    // The same over the bonds of another selection of own-scheme rows.
    void lerBasePropria(const QString& nome, FuncaoGeral::MotorBases& motor, DecimoRescisao decimo,
                        const SelecaoFigura& selecao);

    // Figures made from those read (formulas of the report), group by group.
    void completar(const std::function<void(const QStringList& chave, ValoresGrupo& valores)>& f);

    // A group's figures; an unknown group has none (every figure zero).
    const ValoresGrupo& grupo(const QStringList& chave) const;
    // The sum of a figure over the groups whose key begins with `prefixo`.
    sys::Currency somaPrefixo(const QString& nome, const QStringList& prefixo) const;

private:
    friend class LeituraFiguras;
    // The own-scheme base from the bonds of its rows (each group's bonds, in any order).
    void basePropriaDosVinculos(const QString& nome, FuncaoGeral::MotorBases& motor, DecimoRescisao decimo,
                                VinculosBasePropria& vinculos, DecimosProporcionais& dp);
    QString tabelas() const;
    QString colunasGrupo(const QString& alias = QStringLiteral("F")) const;
    QString apelidosGrupo() const;
    db::Query executar(const QString& sql);
    QStringList chaveLinha(db::Query& q) const;
    ValoresGrupo& valores(const QStringList& chave);

    db::Transaction& m_tx;
    EscopoFiguras m_escopo;
    int* m_comandos;
    QHash<QStringList, ValoresGrupo> m_grupos;
};

// Conditions over a pay row's own columns that a run of LeituraFiguras adds to
// the common selection, met in memory: the competence (" AND F.ANO_REF||F.MES_REF
// BETWEEN :de AND :ate", one competence when both are the same) and the bond
// types (" AND F.VINCULO IN (...)"). Empty: no condition.
struct RestricaoLinhas
{
    QString de, ate; // "YYYYMM"
    std::optional<QList<std::int64_t>> vinculos;
};

// Several families of figures of several runs over one selection (the same
// condition and values; each run groups as it likes, an organ's run beside its
// sectors'), from one pass over the selection's pay rows: the rows alone, by the
// competence's index, with nothing sorted or joined by the database. The events,
// bond types and bonds the figures' conditions look at are read once into arrays
// and the conditions are met here, with the database's rules (an inner join drops
// a row whose event, bond, bond type or the bond's posting is missing; texts
// compare with trailing blanks aside). Each run's figures are those its own
// somar, lerFgts, lerAgenteNocivo and lerBasePropria give.
//
//   data::LeituraFiguras l(motor);
//   l.somar(setores, figuras);
//   l.lerFgts(orgaos, "fgts");
//   l.lerBasePropria(orgaos, "pm", data::DecimoRescisao::ComoNormal);
//   l.ler();
class LeituraFiguras
{
public:
    explicit LeituraFiguras(FuncaoGeral::MotorBases& motor) : m_motor(motor) {}

    void somar(FigurasFolha& f, std::vector<Figura> figuras);
    void lerFgts(FigurasFolha& f, const QString& nome);
    void lerAgenteNocivo(FigurasFolha& f, const QString& nome);
    void lerBasePropria(FigurasFolha& f, const QString& nome, DecimoRescisao decimo);

    // The same, with `nomeQtde` the bonds of each rate summed over the rates.
    void lerFgts(FigurasFolha& f, const QString& nome, const QString& nomeQtde);
    // The own-scheme base over the bonds of another selection of own-scheme rows.
    void lerBasePropria(FigurasFolha& f, const QString& nome, DecimoRescisao decimo, const SelecaoFigura& selecao);

    // The runs of `f` take, of the common selection's rows, only those that meet
    // `r` (as if its conditions were part of their own selection).
    void restringir(FigurasFolha& f, RestricaoLinhas r);

    // Reads every figure asked for. Throws std::invalid_argument when the runs'
    // selections differ.
    void ler();

    // What the pass knows of a row's bond: whether VINCULOS_FUNCIONARIO has it,
    // with its posting, and its CONTRA_CHEQUE.
    struct VinculoDaLinha
    {
        bool existe = false;
        bool lotacao = false;
        QString contraCheque;
        // The bond's number in this pass (one per registration, trailing blanks aside), -1
        // when it does not exist: a key in place of the registration's text.
        int indice = -1;
    };
    // Hands `ver` every row the pass reads (those the figures' joins drop too), with
    // `colunas` (over FOLHA F, "F.CD_SETOR") read with the pass's own: the query at the
    // row, the query's column of each of them (in their order) and the row's bond.
    using VerLinha = std::function<void(const db::Query&, const std::vector<int>& lugares, const VinculoDaLinha&)>;
    void aCadaLinha(QStringList colunas, VerLinha ver);

    // The row the pass is at, each column read from the query once whoever asks for it
    // first (the pass itself or a watcher).
    class LinhaLida
    {
    public:
        const db::Value& valor(int lugar) const
        {
            if (m_lidaEm[size_t(lugar)] != m_linha) {
                m_valores[size_t(lugar)] = m_q->value(lugar);
                m_lidaEm[size_t(lugar)] = m_linha;
            }
            return m_valores[size_t(lugar)];
        }

    private:
        friend class LeituraFiguras;
        const db::Query* m_q = nullptr;
        std::uint64_t m_linha = 0;
        mutable std::vector<db::Value> m_valores;
        mutable std::vector<std::uint64_t> m_lidaEm;
    };
    // The same, the watcher reading the row's values through the pass's own (its
    // columns at `lugares`).
    using VerLinhaLida = std::function<void(const LinhaLida&, const std::vector<int>& lugares, const VinculoDaLinha&)>;
    void aCadaLinha(QStringList colunas, VerLinhaLida ver);
    // The same for the rows of the selection and, too, those of `maisLinhas` (conditions over
    // the pay row F alone, its values bound): the pass reads both sets at once, each row once,
    // and only the rows of the selection count anywhere else. `ver` takes every row read,
    // told whether the selection holds it (a row of both sets is the selection's). A
    // selection that names another table than F cannot be widened, nor a pass widened twice:
    // false, nothing asked (the caller reads the rows itself).
    using VerLinhaAmpliada = std::function<void(const LinhaLida&, const std::vector<int>& lugares, bool naSelecao)>;
    bool aCadaLinhaAmpliada(QStringList colunas, CondicaoFiltro maisLinhas, VerLinhaAmpliada ver);
    // Calls `f` once the pass has read its last row, before the families' last steps (the
    // tax engine's among them): a watcher lets go there of what it kept per row.
    void aoFimDaPassagem(std::function<void()> f) { m_aoFim.push_back(std::move(f)); }

private:
    struct Pedido
    {
        enum Tipo { Somas, Fgts, Agente, BasePropria } tipo;
        FigurasFolha* f;
        std::vector<Figura> figuras;
        QString nome;
        DecimoRescisao decimo = DecimoRescisao::ComoE;
        QString nomeQtde;
        std::optional<SelecaoFigura> selecao;
    };
    FuncaoGeral::MotorBases& m_motor;
    std::vector<Pedido> m_pedidos;
    std::vector<std::pair<FigurasFolha*, RestricaoLinhas>> m_restricoes;
    std::vector<std::pair<QStringList, VerLinha>> m_verLinha;
    std::vector<std::pair<QStringList, VerLinhaLida>> m_verLinhaLida;
    std::vector<std::function<void()>> m_aoFim;
    std::vector<std::pair<QStringList, VerLinhaAmpliada>> m_verLinhaAmpliada;
    std::optional<CondicaoFiltro> m_maisLinhas;
};

// A group key as the report's rows give it (each value as text).
QString textoChave(const QStringList& chave);

// ---------------------------------------------------------------- employer rates

// The competence's employer rates (FAP_COMPETENCIA) and the entity's (ENTIDADE).
struct TaxasPatronais
{
    sys::Currency inssEmpresa;   // ENTIDADE.INSS_EMPRESA, percent
    sys::Currency rat;           // ENTIDADE.RAT, percent
    sys::Currency fap;           // FAP_COMPETENCIA.FAP, a multiplier (0: RAT alone)
    sys::Currency percPmss;      // FAP_COMPETENCIA.PERC_PMSS cast to two places, percent
    sys::Currency fundoReserva;  // FAP_COMPETENCIA.PM_FUND_RESERVA cast to two places, percent
};

// Where the operator keeps the employer rates of each competence: the menu
// path of their register, named by every message about missing rates.
inline const QString kMenuAliquotasPatronais =
    QStringLiteral("Utilitários > Tabelas > Alíquotas Patronais (FAP)");

// Raised when a competence has no rates row (or its FAP is null): the message
// names the competence and the register where the rates are typed.
class TaxasAusentes : public std::runtime_error
{
public:
    explicit TaxasAusentes(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// Reads the rates of the competence and of the entity in use (ENT_PADRAO 'S').
// Throws TaxasAusentes when the competence's FAP_COMPETENCIA row is missing or
// its FAP is null.
TaxasPatronais lerTaxasPatronais(db::Transaction& tx, const QString& ano, const QString& mes, int* comandos = nullptr);

// base × rate %, rounded to cents half away from zero (employer INSS, RAT).
sys::Currency percentualCentavos(sys::Currency base, sys::Currency percentual);
// base × rate % × factor, rounded to cents half away from zero (RAT × FAP).
sys::Currency percentualFatorCentavos(sys::Currency base, sys::Currency percentual, sys::Currency fator);
// base × rate %, rounded to four places half away from zero (own-scheme employer share).
sys::Currency percentualQuatroCasas(sys::Currency base, sys::Currency percentual);
// A rate in its shortest decimal form ("2", "2,1", "1,05").
QString textoTaxa(sys::Currency taxa);
// The RAT caption: "(2% X 1,05 = 2,1%)", or "(2%)" when FAP is zero.
QString rotuloRat(const TaxasPatronais& t);

// ---------------------------------------------------------------- closing blocks

// When a closing line prints.
enum class ExibirLinha { Sempre, MaiorOuIgualZero, MaiorQueZero, DiferenteDeZero };

// One line of a report's closing block: a caption and a figure (a named figure of
// the group or a formula over its figures), the mask it prints with and when it
// prints. `tambem` adds a condition over the group (a line that prints only when
// another figure allows it); `taxa` the text beside the caption.
struct LinhaFechamento
{
    QString rotulo;
    std::function<sys::Currency(const ValoresGrupo&)> valor;
    QString mascara = QStringLiteral("###,###,##0.00");
    ExibirLinha exibir = ExibirLinha::Sempre;
    std::function<bool(const ValoresGrupo&)> tambem;
    std::function<QString(const ValoresGrupo&)> taxa;
    // A count of bonds printed after the figure (the name of a figure); empty for none.
    QString qtde;

    // The line of a named figure.
    static LinhaFechamento figura(const QString& rotulo, const QString& nome, ExibirLinha exibir = ExibirLinha::Sempre);
    static LinhaFechamento formula(const QString& rotulo, std::function<sys::Currency(const ValoresGrupo&)> f,
                                   ExibirLinha exibir = ExibirLinha::Sempre);

    bool mostrada(const ValoresGrupo& g) const;
};

} // namespace data
