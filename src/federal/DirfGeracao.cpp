/*
 * Generates the yearly DIRF declaration, a text file of "|"-separated records, and beside it a
 * file of findings on the header values. processaDirf runs one Geracao: it validates the input,
 * loads the tax tables, dependants and limit set, and writes the header records. gerarClasses then
 * reads the pay rows ordered by class and CPF, collects the groups of one CPF at a time and passes
 * them to escreverBeneficiario. The Reg functions format single records and hold no state. Both
 * files are committed together after the closing record.
 */
#include "federal/DirfGeracao.h"

#include "calculation/ImpostosLoads.h"
#include "calculation/TabelasImpostos.h"
#include "data/DecimoTerceiro.h"
#include "data/FuncaoGeral.h"
#include "data/NomePessoaArquivo.h"
#include "platform/system/Installation.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace federal {

namespace dirf_detail {

using sys::Currency;
using Serie = std::array<Currency, 13>;
using Params = std::vector<std::pair<QString, db::Value>>;

// Binds the values whose names occur in the SQL and passes over the others; the query comes back
// executed and before its first row.
db::Query abrir(db::Transaction& tx, const QString& sql, const Params& params)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        if (q.hasParameter(nome))
            q.bind(nome, valor);
    q.execute();
    return q;
}

// A field and its separator; a "|" typed in a name would split the field, so it goes out blank.
QString campo(const QString& texto)
{
    return QString(texto).replace(QLatin1Char('|'), QLatin1Char(' ')) + QLatin1Char('|');
}

QString zeros(const QString& texto, int largura)
{
    return FuncaoGeral::PadleftChar(texto, QLatin1Char('0'), largura);
}

// A whole number typed by the operator, or nothing.
std::optional<qint64> numero(const QString& texto)
{
    // Surrounding blanks are allowed: " 12 " gives 12. Empty text, letters and numbers beyond 64
    // bits give nothing.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The events of the alimony list as ":E0, :E1, ..." with their values.
QString listaEventos(const QStringList& eventos, Params& params)
{
    // Names start at E0 on each call, so one Params can take a single list. The values go to the
    // end of params, after whatever is there already.
    QStringList nomes;
    for (int i = 0; i < eventos.size(); ++i) {
        const auto n = numero(eventos[i]);
        if (!n)
            throw textfile::Error(QStringLiteral("O evento \"%1\" da lista de pensões não é um código válido.")
                                      .arg(eventos[i]));
        const QString nome = QStringLiteral("E%1").arg(i);
        nomes << QLatin1Char(':') + nome;
        params.emplace_back(nome, *n);
    }
    return nomes.join(QStringLiteral(", "));
}

// What is known of one CPF within one class while its rows are read. fechar() resets it, so
// nothing carries over to the next CPF or class.
struct Candidato
{
    qint64 pessoa = 0;        // the lowest person number of the CPF
    QString nome;
    QDate nascimento;
    // This flag and the next turn true as soon as one kept row says so, and stay true for the
    // block.
    bool aposentado = false;
    bool linhaIr = false;
};

// One alimony recipient of a payer, told apart by CPF, birth date and name together. Slots 0 to 11
// of the values are January to December and slot 12 is the thirteenth, as in each Serie.
struct Pensao
{
    QString cpf;
    QDate nascimento;
    QString nome;
    Serie valores{};
};

// One row of the grouped pay query, reduced to what escreverBeneficiario needs to choose a slot
// and an amount.
struct Grupo
{
    int mes = 0;              // 1..12; 0 when MES_REF is no month
    QString codTcm;
    // The first comes from the pay row and the second from the payroll type; both must be "F" for
    // a group to count as the final thirteenth.
    QString tipoDecimoLinha;
    QString tipoDecimoTipo;
    // 'T' taxable, 'P' official pension, 'R' withheld tax; the thirteenth's: 'D' taxable,
    // 'Q' official pension, 'S' withheld tax (apart from the month's in a month's payroll)
    QChar tipo;
    // Taxable groups use the credits less the discounts; contributions and tax use the discounts
    // alone.
    Currency proventos;
    Currency descontos;
};

// Which slot a court payroll code adds to: its month, the thirteenth (12) or none (-1).
int posicao(const QString& codTcm, int mes)
{
    // The month does not matter for "D". For the other codes "N" in month 3 gives slot 2, while
    // "N" in month 0 gives -1 and the caller leaves the amount out.
    if (codTcm == QLatin1String("D"))
        return 12;
    if ((codTcm == QLatin1String("N") || codTcm == QLatin1String("C") || codTcm == QLatin1String("O")) && mes >= 1
        && mes <= 12)
        return mes - 1;
    return -1;
}

// The state of a single run. It keeps references to the transaction, the parameters and the
// progress function, so these must outlive it. executar() sets the filters and loads the lookups
// before gerarClasses() uses them; the other private methods rely on that order.
class Geracao
{
public:
    Geracao(db::Transaction& tx, const ParametrosDirf& p, const ProgressoDirf& progresso)
        : m_tx(tx), m_p(p), m_progresso(progresso)
    {
    }

    ResultadoDirf executar();

private:
    struct Classe
    {
        int codigo = 0;
        QString id;
        QString descricao;
    };

    void lerEntidade(QString& inscricao, QString& razao);
    void carregarApoio();
    QString filtroEntidade(Params& params) const;
    void gerarClasses(const std::vector<Classe>& classes, textfile::Writer& w);
    QHash<int, int> contarCandidatos();
    bool aceita(const QString& cpf, bool linhaIr) const;
    QHash<QPair<int, QString>, std::vector<Pensao>> pensoes();
    bool escreverBeneficiario(textfile::Writer& w, const QString& cpf, const Candidato& cand,
                              const std::vector<Grupo>& grupos, const std::vector<Pensao>& pensoes);
    const calculation::VersaoIrrf* vigente(int mes);

    db::Transaction& m_tx;
    const ParametrosDirf& m_p;
    const ProgressoDirf& m_progresso;
    // Empty means no entity filter on the pay rows; the declarant is then the default entity.
    std::optional<qint64> m_entidade;   // when a code was given
    std::optional<qint64> m_pessoa;
    // Filled for the two limit rules alone; under other rules it stays empty.
    QSet<QString> m_cpfsAcimaLimite;
    QHash<QString, int> m_dependentes;  // income-tax dependants per CPF
    calculation::TabelasImpostos m_tabelas;
    // Tax table version per month, read on first use. The flag beside it also marks a month for
    // which no version was found, so that search is not repeated.
    std::array<std::optional<calculation::VersaoIrrf>, 12> m_versoes;
    std::array<bool, 12> m_versaoLida{};
    int m_beneficiarios = 0;
};

// The tax table version in force in a month, or null when there is none. The month must be 1 to
// 12, as it indexes the arrays unchecked: 3 uses slot 2 and asks for "03". The pointer leads into
// m_versoes and holds as long as this object.
const calculation::VersaoIrrf* Geracao::vigente(int mes)
{
    const int i = mes - 1;
    if (!m_versaoLida[std::size_t(i)]) {
        m_versoes[std::size_t(i)] = calculation::TabelaVigente(m_tabelas, m_p.anoCalendario,
                                                               QString::number(mes).rightJustified(2, u'0'))
                                        .versao;
        m_versaoLida[std::size_t(i)] = true;
    }
    const auto& v = m_versoes[std::size_t(i)];
    return v ? &*v : nullptr;
}

// Reads the declarant by the given code, or else the default entity with the lowest code. No row
// is an error, since the declarant record cannot be filled without one.
void Geracao::lerEntidade(QString& inscricao, QString& razao)
{
    db::Query q = m_entidade
                      ? abrir(m_tx, QStringLiteral("SELECT INSCRICAO, RAZAO_SOCIAL FROM ENTIDADE WHERE CODIGO = :C"),
                              {{QStringLiteral("C"), *m_entidade}})
                      : abrir(m_tx, QStringLiteral("SELECT FIRST 1 INSCRICAO, RAZAO_SOCIAL FROM ENTIDADE "
                                                   "WHERE ENT_PADRAO = 'S' ORDER BY CODIGO"),
                              {});
    if (!q.next())
        throw textfile::Error(m_entidade ? QStringLiteral("A entidade %1 não está cadastrada.").arg(*m_entidade)
                                         : QStringLiteral("Não há entidade padrão cadastrada."));
    inscricao = q.value(0).toString();
    razao = q.value(1).toString();
}

// Returns the condition and adds its value to params in one step, so the two cannot part. The text
// starts with AND and names the alias O: it has to follow a WHERE, come before GROUP BY, and ORGAO
// must be joined as O.
QString Geracao::filtroEntidade(Params& params) const
{
    if (!m_entidade)
        return {};
    params.emplace_back(QStringLiteral("ENT"), *m_entidade);
    return QStringLiteral(" AND O.CD_SUBENT = :ENT");
}

// Loads what the beneficiary test and the deductions look up later, so it must run before
// gerarClasses(). Dependants are counted per CPF, over all person numbers that share it.
void Geracao::carregarApoio()
{
    m_tabelas = calculation::CargaImpostos(m_tx).registros().tabelas;
    db::Query d = abrir(m_tx,
                        QStringLiteral("SELECT P.CPF, COUNT(*) FROM DEPENDENTES D "
                                       "JOIN FUNCIONARIO P ON P.MATRICULA = D.COD_FUNCIO "
                                       "WHERE D.IRRF = 'S' GROUP BY P.CPF"),
                        {});
    while (d.next())
        m_dependentes.insert(d.value(0).toString(), int(d.value(1).toInt()));
    // Other rules need no limit, so the query over the year's pay rows is spared.
    if (m_p.regra != RegraDirf::Acima6000 && m_p.regra != RegraDirf::AcimaTeto)
        return;
    // Amounts in cents: 600000 is 6,000.00 and 2681655 is 26,816.55.
    const Currency limite = m_p.regra == RegraDirf::Acima6000 ? Currency::fromCents(600000)
                                                              : Currency::fromCents(2681655);
    // The sum runs over all pay rows of the CPF in the year, not narrowed by the chosen entity or
    // person; a CPF that exactly meets the limit is included.
    db::Query q = abrir(m_tx,
                        QStringLiteral("SELECT P.CPF FROM FOLHA F JOIN FUNCIONARIO P ON P.MATRICULA = F.CD_FUNCIONA "
                                       "JOIN PROVENTOS PR ON PR.CODIGO = F.CD_PROVENTO "
                                       "WHERE F.ANO_REF = :ANO AND PR.IR = 'S' "
                                       "GROUP BY P.CPF HAVING SUM(F.VL_TOTAL_PRO) >= :LIMITE"),
                        {{QStringLiteral("ANO"), m_p.anoCalendario}, {QStringLiteral("LIMITE"), limite}});
    while (q.next())
        m_cpfsAcimaLimite.insert(q.value(0).toString());
}

// How many beneficiaries each class declares (its gauge's maximum), from the
// candidates' CPFs: those with a row the person and event restrictions keep
// and the beneficiary rule accepts.
QHash<int, int> Geracao::contarCandidatos()
{
    Params params{{QStringLiteral("ANO"), m_p.anoCalendario}};
    QString sql = QStringLiteral(
        "SELECT V.VINCULO_DIRF, P.CPF, MAX(CASE WHEN PR.CPROV = 'IR' THEN 1 ELSE 0 END) "
        "FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
        "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO JOIN FUNCIONARIO P ON P.MATRICULA = VF.CD_FUNCIONA "
        "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN PROVENTOS PR ON PR.CODIGO = F.CD_PROVENTO "
        "WHERE F.ANO_REF = :ANO");
    sql += filtroEntidade(params);
    // Here the person is filtered in the SQL, while gerarClasses() tests each row; both must keep
    // the same rows for position and total to agree.
    if (m_pessoa) {
        sql += QStringLiteral(" AND P.MATRICULA = :PESSOA");
        params.emplace_back(QStringLiteral("PESSOA"), *m_pessoa);
    }
    if (m_p.soPensao && !m_p.pensoes.isEmpty())
        sql += QStringLiteral(" AND F.CD_PROVENTO IN (") + listaEventos(m_p.pensoes, params) + QLatin1Char(')');
    sql += QStringLiteral(" GROUP BY V.VINCULO_DIRF, P.CPF");
    db::Query q = abrir(m_tx, sql, params);
    QHash<int, int> totais;
    // Counts accepted candidates. One whom escreverBeneficiario() then finds without taxable
    // income is still in this total and still moves the position on.
    while (q.next())
        if (aceita(q.value(1).toString(), q.value(2).toInt() != 0))
            ++totais[int(q.value(0).toInt())];
    return totais;
}

bool Geracao::aceita(const QString& cpf, bool linhaIr) const
{
    switch (m_p.regra) {
    case RegraDirf::Todos:
        return true;
    case RegraDirf::SoComIrrf:
        return linhaIr;
    default:
        return linhaIr || m_cpfsAcimaLimite.contains(cpf);
    }
}

// The alimony rows per class and CPF: one entry per recipient in CPF order.
QHash<QPair<int, QString>, std::vector<Pensao>> Geracao::pensoes()
{
    // A pay row belongs to a recipient when its event is the dependant's discount event and its
    // person is the dependant's payer.
    Params params{{QStringLiteral("ANO"), m_p.anoCalendario}};
    QString sql = QStringLiteral(
        "SELECT V.VINCULO_DIRF, P.CPF, F.MES_REF, T.COD_TIPO_TCM, D.CPF, D.DAT_NASC, D.NOME, SUM(F.VL_TOTAL_DSP) "
        "FROM DEPENDENTES D JOIN FOLHA F ON F.CD_PROVENTO = D.CD_DESCONTO AND F.CD_FUNCIONA = D.COD_FUNCIO "
        "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA AND VF.CD_FUNCIONA = D.COD_FUNCIO "
        "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO JOIN FUNCIONARIO P ON P.MATRICULA = VF.CD_FUNCIONA "
        "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN PROVENTOS PR ON PR.CODIGO = F.CD_PROVENTO "
        "JOIN TIPOS_FOLHA T ON T.COD_TIPO = F.TIPOFOLHA "
        "WHERE D.TIPO_DEP = '12' AND F.ANO_REF = :ANO AND T.TIPO_DECIMO IN ('N', 'F') "
        "AND PR.PENSAO_ALIMENTICIA = 'S'");
    sql += filtroEntidade(params);
    // The order brings the rows of one recipient together, which lets the loop compare with the
    // last entry alone.
    sql += QStringLiteral(" GROUP BY V.VINCULO_DIRF, P.CPF, F.MES_REF, T.COD_TIPO_TCM, D.CPF, D.DAT_NASC, D.NOME "
                          "ORDER BY V.VINCULO_DIRF, P.CPF, D.CPF, D.DAT_NASC, D.NOME");
    db::Query q = abrir(m_tx, sql, params);
    QHash<QPair<int, QString>, std::vector<Pensao>> porCpf;
    while (q.next()) {
        std::vector<Pensao>& lista = porCpf[qMakePair(int(q.value(0).toInt()), q.value(1).toString())];
        const QString cpf = q.value(4).toString();
        const QDate nasc = q.value(5).toDate();
        const QString nome = q.value(6).toString();
        if (lista.empty() || lista.back().cpf != cpf || lista.back().nascimento != nasc || lista.back().nome != nome)
            lista.push_back({cpf, nasc, nome, {}});
        // Amounts of several payroll codes in one month add up in one slot: "N" and "C" in March
        // both go to slot 2. A row without a slot adds nothing, though its recipient stays listed.
        const int i = posicao(q.value(3).toString().trimmed(), int(q.value(2).toString().toInt()));
        if (i >= 0)
            lista.back().valores[std::size_t(i)] += q.value(7).toCurrency();
    }
    return porCpf;
}

// Turns the groups of one CPF in one class into its records. It first spreads the amounts over
// thirteen slots, then takes off the exemption for retired persons from 65, then works out the
// dependants' deduction on what is left, and writes last. Returns false, with nothing written,
// when no taxable group is positive.
bool Geracao::escreverBeneficiario(textfile::Writer& w, const QString& cpf, const Candidato& cand,
                                   const std::vector<Grupo>& grupos, const std::vector<Pensao>& pensoes)
{
    // Taxable groups, kept only when positive; none at all: the beneficiary is not declared.
    Serie renda{}, isento{}, oficial{}, deps{}, retido{};
    int mes13 = 0;
    bool tributavel = false;
    // The thirteenth: the final instalment's payroll, and the thirteenth a rescission pays in a
    // month's payroll (taxed apart from the month's income, with its own contributions and tax).
    Currency decimoFinal, decimoNoMes;
    int mesFinal = 0, mesNoMes = 0;
    for (const Grupo& g : grupos) {
        const int i = posicao(g.codTcm, g.mes);
        // True for slots 0 to 11; slot 12 is a thirteenth payroll and -1 no slot.
        const bool doMes = i >= 0 && i < 12;
        if (g.tipo == u'T' || g.tipo == u'D') {
            // Each group is judged by itself: one of 100 credits and 150 discounts is dropped and
            // does not lower another of 300.
            const Currency dif = g.proventos - g.descontos;
            if (dif <= Currency())
                continue;
            // Set before the slot is looked at, so a positive group without a slot also makes the
            // person a beneficiary.
            tributavel = true;
            // A thirteenth paid within a month's payroll is kept out of that month's income; the
            // latest such month is remembered for its tax table.
            if (doMes && g.tipo == u'D') {
                decimoNoMes += dif;
                mesNoMes = std::max(mesNoMes, g.mes);
            } else if (doMes) {
                renda[std::size_t(i)] += dif;
            } else if (i == 12 && g.tipoDecimoLinha == QLatin1String("F") && g.tipoDecimoTipo == QLatin1String("F")) {
                decimoFinal = dif;
                mesFinal = g.mes;
            }
        } else if (g.tipo == u'P' && i >= 0) {
            // Slot 12 is included here and for the tax below, so amounts from a thirteenth payroll
            // land in the thirteenth's column.
            oficial[std::size_t(i)] += g.descontos;
        } else if (g.tipo == u'R' && i >= 0) {
            retido[std::size_t(i)] += g.descontos;
        } else if (g.tipo == u'Q' && doMes) {
            // Contributions on a thirteenth paid in a month's payroll follow it to slot 12 instead
            // of staying in the month.
            oficial[12] += g.descontos;
        } else if (g.tipo == u'S' && doMes) {
            retido[12] += g.descontos;
        }
    }
    if (!tributavel)
        return false;
    renda[12] = decimoFinal + decimoNoMes;
    // The month whose tax table serves the thirteenth. The final payroll's month comes first: with
    // 12 there and 5 from a rescission it is 12; 0 means no usable month.
    mes13 = mesFinal ? mesFinal : mesNoMes;

    const QDate nasc = cand.nascimento;
    const int ano = m_p.anoCalendario.toInt();
    if (cand.aposentado) {
        for (int m = 1; m <= 12; ++m) {
            // The last day of the month: for February 2020, 1 March less a day gives the 29th. Age
            // is taken on that day, so a person who turns 65 on 20 May has the exemption from May
            // on.
            const QDate fim = QDate(ano, m, 1).addMonths(1).addDays(-1);
            if (!fim.isValid() || FuncaoGeral::AnosCompletos(nasc, fim) < 65)
                continue;
            const calculation::VersaoIrrf* v = vigente(m);
            const Currency dep = v ? v->depApon : Currency();
            Currency& r = renda[std::size_t(m - 1)];
            // The exempt part must be taken before the income is lowered. With an exemption of
            // 1,900, income of 5,000 gives 1,900 exempt and 3,100 taxable; income of 1,500 gives
            // 1,500 exempt and, after the floor below, 0 taxable.
            isento[std::size_t(m - 1)] = std::min(r, dep);
            r -= dep;
            // The thirteenth gets an exemption of its own, once, in the month whose table serves
            // it.
            if (mes13 == m) {
                isento[12] = std::min(renda[12], dep);
                renda[12] -= dep;
            }
            if (r < Currency())
                r = Currency();
        }
    }
    // The exemption can push the thirteenth below zero: 1,000 less 1,900 leaves -900, which is set
    // to 0 here before the deductions and the records use it.
    for (Currency& r : renda)
        if (r < Currency())
            r = Currency();

    // A CPF absent from the hash counts as zero dependants.
    const int numDeps = m_dependentes.value(cpf);
    if (numDeps > 0) {
        // Goes by the income left after the exemption, so a month wholly exempt gets no deduction.
        // With 200 per dependant and two dependants, a taxable month gets 400.
        for (int m = 1; m <= 12; ++m)
            if (renda[std::size_t(m - 1)] > Currency())
                if (const calculation::VersaoIrrf* v = vigente(m))
                    deps[std::size_t(m - 1)] = v->dedDep * numDeps;
        // mes13 is 0 when the thirteenth has no usable month; the range test keeps that from
        // reaching vigente() as an index.
        if (renda[12] > Currency() && mes13 >= 1 && mes13 <= 12)
            if (const calculation::VersaoIrrf* v = vigente(mes13))
                deps[12] = v->dedDep * numDeps;
    }

    // RegValMensais() returns an empty text when the total is not positive; such a record is left
    // out instead of becoming a blank line.
    const auto escrever = [&w](const QString& linha) {
        if (!linha.isEmpty())
            w.write(linha);
    };
    w.write(RegBpfDec(cpf, cand.nome, !pensoes.empty()));
    escrever(RegValMensais(QStringLiteral("RTRT"), renda));
    if (cand.aposentado)
        escrever(RegValMensais(QStringLiteral("RIP65"), isento));
    escrever(RegValMensais(QStringLiteral("RTPO"), oficial));
    escrever(RegValMensais(QStringLiteral("RTDP"), deps));
    // The amounts are formatted before the recipient's record is written, so a recipient without a
    // positive total gets neither of the two.
    for (const Pensao& pa : pensoes) {
        const QString rtpa = RegValMensais(QStringLiteral("RTPA"), pa.valores);
        if (rtpa.isEmpty())
            continue;
        w.write(RegInfPa(pa.cpf, pa.nascimento, pa.nome));
        w.write(rtpa);
    }
    escrever(RegValMensais(QStringLiteral("RTIRF"), retido));
    return true;
}

// Every class in one pass over the year's pay rows, grouped per class, CPF,
// person, bond's retirement, month and kind of payroll and ordered by class
// and CPF: one CPF's groups at a time.
void Geracao::gerarClasses(const std::vector<Classe>& classes, textfile::Writer& w)
{
    // The totals and the alimony of all classes are read before the main query, so closing a CPF
    // is a lookup and not a query.
    const QHash<int, int> totais = contarCandidatos();
    const QHash<QPair<int, QString>, std::vector<Pensao>> alimentos = pensoes();
    // Holds pointers into the caller's vector, which must stay unchanged while this runs.
    QHash<int, const Classe*> porCodigo;
    for (const Classe& c : classes)
        porCodigo.insert(c.codigo, &c);

    Params params{{QStringLiteral("ANO"), m_p.anoCalendario}};
    // What counts as taxable: credits, and discounts of category 'FA', which lower the income
    // through the discount sum. The condition is used twice below, for the thirteenth's credits
    // and for the rest.
    QString tributavel = QStringLiteral(
        "PR.IR = 'S' AND (PR.TIPO = '+' OR (PR.TIPO = '-' AND PR.CPROV = 'FA')) "
        "AND PR.PENSAO_ALIMENTICIA <> 'S' AND F.CPROV <> 'PE'");
    // The constant 1 keeps each row when no event restriction applies; otherwise the column is 1
    // for the listed events and 0 for the others.
    QString listado = QStringLiteral("1");
    if (!m_p.pensoes.isEmpty()) {
        Params eventos;
        const QString lista = listaEventos(m_p.pensoes, eventos);
        params.insert(params.end(), eventos.begin(), eventos.end());
        tributavel += QStringLiteral(" AND F.CD_PROVENTO NOT IN (") + lista + QLatin1Char(')');
        if (m_p.soPensao)
            listado = QStringLiteral("CASE WHEN F.CD_PROVENTO IN (") + lista + QStringLiteral(") THEN 1 ELSE 0 END");
    }
    // Each row falls to the first branch that fits, so the order matters: a thirteenth credit also
    // meets the general taxable condition and would turn into 'T' if that branch came first. The
    // payroll type is joined with LEFT JOIN so that a row without a normal or final kind can still
    // identify the person, though its amounts are passed over.
    QString sql = QStringLiteral(
                      "SELECT VD.CODIGO, P.CPF, P.MATRICULA, P.NOME, P.DATANASC, "
                      "CASE WHEN VF.APOSENTADO = 'S' THEN 1 ELSE 0 END, CASE WHEN PR.CPROV = 'IR' THEN 1 ELSE 0 END, ")
                  + listado
                  + QStringLiteral(", F.MES_REF, T.COD_TIPO_TCM, F.TIPODECIMO, T.TIPO_DECIMO, "
                                   "CASE WHEN F.CPROV IN ('IN', 'PM') THEN 'P' WHEN F.CPROV = 'IR' THEN 'R' "
                                   // The thirteenth's own tax (S) and contributions (Q), and its taxable credits (D).
                                   "WHEN F.CPROV = 'RD' THEN 'S' WHEN F.CPROV IN (")
                  + data::categoriasDescontoDecimoTerceiro() + QStringLiteral(") THEN 'Q' WHEN F.CPROV IN (")
                  + data::categoriasCreditoDecimoTerceiro() + QStringLiteral(") AND ") + tributavel
                  + QStringLiteral(" THEN 'D' WHEN ")
                  + tributavel
                  + QStringLiteral(
                      " THEN 'T' ELSE 'X' END, SUM(F.VL_TOTAL_PRO), SUM(F.VL_TOTAL_DSP) "
                      "FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                      "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO JOIN VINCULOS_DIRF VD ON VD.CODIGO = V.VINCULO_DIRF "
                      "JOIN FUNCIONARIO P ON P.MATRICULA = VF.CD_FUNCIONA "
                      "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN PROVENTOS PR ON PR.CODIGO = F.CD_PROVENTO "
                      "LEFT JOIN TIPOS_FOLHA T ON T.COD_TIPO = F.TIPOFOLHA AND T.TIPO_DECIMO IN ('N', 'F') "
                      "WHERE F.ANO_REF = :ANO");
    sql += filtroEntidade(params);
    // The numbers are positions in the SELECT counted from 1: 6 is the retirement flag, read below
    // as value(5), and 13 is the kind, read as value(12). A column put in before them shifts both
    // countings.
    sql += QStringLiteral(" GROUP BY VD.ID_VINC_DIRF, VD.CODIGO, P.CPF, P.MATRICULA, P.NOME, P.DATANASC, 6, 7, 8, 9, 10, "
                          "11, 12, 13 ORDER BY VD.ID_VINC_DIRF, VD.CODIGO, P.CPF, P.MATRICULA");
    db::Query q = abrir(m_tx, sql, params);

    // One empty list that outlives the loop, for a CPF without alimony.
    const std::vector<Pensao> semPensao;
    int classe = -1;
    const Classe* atual = nullptr;
    int posicaoNaClasse = 0;
    QString cpf;
    Candidato cand;
    bool temLinha = false;     // a row the person and event restrictions keep
    std::vector<Grupo> grupos;
    // Closes the block of one CPF: tests it, writes it, reports progress and clears the collected
    // state. It reads classe, atual and cpf as they stand, so it must run before the loop changes
    // them. An empty cpf means no block has been opened yet.
    const auto fechar = [&] {
        if (cpf.isEmpty())
            return;
        if (temLinha && aceita(cpf, cand.linhaIr)) {
            // The class record goes out before its first accepted candidate, so a class with none
            // does not appear in the file.
            if (posicaoNaClasse++ == 0)
                w.write(RegIdRec(atual->id));
            const auto pa = alimentos.constFind(qMakePair(classe, cpf));
            if (escreverBeneficiario(w, cpf, cand, grupos, pa == alimentos.cend() ? semPensao : *pa))
                ++m_beneficiarios;
            const int total = totais.value(classe);
            // Called after the records of this CPF are written; a false return throws, and neither
            // file is committed.
            if (m_progresso
                && !m_progresso(QStringLiteral("Gerando dados do Código de Retenção ") + atual->id + QLatin1Char(' ')
                                    + atual->descricao + QLatin1Char('\r')
                                    + QStringLiteral("Funcionário %1 de %2").arg(posicaoNaClasse).arg(total),
                                posicaoNaClasse, total))
                throw textfile::Error(QStringLiteral("Geração da DIRF interrompida."));
        }
        grupos.clear();
        cand = Candidato();
        temLinha = false;
    };
    while (q.next()) {
        const int c = int(q.value(0).toInt());
        const QString esteCpf = q.value(1).toString();
        // The class is compared too, because the last CPF of one class may be the first of the
        // next.
        if (c != classe || esteCpf != cpf) {
            fechar();
            if (c != classe) {
                classe = c;
                atual = porCodigo.value(c);
                posicaoNaClasse = 0;
            }
            cpf = esteCpf;
        }
        const qint64 pessoa = q.value(2).toInt();
        // The restrictions decide who is declared, not which amounts count: the groups below are
        // collected for the whole CPF, also from rows of another person number or of events
        // outside the list.
        if ((!m_pessoa || *m_pessoa == pessoa) && q.value(7).toInt() != 0) {
            if (!temLinha) {   // the lowest person number names the block
                cand.pessoa = pessoa;
                cand.nome = q.value(3).toString();
                cand.nascimento = q.value(4).toDate();
                temLinha = true;
            }
            cand.aposentado |= q.value(5).toInt() != 0;
            cand.linhaIr |= q.value(6).toInt() != 0;
        }
        // Comes after the flags above, so such a row still counts for the identity and the
        // income-tax test while its amounts stay out.
        if (q.value(11).isNull())
            continue;   // a payroll type without a normal or final kind of thirteenth
        Grupo g;
        g.mes = int(q.value(8).toString().toInt());
        g.codTcm = q.value(9).toString().trimmed();
        g.tipoDecimoLinha = q.value(10).toString().trimmed();
        g.tipoDecimoTipo = q.value(11).toString().trimmed();
        // The CASE ends in ELSE 'X' and its branches are one-letter constants, so the text has a
        // first character. 'X' matches no branch in escreverBeneficiario() and adds nothing.
        g.tipo = q.value(12).toString().at(0);
        g.proventos = q.value(13).toCurrency();
        g.descontos = q.value(14).toCurrency();
        grupos.push_back(std::move(g));
    }
    // The last CPF has no later row to close it.
    fechar();
}

// Runs the whole job. The refusals on year, entity and person come before the files are opened;
// after that, findings on header values go to the error file and do not stop the run.
ResultadoDirf Geracao::executar()
{
    // The year first: one of which the database holds no payroll writes nothing, not even a
    // declaration of nobody that would pass for the year's.
    static const QRegularExpression quatroDigitos(QStringLiteral("^\\d{4}$"));
    if (!quatroDigitos.match(m_p.anoCalendario).hasMatch())
        throw textfile::Error(QStringLiteral("Informe o ano calendário com quatro dígitos."));
    const FolhasDoAno folhas = lerFolhasDoAno(m_tx, m_p.anoCalendario);
    if (const QString recusa = recusaAnoSemFolha(folhas); !recusa.isEmpty())
        throw textfile::Error(recusa);
    // Blank is tested apart from the parsing, since numero() gives nothing for both blank and
    // invalid text, and an invalid code must not pass for no filter.
    if (!m_p.codEnt.trimmed().isEmpty()) {
        m_entidade = numero(m_p.codEnt);
        if (!m_entidade)
            throw textfile::Error(QStringLiteral("O código da entidade \"%1\" não é um número.").arg(m_p.codEnt));
    }
    if (!m_p.cdFunciona.trimmed().isEmpty()) {
        m_pessoa = numero(m_p.cdFunciona);
        if (!m_pessoa)
            throw textfile::Error(QStringLiteral("O funcionário \"%1\" não é um número.").arg(m_p.cdFunciona));
    }
    QString inscricao, razao;
    // Needs m_entidade, so it follows the parsing above.
    lerEntidade(inscricao, razao);
    carregarApoio();

    ResultadoDirf r;
    r.folhas = folhas;
    r.arquivo = m_p.caminho;
    // Beside the declaration, in the folder the operator chose: the checks name persons, and the
    // program's own folder is no place for them.
    r.arquivoErros = m_p.arquivoErros.isEmpty()
                         ? QFileInfo(m_p.caminho).absoluteDir().filePath(QStringLiteral("errodirf.txt"))
                         : m_p.arquivoErros;
    // Both writers come from one Output, so the single commit() at the end covers the declaration
    // and the error file. The error file is opened even when nothing gets written to it.
    textfile::Output saida;
    textfile::Writer& w = saida.open(r.arquivo);
    textfile::Writer& erros = saida.open(r.arquivoErros);

    w.write(RegDirf(m_p.anoCalendario, m_p.indRet, m_p.numRecibo));
    // An invalid indicator is reported, but the header keeps the value as given.
    if (const QString e = ErroIndRet(m_p.indRet); !e.isEmpty())
        erros.write(e);
    w.write(RegRespo(m_p.cpfResp, m_p.nomeResp, m_p.dddResp, m_p.telResp, m_p.ramalResp, m_p.faxResp,
                     m_p.emailResp));
    w.write(RegDecpj(inscricao, razao, m_p.natDec, m_p.cpfRespCnpj));
    if (const QString e = ErroNatDec(m_p.natDec); !e.isEmpty())
        erros.write(e);

    // Filled completely before gerarClasses() takes pointers to its elements.
    std::vector<Classe> classes;
    {
        db::Query q = abrir(m_tx,
                            QStringLiteral("SELECT CODIGO, ID_VINC_DIRF, DESCRICAO FROM VINCULOS_DIRF "
                                           "ORDER BY ID_VINC_DIRF"),
                            {});
        while (q.next())
            classes.push_back({int(q.value(0).toInt()), q.value(1).toString(), q.value(2).toString()});
    }
    gerarClasses(classes, w);
    w.write(RegFimDirf());
    // Comes after the closing record, so a declaration cut short by an exception is not committed.
    saida.commit();
    r.beneficiarios = m_beneficiarios;
    return r;
}

} // namespace dirf_detail

// The plain success text needs at least one beneficiary and no notice about months without
// payroll. Otherwise the message tells what was written and adds the notice, if there is one,
// after a blank line.
QString mensagemFinalDirf(const ResultadoDirf& r)
{
    const QString meses = avisoMesesSemFolha(r.folhas);
    if (r.beneficiarios > 0 && meses.isEmpty())
        return QStringLiteral("Arquivo gerado com sucesso");
    const QString arquivo = QDir::toNativeSeparators(r.arquivo);
    // The two-text form of arg() fills both places in one go, so a "%2" inside the path is not
    // taken for a place to fill.
    QString m = r.beneficiarios == 0
                    ? QStringLiteral("Nenhum beneficiário foi declarado: nenhuma pessoa das classes da DIRF teve "
                                     "rendimento tributável em %1 pela regra escolhida.\rO arquivo %2 foi gravado só "
                                     "com o cabeçalho, o responsável e o declarante.")
                          .arg(r.folhas.ano, arquivo)
                    : QStringLiteral("Arquivo gerado:\r%1\r\r%2 beneficiário(s) declarado(s).")
                          .arg(arquivo, QString::number(r.beneficiarios));
    if (!meses.isEmpty())
        m += QStringLiteral("\r\r") + meses;
    return m;
}

bool avisoFinalDirf(const ResultadoDirf& r)
{
    return r.beneficiarios == 0 || !r.folhas.mesesSemFolha.isEmpty();
}

// campo() closes each field with "|", so year 2017, indicator "N" and no receipt number start the
// record as "DIRF|2018|2017|N||". An empty value leaves its separator in place, which keeps the
// later fields in position.
QString RegDirf(const QString& anoCalendario, const QString& indRet, const QString& numRecibo)
{
    using dirf_detail::campo;
    return campo(QStringLiteral("DIRF")) + campo(QStringLiteral("2018")) + campo(anoCalendario) + campo(indRet)
           + campo(numRecibo.left(12)) + campo(QStringLiteral("Q84FV63"));
}

// Texts are cut before they are filled: area code "6" becomes "06" and an empty one "00".
// Telephone and fax are cut to nine characters, then trimmed, and get no zeros.
QString RegRespo(const QString& cpf, const QString& nome, const QString& ddd, const QString& tel,
                 const QString& ramal, const QString& fax, const QString& email)
{
    using dirf_detail::campo;
    using dirf_detail::zeros;
    return campo(QStringLiteral("RESPO")) + campo(zeros(cpf.left(11), 11)) + campo(nome.left(60))
           + campo(zeros(ddd.left(2), 2)) + campo(tel.left(9).trimmed()) + campo(ramal.left(6))
           + campo(fax.left(9).trimmed()) + campo(email.left(50));
}

// Fourteen fields: the record name, four data fields, eight fixed "N" answers and an empty last
// one. The CNPJ is zero-filled to 14 but not cut.
QString RegDecpj(const QString& cnpj, const QString& nome, const QString& natDec, const QString& cpfResp)
{
    using dirf_detail::campo;
    using dirf_detail::zeros;
    QString l = campo(QStringLiteral("DECPJ")) + campo(zeros(cnpj, 14)) + campo(nome.left(150)) + campo(natDec)
                + campo(zeros(cpfResp.left(11), 11));
    for (int i = 0; i < 8; ++i)
        l += campo(QStringLiteral("N"));
    return l + campo(QString());
}

// A code of "561" is written as "0561"; a longer one loses what follows its fourth character.
QString RegIdRec(const QString& codRec)
{
    using dirf_detail::campo;
    return campo(QStringLiteral("IDREC")) + campo(dirf_detail::zeros(codRec.left(4), 4));
}

// The name goes through nomePessoaArquivo() before the cut, so the 60 characters are counted on
// the converted text. The fourth field stays empty, and the fifth is "S" when the person has
// alimony recipients.
QString RegBpfDec(const QString& cpf, const QString& nome, bool alimentando)
{
    using dirf_detail::campo;
    return campo(QStringLiteral("BPFDEC")) + campo(dirf_detail::zeros(cpf, 11))
           + campo(nomePessoaArquivo(nome).left(60)) + campo(QString())
           + campo(alimentando ? QStringLiteral("S") : QStringLiteral("N")) + campo(QStringLiteral("N"));
}

// Formats twelve months and the thirteenth, in that order, as 13-digit cents: 1,234.56 becomes
// "0000000123456". With the type in front the record has fourteen fields.
QString RegValMensais(const QString& tipo, const std::array<sys::Currency, 13>& valores)
{
    sys::Currency soma;
    for (const sys::Currency& v : valores)
        soma += v;
    // Empty text tells the caller to leave the record out; escreverBeneficiario() relies on this
    // to pass over series without amounts.
    if (soma <= sys::Currency())
        return {};
    QString l = dirf_detail::campo(tipo);
    for (const sys::Currency& v : valores)
        // Whole cents, truncated toward zero.
        l += dirf_detail::campo(dirf_detail::zeros(QString::number(v.raw() / (sys::Currency::Scale / 100)), 13));
    return l;
}

// An invalid birth date formats as empty text, so its field holds nothing but the separator.
QString RegInfPa(const QString& cpf, const QDate& nascimento, const QString& nome)
{
    using dirf_detail::campo;
    return campo(QStringLiteral("INFPA")) + campo(cpf) + campo(nascimento.toString(QStringLiteral("yyyyMMdd")))
           + campo(nomePessoaArquivo(nome)) + campo(QStringLiteral("03"));
}

QString RegFimDirf()
{
    return QStringLiteral("FIMDirf|");
}

QString ErroIndRet(const QString& indRet)
{
    // The test for empty text is needed because contains() is true for an empty string. An empty
    // return means the indicator is accepted.
    if (!indRet.isEmpty() && QStringLiteral("_S_N").contains(indRet))
        return {};
    return QStringLiteral("Erro Registro 1 - Identificador de Retificadora Inválido \"") + indRet
           + QLatin1Char('"');
}

QString ErroNatDec(const QString& natDec)
{
    // Compared as whole texts, so an empty value, "6" or " 1" with a blank is reported.
    static const QStringList validas{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    if (validas.contains(natDec))
        return {};
    return QStringLiteral("Erro Registro 2 - Natureza de declarante inválida\"") + natDec + QLatin1Char('"');
}

// The temporary Geracao lives until executar() returns, and the arguments it refers to live at
// least as long.
ResultadoDirf processaDirf(db::Transaction& tx, const ParametrosDirf& p, const ProgressoDirf& progresso)
{
    return dirf_detail::Geracao(tx, p, progresso).executar();
}

} // namespace federal
