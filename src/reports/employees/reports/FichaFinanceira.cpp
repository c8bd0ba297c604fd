/*
 * Prints the yearly pay sheet: for each bond a header, one line per pay event with twelve months,
 * the thirteenth salary and a total, then credits, debits, net and fault quantities. The form
 * gathers the choices, counts the bonds, writes the history row and shows the document that
 * documentoFicha lays out from definicaoFicha and the rows of linhasFicha. Those rows come from a
 * forward cursor that merges two statements, bonds and pay rows, built from the same condition and
 * the same order, so only one bond is held in memory. The transaction must stay open until the
 * layout has read the cursor. Column names tie the rows to the layout and must change on both
 * sides together.
 */
#include "reports/employees/reports/FichaFinanceira.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/OrdemBanco.h"
#include "data/TituloDecimo.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "reports/employees/reports/HistoricoFicha.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace reports_employees {

namespace ficha_financeira_impl {

using report::Band;
using report::BandKind;
using report::Element;
using report::Font;

const QString kConsultaVazia = QStringLiteral("Essa consulta não retornou nenhum registro.");
const QString kMascara = QStringLiteral("###,###,##0.00");

// Month column names run from M01 to M12, with M13 for the final thirteenth salary. The row
// columns, the detail cells and the aggregates all take the name from here, so they stay in step.
QString coluna(int m)
{
    return QStringLiteral("M%1").arg(m, 2, 10, QLatin1Char('0'));
}

// Adds nothing when neither radio is chosen; otherwise an equality on a VF column with a bound
// parameter. For "PINSS", "N", "S" and the first choice the text is " AND VF.PINSS = :FF_PINSS"
// with "N" bound. The parameter is named after the column, so a second call for the same column in
// one condition would repeat the name.
void par(data::CondicaoFiltro& c, ParRadio p, const char* campo, const char* primeiro, const char* segundo)
{
    if (p == ParRadio::Nenhum)
        return;
    const QString nome = QStringLiteral("FF_") + QString::fromLatin1(campo);
    c.sql += QStringLiteral(" AND VF.%1 = :%2").arg(QString::fromLatin1(campo), nome);
    c.params.emplace_back(nome, db::Value(QString::fromLatin1(p == ParRadio::Primeiro ? primeiro : segundo)));
}

// The bonds with their register structure; every join inner, as the record asks.
const QString kVinculos = QStringLiteral(
    " FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
    " JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
    " JOIN SETOR S ON S.CODIGO = VF.SETOR JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
    " JOIN FONTE FO ON FO.CODIGO = VF.FONTE JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO "
    " JOIN MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE JOIN VINCULOS V ON V.CODIGO = VF.VINCULO ");

// The registration closes the order by name as well. Without it the pay rows of two people with
// the same name could interleave, and the side-by-side reading in Leitura would lose its place.
QString ordem(const EscolhaFicha& e)
{
    return e.porNome ? QStringLiteral("F.NOME, VF.MATRICULA") : QStringLiteral("VF.MATRICULA");
}

// Returns the query executed but not yet on a row; Fluxo fetches the first one. Parameters that
// the statement does not mention are skipped, so one condition can serve several statements.
db::Query abrir(db::Transaction& tx, const QString& sql, const data::CondicaoFiltro& c)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : c.params)
        if (q.hasParameter(nome))
            q.bind(nome, valor);
    q.execute();
    return q;
}

// Null becomes empty text and blanks go from both ends, whereas semBrancos is meant for the
// trailing ones alone.
QString texto(const db::Value& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A statement with one row of look-ahead: while temLinha is true, q stands on a row nobody has
// consumed yet. The query must arrive executed and not advanced, and its column 0 must be the
// registration, since doVinculo compares that column.
struct Fluxo
{
    db::Query q;
    bool temLinha = false;
    explicit Fluxo(db::Query query) : q(std::move(query)) { temLinha = q.next(); }
    bool doVinculo(const QString& matricula) const { return temLinha && q.value(0).toString() == matricula; }
    void avancar() { temLinha = q.next(); }
};

// Columns of the bond statement, as the lines carry them.
const QStringList kColunasVinculo = {
    "MATRICULA",   "NOME_FUNC",     "CD_NIVSAL",       "CTPS",     "SERIE_CTPS", "RG",       "ORG_EMISSOR",
    "DTA_EMISS_RG", "PIS_PASEP",    "T_ELEITOR",       "ZONA_ELEITORAL", "SECAO_ELEITORAL", "CPF", "DTA_NASC",
    "CD_VINC",     "VINCULO",       "DTA_ADMISS",      "HORAS_TRAB", "ATIVO",    "AG",       "CC",
    "CCNOME",      "NIVEL_SALARIAL", "DEP_IRRF",       "NUM_EXPED", "DATA_EXPED", "TIPO_EXPED", "NUM_EXPED_DESLIG",
    "DATA_EXPED_DESLIG", "TIPO_EXPED_DESLIG", "TIPO_DESLIG", "DATA_PUBLI_DESLIG"};
// The columns follow kColunasVinculo by position with one exception: NS.REF and NS.SALARIO are two
// columns here and the single NIVEL_SALARIAL there. From that point the select index runs one
// ahead of the name index. The twelve structure columns must stay last, as proximoVinculo finds
// them by counting.
const QString kSelectVinculo = QStringLiteral(
    "SELECT VF.MATRICULA, F.NOME, VF.CD_NIVSAL, F.CTPS, F.SERIE_CTPS, F.RG, F.ORG_EMISSOR, F.DATA_EMISS_RG, "
    "F.PIS_PASEP, F.T_ELEITOR, F.ZONA_ELEITORAL, F.SECAO_ELEITORAL, F.CPF, F.DATANASC, V.CODIGO, V.NOME, "
    "VF.DAT_ADMISS, VF.HORAS_TRAB + COALESCE(VF.CH_ADIC, 0), VF.ATIVO, VF.AGENCIA, VF.CONTA, CF.NOME, "
    "NS.REF, NS.SALARIO, (SELECT COUNT(*) FROM DEPENDENTES DE WHERE DE.COD_FUNCIO = VF.CD_FUNCIONA AND DE.IRRF = 'S'), "
    "FT.NUM_EXPED, FT.DATA_EXPED, FT.TIPO_EXPED, FT.NUM_EXPED_DESLIG, FT.DATA_EXPED_DESLIG, FT.TIPO_EXPED_DESLIG, "
    "FT.TIPO_DESLIG, FT.DATA_PUBLI_DESLIG, "
    "C.CODIGO, C.NOME, O.CODIGO, O.NOME, L.CODIGO, L.NOME, S.CODIGO, S.NOME, FO.CODIGO, FO.NOME, D.CODIGO, D.NOME");
// Code and name alternate, and the six pairs follow the order of kTabelasEstrutura. Pair i
// therefore sits at positions 2*i and 2*i + 1 of the structure values, which estruturaDoAno relies
// on.
const QStringList kEstrutura = {"CD_CARGO", "CARGO", "CD_ORGAO", "ORGAO", "CD_LOTA", "LOTACAO",
                                "CD_SETOR", "SETOR", "CD_FONTE", "FONTE", "CD_DEPTO", "DEPARTAMENTO"};

// The order must equal the order in which proximoVinculo pushes its values, because the cursor
// hands over bare vectors. It comes to 32 bond columns, 12 of structure, 4 of the event, 13
// months, the total and 12 fault quantities: 74.
QStringList colunasLinha()
{
    QStringList c = kColunasVinculo + kEstrutura;
    c << "CD_PROVENTO" << "EVENTO" << "TIPO" << "ORDEM";
    for (int m = 1; m <= 13; ++m)
        c << coluna(m);
    c << "TOTAL";
    for (int m = 1; m <= 12; ++m)
        c << QStringLiteral("FA%1").arg(m, 2, 10, QLatin1Char('0'));
    return c;
}

// Columns of the pay-row statement: the final thirteenth salary as 1, the quantity of a fault row
// (null on any other row).
enum ColunaPagamento { PMat, PMes, PTipoFolha, PDecimoFinal, PEvento, PFalta, PPro, PDsp, PCodigo, PEstrutura };
// The select list follows ColunaPagamento by position. The six structure codes start at PEstrutura
// and keep the order of kTabelasEstrutura, so code i is looked up in the names of table i.
const QString kSelectPagamentos = QStringLiteral(
    "SELECT VF.MATRICULA, FL.MES_REF, FL.TIPOFOLHA, IIF(FL.TIPODECIMO = 'F', 1, 0), FL.CD_PROVENTO, "
    "IIF(FL.CPROV = 'FA', FL.QUANTIDADE, NULL), FL.VL_TOTAL_PRO, FL.VL_TOTAL_DSP, FL.CODIGO, FL.CD_CARGO, "
    "FL.CD_ORGAO, FL.CD_LOTA, FL.CD_SETOR, FL.CD_FONTE, FL.CD_DEPTO");
// The structure's tables in the order of the pay row's codes.
constexpr const char* kTabelasEstrutura[] = {"CARGOS", "ORGAO", "LOTACAO", "SETOR", "FONTE", "DEPARTAMENTO"};

// A text column without the trailing blanks the database ignores when it compares.
QString semBrancos(const db::Value& v)
{
    return v.isNull() ? QString() : data::semBrancosFinais(v.toString()).toString();
}

// An event the lines take, with its place in the order of the events (sign, order, code).
struct EventoFicha
{
    // The running number of the event in its sorted statement; pagamentosDaMatriz compares it
    // instead of comparing sign, order and code again.
    int posicao = 0;
    QString nome;
    QString ordem;
    bool credito = false;
};

// One pay row of the year as the bond's reading holds it.
struct LinhaPagamento
{
    // Kept as text and compared as text, which gives calendar order only because months are
    // written with two digits: "02" comes before "11".
    QString mes;
    QString tipoFolha;
    bool decimoFinal = false;
    int evento = 0;
    bool falta = false;
    // Only meaningful when falta is true.
    sys::Currency quantidade;
    // Null is kept apart from zero because the sort puts null amounts first; both turn into zero
    // when the matrix row is made.
    std::optional<sys::Currency> provento, desconto;
    std::int64_t codigo = 0;
    // A null code is stored as 0, but temEstrutura is then false, so that 0 is not taken as a
    // structure.
    std::array<std::int64_t, 6> estrutura{};
    bool temEstrutura = false; // every code names a row of its table
};

// Null first, as the database orders.
int comparar(const std::optional<sys::Currency>& a, const std::optional<sys::Currency>& b)
{
    // With a value missing, the result is the difference of the two "has a value" flags: null
    // against 5 gives 0 - 1 = -1, 5 against null gives 1, and two nulls give 0.
    if (!a || !b)
        return int(bool(a)) - int(bool(b));
    return *a < *b ? -1 : *b < *a ? 1 : 0;
}

// Merges the two streams bond by bond. ler hands out finished rows; when they run out,
// proximoVinculo takes the next bond, collects its pay rows and builds its lines. The merge only
// works while both streams follow the same order, because it never looks back.
struct Leitura
{
    Leitura(Fluxo v, Fluxo p, std::unordered_map<int, EventoFicha> ev,
            std::array<std::unordered_map<std::int64_t, report::Value>, 6> nomes, QString mes)
        : vinculos(std::move(v)), pagamentos(std::move(p)), eventos(std::move(ev)), nomesEstrutura(std::move(nomes)),
          ateMes(std::move(mes))
    {
    }
    Fluxo vinculos, pagamentos;
    std::unordered_map<int, EventoFicha> eventos;                         // the events the lines take
    std::array<std::unordered_map<std::int64_t, report::Value>, 6> nomesEstrutura; // code -> name, per table
    QString ateMes;                                                      // "01".."12"; empty: the whole year
    std::vector<LinhaPagamento> linhasPagamento;                         // the bond's pay rows of the year
    // Finished report rows of the current bond; proxima is the index of the next one to hand out.
    std::vector<std::vector<report::Value>> linhas;
    std::size_t proxima = 0;

    // Consumes the consecutive pay rows of this bond and stops at the first row of another
    // registration, which stays in the look-ahead for a later bond. A bond without pay rows leaves
    // the list empty. If the two statements were ordered differently, the stream would wait on a
    // row whose bond has already passed, and the bonds after it would get nothing.
    void lerPagamentos(const QString& matricula)
    {
        linhasPagamento.clear();
        for (; pagamentos.doVinculo(matricula); pagamentos.avancar()) {
            const db::Query& p = pagamentos.q;
            LinhaPagamento r;
            r.mes = semBrancos(p.value(PMes));
            r.tipoFolha = semBrancos(p.value(PTipoFolha));
            r.decimoFinal = p.value(PDecimoFinal).toInt() == 1;
            r.evento = int(p.value(PEvento).toInt());
            // The column is null for a row that is not a fault, and also for a fault row without a
            // quantity; neither counts as a fault.
            if (const db::Value v = p.value(PFalta); !v.isNull()) {
                r.falta = true;
                r.quantidade = v.toCurrency();
            }
            if (const db::Value v = p.value(PPro); !v.isNull())
                r.provento = v.toCurrency();
            if (const db::Value v = p.value(PDsp); !v.isNull())
                r.desconto = v.toCurrency();
            r.codigo = p.value(PCodigo).toInt();
            r.temEstrutura = true;
            for (std::size_t i = 0; i < 6; ++i) {
                const db::Value v = p.value(PEstrutura + int(i));
                // Checking that the name exists here is what lets estruturaDoAno call at() later
                // without an exception. Once one code fails, the flag stays false for the
                // remaining ones.
                r.temEstrutura = r.temEstrutura && !v.isNull() && nomesEstrutura[i].count(v.toInt()) > 0;
                r.estrutura[i] = v.isNull() ? 0 : v.toInt();
            }
            linhasPagamento.push_back(std::move(r));
        }
    }

    // The rows the matrix takes, in its order: month, event, payroll type, amounts, row.
    std::vector<PagamentoFicha> pagamentosDaMatriz() const
    {
        // Pointers into linhasPagamento, sorted instead of the rows themselves. They hold only
        // while that vector is not changed, which is the case inside this const method.
        std::vector<const LinhaPagamento*> tomadas;
        for (const LinhaPagamento& r : linhasPagamento) {
            // These rows are skipped for the matrix alone. They remain in linhasPagamento, where
            // their fault quantities still count and, when a month was chosen, their codes may
            // still supply the structure.
            if (r.tipoFolha == QLatin1String("A") || r.tipoFolha == QLatin1String("P") || !eventos.count(r.evento))
                continue;
            // The chosen month is an upper limit, not a single month: "05" keeps "01" to "05". A
            // final thirteenth salary is tested by the month it is booked in, so one booked in
            // "12" is left out when the limit is "11".
            if (!ateMes.isEmpty() && r.mes > ateMes)
                continue;
            tomadas.push_back(&r);
        }
        // This order decides the printed result, because matrizFicha puts each amount on the first
        // line of its event that has the month free. The row's code comes last to settle ties, so
        // the same data gives the same lines on each run.
        std::sort(tomadas.begin(), tomadas.end(), [this](const LinhaPagamento* a, const LinhaPagamento* b) {
            if (const int c = a->mes.compare(b->mes))
                return c < 0;
            const int pa = eventos.at(a->evento).posicao, pb = eventos.at(b->evento).posicao;
            if (pa != pb)
                return pa < pb;
            if (const int c = a->tipoFolha.compare(b->tipoFolha))
                return c < 0;
            if (const int c = comparar(a->provento, b->provento))
                return c < 0;
            if (const int c = comparar(a->desconto, b->desconto))
                return c < 0;
            return a->codigo < b->codigo;
        });
        std::vector<PagamentoFicha> pags;
        pags.reserve(tomadas.size());
        for (const LinhaPagamento* r : tomadas) {
            const EventoFicha& ev = eventos.at(r->evento);
            PagamentoFicha p;
            // A final thirteenth salary goes to column 13 whatever month it is booked in; the
            // other rows use their month number.
            p.coluna = r->decimoFinal ? 13 : r->mes.trimmed().toInt();
            p.evento = r->evento;
            p.nome = ev.nome;
            p.ordem = ev.ordem;
            p.credito = ev.credito;
            p.provento = r->provento.value_or(sys::Currency());
            p.desconto = r->desconto.value_or(sys::Currency());
            // A month text that is not a number converts to 0 and is dropped here. matrizFicha
            // depends on this range, since it uses the column as an array index without checking
            // it.
            if (p.coluna >= 1 && p.coluna <= 13)
                pags.push_back(std::move(p));
        }
        return pags;
    }

    // The structure of the chosen month (any payroll), else of the latest competence's normal
    // payroll: the lowest of its codes; false when there is none.
    bool estruturaDoAno(std::vector<report::Value>& estrutura) const
    {
        // Without a chosen month, the latest month is sought over all pay rows, whatever their
        // payroll type, and only then are the "N" rows of that month considered. With "N" in "11"
        // and only "A" in "12", the month is "12", no row fits, and the caller falls back to the
        // bond's own structure.
        QString mes = ateMes;
        if (mes.isEmpty())
            for (const LinhaPagamento& r : linhasPagamento)
                if (r.mes > mes)
                    mes = r.mes;
        const LinhaPagamento* menor = nullptr;
        for (const LinhaPagamento& r : linhasPagamento) {
            if (!r.temEstrutura || r.mes != mes || (ateMes.isEmpty() && r.tipoFolha != QLatin1String("N")))
                continue;
            // Arrays compare element by element, so the lowest job code wins and the organ decides
            // only between equal jobs: {3, 9, ...} comes before {4, 1, ...}. The six codes are
            // taken from one row together, not each minimum by itself.
            if (!menor || r.estrutura < menor->estrutura)
                menor = &r;
        }
        if (!menor)
            return false;
        // Fills code and name in pairs, so the caller must pass a vector that already has twelve
        // elements. It stays untouched when the method returns false.
        for (std::size_t i = 0; i < 6; ++i) {
            estrutura[2 * i] = report::Value(menor->estrutura[i]);
            estrutura[2 * i + 1] = nomesEstrutura[i].at(menor->estrutura[i]);
        }
        return true;
    }

    // The fault quantities of the year by month, as text ("0" in a month without any).
    std::array<report::Value, 12> faltasDoAno() const
    {
        // Sums the fault rows of the whole year: neither the month limit nor the payroll type nor
        // the event selection applies here. Two fault rows of 1 and 2 in "03" give 3 in the March
        // position, index 2.
        std::map<QString, sys::Currency> porMes;
        for (const LinhaPagamento& r : linhasPagamento)
            if (r.falta)
                porMes[r.mes] += r.quantidade;
        std::array<report::Value, 12> qtde;
        qtde.fill(report::Value(QStringLiteral("0")));
        for (const auto& [mes, soma] : porMes) {
            const int m = mes.trimmed().toInt();
            // Keeps the array index in range; a month outside 1 to 12 has no column to go to.
            if (m >= 1 && m <= 12)
                qtde[std::size_t(m - 1)] = report::formatValue(report::Value(soma));
        }
        return qtde;
    }

    // Prepares the lines of the next bond and returns false only when no bond is left. True does
    // not promise any line: a bond whose pay rows are all filtered out leaves the list empty.
    bool proximoVinculo()
    {
        linhas.clear();
        proxima = 0;
        if (!vinculos.temLinha)
            return false;
        const db::Query& v = vinculos.q;
        // A copy, because v refers to the live stream and will show the next bond after the stream
        // advances.
        const QString matricula = v.value(0).toString();
        std::vector<report::Value> base;
        const int nVinc = int(kColunasVinculo.size());
        // Two counters are needed: i follows the column names and col the select list.
        // NIVEL_SALARIAL consumes two select columns, so after it col is i + 1.
        for (int i = 0, col = 0; i < nVinc; ++i, ++col) {
            if (kColunasVinculo[i] == QLatin1String("NIVEL_SALARIAL")) {
                // The level's reference and salary, empty when the bond has none.
                const db::Value ref = v.value(col), sal = v.value(col + 1);
                ++col;
                base.push_back(ref.isNull() && sal.isNull()
                                   ? report::Value(QString())
                                   : report::Value(texto(ref) + QStringLiteral(" - ") +
                                                   report::formatNumber(sal.toCurrency(), kMascara)));
                continue;
            }
            base.push_back(data::valorRelatorio(v.value(col)));
        }
        lerPagamentos(matricula);
        // Sized in advance because both ways of filling it, from a pay row or from the bond, write
        // by index.
        std::vector<report::Value> estrutura(12);
        if (!estruturaDoAno(estrutura)) {
            // The names number 32 but the select has 33 columns before the structure, since the
            // salary level takes two; the first structure column is therefore index 33.
            const int inicioEstrutura = nVinc + 1;
            for (int i = 0; i < 12; ++i)
                estrutura[std::size_t(i)] = data::valorRelatorio(v.value(inicioEstrutura + i));
        }
        const std::array<report::Value, 12> qtdeFaltas = faltasDoAno();
        // Must come after the last read of v: from here on the stream stands on the next bond.
        vinculos.avancar();

        base.insert(base.end(), estrutura.begin(), estrutura.end());
        // Each line carries a full copy of the bond and structure values, since the report reads
        // flat rows and takes the group header from them.
        for (const LinhaFicha& l : matrizFicha(pagamentosDaMatriz())) {
            std::vector<report::Value> r = base;
            // Room for the event's 4 values, the 13 months with the total, and the 12 fault
            // quantities, so the pushes below do not reallocate.
            r.reserve(base.size() + 4 + 14 + 12);
            r.push_back(std::int64_t(l.evento));
            r.push_back(l.nome);
            r.push_back(l.credito ? QStringLiteral("C") : QStringLiteral("D"));
            r.push_back(l.ordem);
            // A month without payment stays null rather than becoming zero.
            for (const auto& m : l.meses)
                r.push_back(m ? report::Value(*m) : report::Value());
            r.push_back(l.total());
            r.insert(r.end(), qtdeFaltas.begin(), qtdeFaltas.end());
            linhas.push_back(std::move(r));
        }
        return true;
    }

    // Loops because a bond may yield no line at all; such bonds are passed over until one has a
    // line or the stream ends. Each row is moved out, so it can be handed over only once.
    bool ler(std::vector<report::Value>& linha)
    {
        while (proxima >= linhas.size())
            if (!proximoVinculo())
                return false;
        linha = std::move(linhas[proxima++]);
        return true;
    }
};

// The code must match exactly, in the same case; an unknown or empty code gives empty text. The
// descriptions are converted from UTF-8 because they contain accents.
QString textoTabela(const QString& codigo, std::initializer_list<std::pair<const char*, const char*>> tabela)
{
    for (const auto& [k, v] : tabela)
        if (codigo == QLatin1String(k))
            return QString::fromUtf8(v);
    return {};
}

QString tipoExpediente(const QString& c)
{
    return textoTabela(c, {{"A", "A-Ato"}, {"D", "D-Decreto"}, {"P", "P-Portaria"}, {"C", "C-Contrato"}});
}

QString tipoDesligamento(const QString& c)
{
    return textoTabela(c, {{"A", "A - Aposentadoria"},
                           {"O", "O - Morte"},
                           {"D", "D - Demissão"},
                           {"E", "E - Exoneração"},
                           {"I", "I -  Dispensa"},
                           {"F", "F - Fim do Contrato"},
                           {"X", "X - Extinção do Cargo"},
                           {"M", "M - Fim do Mandato Eletivo"},
                           {"P", "P - Perda do Cargo Eletivo"},
                           {"T", "T - Extinção do Mandato"},
                           {"R", "R - Renúncia do Mandato"},
                           {"C", "C - Cassação"},
                           {"B", "B - Perda de Benefício"},
                           {"V", "V - Rescisão ou Conclusão de Convênio"},
                           {"S", "S - Cargo Político Administrativo"}});
}

// The code is padded to five characters so that short codes line up: "12" becomes "12   " before
// the dash. A longer code is not cut.
QString codigoNome(const report::DataSource& d, int row, const char* codigo, const char* nome)
{
    return report::keyText(d.value(row, QString::fromLatin1(codigo))).leftJustified(5, u' ') + QStringLiteral(" - ") +
           report::keyText(d.value(row, QString::fromLatin1(nome)));
}

// A null or any other value that is not a date prints as nothing.
QString dataExtenso(const report::Value& v)
{
    const QDate* d = std::get_if<QDate>(&v);
    return d ? FuncaoGeral::dataextenso(*d) : QString();
}

} // namespace ficha_financeira_impl

// Months without payment are skipped; the thirteenth salary is part of the total.
sys::Currency LinhaFicha::total() const
{
    sys::Currency t;
    for (const auto& m : meses)
        if (m)
            t += *m;
    return t;
}

// Spreads the payments over lines without adding amounts together. If event 10 has 100 and 50 in
// March and 100 in April, the first line gets March 100, the second payment finds March taken and
// opens another line with 50, and April goes back to the first line. The input order therefore
// decides which amounts share a line.
std::vector<LinhaFicha> matrizFicha(const std::vector<PagamentoFicha>& pagamentos)
{
    std::vector<LinhaFicha> linhas;
    for (const PagamentoFicha& p : pagamentos) {
        // Expects a column from 1 to 13; a 0 would wrap to a huge unsigned index.
        const std::size_t i = std::size_t(p.coluna - 1);
        auto it = std::find_if(linhas.begin(), linhas.end(), [&](const LinhaFicha& l) {
            // A cell holding zero counts as free, so a later amount replaces it instead of opening
            // a new line.
            return l.evento == p.evento && (!l.meses[i] || l.meses[i]->isZero());
        });
        if (it == linhas.end()) {
            linhas.push_back({});
            it = std::prev(linhas.end());
        }
        it->evento = p.evento;
        it->nome = p.nome;
        it->ordem = p.ordem;
        it->credito = p.credito;
        // Only the amount on the event's own side is used; a debit amount on a credit event, or
        // the reverse, does not reach the sheet.
        it->meses[i] = p.credito ? p.provento : p.desconto;
    }
    // Credits come first, then the event's order text. The sort must be stable so that several
    // lines of one event stay in the order they were opened.
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaFicha& a, const LinhaFicha& b) {
        if (a.credito != b.credito)
            return a.credito;
        return a.ordem < b.ordem;
    });
    return linhas;
}

// Builds one condition for three statements: the bonds, their pay rows and the count. Its own
// parts start with AND and use the alias VF, so it has to follow an existing WHERE on kVinculos.
// Sharing it is what makes the two streams cover the same bonds.
data::CondicaoFiltro condicaoFicha(const EscolhaFicha& e)
{
    using namespace ficha_financeira_impl;
    // The form's choices are copied into the shared employee selection, which writes most of the
    // condition; the parts added after it are particular to this report.
    data::SelecaoFuncionariosEscolhas s;
    s.base = e.base;
    // No competence here; the advanced budget-unit list is not applied.
    s.base.mes.clear();
    s.base.tipoFolha.clear();
    s.base.listaUO = {};
    s.banco = e.banco;
    s.ativo = e.ativo;
    s.processa = e.processa;
    s.descontaIrrf = e.descontaIrrf;
    s.aposentado = e.aposentado;
    s.comConta = e.comConta;
    s.calculaSF = e.nivelMedio;
    s.desligIni = e.desligIni;
    s.desligFim = e.desligFim;
    data::CondicaoFiltro c = data::condicaoSelecaoFuncionarios(s);
    par(c, e.descontaInss, "PINSS", "N", "S");
    // A bond qualifies through any pay row of the year other than a PASEP payment.
    c.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM FOLHA Q WHERE Q.MATRICULA = VF.MATRICULA "
                            "AND Q.ANO_REF = :FF_ANO AND Q.TIPOFOLHA <> 'P')");
    // Bound once for several uses: the EXISTS above, the floor filter below and the year condition
    // that linhasFicha writes into the pay-row statement. Removing it here would leave that
    // statement without its year.
    c.params.emplace_back(QStringLiteral("FF_ANO"), db::Value(e.base.ano.trimmed()));
    // The floor compares the bond's taxable credits of the whole year, over all payroll types,
    // with 6000. The limit itself qualifies: 6000.00 is kept and 5999.99 is not. The month chosen
    // on the form plays no part.
    if (e.pisoDirf)
        c.sql += QStringLiteral(" AND VF.MATRICULA IN (SELECT DR.MATRICULA FROM FOLHA DR JOIN PROVENTOS DP ON "
                                "DP.CODIGO = DR.CD_PROVENTO WHERE DR.ANO_REF = :FF_ANO AND DP.IR = 'S' "
                                "GROUP BY DR.MATRICULA HAVING COALESCE(SUM(DR.VL_TOTAL_PRO), 0) >= 6000)");
    return c;
}

// Runs the statements at once but fetches only the first row of the two large ones; the rest is
// read as the report asks for rows. The events and structure names are loaded whole, so no
// statement has to run per bond.
report::DataSource linhasFicha(const FuncaoGeral::DbCtx& c, const EscolhaFicha& e)
{
    using namespace ficha_financeira_impl;
    const data::CondicaoFiltro cond = condicaoFicha(e);
    const QString o = ordem(e);

    // The left joins keep bonds without a commissioned job, a salary level or court acts. The
    // subquery picks the lowest code so that several act rows do not repeat the bond: a repeated
    // bond would find its pay rows already consumed by its first copy.
    Fluxo vinculos(abrir(c.tx,
                         kSelectVinculo + kVinculos +
                             QStringLiteral(" LEFT JOIN CARGOS CF ON CF.CODIGO = VF.FUNCAO "
                                            " LEFT JOIN NIVEL_SALARIO NS ON NS.CODIGO = VF.CD_NIVSAL AND NS.CD_CARGO = VF.CARGO "
                                            " LEFT JOIN FUNCIONARIO_TCMCE FT ON FT.CODIGO = (SELECT MIN(X.CODIGO) FROM "
                                            "FUNCIONARIO_TCMCE X WHERE X.MATRICULA = VF.MATRICULA) WHERE 1 = 1") +
                             cond.sql + QStringLiteral(" ORDER BY ") + o,
                         cond));
    // Every pay row of the year of the same bonds in the same order; each bond's rows are
    // ordered, filtered and grouped as it is read.
    Fluxo pagamentos(abrir(c.tx,
                           kSelectPagamentos + kVinculos +
                               QStringLiteral(" JOIN FOLHA FL ON FL.MATRICULA = VF.MATRICULA WHERE FL.ANO_REF = :FF_ANO") +
                               cond.sql + QStringLiteral(" ORDER BY ") + o,
                           cond));
    // The net-pay events, or those subject to income tax, by sign, order and code.
    std::unordered_map<int, EventoFicha> eventos;
    {
        // The choice swaps the set of events rather than adding to it: either those subject to
        // income tax or those that enter the net pay. An event outside the chosen set is absent
        // from the map, and its pay rows then produce no line.
        db::Query q(c.tx, QStringLiteral("SELECT CODIGO, NOME, ORDEM, TIPO FROM PROVENTOS WHERE ") +
                              (e.rendimentosIrrf ? QStringLiteral("IR = 'S'") : QStringLiteral("ACUM_LIQUIDO = 'S'")) +
                              QStringLiteral(" ORDER BY TIPO, ORDEM, CODIGO"));
        q.execute();
        // The counter follows the statement's order and becomes the event's position. Only "+"
        // makes a credit; any other sign is treated as a debit.
        for (int i = 0; q.next(); ++i)
            eventos[int(q.value(0).toInt())] = {i, texto(q.value(1)), texto(q.value(2)), texto(q.value(3)) == QLatin1String("+")};
    }
    std::array<std::unordered_map<std::int64_t, report::Value>, 6> nomes;
    // One map per structure table, in the same order as the codes of the pay row. A code missing
    // from its map disqualifies the pay row as a source of structure.
    for (std::size_t i = 0; i < nomes.size(); ++i) {
        db::Query q(c.tx, QStringLiteral("SELECT CODIGO, NOME FROM ") + QLatin1String(kTabelasEstrutura[i]));
        q.execute();
        while (q.next())
            nomes[i][q.value(0).toInt()] = data::valorRelatorio(q.value(1));
    }
    // Held by a shared pointer so that the open statements and the reading position outlive this
    // function inside the cursor, and so that copies of the lambda advance one common position.
    // Month 0 becomes empty text, which means no limit.
    auto leitura = std::make_shared<Leitura>(std::move(vinculos), std::move(pagamentos), std::move(eventos),
                                             std::move(nomes),
                                             e.mes > 0 ? QStringLiteral("%1").arg(e.mes, 2, 10, QLatin1Char('0')) : QString());
    return report::DataSource::cursor(colunasLinha(),
                                      [leitura](std::vector<report::Value>& linha) { return leitura->ler(linha); });
}

// Counts the bonds that meet the condition, before their pay rows are filtered. A bond with rows
// only in event types the matrix leaves out is counted here and yet prints no line, so the number
// is an upper limit for the bonds on paper.
int contarVinculosFicha(const FuncaoGeral::DbCtx& c, const EscolhaFicha& e)
{
    using namespace ficha_financeira_impl;
    const data::CondicaoFiltro cond = condicaoFicha(e);
    db::Query q = abrir(c.tx, QStringLiteral("SELECT COUNT(*)") + kVinculos + QStringLiteral(" WHERE 1 = 1") + cond.sql, cond);
    return q.next() ? int(q.value(0).toInt()) : 0;
}

// Describes the layout without touching the database: cells name the columns of colunasLinha, and
// the functions stored in it run later, while the rows are laid out. Whatever those functions use
// must therefore be captured by value.
report::Report definicaoFicha(const report::EntityInfo& entidade, const OpcoesRelFicha& o)
{
    using namespace ficha_financeira_impl;
    report::Report r;
    r.title = QStringLiteral("FICHA FINANCEIRA");
    r.operatorName = o.usuario;
    r.page = report::PageSetup::a4(report::Orientation::Landscape).margins(8, 8, 8, 8);
    const double w = r.width();
    const Font rot = Font::arial(7, true);
    const Font val = Font::arial(7);

    // Page header.
    Band ph(QStringLiteral("cabecalho"), BandKind::PageHeader, 22);
    if (!entidade.logo.isEmpty())
        ph.add(Element::image(QRectF(0, 0, 20, 20), entidade.logo));
    ph.add(Element::label(QStringLiteral("CLIENTE:"), QRectF(22, 1, 20, 4)).withFont(rot));
    ph.add(Element::label(entidade.name, QRectF(42, 1, 150, 4)).withFont(val));
    ph.add(Element::label(QStringLiteral("SISTEMA:"), QRectF(22, 6, 20, 4)).withFont(rot));
    ph.add(Element::label(QStringLiteral("FOLHA DE PAGAMENTO"), QRectF(42, 6, 80, 4)).withFont(val));
    ph.add(Element::label(QStringLiteral("RELATÓRIO:"), QRectF(22, 11, 20, 4)).withFont(rot));
    ph.add(Element::label(QStringLiteral("FICHA FINANCEIRA"), QRectF(42, 11, 80, 4)).withFont(val));
    ph.add(Element::label(QStringLiteral("Ano:"), QRectF(22, 16, 20, 4)).withFont(rot));
    ph.add(Element::label(o.ano, QRectF(42, 16, 30, 4)).withFont(val));
    ph.add(Element::sys(report::SystemValue::PageOfPages, QRectF(w - 60, 1, 60, 4), report::Align::Right).withFont(val));
    Element dh = Element::sys(report::SystemValue::DateTime, QRectF(w - 60, 6, 60, 4), report::Align::Right);
    dh.text = QStringLiteral("Data/Hora: ");
    ph.add(dh.withFont(val));
    Element us = Element::sys(report::SystemValue::Operator, QRectF(w - 60, 11, 60, 4), report::Align::Right);
    us.text = QStringLiteral("Usuário: ");
    ph.add(us.withFont(val));
    ph.add(Element::hline(0, 21, w));
    r.addBand(ph);

    report::Group vinculo;
    vinculo.name = QStringLiteral("vinculo");
    // Rows of one bond must arrive together for this to work, which the cursor ensures by
    // finishing a bond before it starts the next.
    vinculo.fields = {QStringLiteral("MATRICULA")};
    vinculo.pageBreakBefore = true;
    r.groups.append(vinculo);

    // Totals per column: credits and debits, reset at each bond.
    for (int m = 1; m <= 14; ++m) {
        const QString campo = m == 14 ? QStringLiteral("TOTAL") : coluna(m);
        // Each of the 14 columns gets two sums, P_ for credits and D_ for debits, for example
        // P_M03 and D_M03. The totals band finds them again by these names.
        for (const bool credito : {true, false}) {
            report::Aggregate a;
            a.name = (credito ? QStringLiteral("P_") : QStringLiteral("D_")) + campo;
            a.field = campo;
            // Index 0 is the bond group, the only one in the report; the header and footer bands
            // refer to it by the same number.
            a.resetGroup = 0;
            // A row enters exactly one of the two sums: type "C" goes to the credit one and
            // anything else to the debit one.
            a.condition = [credito](const report::DataSource& d, int row) {
                return (report::keyText(d.value(row, QStringLiteral("TIPO"))) == QLatin1String("C")) == credito;
            };
            r.aggregates.append(a);
        }
    }

    // Places a label and its value side by side and sets the value's rectangle itself, which is
    // why col and ex create their elements with an empty one. Inside this function the name hides
    // the helper that writes radio conditions.
    const auto par = [&](Band& b, const QString& rotulo, double x, double y, double wr, Element v, double wv) {
        b.add(Element::label(rotulo, QRectF(x, y, wr, 3.6)).withFont(rot));
        v.rect = QRectF(x + wr, y, wv, 3.6);
        b.add(v.withFont(val));
    };
    const auto col = [](const char* c) { return Element::column(QString::fromLatin1(c), {}); };
    const auto ex = [](report::RowFunction f) { return Element::expr(std::move(f), {}); };

    Band id(QStringLiteral("identificacao"), BandKind::GroupHeader, 36, 0);
    double y = 1;
    par(id, QStringLiteral("Nome"), 0, y, 10, col("NOME_FUNC"), 100);
    par(id, QStringLiteral("Cód."), 112, y, 8, col("MATRICULA"), 20);
    par(id, QStringLiteral("CPF:"), 142, y, 8, Element::column(QStringLiteral("CPF"), {}, QStringLiteral("999.999.999-99")), 30);
    par(id, QStringLiteral("Dep. IRRF:"), 182, y, 15, col("DEP_IRRF"), 10);
    par(id, QStringLiteral("Agência:"), 210, y, 12, col("AG"), 15);
    par(id, QStringLiteral("Conta Corrente:"), 240, y, 22, col("CC"), 20);
    y += 4;
    par(id, QStringLiteral("CTPS:"), 0, y, 10, col("CTPS"), 25);
    par(id, QStringLiteral("Série:"), 37, y, 10, col("SERIE_CTPS"), 15);
    par(id, QStringLiteral("RG.:"), 64, y, 8, col("RG"), 25);
    par(id, QStringLiteral("Data de Emissão RG:"), 99, y, 28, col("DTA_EMISS_RG"), 20);
    par(id, QStringLiteral("PIS/PASEP.:"), 150, y, 17, col("PIS_PASEP"), 25);
    par(id, QStringLiteral("Idade:"), 195, y, 10, Element::label(QString(), {}), 10);
    y += 4;
    par(id, QStringLiteral("Título de Eleitor.:"), 0, y, 25, col("T_ELEITOR"), 25);
    par(id, QStringLiteral("Zona Eleitoral.:"), 52, y, 22, col("ZONA_ELEITORAL"), 10);
    par(id, QStringLiteral("Seção Eleitoral.:"), 86, y, 22, col("SECAO_ELEITORAL"), 10);
    par(id, QStringLiteral("Data de Nascimento:"), 120, y, 28,
        ex([](const report::DataSource& d, int row) -> report::Value { return dataExtenso(d.value(row, QStringLiteral("DTA_NASC"))); }),
        80);
    y += 5;
    const std::pair<const char*, std::pair<const char*, const char*>> estrutura[] = {
        {"Lot  .:", {"CD_LOTA", "LOTACAO"}}, {"Depto.:", {"CD_DEPTO", "DEPARTAMENTO"}}, {"Cargo :", {"CD_CARGO", "CARGO"}},
        {"Fonte:", {"CD_FONTE", "FONTE"}},   {"Setor:", {"CD_SETOR", "SETOR"}},         {"Órgão:", {"CD_ORGAO", "ORGAO"}},
        {"Vínc.:", {"CD_VINC", "VINCULO"}}};
    int i = 0;
    for (const auto& [rotulo, campos] : estrutura) {
        // Two entries per line, at 0 and 140, and y moves down only after the right-hand one. With
        // seven entries the last stands alone on the left, and the admission date printed after
        // the loop takes the free right half of that line.
        const double x = (i % 2) * 140;
        // Copied so that the lambda can keep it after the loop variable is gone; the pointers
        // inside lead to string literals, which live as long as the program.
        const auto cn = campos;
        par(id, QString::fromUtf8(rotulo), x, y, 12,
            ex([cn](const report::DataSource& d, int row) -> report::Value { return codigoNome(d, row, cn.first, cn.second); }),
            125);
        if (i % 2 == 1)
            y += 4;
        ++i;
    }
    par(id, QStringLiteral("Dta. Admiss.:"), 140, y, 20,
        ex([](const report::DataSource& d, int row) -> report::Value { return dataExtenso(d.value(row, QStringLiteral("DTA_ADMISS"))); }),
        80);
    y += 4;
    par(id, QStringLiteral("Carga Horária.:"), 0, y, 22, col("HORAS_TRAB"), 15);
    par(id, QStringLiteral("Nível Salarial.:"), 40, y, 22, col("NIVEL_SALARIAL"), 50);
    par(id, QStringLiteral("Ativo..........:"), 115, y, 20,
        ex([](const report::DataSource& d, int row) -> report::Value {
            return report::keyText(d.value(row, QStringLiteral("ATIVO"))) == QLatin1String("S") ? QStringLiteral("SIM")
                                                                                                 : QStringLiteral("NÃO");
        }),
        10);
    par(id, QStringLiteral("C Comiss:"), 150, y, 15, col("CCNOME"), 100);
    r.addBand(id);

    // Court acts of Ceará installations.
    Band tcm(QStringLiteral("tcmce"), BandKind::GroupHeader, 9, 0);
    // The band is always added to the report; outside Ceará it is merely not shown.
    tcm.visible = o.tribunalCe;
    par(tcm, QStringLiteral("Num. Exp. Nomeação.:"), 0, 0.5, 30, col("NUM_EXPED"), 25);
    par(tcm, QStringLiteral("Data Exp. Nomeação.:"), 60, 0.5, 30, col("DATA_EXPED"), 20);
    par(tcm, QStringLiteral("Tipo Exp. Nomeação.:"), 115, 0.5, 30,
        ex([](const report::DataSource& d, int row) -> report::Value {
            return tipoExpediente(report::keyText(d.value(row, QStringLiteral("TIPO_EXPED"))));
        }),
        25);
    const std::pair<const char*, const char*> deslig[] = {{"Num. Exp. Deslig.:", "NUM_EXPED_DESLIG"},
                                                          {"Data Exp. Deslig.:", "DATA_EXPED_DESLIG"},
                                                          {"Tipo Exp. Deslig.:", "TIPO_EXPED_DESLIG"},
                                                          {"Tipo de Desligamento.:", "TIPO_DESLIG"},
                                                          {"Data da Publicação.:", "DATA_PUBLI_DESLIG"}};
    double x = 0;
    for (const auto& [rotulo, campo] : deslig) {
        const QString c = QString::fromLatin1(campo);
        Element v = c == QLatin1String("TIPO_EXPED_DESLIG")
                        ? ex([c](const report::DataSource& d, int row) -> report::Value { return tipoExpediente(report::keyText(d.value(row, c))); })
                    : c == QLatin1String("TIPO_DESLIG")
                        ? ex([c](const report::DataSource& d, int row) -> report::Value { return tipoDesligamento(report::keyText(d.value(row, c))); })
                        : Element::column(c, {});
        // The suffixes _R for the label and _V for the value let beforePrint find both by column
        // name.
        tcm.add(Element::label(QString::fromUtf8(rotulo), QRectF(x, 4.5, 30, 3.6)).withFont(rot).named(c + "_R"));
        v.rect = QRectF(x + 30, 4.5, 25, 3.6);
        tcm.add(v.withFont(val).named(c + "_V"));
        x += 56;
    }
    // Hides the label together with an empty value for each dismissal field. Visibility is
    // assigned both ways, so a field hidden for one bond shows again for the next that has it. The
    // names listed must match those given to the elements above.
    tcm.beforePrint = [](report::PrintContext& ctx) {
        for (const char* campo : {"NUM_EXPED_DESLIG", "DATA_EXPED_DESLIG", "TIPO_EXPED_DESLIG", "TIPO_DESLIG", "DATA_PUBLI_DESLIG"}) {
            const QString c = QString::fromLatin1(campo);
            const bool vazio = report::keyText(ctx.value(c)).trimmed().isEmpty();
            ctx.band->element(c + "_R")->visible = !vazio;
            ctx.band->element(c + "_V")->visible = !vazio;
        }
    };
    r.addBand(tcm);

    // Column headings.
    const double xEv = 0, wEv = 56, wM = (w - wEv) / 14.0;
    // Columns count from 1: the first starts at 56, right after the event, and the fourteenth ends
    // at the right edge.
    const auto xm = [&](int m) { return wEv + (m - 1) * wM; };
    Band cab(QStringLiteral("colunas"), BandKind::GroupHeader, 5.5, 0);
    cab.add(Element::box(QRectF(0, 0.5, w, 4.5), 0.2, QColor(225, 225, 225)));
    cab.add(Element::label(QStringLiteral("Evento"), QRectF(xEv + 1, 1, wEv, 3.6)).withFont(rot));
    const QStringList meses = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez", "13º", "Total"};
    for (int m = 1; m <= 14; ++m)
        cab.add(Element::label(meses[m - 1], QRectF(xm(m), 1, wM - 1, 3.6), report::Align::Right).withFont(rot));
    r.addBand(cab);

    Band det(QStringLiteral("evento"), BandKind::Detail, 4);
    det.add(Element::column(QStringLiteral("CD_PROVENTO"), QRectF(0, 0.2, 8, 3.6)).withFont(val));
    Element nome = Element::memo(QString(), QRectF(8, 0.2, wEv - 9, 3.6), QStringLiteral("EVENTO"));
    det.add(nome.withFont(val));
    for (int m = 1; m <= 14; ++m)
        det.add(Element::column(m == 14 ? QStringLiteral("TOTAL") : coluna(m), QRectF(xm(m), 0.2, wM - 1, 3.6), kMascara,
                                report::Align::Right)
                    .withFont(val));
    r.addBand(det);

    Band fim(QStringLiteral("totais"), BandKind::GroupFooter, 24, 0);
    fim.add(Element::hline(0, 0.5, w));
    const QStringList rotulos = {"Total de Proventos", "Total de Descontos", "Total Líquido"};
    // Row k is 0 for credits, 1 for debits and 2 for net. The cells start empty and are named T0_1
    // to T2_14, the names under which beforePrint fills them.
    for (int k = 0; k < 3; ++k) {
        fim.add(Element::label(rotulos[k], QRectF(0, 1 + k * 4, wEv, 3.6)).withFont(rot));
        for (int m = 1; m <= 14; ++m)
            fim.add(Element::label(QString(), QRectF(xm(m), 1 + k * 4, wM - 1, 3.6), report::Align::Right)
                        .withFont(val)
                        .named(QStringLiteral("T%1_%2").arg(k).arg(m)));
    }
    fim.add(Element::label(QStringLiteral("Qtde. de Faltas"), QRectF(0, 13, wEv, 3.6)).withFont(rot));
    // Stops at 12: faults are counted by calendar month, so the thirteenth and the total columns
    // have no value here.
    for (int m = 1; m <= 12; ++m)
        fim.add(Element::column(QStringLiteral("FA%1").arg(m, 2, 10, QLatin1Char('0')), QRectF(xm(m), 13, wM - 1, 3.6), {},
                                report::Align::Right)
                    .withFont(val));
    fim.add(Element::label(o.notaEspecial ? QStringLiteral("OBS:Dedução de IRRF em fevereiro de 2017 corresponde aos "
                                                           "pagamentos de janeiro/2017 e fevereiro/2017")
                                          : QString(),
                           QRectF(0, 18, w, 3.6))
                .withFont(rot));
    // Fills the 42 total cells when the footer is due, once the sums of the bond are complete.
    // Credits of 3000.00 and debits of 450.25 in a column give a net of 2549.75.
    fim.beforePrint = [](report::PrintContext& ctx) {
        for (int m = 1; m <= 14; ++m) {
            const QString campo = m == 14 ? QStringLiteral("TOTAL") : coluna(m);
            const auto valor = [&](const QString& nome) {
                const report::Value v = ctx.aggregate(nome);
                // A sum that is not a currency value, such as an empty one, counts as zero, so the
                // subtraction below works on two amounts in any case.
                const sys::Currency* c = std::get_if<sys::Currency>(&v);
                return c ? *c : sys::Currency();
            };
            const sys::Currency p = valor(QStringLiteral("P_") + campo), d = valor(QStringLiteral("D_") + campo);
            ctx.band->element(QStringLiteral("T0_%1").arg(m))->text = report::formatNumber(p, kMascara);
            ctx.band->element(QStringLiteral("T1_%1").arg(m))->text = report::formatNumber(d, kMascara);
            ctx.band->element(QStringLiteral("T2_%1").arg(m))->text = report::formatNumber(p - d, kMascara);
        }
    };
    r.addBand(fim);

    Band pf(QStringLiteral("rodape"), BandKind::PageFooter, 10);
    pf.add(Element::hline(0, 0.5, w));
    pf.add(Element::label(entidade.address, QRectF(0, 1, w, 3.6), report::Align::Center).withFont(val));
    pf.add(Element::label(entidade.name + QStringLiteral("   CNPJ: ") +
                              report::formatEditMask(entidade.cnpj, QStringLiteral("00.000.000/0000-00")),
                          QRectF(0, 5, w, 3.6), report::Align::Center)
               .withFont(val));
    r.addBand(pf);
    return r;
}

// Records the activity first, then gathers the settings of the report and lays it out. The layout
// reads the cursor, so the transaction in c has to remain open for the whole call.
report::Document documentoFicha(const FuncaoGeral::DbCtx& c, const EscolhaFicha& e, const QString& usuario,
                                report::PageStorage storage)
{
    FuncaoGeral::addatividade(c.tx, usuario, QStringLiteral("EMISSAO"), QStringLiteral("FICHAFINA"), c.env.dataDeHoje());
    OpcoesRelFicha o;
    o.ano = e.base.ano.trimmed();
    o.usuario = usuario;
    // A missing or null state simply leaves the court band hidden.
    const db::Value uf = db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 UF FROM PARAMS_SYSTEM"));
    o.tribunalCe = !uf.isNull() && uf.toString().trimmed() == QLatin1String("CE");
    const report::EntityInfo entidade = data::entidadeRelatorio(c, true);
    // Takes its text by value because remove changes it. Comparing digits only makes a
    // registration with punctuation equal to the same one without.
    const auto digitos = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\D"))); };
    const QString especial = digitos(data::cnpjTituloDecimo(c.env.root));
    // The note belongs to one year and one entity. The test for empty text matters: without it, an
    // entity with no number would match a missing special number.
    o.notaEspecial = o.ano == QLatin1String("2017") && !especial.isEmpty() && digitos(entidade.cnpj) == especial;
    return report::layout(definicaoFicha(entidade, o), linhasFicha(c, e), nullptr, storage);
}

// ----------------------------------------------------------------- form

TFrmFiltroRptFichaFinanceira::TFrmFiltroRptFichaFinanceira(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptFichaFinanceira"));
    setWindowTitle(QStringLiteral("Relatório de Ficha Financeira"));
    // The base form's month and payroll type are hidden but still exist, so escolhas() may still
    // carry their values; condicaoFicha clears both before it builds the condition.
    CBMes_ref->hide();
    CBBTIPOFOLHA->hide();
    // Their labels go with them.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == CBMes_ref || l->buddy() == CBBTIPOFOLHA)
            l->hide();
    // escolha() recognises the order by name from the leading "1", so that digit must stay in the
    // text. With nothing selected the report runs in order of registration.
    CBBORDEM->clear();
    CBBORDEM->addItems({QStringLiteral("1 - Nome"), QStringLiteral("2 - Matrícula")});
    CBBORDEM->setCurrentIndex(-1);

    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    auto* lMes = new QLabel(QStringLiteral("Mê&s"), area);
    CBBMes = new QComboBox(area);
    CBBMes->setObjectName(QStringLiteral("CBBMes"));
    // The item text starts with the two-digit month, which escolha() and the history text cut out
    // with left(2). Changing this format would break both.
    for (int m = 1; m <= 12; ++m)
        CBBMes->addItem(QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(FuncaoGeral::mes_extenso(QString::number(m))));
    // No selection means the whole year.
    CBBMes->setCurrentIndex(-1);
    lMes->setBuddy(CBBMes);
    auto* lBanco = new QLabel(QStringLiteral("Ban&co"), area);
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(50);
    lBanco->setBuddy(EBanco);
    // textEdited fires only for the user's typing, so setText here does not trigger the handler
    // again.
    connect(EBanco, &QLineEdit::textEdited, EBanco, [this](const QString& t) {
        if (t != t.toUpper())
            EBanco->setText(t.toUpper());
    });
    auto* linha = new QHBoxLayout;
    linha->addWidget(lMes);
    linha->addWidget(CBBMes);
    linha->addSpacing(20);
    linha->addWidget(lBanco);
    linha->addWidget(EBanco);
    linha->addStretch();
    g->addLayout(linha, 0, 0, 1, 3);

    const auto parRadio = [&](const QString& a, const char* na, const QString& b, const char* nb, QRadioButton*& ra,
                              QRadioButton*& rb, int row, int col) {
        // Each pair gets its own group box because radio buttons exclude one another within a
        // parent. Both start unchecked, which is the third state: no filter. Once one is clicked,
        // a further click only switches between the two.
        auto* box = new QGroupBox(area);
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(4, 2, 4, 2);
        ra = new QRadioButton(a, box);
        ra->setObjectName(QString::fromLatin1(na));
        rb = new QRadioButton(b, box);
        rb->setObjectName(QString::fromLatin1(nb));
        l->addWidget(ra);
        l->addWidget(rb);
        g->addWidget(box, row, col);
    };
    parRadio(QStringLiteral("Ativo"), "RBAtivo", QStringLiteral("Inativo"), "RBINativo", RBAtivo, RBINativo, 1, 0);
    parRadio(QStringLiteral("Processa"), "RbProcessa", QStringLiteral("Não Processa"), "RbNProcessa", RbProcessa, RbNProcessa, 1, 1);
    parRadio(QStringLiteral("Desconta INSS"), "RBDescINSS", QStringLiteral("Não Desconta INSS"), "RBNotDescINSS", RBDescINSS,
             RBNotDescINSS, 1, 2);
    parRadio(QStringLiteral("Desconta IRRF"), "RBDescIRRF", QStringLiteral("Não Desconta IRRF"), "RBNotDescIRRF", RBDescIRRF,
             RBNotDescIRRF, 2, 0);
    parRadio(QStringLiteral("Aposentado"), "RBAposentado", QStringLiteral("Não Aposentado"), "RBNotAposentado", RBAposentado,
             RBNotAposentado, 2, 1);
    parRadio(QStringLiteral("Com Conta"), "RBComConta", QStringLiteral("Sem Conta"), "RbNotComConta", RBComConta, RbNotComConta, 2, 2);
    parRadio(QStringLiteral("Nível Médio"), "RBNivMed", QStringLiteral("Nível Superior"), "RBNotNivMed", RBNivMed, RBNotNivMed, 3, 0);

    auto* periodo = new QGroupBox(QStringLiteral(" Período de Desligamento"), area);
    auto* lp = new QHBoxLayout(periodo);
    lp->setContentsMargins(4, 2, 4, 2);
    const auto data = [&](const QString& rotulo, const char* nome) {
        auto* l = new QLabel(rotulo, periodo);
        auto* d = new QDateEdit(periodo);
        d->setObjectName(QString::fromLatin1(nome));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setSpecialValueText(QStringLiteral("  /  /    "));
        // A date edit cannot be empty, so the minimum date stands for "not filled": Qt shows the
        // special text, here the blank mask, exactly at that date. It has to be set before the
        // initial date below, which reads it back.
        d->setMinimumDate(QDate(1900, 1, 1));
        d->setDate(d->minimumDate());
        lp->addWidget(l);
        lp->addWidget(d);
        return d;
    };
    deInicioFiltro = data(QStringLiteral("Início"), "deInicioFiltro");
    deFimFiltro = data(QStringLiteral("Fim"), "deFimFiltro");
    g->addWidget(periodo, 3, 1, 1, 2);

    CBFUNCDIRF = new QCheckBox(QStringLiteral("Imprimir apenas funcionários que atingem o piso para a DIRF"), area);
    CBFUNCDIRF->setObjectName(QStringLiteral("CBFUNCDIRF"));
    CBRend = new QCheckBox(QStringLiteral("Exibir Rendimentos IRRF"), area);
    CBRend->setObjectName(QStringLiteral("CBRend"));
    g->addWidget(CBFUNCDIRF, 4, 0, 1, 2);
    g->addWidget(CBRend, 4, 2);
    LProg = new QLabel(QStringLiteral("Progresso"), area);
    GProg = new QProgressBar(area);
    GProg->setValue(0);
    g->addWidget(LProg, 5, 0);
    g->addWidget(GProg, 5, 1, 1, 2);

    // A replaceable function, so a caller can receive the document instead of opening the preview.
    // The default blocks until the dialog closes, so the reference to the document remains valid
    // throughout.
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

EscolhaFicha TFrmFiltroRptFichaFinanceira::escolha() const
{
    // Neither button checked gives Nenhum, which adds no condition.
    const auto par = [](const QRadioButton* a, const QRadioButton* b) {
        return a->isChecked() ? ParRadio::Primeiro : b->isChecked() ? ParRadio::Segundo : ParRadio::Nenhum;
    };
    EscolhaFicha e;
    e.base = escolhas();
    // An item starting with "05" gives 5, and no selection gives 0, which linhasFicha reads as the
    // whole year.
    e.mes = CBBMes->currentIndex() >= 0 ? CBBMes->currentText().left(2).toInt() : 0;
    e.banco = EBanco->text().trimmed();
    e.ativo = par(RBAtivo, RBINativo);
    e.processa = par(RbProcessa, RbNProcessa);
    e.descontaInss = par(RBDescINSS, RBNotDescINSS);
    e.descontaIrrf = par(RBDescIRRF, RBNotDescIRRF);
    e.aposentado = par(RBAposentado, RBNotAposentado);
    e.comConta = par(RBComConta, RbNotComConta);
    e.nivelMedio = par(RBNivMed, RBNotNivMed);
    // An empty date edit shows its blank mask at the minimum date.
    if (deInicioFiltro->date() != deInicioFiltro->minimumDate() && deFimFiltro->date() != deFimFiltro->minimumDate()) {
        // Both dates are needed: when only one is filled, neither is passed on and no dismissal
        // period applies.
        e.desligIni = deInicioFiltro->date();
        e.desligFim = deFimFiltro->date();
    }
    e.pisoDirf = CBFUNCDIRF->isChecked();
    e.rendimentosIrrf = CBRend->isChecked();
    e.porNome = CBBORDEM->currentText().startsWith(u'1');
    return e;
}

// The count comes before anything is written, so an invalid choice or an empty result leaves no
// history row and no activity record from this method. After that come the history row and then
// the document.
void TFrmFiltroRptFichaFinanceira::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const EscolhaFicha e = escolha();
    FuncaoGeral::DbCtx c = db();
    int vinculos = 0;
    // Counting is the first use of the condition, so a choice that cannot become a statement shows
    // up here. The user sees the message, and the Abort stops the click before the history is
    // written.
    try {
        vinculos = contarVinculosFicha(c, e);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    if (vinculos == 0) {
        mensagem(ficha_financeira_impl::kConsultaVazia);
        return;
    }
    GProg->setMaximum(vinculos);
    // Taken once, so that the date and time in the text and in the columns of the history row
    // agree.
    const QDateTime agora = QDateTime::currentDateTime();
    const QString mes = CBBMes->currentText().left(2);
    // The history row: the typed person's first bond, the numbered organ and sector as typed.
    const QString metadados = metadadosFicha(c.tx, *this);
    QString operacao = QStringLiteral("Emissão de Ficha Financeira. Data: ") + agora.date().toString(QStringLiteral("dd/MM/yyyy")) +
                       QStringLiteral(" Hora: ") + agora.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(". Ano: ") +
                       EAno->text().trimmed() + QStringLiteral(" Mês: ") + mes;
    operacao += camposFicha(*this);
    FuncaoGeral::preencheHistoricoRegistros(c.tx, usuario, metadados, EAno->text().trimmed(), CBMes_ref->currentText().left(2),
                                            operacao, QString(), agora.time(), agora.date());
    LProg->setText(QStringLiteral("Funcionário %1 de %2").arg(vinculos).arg(vinculos));
    GProg->setValue(vinculos);
    // The document is complete before it is shown: the cursor has been read to its end inside
    // documentoFicha. Its pages are kept in a temporary file instead of memory, which matters when
    // many bonds are selected.
    mostrarDocumento(documentoFicha(c, e, usuario, report::PageStorage::TemporaryFile));
}

} // namespace reports_employees
