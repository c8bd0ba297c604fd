/*
 * Lists the loan margin of each bond in one payroll and hands the lines on to a report or to a
 * mail-merge CSV. The selection becomes a single SQL statement with named parameters, which the
 * reader runs when it is constructed and then walks forward, turning each row into a typed line
 * with its margin worked out. Both outputs are thin callbacks that pull from a shared reader, so a
 * line taken by one is gone for the other. The row total is known only once a first line has been
 * read, which the emptiness test does without losing that line.
 */
#include "loans/MargemConsigLista.h"

#include "data/FuncaoGeral.h"

#include <QRegularExpression>

namespace loans {

namespace {
namespace margemlista_impl {

// A null text becomes an empty string. This is what a line gets for the fonte or cargo name when
// the LEFT JOIN finds no match.
QString texto(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
qint64 inteiro(const db::Value& v) { return v.isNull() ? 0 : v.toInt(); }
sys::Currency valor(const db::Value& v) { return v.isNull() ? sys::Currency() : v.toCurrency(); }
// Accepts a column that arrives as a timestamp or as a plain date. A null gives an invalid QDate,
// which the CSV source later turns back into a null cell.
QDate dia(const db::Value& v)
{
    if (v.isNull())
        return {};
    return v.holds<QDateTime>() ? v.toDateTime().date() : v.toDate();
}

// The columns the reader takes, by position.
enum Col {
    // The order must follow the SELECT list in consultaMargemConsig exactly, from 0 for ONOME to
    // 20 for TOTAL_LINHAS. A column inserted in one place only would shift every later field
    // without any error here.
    cONOME, cLIQUIDO, cNOME, cCPF, cDATANASC, cVINCULO, cLOTACAO, cSETOR, cNSETOR, cNLOTACAO, cMATRICULA,
    cORGAO, cFONTE, cCARGO, cADMISSAO, cNFONTE, cNCARGO, cBASE, cCOMPROMETIDO, cBRUTO, cTOTAL
};

} // namespace margemlista_impl
} // namespace

// Gives the names as the SELECT exposes them: SETOR and LOTACAO are its aliases for CD_SETOR and
// CD_LOTA. An empty result means no grouping, and cursorMargemConsig relies on that to leave out
// the extra column.
QString campoGrupoMargem(AgrupamentoMargem a)
{
    switch (a) {
    case AgrupamentoMargem::Orgao: return QStringLiteral("CD_ORGAO");
    case AgrupamentoMargem::Fonte: return QStringLiteral("CD_FONTE");
    case AgrupamentoMargem::Setor: return QStringLiteral("SETOR");
    case AgrupamentoMargem::Lotacao: return QStringLiteral("LOTACAO");
    case AgrupamentoMargem::Cargo: return QStringLiteral("CD_CARGO");
    case AgrupamentoMargem::Nenhum: break;
    }
    return {};
}

QString tituloGrupoMargem(AgrupamentoMargem a)
{
    switch (a) {
    case AgrupamentoMargem::Orgao: return QStringLiteral("Órgão : ");
    case AgrupamentoMargem::Fonte: return QStringLiteral("Fonte : ");
    case AgrupamentoMargem::Setor: return QStringLiteral("Setor : ");
    case AgrupamentoMargem::Lotacao: return QStringLiteral("Lotação : ");
    case AgrupamentoMargem::Cargo: return QStringLiteral("Cargo : ");
    case AgrupamentoMargem::Nenhum: break;
    }
    return {};
}

// Gives a tail of conditions to be pasted after an existing WHERE, together with its parameters.
// With the advanced filter the typed bank in `s.banco` is not looked at, because the function
// returns before reaching it.
data::CondicaoFiltro condicaoMargemConsig(const SelecaoMargemConsig& s)
{
    // Over the bond: the bond types and, with the advanced filter, its lists (the bank's too);
    // without it, the typed codes.
    data::CondicaoFiltro c = data::filtroBase(s.filtro, data::FiltroSobre::Vinculo, false);
    if (s.filtro.avancado) {
        c.append(data::filtroBanco(s.filtro, QStringLiteral("VF.BANCO")));
        return c;
    }
    // The typed codes once more over the pay rows: a code must match both.
    data::FiltroBaseEscolhas folha = s.filtro;
    // Switched off on a copy, so the second pass adds the codes over the pay rows without asking
    // for the bond types again.
    folha.filtrarVinculos = false;
    c.append(data::filtroBase(folha, data::FiltroSobre::Folha, false));
    const QString banco = s.banco.trimmed();
    if (!banco.isEmpty()) {
        // One to three digits or capital letters, after trimming: "33" and "001" pass, while
        // "0001" and "1a" throw FiltroBaseErro. The value is not padded, so "1" is searched as "1"
        // and not as "001".
        static const QRegularExpression kBanco(QStringLiteral("^[0-9A-Z]{1,3}$"));
        if (!kBanco.match(banco).hasMatch())
            throw data::FiltroBaseErro(data::mensagemCodigoInvalido(QStringLiteral("banco"), banco));
        c.sql += QStringLiteral(" AND VF.BANCO = :MC_BANCO");
        c.params.emplace_back(QStringLiteral("MC_BANCO"), db::Value(banco));
    }
    return c;
}

// Two levels of sums meet here. The outer rows keep only events flagged for both margin and net
// pay, and VALOR_LIQUIDO adds up just those; the subquery M sums all the bond's rows in the
// payroll. A bond without a flagged row gives no line, and one whose rows lie in two setores gives
// two lines with the same M figures.
data::CondicaoFiltro consultaMargemConsig(const SelecaoMargemConsig& s)
{
    const data::CondicaoFiltro tail = condicaoMargemConsig(s);
    // Lines of one group must come out together for the report's breaks, so the group code leads
    // and the name follows. Without grouping there is no ORDER BY and the order is left to the
    // database.
    QString ordem;
    switch (s.agrupamento) {
    case AgrupamentoMargem::Orgao: ordem = QStringLiteral(" ORDER BY F.CD_ORGAO, FUNC.NOME"); break;
    case AgrupamentoMargem::Fonte: ordem = QStringLiteral(" ORDER BY F.CD_FONTE, FUNC.NOME"); break;
    case AgrupamentoMargem::Setor: ordem = QStringLiteral(" ORDER BY F.CD_SETOR, FUNC.NOME"); break;
    case AgrupamentoMargem::Lotacao: ordem = QStringLiteral(" ORDER BY F.CD_LOTA, FUNC.NOME"); break;
    case AgrupamentoMargem::Cargo: ordem = QStringLiteral(" ORDER BY F.CD_CARGO, FUNC.NOME"); break;
    case AgrupamentoMargem::Nenhum: break;
    }
    // Example for M: 3000 of pay and a 300 deduction on 'S' events that are not 'EC', plus a 500
    // deduction on an 'EC' event, give BASE_MARGEM 2700, COMPROMETIDO 500 and BRUTO 3000. The
    // filter tail goes only into the outer WHERE, so it never reduces these sums. COUNT(*) OVER ()
    // is taken after the grouping and therefore counts result lines, not pay rows.
    data::CondicaoFiltro c;
    // M: per bond over its whole payroll, what the margin rule needs and the gross pay; read in
    // the same pass as the lines.
    c.sql = QStringLiteral(
                "SELECT O.NOME ONOME,"
                " COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) VALOR_LIQUIDO,"
                " FUNC.NOME, FUNC.CPF, FUNC.DATANASC, F.VINCULO, F.CD_LOTA LOTACAO, F.CD_SETOR SETOR,"
                " S.NOME NSETOR, L.NOME NLOTACAO, VF.MATRICULA, F.CD_ORGAO, F.CD_FONTE, F.CD_CARGO, VF.DAT_ADMISS,"
                " FO.NOME NFONTE, C.NOME NCARGO, M.BASE_MARGEM, M.COMPROMETIDO, M.BRUTO, COUNT(*) OVER () TOTAL_LINHAS"
                " FROM FOLHA F"
                " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA"
                " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                " JOIN SETOR S ON S.CODIGO = F.CD_SETOR"
                " JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA"
                " JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO"
                " LEFT JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE"
                " LEFT JOIN CARGOS C ON C.CODIGO = F.CD_CARGO"
                " JOIN (SELECT G.MATRICULA,"
                "   SUM(CASE WHEN Q.AC_MARGEM_CONS = 'S' AND Q.CPROV <> 'EC'"
                "       THEN COALESCE(G.VL_TOTAL_PRO, 0) - COALESCE(G.VL_TOTAL_DSP, 0) ELSE 0 END) BASE_MARGEM,"
                "   SUM(CASE WHEN Q.CPROV = 'EC' THEN COALESCE(G.VL_TOTAL_DSP, 0) ELSE 0 END) COMPROMETIDO,"
                "   SUM(COALESCE(G.VL_TOTAL_PRO, 0)) BRUTO"
                "   FROM FOLHA G JOIN PROVENTOS Q ON Q.CODIGO = G.CD_PROVENTO"
                "   WHERE G.ANO_REF = :MC_ANO AND G.MES_REF = :MC_MES AND G.TIPOFOLHA = :MC_TIPO"
                "   GROUP BY G.MATRICULA) M ON M.MATRICULA = F.MATRICULA"
                " WHERE P.AC_MARGEM_CONS = 'S' AND P.ACUM_LIQUIDO = 'S'"
                " AND F.ANO_REF = :MC_ANO AND F.MES_REF = :MC_MES AND F.TIPOFOLHA = :MC_TIPO")
            + tail.sql
            + QStringLiteral(
                " GROUP BY FUNC.NOME, VF.MATRICULA, F.CD_LOTA, F.CD_SETOR, F.CD_ORGAO, F.CD_FONTE, F.CD_CARGO,"
                " FUNC.CPF, FUNC.DATANASC, F.VINCULO, VF.DAT_ADMISS, S.NOME, L.NOME, O.NOME, FO.NOME, C.NOME,"
                " M.BASE_MARGEM, M.COMPROMETIDO, M.BRUTO")
            + ordem;
    // Each of the three names stands twice in the SQL, in M and in the outer WHERE, but is bound
    // once by name. Only the first character of the payroll type is used, so "Normal" would bind
    // "N".
    c.params = {{QStringLiteral("MC_ANO"), db::Value(s.filtro.ano)},
                {QStringLiteral("MC_MES"), db::Value(s.filtro.mes)},
                {QStringLiteral("MC_TIPO"), db::Value(s.filtro.tipoFolha.left(1))}};
    c.params.insert(c.params.end(), tail.params.begin(), tail.params.end());
    return c;
}

// Holds the running query and at most one line read ahead. `fim` is set once the query has run
// out, after which it is not asked for another row.
struct LeitorMargemConsig::Impl
{
    db::Query q;
    sys::Currency percentual;
    qint64 total = 0;
    bool adiantada = false;   // `primeira` holds a line read ahead
    bool fim = false;
    LinhaMargemConsig primeira;
    Impl(db::Transaction& tx, const data::CondicaoFiltro& c, sys::Currency p) : q(tx, c.sql), percentual(p)
    {
        for (const auto& [nome, v] : c.params)
            q.bind(nome, v);
        q.execute();
    }
};

// The statement is built and executed here, so an invalid bank code throws FiltroBaseErro from the
// constructor, before any query is run.
LeitorMargemConsig::LeitorMargemConsig(db::Transaction& tx, const SelecaoMargemConsig& s)
    : m(std::make_unique<Impl>(tx, consultaMargemConsig(s), s.percentual))
{
}

// Defined here, where Impl is a complete type, as the unique_ptr needs in order to delete it. A
// reader that has been moved from has no Impl, and its methods must not be called.
LeitorMargemConsig::~LeitorMargemConsig() = default;
LeitorMargemConsig::LeitorMargemConsig(LeitorMargemConsig&&) noexcept = default;

// Stays 0 until a row has been read, so call vazio() or proxima() first. It remains 0 when the
// query returns nothing.
qint64 LeitorMargemConsig::total() const { return m->total; }

// Tells whether any line is left, not whether the list was empty from the start: it is also true
// after the last line has been taken. Repeated calls read only one line ahead, since the saved
// line stops a second read.
bool LeitorMargemConsig::vazio()
{
    if (!m->adiantada && !m->fim) {
        if (ler(m->primeira))
            m->adiantada = true;
        else
            m->fim = true;
    }
    return !m->adiantada && m->fim;
}

// Gives the saved line first, then goes on with the query. With a single row, vazio() followed by
// two calls yields that row once and then false.
bool LeitorMargemConsig::proxima(LinhaMargemConsig& l)
{
    if (m->adiantada) {
        m->adiantada = false;
        l = std::move(m->primeira);
        return true;
    }
    if (m->fim)
        return false;
    if (ler(l))
        return true;
    m->fim = true;
    return false;
}

bool LeitorMargemConsig::ler(LinhaMargemConsig& l)
{
    using namespace margemlista_impl;
    db::Query& q = m->q;
    if (!q.next())
        return false;
    // Each row carries the same total, so it is taken from the first one only.
    if (m->total == 0)
        m->total = inteiro(q.value(cTOTAL));
    l.orgaoNome = texto(q.value(cONOME));
    l.liquido = valor(q.value(cLIQUIDO));
    l.nome = texto(q.value(cNOME));
    l.cpf = texto(q.value(cCPF));
    l.nascimento = dia(q.value(cDATANASC));
    l.vinculo = inteiro(q.value(cVINCULO));
    l.lotacao = inteiro(q.value(cLOTACAO));
    l.setor = inteiro(q.value(cSETOR));
    l.setorNome = texto(q.value(cNSETOR));
    l.lotacaoNome = texto(q.value(cNLOTACAO));
    l.matricula = texto(q.value(cMATRICULA));
    l.orgao = inteiro(q.value(cORGAO));
    l.fonte = inteiro(q.value(cFONTE));
    l.cargo = inteiro(q.value(cCARGO));
    l.admissao = dia(q.value(cADMISSAO));
    l.fonteNome = texto(q.value(cNFONTE));
    l.cargoNome = texto(q.value(cNCARGO));
    l.base = valor(q.value(cBASE));
    l.comprometido = valor(q.value(cCOMPROMETIDO));
    l.bruto = valor(q.value(cBRUTO));
    // Uses the bond's sums from M, not the net value of this line, so several lines of one bond
    // show the same margin.
    l.margem = FuncaoGeral::MargemConsig(l.base, m->percentual, l.comprometido);
    return true;
}

// The callback owns a share of the reader, which keeps it alive for as long as the data source is
// in use. The source runs forward once and cannot be rewound.
report::DataSource cursorMargemConsig(std::shared_ptr<LeitorMargemConsig> leitor, AgrupamentoMargem a)
{
    const QString campo = campoGrupoMargem(a);
    QStringList colunas{QStringLiteral("MATRICULA"), QStringLiteral("NOME"), QStringLiteral("CPF"), QStringLiteral("MARGEM"),
                        QStringLiteral("GRUPO")};
    if (!campo.isEmpty())
        colunas << campo;
    return report::DataSource::cursor(colunas, [leitor = std::move(leitor), a, grupo = !campo.isEmpty()](std::vector<report::Value>& row) {
        LinhaMargemConsig l;
        if (!leitor->proxima(l))
            return false;
        qint64 codigo = 0;
        QString nome;
        switch (a) {
        case AgrupamentoMargem::Orgao: codigo = l.orgao; nome = l.orgaoNome; break;
        case AgrupamentoMargem::Fonte: codigo = l.fonte; nome = l.fonteNome; break;
        case AgrupamentoMargem::Setor: codigo = l.setor; nome = l.setorNome; break;
        case AgrupamentoMargem::Lotacao: codigo = l.lotacao; nome = l.lotacaoNome; break;
        case AgrupamentoMargem::Cargo: codigo = l.cargo; nome = l.cargoNome; break;
        case AgrupamentoMargem::Nenhum: break;
        }
        // The cells must match `colunas` in order and number: five, or six when grouping. For
        // setor 12 named "Obras", GRUPO is "Setor : 12 - Obras" and the sixth cell is the text
        // "12". Without grouping GRUPO is empty.
        row = {report::Value(l.matricula), report::Value(l.nome), report::Value(l.cpf), report::Value(l.margem),
               report::Value(grupo ? tituloGrupoMargem(a) + QString::number(codigo) + QStringLiteral(" - ") + nome
                                   : QString())};
        if (grupo)
            row.emplace_back(QString::number(codigo));
        return true;
    });
}

UMalaDireta::LinhasCSV linhasCsvMargemConsig(std::shared_ptr<LeitorMargemConsig> leitor)
{
    using UMalaDireta::TipoColunaCSV;
    UMalaDireta::LinhasCSV r;
    // These thirteen columns and the cells built in `proxima` below are paired by position only,
    // so a change to one list must be made in the other.
    const std::pair<const char*, TipoColunaCSV> colunas[] = {
        {"MATRICULA", TipoColunaCSV::Texto}, {"NOME", TipoColunaCSV::Texto},        {"CPF", TipoColunaCSV::Texto},
        {"VALOR_MARGEM", TipoColunaCSV::Valor}, {"SETOR", TipoColunaCSV::Texto},   {"ORGAO", TipoColunaCSV::Texto},
        {"VINCULO", TipoColunaCSV::Texto},    {"DATANASC", TipoColunaCSV::Data},    {"ORGAO_NOME", TipoColunaCSV::Texto},
        {"CARGO_NOME", TipoColunaCSV::Texto}, {"LIQUIDO", TipoColunaCSV::Valor},    {"BRUTO", TipoColunaCSV::Valor},
        {"ADMISSAO", TipoColunaCSV::Data}};
    for (const auto& [nome, tipo] : colunas)
        r.colunas.push_back({QString::fromLatin1(nome), tipo, true});
    const auto dataOuNada = [](const QDate& d) { return d.isValid() ? report::Value(d) : report::Value(); };
    r.proxima = [leitor, dataOuNada](std::vector<report::Value>& row) {
        LinhaMargemConsig l;
        if (!leitor->proxima(l))
            return false;
        // Texts are cut to fixed lengths: 7 for the registration, 11 for the CPF and 60 for the
        // names. The codes go out as text, in line with their column type, and missing dates as
        // null cells.
        row = {report::Value(l.matricula.left(7)), report::Value(l.nome.left(60)), report::Value(l.cpf.left(11)),
               report::Value(l.margem), report::Value(QString::number(l.setor)), report::Value(QString::number(l.orgao)),
               report::Value(QString::number(l.vinculo)), dataOuNada(l.nascimento), report::Value(l.orgaoNome.left(60)),
               report::Value(l.cargoNome.left(60)), report::Value(l.liquido), report::Value(l.bruto),
               dataOuNada(l.admissao)};
        return true;
    };
    return r;
}

UMalaDireta::OpcoesCSV opcoesMalaDiretaMargem()
{
    // Only the fields named below are set; any other option keeps the default of its type.
    UMalaDireta::OpcoesCSV o;
    o.formatoData = QStringLiteral("EXTENSO");
    o.formatoMoeda = QStringLiteral("R$ ###,###,##0.00");
    o.titulo = true;
    o.vlrExtenso = true;
    o.caixaExtenso = true;
    o.mensagem = true;
    o.protegerFormulas = false; // the merge's data, read back by the program's own mail merge
    return o;
}

} // namespace loans
